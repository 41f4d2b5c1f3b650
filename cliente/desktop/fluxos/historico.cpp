/*
 * Turns transaction records into lines ready to draw, from the point of view of one address.
 * DescreverTransacao does the work for a single record; the two list functions run it over a
 * finished answer or over entries as network::PercorrerHistorico hands them on. Both reduce a
 * failure to an empty list, so the caller can't tell it from an empty history.
 */
#include "cliente/desktop/fluxos/historico.h"

#include <fmt/format.h>

#include "cliente/desktop/fluxos/abreviar.h"
#include "cliente/desktop/fluxos/identidade.h"
#include "cliente/desktop/fluxos/moeda.h"
#include "cliente/desktop/network/api_cliente.h"
#include "core/bloco/quantia.h"

namespace zorvan::fluxos {
namespace {

constexpr CorRGBA kVerde{16, 185, 129, 255};
constexpr CorRGBA kVermelho{239, 68, 68, 255};

}  // namespace

LinhaHistorico DescreverTransacao(const bloco::TransacaoHistorico& tx, std::string_view endereco) {
    const bool recebida = tx.Para == endereco;
    // A view into `tx`, used before the function returns. For a transfer to oneself it picks Para,
    // which is the own address.
    const std::string_view contraparte = tx.De == endereco ? std::string_view(tx.Para) : std::string_view(tx.De);
    LinhaHistorico l;
    l.direcao = recebida ? Direcao::Recebida : Direcao::Enviada;
    l.cor = recebida ? kVerde : kVermelho;
    l.quantia = fmt::format("{} {}", recebida ? "↙️" : "↗️", TextoZVX(bloco::EmMoedas(tx.Valor)));
    l.legenda = recebida ? "Crédito Recebido" : "Transferência Enviada";
    l.detalhes = fmt::format("Contraparte: {} | Nonce #{} | Taxa: {} zorvit", EncurtarEmCaracteres(contraparte, 16, 8),
                             tx.Nonce, tx.Taxa);
    // Takes the full addresses, not the shortened text in `detalhes`, so two counterparties that
    // abbreviate alike still get different input.
    l.chave = ChaveDeTextos(
        {tx.De, tx.Para, std::to_string(tx.Valor), std::to_string(tx.Taxa), std::to_string(tx.Nonce), tx.Assinatura});
    return l;
}

std::vector<LinhaHistorico> LinhasHistorico(const Resultado<std::vector<bloco::TransacaoHistorico>>& resposta,
                                            std::string_view endereco) {
    std::vector<LinhaHistorico> linhas;
    if (!resposta.ok()) return linhas;
    linhas.reserve(resposta.valor.size());
    for (const auto& tx : resposta.valor) linhas.push_back(DescreverTransacao(tx, endereco));
    return linhas;
}

std::vector<LinhaHistorico> BuscarLinhasHistorico(std::string_view endereco, const std::atomic<bool>* cancelado) {
    std::vector<LinhaHistorico> linhas;
    const Erro erro = network::PercorrerHistorico(
        endereco, [&](bloco::TransacaoHistorico&& tx) { linhas.push_back(DescreverTransacao(tx, endereco)); }, cancelado);
    // Entries may already have been turned into lines when the error arrives; they are dropped, so
    // a partial history is not shown as a whole one.
    if (erro) return {};
    return linhas;
}

}  // namespace zorvan::fluxos
