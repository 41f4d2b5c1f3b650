// The validator panel's texts and its three queries, below the widgets.
#include <gtest/gtest.h>

#include "cliente/desktop/fluxos/validador.h"
#include "network/no_falso.h"
#include "suporte/carteira_teste.h"

namespace zorvan::fluxos {
namespace {

using teste::kEnderecoTeste;

std::string maiusculas(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The starting point for the panel tests: each replaces a single answer and leaves the other two
// failed, which shows that every part of the panel is built from its own query alone.
ConsultaValidador tudoFalhou() {
    ConsultaValidador c;
    c.estatisticas.erro = Erro("status HTTP: 503");
    c.lider.erro = Erro("recusada");
    c.validadores.erro = Erro("recusada");
    return c;
}

TEST(PainelValidador, NoInacessivelDaAsLinhasDeFalhaEMantemOLider) {
    const PainelValidador p = MontarPainelValidador(tudoFalhou(), kEnderecoTeste);
    EXPECT_EQ(p.linhaPoH, "❌ Falha na leitura dos Ticks PoH");
    EXPECT_EQ(p.linhaStake, "❌ Falha ao obter dados de stake");
    EXPECT_EQ(p.linhaPeers, "Peers P2P: 0");
    // No value means there is no new leader text, which is different from an empty one: the screen
    // can keep the line it already shows.
    EXPECT_FALSE(p.linhaLider.has_value());
    EXPECT_TRUE(p.lista.empty());  // the screen shows kSemValidadores instead of rows
}

// Validators, peers and tick are signed while height, stake and fee are not, so the cases can feed
// negative numbers to the former and the 64-bit maximum to the latter.
network::EstatisticasRede estatisticas(std::uint64_t altura, std::uint64_t stake, std::int64_t ativos,
                                       std::int64_t peers, std::int64_t tick, std::string hash, std::uint64_t taxa) {
    network::EstatisticasRede e;
    e.Altura = altura;
    e.TotalStake = stake;
    e.ValidadoresAtivos = ativos;
    e.PeersConectados = peers;
    e.PoHTick = tick;
    e.PoHHash = std::move(hash);
    e.TaxaMinima = taxa;
    return e;
}

// Stake is divided by 100000000 and rounded to two decimals: 150000000 shows 1.50, and the 64-bit
// maximum, 184467440737.0955..., shows 184467440737.10. Negative counts are printed as they came,
// not clamped to zero. An empty hash leaves its label followed by three spaces, one from the label
// and two from the separator.
TEST(PainelValidador, LinhasDasEstatisticas) {
    struct Caso {
        network::EstatisticasRede e;
        std::string poh, stake, peers;
    } casos[] = {
        {estatisticas(42, 150000000, 3, 8, 991, "0123456789abcdef", 10000),
         "Tick Atual: 991  •  PoH Hash: 0123456789abcdef  •  Taxa Min: 10000 subunidades",  // 16: whole
         "Total Travado em Stake: 1.50 KUVRA  •  Validadores Ativos: 3  •  Bloco Altura: #42",
         "Pares P2P Conectados: 8 nós ativos na malha Gossip"},
        {estatisticas(0, 0, -1, 0, -5, "0123456789abcdef0", 0),
         "Tick Atual: -5  •  PoH Hash: 0123456789abcdef...  •  Taxa Min: 0 subunidades",  // 17: shortened
         "Total Travado em Stake: 0.00 KUVRA  •  Validadores Ativos: -1  •  Bloco Altura: #0",
         "Pares P2P Conectados: 0 nós ativos na malha Gossip"},
        {estatisticas(18446744073709551615u, 18446744073709551615u, 0, 0, 0, "", 0),
         "Tick Atual: 0  •  PoH Hash:   •  Taxa Min: 0 subunidades",
         "Total Travado em Stake: 184467440737.10 KUVRA  •  Validadores Ativos: 0  •  Bloco Altura: #18446744073709551615",
         "Pares P2P Conectados: 0 nós ativos na malha Gossip"},
    };
    for (const auto& c : casos) {
        ConsultaValidador consulta = tudoFalhou();
        // The first element is the answer and the second an empty error, which turns the failed
        // query into a successful one.
        consulta.estatisticas = {c.e, {}};
        const PainelValidador p = MontarPainelValidador(consulta, kEnderecoTeste);
        EXPECT_EQ(p.linhaPoH, c.poh);
        EXPECT_EQ(p.linhaStake, c.stake);
        EXPECT_EQ(p.linhaPeers, c.peers);
    }
}

// The wallet is recognised whatever the letter case, but only by the full address: 65 of its 66
// characters, or the other prefix in front of the same digits, count as someone else. The own-turn
// text gives the length of the schedule; the other text gives the leader, cut to 16 characters if
// longer.
TEST(PainelValidador, LinhaDoLider) {
    struct Caso {
        network::InfoLider l;
        std::string esperado;
    } casos[] = {
        {{7, maiusculas(kEnderecoTeste), {}},  // own address in capitals, empty schedule
         "🎯 [ATENÇÃO] Sua carteira é o Líder do Bloco #7!  •  Próximos: 0 slots agendados"},
        {{8, kEnderecoTeste, {"a", "b", "c"}},
         "🎯 [ATENÇÃO] Sua carteira é o Líder do Bloco #8!  •  Próximos: 3 slots agendados"},
        {{9, "02" + kEnderecoTeste.substr(2), {"a"}}, "Próximo Bloco: #9  •  Líder do Slot: 02286448b3c2bb44..."},
        {{10, kEnderecoTeste.substr(0, 65), {}},
         "Próximo Bloco: #10  •  Líder do Slot: 03286448b3c2bb44..."},  // a prefix is not equal
        {{11, "0123456789abcdef", {}}, "Próximo Bloco: #11  •  Líder do Slot: 0123456789abcdef"},
        {{0, "", {}}, "Próximo Bloco: #0  •  Líder do Slot: "},
    };
    for (const auto& c : casos) {
        ConsultaValidador consulta = tudoFalhou();
        consulta.lider = {c.l, {}};
        const PainelValidador p = MontarPainelValidador(consulta, kEnderecoTeste);
        // Must stop the test when there is no line, because the next check dereferences it.
        ASSERT_TRUE(p.linhaLider.has_value());
        EXPECT_EQ(*p.linhaLider, c.esperado);
    }
}

TEST(PainelValidador, ListaNaOrdemDoNoComAPropriaEmNegrito) {
    ConsultaValidador consulta = tudoFalhou();
    // The entries cover a shortened address, the own address in capitals and a 16-character one
    // that stays whole. The stake of 5 is far below a hundredth of a unit, so it shows 0.00.
    consulta.validadores = {
        {{"02aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa1234", 150000000, true, 12},
         {maiusculas(kEnderecoTeste), 0, false, 0},
         {"0123456789abcdef", 5, true, 1}},
        {}};
    const PainelValidador p = MontarPainelValidador(consulta, kEnderecoTeste);
    ASSERT_EQ(p.lista.size(), 3u);
    // Rows are numbered from 1 in the order received, and the address is cut to its first 12 and
    // last 4 characters.
    EXPECT_EQ(p.lista[0].texto, "#1  |  02aaaaaaaaaa...1234  |  1.50 KUVRA  |  Blocos: 12  |  🟢 Ativo");
    // The address is displayed in the letter case the node sent; ignoring case applies only to
    // deciding which row is the wallet's own.
    EXPECT_EQ(p.lista[1].texto, "#2  |  03286448B3C2...DF8E  |  0.00 KUVRA  |  Blocos: 0  |  🔴 Inativo (Jail)");
    EXPECT_EQ(p.lista[2].texto, "#3  |  0123456789abcdef  |  0.00 KUVRA  |  Blocos: 1  |  🟢 Ativo");
    EXPECT_FALSE(p.lista[0].negrito);
    EXPECT_TRUE(p.lista[1].negrito);
    EXPECT_FALSE(p.lista[2].negrito);
    // Each row names its validator whatever its place or letter case: the own entry's key is the
    // one its lower-case address gives.
    consulta.validadores.valor = {consulta.validadores.valor[1], {kEnderecoTeste, 7, true, 9}};
    // The own address now stands in both rows, with different case, stake, state and block count.
    // Equal keys show that none of these, nor the position, enters the key.
    const PainelValidador outra = MontarPainelValidador(consulta, kEnderecoTeste);
    EXPECT_EQ(outra.lista[0].chave, p.lista[1].chave);
    EXPECT_EQ(outra.lista[1].chave, p.lista[1].chave);
    EXPECT_NE(p.lista[0].chave, p.lista[1].chave);
    EXPECT_NE(p.lista[0].chave, p.lista[2].chave);

    consulta.validadores = {{}, {}};  // answered, but nobody registered
    EXPECT_TRUE(MontarPainelValidador(consulta, kEnderecoTeste).lista.empty());
}

TEST(PainelValidador, AsTresConsultasSaoIndependentesENaOrdem) {
    teste::NoFalso no;
    // The first query fails on purpose: the other two must still be sent and give their results.
    no.responder([](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/estatisticas") res.status = 503;
        else if (req.path == "/pos/lider")
            res.set_content(R"({"proxima_altura":5,"lider_atual":"x"})", "application/json");
        else res.set_content(R"({"validadores":[{"endereco":"v","stake":1}]})", "application/json");
    });
    // The node address is shared by the whole program, so it is saved here and restored right
    // after the query, before any assertion can end the test early.
    const std::string anterior = network::GetNodeURL();
    network::SetNodeURL(no.url());
    const ConsultaValidador c = ConsultarValidador();
    network::SetNodeURL(anterior);

    EXPECT_EQ(c.estatisticas.erro.Mensagem(), "status HTTP: 503");
    // Success alone is not enough to read the leader: the value itself may be absent, so both are
    // checked before it is dereferenced.
    ASSERT_TRUE(c.lider.ok() && c.lider.valor);
    EXPECT_EQ(c.lider.valor->ProximaAltura, 5u);
    ASSERT_TRUE(c.validadores.ok());
    EXPECT_EQ(c.validadores.valor.size(), 1u);
    std::vector<std::string> alvos;
    for (const auto& p : no.pedidos()) alvos.push_back(p.alvo);
    // Comparing the complete list also shows that each path is requested once, with no retry after
    // the 503.
    EXPECT_EQ(alvos, (std::vector<std::string>{"/estatisticas", "/pos/lider", "/pos/validadores"}));
}

}  // namespace
}  // namespace zorvan::fluxos
