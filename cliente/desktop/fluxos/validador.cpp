#include "cliente/desktop/fluxos/validador.h"

#include <fmt/format.h>

#include "core/base/texto.h"
#include "core/bloco/quantia.h"

namespace zorvan::fluxos {
namespace {

// Longer than 16 bytes: the first 16 followed by "...".
std::string encurtar16(std::string_view s) {
    if (s.size() <= 16) return std::string(s);
    return std::string(s.substr(0, 16)) + "...";
}

// Longer than 16 bytes: the first 12, "..." and the last 4.
std::string encurtarEndereco(std::string_view s) {
    if (s.size() <= 16) return std::string(s);
    return fmt::format("{}...{}", s.substr(0, 12), s.substr(s.size() - 4));
}

double emMoedas(std::uint64_t zorvit) { return static_cast<double>(zorvit) / bloco::kZorvitPorZVX; }

}  // namespace

ConsultaValidador ConsultarValidador() {
    ConsultaValidador c;
    c.estatisticas = network::ObterEstatisticasRede();
    c.lider = network::ObterInfoLider();
    c.validadores = network::ObterListaValidadores();
    return c;
}

PainelValidador MontarPainelValidador(const ConsultaValidador& consulta, std::string_view endereco) {
    PainelValidador p;
    if (consulta.estatisticas.erro || !consulta.estatisticas.valor) {
        p.linhaPoH = "❌ Falha na leitura dos Ticks PoH";
        p.linhaStake = "❌ Falha ao obter dados de stake";
        p.linhaPeers = "Peers P2P: 0";
    } else {
        const network::EstatisticasRede& e = *consulta.estatisticas.valor;
        p.linhaPoH = fmt::format("Tick Atual: {}  •  PoH Hash: {}  •  Taxa Min: {} subunidades", e.PoHTick,
                                 encurtar16(e.PoHHash), e.TaxaMinima);
        p.linhaStake = fmt::format("Total Travado em Stake: {:.2f} KUVRA  •  Validadores Ativos: {}  •  Bloco Altura: #{}",
                                   emMoedas(e.TotalStake), e.ValidadoresAtivos, e.Altura);
        p.linhaPeers = fmt::format("Pares P2P Conectados: {} nós ativos na malha Gossip", e.PeersConectados);
    }

    if (consulta.lider.ok() && consulta.lider.valor) {
        const network::InfoLider& l = *consulta.lider.valor;
        if (IguaisSemCaixa(l.LiderAtual, endereco))
            p.linhaLider = fmt::format("🎯 [ATENÇÃO] Sua carteira é o Líder do Bloco #{}!  •  Próximos: {} slots agendados",
                                       l.ProximaAltura, l.EscalaLideres.size());
        else
            p.linhaLider = fmt::format("Próximo Bloco: #{}  •  Líder do Slot: {}", l.ProximaAltura,
                                       encurtar16(l.LiderAtual));
    }

    const auto& validadores = consulta.validadores.valor;
    if (consulta.validadores.erro || validadores.empty()) {
        p.lista.push_back({kSemValidadores, false});
        return p;
    }
    for (std::size_t i = 0; i < validadores.size(); ++i) {
        const network::InfoValidador& v = validadores[i];
        p.lista.push_back({fmt::format("#{}  |  {}  |  {:.2f} KUVRA  |  Blocos: {}  |  {}", i + 1,
                                       encurtarEndereco(v.Endereco), emMoedas(v.Stake), v.BlocosProduzidos,
                                       v.Ativo ? "🟢 Ativo" : "🔴 Inativo (Jail)"),
                           IguaisSemCaixa(v.Endereco, endereco)});
    }
    return p;
}

}  // namespace zorvan::fluxos
