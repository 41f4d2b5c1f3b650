#pragma once
// The validator panel below the widgets: one refresh's three node queries and the texts they
// give the view's lines and list. The view only places these texts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cliente/desktop/network/api_cliente.h"
#include "core/base/erro.h"

namespace zorvan::fluxos {

// The lines' texts before the first refresh; the integrity line never changes.
inline constexpr const char* kLinhaPoHInicial = "Tick PoH: -- | Hash: --";
inline constexpr const char* kLinhaLiderInicial = "Consultando eleição de líderes...";
inline constexpr const char* kLinhaStakeInicial = "Total Stake: -- | Validadores Ativos: --";
inline constexpr const char* kLinhaPeersInicial = "Peers P2P: --";
inline constexpr const char* kLinhaIntegridade =
    "🟢 Sistema Anti-Slashing Ativo: Nenhuma evidência de double-signing detectada.";
// What the list shows instead of rows when the node listed no validator or could not be asked.
inline constexpr const char* kSemValidadores = "Nenhum validador registrado ou módulo de staking inativo.";

// One refresh's answers, each on its own: a failure of one query does not stop the next.
struct ConsultaValidador {
    Resultado<std::optional<network::EstatisticasRede>> estatisticas;
    Resultado<std::optional<network::InfoLider>> lider;
    Resultado<std::vector<network::InfoValidador>> validadores;
};

// Statistics, then leader, then validators, one after the other; blocks for up to three
// time-outs. Any thread.
ConsultaValidador ConsultarValidador();

struct LinhaValidador {
    std::string texto;
    bool negrito = false;     // the wallet's own entry
    std::uint64_t chave = 0;  // the validator's address, letter case ignored
};

// What the statistics answer writes: the proof-of-history, stake and peers lines.
struct LinhasEstatisticas {
    std::string linhaPoH, linhaStake, linhaPeers;
};

// What one refresh writes.
struct PainelValidador : LinhasEstatisticas {
    std::optional<std::string> linhaLider;  // absent: the line keeps what it shows
    std::vector<LinhaValidador> lista;      // replaces the whole list, in the node's order; empty:
                                            // show kSemValidadores
};

// The texts of a refresh for the wallet at `endereco` (letter case ignored when matching it).
PainelValidador MontarPainelValidador(const ConsultaValidador& consulta, std::string_view endereco);

// The same texts one answer at a time, for a refresh that shows each answer as it comes.
LinhasEstatisticas TextosEstatisticas(const Resultado<std::optional<network::EstatisticasRede>>& estatisticas);
std::optional<std::string> TextoLider(const Resultado<std::optional<network::InfoLider>>& lider,
                                      std::string_view endereco);
std::vector<LinhaValidador> ListaValidadores(const Resultado<std::vector<network::InfoValidador>>& validadores,
                                             std::string_view endereco);

}  // namespace zorvan::fluxos
