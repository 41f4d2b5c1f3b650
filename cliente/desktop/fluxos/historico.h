#pragma once
// The history list as the screen draws it: one line per transaction of the account, marked as
// received or sent, or a single text when there is nothing to show.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/erro.h"
#include "core/bloco/bloco.h"

namespace zorvan::fluxos {

// What the list shows when the node sent no entries, and also when it could not be asked: the
// user sees one line either way.
inline constexpr std::string_view kHistoricoVazio = "Nenhuma transação encontrada ou nó offline.";

struct CorRGBA {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const CorRGBA&) const = default;
};

enum class Direcao { Recebida, Enviada };

// One transaction, ready to draw.
struct LinhaHistorico {
    Direcao direcao = Direcao::Enviada;
    CorRGBA cor;           // of the amount line
    std::string quantia;   // "↙️ 1.2346 ZVX": the direction's icon, Valor in coins with four decimals
    std::string legenda;   // "Crédito Recebido" or "Transferência Enviada"
    std::string detalhes;  // "Contraparte: %s | Nonce #%d | Taxa: %d zorvit"
    // The same for the same transaction in every answer (its parties, amounts, nonce and
    // signature; not its confirmation, which changes).
    std::uint64_t chave = 0;
    bool operator==(const LinhaHistorico&) const = default;
};

// Received exactly when Para is `endereco` (byte for byte), so a transfer to oneself is
// received. The counterparty is De, or Para when De is `endereco`; past 16 characters it shows
// as its first 8, "..." and its last 8.
LinhaHistorico DescreverTransacao(const bloco::TransacaoHistorico& tx, std::string_view endereco);

// The lines for ObterHistorico's answer in the node's order; empty (show kHistoricoVazio) when
// the request failed or the history is empty.
std::vector<LinhaHistorico> LinhasHistorico(const Resultado<std::vector<bloco::TransacaoHistorico>>& resposta,
                                            std::string_view endereco);

// Asks the node for the history of `endereco` and returns its lines, each entry turned into its
// line as soon as it is read (the node's records are not kept): a long history costs its lines.
// Empty (show kHistoricoVazio) when the request failed or the history is empty. Any thread.
// `cancelado` (may be null), set by another thread, stops the request and returns nothing: a
// newer fetch has superseded this one.
std::vector<LinhaHistorico> BuscarLinhasHistorico(std::string_view endereco,
                                                  const std::atomic<bool>* cancelado = nullptr);

}  // namespace zorvan::fluxos
