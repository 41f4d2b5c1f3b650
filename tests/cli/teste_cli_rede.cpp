// zorvan-cli's node commands against a fake node on 127.0.0.1 that records what it receives.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"
#include "core/bloco/bloco_codec.h"
#include "network/no_falso.h"
#include "suporte/suporte.h"

namespace zorvan::teste {
namespace {

// Puts the fake node's address ahead of the command. The arguments are a copy, so a constant row
// of a case table can be passed.
std::vector<std::string> ComNo(const NoFalso& no, std::vector<std::string> args) {
    args.insert(args.begin(), {"--node", no.url()});
    return args;
}

// Turns the record into lines such as "GET /taxa", in order of arrival. Comparing the whole list
// checks the number, order and paths of the requests at once, so an extra request fails a test
// too.
std::vector<std::string> Alvos(const NoFalso& no) {
    std::vector<std::string> a;
    for (const auto& p : no.pedidos()) a.push_back(p.metodo + " " + p.alvo);
    return a;
}

// Each row pairs a node's answer with the exact line printed. Fields the program doesn't know are
// dropped ("x":1), absent ones appear with empty or zero values, and a null history becomes an
// empty list. An empty account answer gives an empty address, not the one asked for. poh_tick is a
// string in info but a number in estatisticas.
TEST(CliRede, ConsultasImprimemORegistroCompletoEmJsonCompacto) {
    struct Caso {
        std::vector<std::string> args;
        const char* resposta;
        const char* alvo;
        const char* saida;
    };
    const std::vector<Caso> casos = {
        {{"conta", "02ab"},
         R"({"endereco":"02ab","saldo":150000000,"saldo_kuvra":1.5,"nonce":2,"x":1})",
         "/conta/02ab",
         R"({"endereco":"02ab","saldo":150000000,"saldo_kuvra":1.5,"nonce":2})"},
        {{"conta", "02ab"}, "{}", "/conta/02ab", R"({"endereco":"","saldo":0,"saldo_kuvra":0.0,"nonce":0})"},
        {{"taxa"}, R"({"taxa_minima":25})", "/taxa", R"({"taxa_minima":25})"},
        {{"historico", "02ab"}, "null", "/historico/02ab", R"({"transacoes":[]})"},
        {{"historico", "02ab"},
         R"([{"de":"a","valor":5,"confirmada":true}])",
         "/historico/02ab",
         R"({"transacoes":[{"de":"a","para":"","valor":5,"taxa":0,"nonce":0,"assinatura":"","bloco_altura":0,)"
         R"("timestamp":0,"bloco_hash":"","confirmada":true}]})"},
        {{"info"},
         R"({"poh_tick":-5,"poh_hash":"ff","bloco_altura":12})",
         "/info",
         R"({"poh_tick":"-5","poh_hash":"ff","bloco_altura":12})"},
        {{"info"}, "{}", "/info", R"({"poh_tick":"0","poh_hash":"","bloco_altura":0})"},
        {{"estatisticas"},
         R"({"altura":3,"peers_conectados":-1})",
         "/estatisticas",
         R"({"altura":3,"ultimo_hash":"","total_transacoes":0,"total_stake":0,"validadores_ativos":0,)"
         R"("peers_conectados":-1,"poh_tick":0,"poh_hash":"","taxa_minima":0,"recompensa_bloco":0,"subunidades_kuvra":0})"},
        {{"lider"},
         R"({"lider_atual":"02x"})",
         "/pos/lider",
         R"({"proxima_altura":0,"lider_atual":"02x","escala_lideres":[]})"},
        {{"validadores"},
         R"({"validadores":[{"endereco":"v","stake":9}]})",
         "/pos/validadores",
         R"({"validadores":[{"endereco":"v","stake":9,"ativo":false,"blocos_produzidos":0}]})"},
        {{"validadores"}, "{}", "/pos/validadores", R"({"validadores":[]})"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args[0] + " <- " + c.resposta);
        // A new node for each row, so its record holds this row's request alone and the comparison
        // at the end can demand exactly one.
        NoFalso no;
        no.responder(200, c.resposta);
        auto r = Cli(ComNo(no, c.args));
        EXPECT_EQ(r.codigo, 0) << r.err;
        EXPECT_EQ(r.out, std::string(c.saida) + "\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Alvos(no), std::vector<std::string>{std::string("GET ") + c.alvo});
    }
}

TEST(CliRede, FalhaImprimeAMensagemDaFuncaoNoStderr) {
    struct Caso {
        std::vector<std::string> args;
        const char* erro;
    };
    // The same status gets a different wording depending on the command. taxa is not among the
    // rows because a failed status does not make it fail; the next test covers it.
    const std::vector<Caso> casos = {
        {{"conta", "02ab"}, "erro do servidor: 503"},
        {{"historico", "02ab"}, "erro HTTP: 503"},
        {{"info"}, "erro: 503"},
        {{"estatisticas"}, "status HTTP: 503"},
        {{"lider"}, "status HTTP: 503"},
        {{"validadores"}, "status HTTP: 503"},
    };
    // One node serves every row and its record keeps growing, which is why the check after the
    // loop looks only at the last request.
    NoFalso no;
    no.responder(503, "{}");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args[0]);
        auto r = Cli(ComNo(no, c.args));
        EXPECT_EQ(r.codigo, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string(c.erro) + "\n");
    }

    // The connection test probes its argument, not --node.
    auto t = Cli(ComNo(no, {"testar", no.url() + "/"}));
    EXPECT_EQ(t.codigo, 1);
    EXPECT_EQ(t.err, "status HTTP: 503\n");
    // The argument is used as typed: its final slash stays and "/info" is added after it, giving
    // two slashes.
    EXPECT_EQ(no.pedidos().back().alvo, "//info");
}

TEST(CliRede, TaxaImprimeOValorMesmoComErro) {
    NoFalso no;
    // The fee is read from the body whatever the status, so a 404 that carries taxa_minima still
    // yields 5 and status 0.
    no.responder(404, R"({"taxa_minima":5})");
    auto ok = Cli(ComNo(no, {"taxa"}));
    EXPECT_EQ(ok.codigo, 0);
    EXPECT_EQ(ok.out, "{\"taxa_minima\":5}\n");

    // A body that is no JSON gives the default of 10000, and the command still succeeds because a
    // node did answer.
    no.responder(500, "<html>erro</html>", "text/html");
    auto padrao = Cli(ComNo(no, {"taxa"}));
    EXPECT_EQ(padrao.codigo, 0);
    EXPECT_EQ(padrao.out, "{\"taxa_minima\":10000}\n");

    // With nobody listening, the default is printed all the same, but the status is 1 and stderr
    // tells the cause. A script has to look at the status to tell this from a real answer of
    // 10000.
    auto semNo = Cli({"--node", UrlSemServidor(), "taxa"});
    EXPECT_EQ(semNo.codigo, 1);
    EXPECT_EQ(semNo.out, "{\"taxa_minima\":10000}\n");
    EXPECT_NE(semNo.err.find("conexão recusada"), std::string::npos) << semNo.err;
}

TEST(CliRede, TestarDaALatenciaEmMilissegundos) {
    NoFalso no;
    no.responder(200, "{}");
    auto r = Cli({"testar", no.url()});  // no --node: the argument is what is tested
    ASSERT_EQ(r.codigo, 0) << r.err;
    // The time varies from run to run, so only the form is fixed: whole milliseconds, no other
    // field and one line break. regex_match compares the entire output, not a part of it.
    EXPECT_TRUE(std::regex_match(r.out, std::regex(R"(\{"latencia_ms":[0-9]+\}\n)"))) << r.out;
    EXPECT_EQ(Alvos(no), std::vector<std::string>{"GET /info"});

    auto semNo = Cli({"testar", UrlSemServidor()});
    EXPECT_EQ(semNo.codigo, 1);
    EXPECT_EQ(semNo.out, "");
    EXPECT_NE(semNo.err.find("conexão recusada"), std::string::npos) << semNo.err;
}

TEST(CliRede, NodeComCaminhoEhUsadoComoDado) {
    NoFalso no;
    no.responder(200, "{}");
    auto r = Cli({"--node", no.url() + "/base/", "info"});
    EXPECT_EQ(r.codigo, 0) << r.err;
    // The base path is kept and the command's path is appended without merging slashes: "/base/"
    // and "/info" make "/base//info".
    EXPECT_EQ(Alvos(no), std::vector<std::string>{"GET /base//info"});
}

// ---------------------------------------------------------------------------------------------
// enviar

constexpr const char* kSenha = "senha forte 123";
const std::string kDestino = "03" + std::string(64, 'e');

// Gives every test its own wallet file and a fake node that knows that wallet's account. Tests
// change the node's answers with definirNo, send with enviar and read what arrived with recebida.
class CliEnviar : public ::testing::Test {
protected:
    // The order matters: the address comes from the mnemonic, and definirNo writes it into the
    // account's answer, so it must be known first. The starting balance of 1000000000 zorvit is 10
    // ZVX, enough for the sends that are not about the balance.
    void SetUp() override {
        auto m = wallet::GerarMnemonicComTamanho(12);
        ASSERT_TRUE(m.ok()) << m.erro.Mensagem();
        carteira = (pasta.caminho() / "carteira_teste.dat").string();
        ASSERT_TRUE(wallet::SalvarCarteira(carteira, m.valor.vista(), kSenha).ok());
        auto chave = wallet::MnemonicParaChavePrivada(m.valor.vista());
        ASSERT_TRUE(chave.ok());
        endereco = wallet::ObterEnderecoHexString(chave.valor);
        definirNo(1000000000, R"({"taxa_minima":10000})", 200, "ok");
    }

    // The node: the account with `saldo` and nonce 4, the fee answer, the submission's answer.
    void definirNo(std::uint64_t saldo, const std::string& taxa, int statusEnvio, const std::string& corpoEnvio) {
        const std::string conta = R"({"endereco":")" + endereco + R"(","saldo":)" + std::to_string(saldo) +
                                  R"(,"saldo_kuvra":)" + std::to_string(saldo / 1e8) + R"(,"nonce":4})";
        // The answers are captured by copy because requests arrive after this function has
        // returned; the address is read through the fixture, which outlives them. Each call
        // replaces the previous answers but leaves the recorded requests in place.
        no.responder([=, this](const httplib::Request& req, httplib::Response& res) {
            if (req.path == "/conta/" + endereco) return res.set_content(conta, "application/json");
            if (req.path == "/taxa") return res.set_content(taxa, "application/json");
            if (req.path == "/transacao") {
                res.status = statusEnvio;
                return res.set_content(corpoEnvio, "text/plain");
            }
            // A path the command has no reason to ask for gets a 404 instead of a useful answer.
            res.status = 404;
        });
    }

    // The password goes in as the only line of stdin. The wallet is given by its full path, and
    // the default password is the one SetUp saved it with.
    Saida enviar(const std::string& para, const std::string& quantia, const std::string& senha = kSenha) {
        return Cli(ComNo(no, {"enviar", carteira, "--para", para, "--quantia", quantia}), senha + "\n");
    }

    // The transaction the node received.
    bloco::Transacao recebida() {
        // Looks at the last request only, so it is meaningful after a send that reached POST
        // /transacao; after one that stopped earlier, the last request would be a GET without a
        // transaction.
        auto p = no.pedidos();
        EXPECT_FALSE(p.empty());
        // EXPECT does not stop the function, and taking the last element of an empty list is
        // undefined, so an empty transaction is returned instead.
        if (p.empty()) return {};
        auto tx = codec::Decodificar<bloco::Transacao>(p.back().corpo, codec::Raiz::ExigeValor);
        EXPECT_TRUE(tx.ok()) << tx.erro.Mensagem();
        return tx.valor;
    }

    PastaTemporaria pasta;
    NoFalso no;
    std::string carteira;
    std::string endereco;
};

TEST_F(CliEnviar, AssinaEPostaATransacaoEImprimeOHash) {
    auto r = enviar("  " + kDestino + "\n", "1,5");
    ASSERT_EQ(r.codigo, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The account comes first for its nonce and balance, then the fee; the transaction can only be
    // posted once both are known, because it carries the nonce and the fee.
    EXPECT_EQ(Alvos(no), (std::vector<std::string>{"GET /conta/" + endereco, "GET /taxa", "POST /transacao"}));
    EXPECT_EQ(no.pedidos().back().tipoConteudo, "application/json");

    const bloco::Transacao tx = recebida();
    EXPECT_EQ(tx.ChainID, 1337u);
    EXPECT_EQ(tx.Tipo, 0);
    EXPECT_EQ(tx.De, endereco);
    EXPECT_EQ(tx.Para, kDestino);  // trimmed
    EXPECT_EQ(tx.Valor, 150000000u);
    EXPECT_EQ(tx.Taxa, 10000u);
    EXPECT_EQ(tx.Nonce, 4u);  // as the node reported it, not incremented
    EXPECT_TRUE(tx.Contrato.empty() && tx.DadosContrato.empty() && tx.ContasGravaveis.empty() && tx.GasLimit == 0);
    // The payload is rebuilt from the transaction as received, so a field changed after signing
    // would make this fail.
    EXPECT_TRUE(wallet::VerificarAssinatura(endereco, bloco::PayloadAssinatura(tx), tx.Assinatura));
    // Encoding the decoded transaction again must give the same bytes, which shows that the body
    // was in the codec's compact form with nothing added.
    EXPECT_EQ(no.pedidos().back().corpo, codec::Compacto(tx));
    EXPECT_EQ(r.out, bloco::CalcularHash(tx) + "\n");
}

TEST_F(CliEnviar, QuantiaEmZorvitArredondaMetadesParaLonge) {
    // Amounts are multiplied by 1e8 and rounded: 0.123456785 is 12345678.5 zorvit and becomes
    // 12345679, while 0,0000000049 is 0.49 and becomes 0. That last one is still sent, since the
    // form refuses only what is not above zero before rounding.
    const std::vector<std::pair<std::string, std::uint64_t>> casos = {
        {"1.5", 150000000},  {"0.000000025", 3}, {"0.123456785", 12345679},
        {"0,0000000049", 0}, {"+2e-8", 2},       {"1.", 100000000},
    };
    for (const auto& [quantia, valor] : casos) {
        SCOPED_TRACE(quantia);
        auto r = enviar(kDestino, quantia);
        ASSERT_EQ(r.codigo, 0) << r.err;
        EXPECT_EQ(recebida().Valor, valor);
    }
}

TEST_F(CliEnviar, ErrosDoFormularioNaoChegamAoNo) {
    const std::string dest = "Endereço de destino inválido! Deve possuir 66 caracteres hexadecimais.";
    const std::string quant = "Digite uma quantia válida maior que zero.";
    std::string maiusculo = endereco;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char may hold.
    for (char& c : maiusculo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Caso {
        std::string para, quantia, erro;
    };
    // Two rows with two mistakes show the order: an empty destination with "abc" reports the
    // destination, and the own address with "-1" reports the address. Spaces are forgiven around
    // the destination but not around the amount.
    const std::vector<Caso> casos = {
        {kDestino.substr(1), "1", dest},
        {kDestino + "0", "1", dest},
        {"03" + std::string(64, 'b'), "1", dest},  // 66 hexadecimal characters, not a point of the curve
        {"", "abc", dest},                         // the destination is checked first
        {" " + endereco + " ", "1", "O destinatário não pode ser o seu próprio endereço."},
        {endereco, "-1", "O destinatário não pode ser o seu próprio endereço."},
        {kDestino, "abc", quant},
        {kDestino, "0", quant},
        {kDestino, "-1", quant},
        {kDestino, "NaN", quant},
        {kDestino, "Inf", quant},
        {kDestino, " 1.5", quant},
        {kDestino, "1.5 ", quant},
        {kDestino, "1,5,0", quant},
        {kDestino, "", quant},
        {kDestino, "1e400", quant},
        {kDestino, "2e11", quant},  // more zorvit than 64 bits hold
    };
    for (const auto& c : casos) {
        SCOPED_TRACE("'" + c.para + "' '" + c.quantia + "'");
        auto r = enviar(c.para, c.quantia);
        EXPECT_EQ(r.codigo, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.erro + "\n");
    }
    // Covers all the rows at once, and has to stay ahead of the send below, which does reach the
    // node.
    EXPECT_TRUE(no.pedidos().empty());

    // Not the wallet's own address byte for byte: accepted, and it reaches the node.
    auto r = enviar(maiusculo, "1");
    EXPECT_EQ(r.codigo, 0) << r.err;
    // The destination goes out in the case it was typed, not turned to lower case.
    EXPECT_EQ(recebida().Para, maiusculo);
}

TEST_F(CliEnviar, CarteiraQueNaoAbreNaoContataONo) {
    // The expected text is taken from the wallet function itself, so the test demands that the
    // command pass that message on unchanged, whatever its wording.
    const std::string senhaErrada = wallet::CarregarCarteira(carteira, "outra").erro.Mensagem();
    ASSERT_FALSE(senhaErrada.empty());
    auto r = enviar(kDestino, "1", "outra");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, senhaErrada + "\n");

    const std::string inexistente = (pasta.caminho() / "carteira_nada.dat").string();
    const std::string naoEncontrada = wallet::CarregarCarteira(inexistente, kSenha).erro.Mensagem();
    ASSERT_FALSE(naoEncontrada.empty());
    auto n = Cli(ComNo(no, {"enviar", inexistente, "--para", kDestino, "--quantia", "1"}), std::string(kSenha) + "\n");
    EXPECT_EQ(n.codigo, 1);
    EXPECT_EQ(n.err, naoEncontrada + "\n");
    // One check for both runs: neither the wrong password nor the missing file may lead to a
    // request.
    EXPECT_TRUE(no.pedidos().empty());
}

TEST_F(CliEnviar, SaldoContaValorMaisTaxa) {
    // 1 ZVX + 10000 zorvit: exactly the balance passes, one zorvit less does not.
    definirNo(100010000, R"({"taxa_minima":10000})", 200, "");
    auto ok = enviar(kDestino, "1");
    EXPECT_EQ(ok.codigo, 0) << ok.err;

    // The need is 100000000 + 10000 = 100010000, one more than this balance. With four decimals
    // both figures round to 1.0001, so the message shows the same number twice.
    definirNo(100009999, R"({"taxa_minima":10000})", 200, "");
    // The earlier send left its requests in the record, so its length is noted and only what comes
    // after it is compared: the two queries and no POST.
    const auto antes = no.pedidos().size();
    auto falta = enviar(kDestino, "1");
    EXPECT_EQ(falta.codigo, 1);
    EXPECT_EQ(falta.err, "Saldo insuficiente! Você possui 1.0001 ZVX (Necessário: 1.0001 com taxa).\n");
    auto p = Alvos(no);
    EXPECT_EQ(std::vector<std::string>(p.begin() + static_cast<long>(antes), p.end()),
              (std::vector<std::string>{"GET /conta/" + endereco, "GET /taxa"}));

    // valor + taxa beyond 64 bits never wraps into a small sum.
    definirNo(1000, R"({"taxa_minima":18446744073709551615})", 200, "");
    // The amount is 1 zorvit, and 18446744073709551615 + 1 would wrap to 0 in 64 bits, which a
    // balance of 1000 would seem to cover.
    auto estouro = enviar(kDestino, "0.00000001");
    EXPECT_EQ(estouro.codigo, 1);
    // 1000 zorvit are 0.00001 ZVX, shown as 0.0000. Only the start of the message is compared,
    // leaving the needed sum out.
    EXPECT_EQ(estouro.err.rfind("Saldo insuficiente! Você possui 0.0000 ZVX", 0), 0u) << estouro.err;
}

TEST_F(CliEnviar, TaxaSemRespostaUtilUsaOPadrao) {
    // The status is 200, so it is the unreadable body alone that brings in the default fee, and
    // the send goes on with it.
    definirNo(1000000000, "<html>sem taxa</html>", 200, "");
    auto r = enviar(kDestino, "1");
    ASSERT_EQ(r.codigo, 0) << r.err;
    EXPECT_EQ(recebida().Taxa, 10000u);
}

TEST_F(CliEnviar, FalhasDoNoUsamAsMensagensDaTelaDeEnvio) {
    // Replaces the whole handler, so every path answers 500; the first query already fails and
    // neither the fee nor the transaction follows.
    no.responder([](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    auto conta = enviar(kDestino, "1");
    EXPECT_EQ(conta.codigo, 1);
    EXPECT_EQ(conta.err, "Falha ao consultar estado da conta no nó: erro do servidor: 500\n");
    EXPECT_EQ(Alvos(no), std::vector<std::string>{"GET /conta/" + endereco});

    // The node's reason is quoted without the space and line break around it.
    definirNo(1000000000, R"({"taxa_minima":10000})", 400, " nonce invalido\n");
    auto recusa = enviar(kDestino, "1");
    EXPECT_EQ(recusa.codigo, 1);
    EXPECT_EQ(recusa.out, "");
    EXPECT_EQ(recusa.err, "Falha ao transmitir transação: rejeitada pelo nó: nonce invalido\n");

    // Only 200 counts as accepted, so a 201 is reported as a refusal. With an empty body there is
    // no reason to quote, and the status line takes its place.
    definirNo(1000000000, R"({"taxa_minima":10000})", 201, "");
    auto criada = enviar(kDestino, "1");
    EXPECT_EQ(criada.err, "Falha ao transmitir transação: rejeitada pelo nó: HTTP 201 Created\n");
}

// A signature that fails must stop the send: nothing unsigned reaches the node.
TEST_F(CliEnviar, AssinaturaQueFalhaNaoEhPostada) {
    // The loader reads LD_PRELOAD when a program starts, so this reaches the zorvan-cli started
    // next and not the test process already running.
    pasta.definirAmbiente("LD_PRELOAD", ZORVAN_ASSINATURA_QUE_FALHA);
    auto r = enviar(kDestino, "1");
    // Cleared right after the run and before any check, so that no program started later loads the
    // failing library.
    pasta.definirAmbiente("LD_PRELOAD", std::nullopt);
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Falha ao assinar transação.\n");
    // Both queries come before signing because the signed text includes the nonce and the fee; the
    // missing POST is what this test is about.
    EXPECT_EQ(Alvos(no), (std::vector<std::string>{"GET /conta/" + endereco, "GET /taxa"}));
}

TEST_F(CliEnviar, UsoSemParaOuQuantia) {
    auto r = Cli(ComNo(no, {"enviar", carteira, "--para", kDestino}), std::string(kSenha) + "\n");
    // Leaving out --quantia is a usage error with status 2, while an empty --quantia in the form
    // test above is a refused value with status 1.
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(no.pedidos().empty());
}

}  // namespace
}  // namespace zorvan::teste
