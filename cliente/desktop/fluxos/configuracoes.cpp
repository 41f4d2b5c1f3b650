/*
 * Builds the connection test's label, looking at the error first so that the latency is used only
 * after a success.
 */
#include "cliente/desktop/fluxos/configuracoes.h"

#include <fmt/format.h>

namespace zorvan::fluxos {

std::string TextoTesteConexao(const Resultado<std::chrono::nanoseconds>& teste) {
    if (teste.erro) return "❌ Falha na conexão: " + teste.erro.Mensagem();
    // 1,999,999 ns shows as 1 ms.
    return fmt::format("🟢 Conectado com sucesso! Latência: {} ms",
                       std::chrono::duration_cast<std::chrono::milliseconds>(teste.valor).count());
}

}  // namespace zorvan::fluxos
