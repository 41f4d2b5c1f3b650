#pragma once
// The node client: every request the wallet makes to its one node, through the current
// Transporte (transporte.h; libcurl's, with a 5-second whole-request time-out). Any thread may call any function, several at once.
// On failure each function returns the zero value of its kind beside the error.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cliente/desktop/network/registros.h"
#include "core/base/erro.h"
#include "core/bloco/bloco.h"

namespace zorvan::network {

inline constexpr const char* kNodeURLPadrao = "http://127.0.0.1:8080";

// Replaces the node address with url exactly as given (no trimming, no check). Cannot fail.
void SetNodeURL(std::string url);
// A copy of the node address; kNodeURLPadrao until SetNodeURL is called.
std::string GetNodeURL();

// GET url + "/info"; the latency runs to the arrival of the headers. Status other than 200:
// "status HTTP: %d". The stored node address is not used nor changed.
Resultado<std::chrono::nanoseconds> TestarConexao(std::string_view url);

// GET node + "/conta/" + endereco. Status error "erro do servidor: %d".
Resultado<InfoConta> ObterConta(std::string_view endereco);

// GET node + "/taxa", whatever the status. valor is kTaxaPadrao when no non-zero fee can be
// read; the error is set only when no response came.
Resultado<std::uint64_t> ObterTaxaRede();

// GET node + "/historico/" + endereco. Status error "erro HTTP: %d". The answer may reach 64 MiB.
Resultado<std::vector<bloco::TransacaoHistorico>> ObterHistorico(std::string_view endereco);
// The same request, each entry handed to `aoLer` in the node's order as soon as it is decoded,
// so only what the caller keeps of each entry stays in memory. On an error (returned) the
// entries handed over so far belong to a failed answer and must be discarded. `cancelado`
// (may be null), set by another thread, stops the transfer or the decoding and fails the call.
// An answer that announces more than 64 MiB is refused before its body is read.
[[nodiscard]] Erro PercorrerHistorico(std::string_view endereco,
                                      const std::function<void(bloco::TransacaoHistorico&&)>& aoLer,
                                      const std::atomic<bool>* cancelado = nullptr);

// POST node + "/transacao" with the compact JSON of tx. No response:
// "erro de conexão com o nó (%s): %w"; other than 200: "rejeitada pelo nó: %s".
[[nodiscard]] Erro EnviarTransacaoObjeto(const bloco::Transacao& tx);

// GET node + "/info". Status error "erro: %d".
Resultado<InfoRede> ObterInfoRede();
// GET node + "/estatisticas", "/pos/lider", "/pos/validadores". Status error "status HTTP: %d".
Resultado<std::optional<EstatisticasRede>> ObterEstatisticasRede();
Resultado<std::optional<InfoLider>> ObterInfoLider();
Resultado<std::vector<InfoValidador>> ObterListaValidadores();

// POST node + "/faucet" with {"endereco","valor"} (development nodes only). No response: the
// client's error; other than 200: "faucet recusou: %s" with the node's reason; the answer is
// decoded as the receipt of the faucet's transaction, and one without a hash is the error
// "faucet respondeu sem o hash da transacao".
Resultado<ReciboTransacao> SolicitarFaucet(std::string_view endereco, std::uint64_t valor);

}  // namespace zorvan::network
