/*
 * Asks the node about its statistics, next leader and validators, then turns the answers into
 * finished display texts. ConsultarValidador does all the blocking network work; the other
 * functions only format what they are handed, so a caller can fetch on one thread and build texts
 * on another. MontarPainelValidador chains the three formatters, which can also be called singly.
 * Nothing is kept between calls.
 */
#include "cliente/desktop/fluxos/validador.h"

#include <cctype>

#include <fmt/format.h>

#include "cliente/desktop/fluxos/abreviar.h"
#include "cliente/desktop/fluxos/identidade.h"
#include "core/base/texto.h"
#include "core/bloco/quantia.h"

namespace zorvan::fluxos {
namespace {

// Longer than 16 bytes: the first 16 followed by "...".
std::string encurtar16(std::string_view s) { return EncurtarEmBytes(s, 16, 16, 0); }

// Longer than 16 bytes: the first 12, "..." and the last 4.
std::string encurtarEndereco(std::string_view s) { return EncurtarEmBytes(s, 16, 12, 4); }

// Built from the whole address, not the shortened text, because two addresses may share their
// first 12 and last 4 bytes. Lowercasing first gives "0xAB" and "0xab" the same key.
std::uint64_t chaveValidador(std::string_view endereco) {
    std::string minusculas(endereco);
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold;
    // hence the cast to unsigned char.
    for (char& c : minusculas) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ChaveDeTextos({minusculas});
}

}  // namespace

ConsultaValidador ConsultarValidador() {
    ConsultaValidador c;
    c.estatisticas = network::ObterEstatisticasRede();
    c.lider = network::ObterInfoLider();
    c.validadores = network::ObterListaValidadores();
    return c;
}

LinhasEstatisticas TextosEstatisticas(const Resultado<std::optional<network::EstatisticasRede>>& estatisticas) {
    // Catches both an error and an absent value, so the dereference below always has something to
    // read.
    if (estatisticas.erro || !estatisticas.valor)
        return {"❌ Falha na leitura dos Ticks PoH", "❌ Falha ao obter dados de stake", "Peers P2P: 0"};
    const network::EstatisticasRede& e = *estatisticas.valor;
    LinhasEstatisticas l;
    l.linhaPoH = fmt::format("Tick Atual: {}  •  PoH Hash: {}  •  Taxa Min: {} subunidades", e.PoHTick,
                             encurtar16(e.PoHHash), e.TaxaMinima);
    l.linhaStake = fmt::format("Total Travado em Stake: {:.2f} KUVRA  •  Validadores Ativos: {}  •  Bloco Altura: #{}",
                               bloco::EmMoedas(e.TotalStake), e.ValidadoresAtivos, e.Altura);
    l.linhaPeers = fmt::format("Pares P2P Conectados: {} nós ativos na malha Gossip", e.PeersConectados);
    return l;
}

std::optional<std::string> TextoLider(const Resultado<std::optional<network::InfoLider>>& lider,
                                      std::string_view endereco) {
    // Unlike the statistics, a failed leader query yields no text at all.
    if (!lider.ok() || !lider.valor) return std::nullopt;
    const network::InfoLider& l = *lider.valor;
    if (IguaisSemCaixa(l.LiderAtual, endereco))
        return fmt::format("🎯 [ATENÇÃO] Sua carteira é o Líder do Bloco #{}!  •  Próximos: {} slots agendados",
                           l.ProximaAltura, l.EscalaLideres.size());
    return fmt::format("Próximo Bloco: #{}  •  Líder do Slot: {}", l.ProximaAltura, encurtar16(l.LiderAtual));
}

std::vector<LinhaValidador> ListaValidadores(const Resultado<std::vector<network::InfoValidador>>& validadores,
                                             std::string_view endereco) {
    const auto& lista = validadores.valor;
    std::vector<LinhaValidador> linhas;
    // A failed query looks the same to the caller as a node that listed no validator.
    if (validadores.erro) return linhas;
    linhas.reserve(lista.size());
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const network::InfoValidador& v = lista[i];
        // Positions count from 1, so index 0 prints "#1". Only the text shortens the address; the
        // wallet match and the key use it in full.
        linhas.push_back(
            {fmt::format("#{}  |  {}  |  {:.2f} KUVRA  |  Blocos: {}  |  {}", i + 1, encurtarEndereco(v.Endereco),
                         bloco::EmMoedas(v.Stake), v.BlocosProduzidos, v.Ativo ? "🟢 Ativo" : "🔴 Inativo (Jail)"),
             IguaisSemCaixa(v.Endereco, endereco), chaveValidador(v.Endereco)});
    }
    return linhas;
}

PainelValidador MontarPainelValidador(const ConsultaValidador& consulta, std::string_view endereco) {
    PainelValidador p;
    // The cast to a reference assigns just the three inherited lines in place; without the "&" it
    // would fill a temporary and p would stay empty.
    static_cast<LinhasEstatisticas&>(p) = TextosEstatisticas(consulta.estatisticas);
    p.linhaLider = TextoLider(consulta.lider, endereco);
    p.lista = ListaValidadores(consulta.validadores, endereco);
    return p;
}

}  // namespace zorvan::fluxos
