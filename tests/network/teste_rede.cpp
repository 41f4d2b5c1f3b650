// The node client against nodes started by the tests on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "cliente/desktop/network/api_cliente.h"
#include "network/no_falso.h"
#include "suporte/suporte.h"

namespace zorvan::network {
namespace {

using teste::NoFalso;
using teste::PedidoRecebido;

// Sixty-six characters, all of which may stand unescaped in a URL path, so the same text can be
// used both as the argument and in the expected request target.
const std::string kEndereco = "02" + std::string(64, 'a');

// Every test points the client at its own node; the address is put back afterwards.
class Rede : public ::testing::Test {
protected:
    // The node is a member, so its server is already listening when this runs. The address is
    // state shared by the whole program, which is why a test that is not built on this fixture
    // must put it back itself.
    void SetUp() override { SetNodeURL(no.url()); }
    void TearDown() override { SetNodeURL(kNodeURLPadrao); }
    // Built anew for each test, so its list of received requests starts empty and indexes into
    // pedidos() count from that test's first request. Without keep-alive, it closes each
    // connection after one answer.
    NoFalso no;
};

// The outcome of one call reduced to its error text and whether the result is the zero value.
struct Desfecho {
    // Empty when the call succeeded; tests compare it whole or search it for a fragment.
    std::string erro;
    // Holds the "nothing usable came back" side of a failure: an error must not arrive together
    // with a half-filled result.
    bool zero = true;
};

// The name is more than a label: tests use it to pick the function for a case and to look up its
// expected message, so it must match their tables letter for letter.
struct Funcao {
    const char* nome;
    std::function<Desfecho()> chamar;
};

// Every query whose failures follow the common rules (the fee and the submission have their own).
std::vector<Funcao> Consultas() {
    // What counts as zero depends on the result: a default-built struct for the account and
    // network info, an empty list for history and validators, no value at all for statistics and
    // leader. The lambdas capture nothing and the address is read when they run, so SetNodeURL
    // must come before chamar().
    return {
        {"ObterConta",
         [] {
             auto r = ObterConta(kEndereco);
             return Desfecho{r.erro.Mensagem(), r.valor == InfoConta{}};
         }},
        {"ObterHistorico",
         [] {
             auto r = ObterHistorico(kEndereco);
             return Desfecho{r.erro.Mensagem(), r.valor.empty()};
         }},
        {"ObterInfoRede",
         [] {
             auto r = ObterInfoRede();
             return Desfecho{r.erro.Mensagem(), r.valor == InfoRede{}};
         }},
        {"ObterEstatisticasRede",
         [] {
             auto r = ObterEstatisticasRede();
             return Desfecho{r.erro.Mensagem(), !r.valor.has_value()};
         }},
        {"ObterInfoLider",
         [] {
             auto r = ObterInfoLider();
             return Desfecho{r.erro.Mensagem(), !r.valor.has_value()};
         }},
        {"ObterListaValidadores",
         [] {
             auto r = ObterListaValidadores();
             return Desfecho{r.erro.Mensagem(), r.valor.empty()};
         }},
    };
}

// These values reappear as literals in the expected body of the exact-request test, where
// 150000000 is written out as "valor":150000000, so a change here needs the same change there. The
// signature has the right look but is just 128 repeated letters; the node in these tests does not
// check it.
bloco::Transacao TransacaoExemplo() {
    bloco::Transacao tx;
    tx.ChainID = 1337;
    tx.De = kEndereco;
    tx.Para = "03" + std::string(64, 'b');
    tx.Valor = 150000000;
    tx.Taxa = 10000;
    tx.Nonce = 7;
    tx.Assinatura = std::string(128, 'c');
    return tx;
}

TEST(Endereco, ComecaNoLoopbackEGuardaOTextoComoDado) {
    // Runs first in this program: nothing has set the address yet.
    EXPECT_EQ(GetNodeURL(), "http://127.0.0.1:8080");
    // The setter neither trims nor validates: an empty text, outer blanks, a final slash and a
    // missing scheme all come back unchanged. A bad address shows up as an error when a request is
    // made, not here.
    for (const std::string url : {"", "http://no.exemplo:9000/", "  http://x  ", "sem esquema"}) {
        SetNodeURL(url);
        EXPECT_EQ(GetNodeURL(), url);
    }
    SetNodeURL(kNodeURLPadrao);
}

TEST_F(Rede, CadaFuncaoEnviaExatamenteSeuPedido) {
    no.responder(200, "null");  // the zero answer of every request
    ASSERT_TRUE(ObterConta(kEndereco).ok());
    ASSERT_TRUE(ObterTaxaRede().ok());
    ASSERT_TRUE(ObterHistorico(kEndereco).ok());
    ASSERT_TRUE(ObterInfoRede().ok());
    ASSERT_TRUE(ObterEstatisticasRede().ok());
    ASSERT_TRUE(ObterInfoLider().ok());
    ASSERT_TRUE(ObterListaValidadores().ok());
    // The connection test takes its own address and asks for the same path as ObterInfoRede, which
    // is why "/info" appears twice in the expected list.
    ASSERT_TRUE(TestarConexao(no.url()).ok());
    const auto tx = TransacaoExemplo();
    ASSERT_TRUE(EnviarTransacaoObjeto(tx).ok());

    // Keys in field order, empty optional keys left out, no white space.
    const std::string corpo = R"({"chain_id":1337,"tipo":0,"de":")" + tx.De + R"(","para":")" + tx.Para +
                              R"(","valor":150000000,"taxa":10000,"nonce":7,"assinatura":")" + tx.Assinatura + R"("})";
    // Listed in the order of the calls above. Comparing whole vectors also fixes the count, so a
    // repeated or additional request fails the test, and the empty third and fourth fields require
    // that a GET carries neither a content type nor a body.
    const std::vector<PedidoRecebido> esperado = {
        {"GET", "/conta/" + kEndereco, "", ""},
        {"GET", "/taxa", "", ""},
        {"GET", "/historico/" + kEndereco, "", ""},
        {"GET", "/info", "", ""},
        {"GET", "/estatisticas", "", ""},
        {"GET", "/pos/lider", "", ""},
        {"GET", "/pos/validadores", "", ""},
        {"GET", "/info", "", ""},
        {"POST", "/transacao", "application/json", corpo},
    };
    EXPECT_EQ(no.pedidos(), esperado);
}

TEST_F(Rede, EnderecoComBarraFinalDobraABarraDoCaminho) {
    no.responder(200, "{}");
    // The client joins address and path as plain text: an address ending in "/" followed by
    // "/conta/x" gives "//conta/x". The node records the raw target, so the doubled slash is still
    // visible in the checks below.
    SetNodeURL(no.url() + "/");
    ASSERT_TRUE(ObterConta("x").ok());
    ASSERT_TRUE(EnviarTransacaoObjeto(TransacaoExemplo()).ok());
    ASSERT_TRUE(TestarConexao(no.url() + "/").ok());
    auto p = no.pedidos();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].alvo, "//conta/x");
    EXPECT_EQ(p[1].alvo, "//transacao");
    EXPECT_EQ(p[2].alvo, "//info");
}

// An address is one path segment whatever it holds: it cannot climb to another request, add a
// query or a fragment, or be read as an escape the node would decode.
TEST_F(Rede, EnderecoVaiEscapadoComoUmSoSegmento) {
    no.responder(200, "null");
    struct Caso {
        std::string endereco;
        std::string segmento;
    };
    // The percent sign is itself escaped, so "%2e" travels as "%252e" and one decoding gives back
    // the original text. Dots stay as they are inside a longer segment, as in the last row, but a
    // segment made only of "." or ".." is escaped because it would otherwise mean a directory
    // step. "é" becomes its two UTF-8 bytes, and an empty address leaves the path ending in a
    // slash.
    const std::vector<Caso> casos = {
        {"../taxa", "..%2Ftaxa"},
        {"a/b", "a%2Fb"},
        {"x?y", "x%3Fy"},
        {"x?saldo=1", "x%3Fsaldo%3D1"},
        {"%2e", "%252e"},
        {"..", "%2E%2E"},
        {".", "%2E"},
        {"a#b", "a%23b"},
        {"a b", "a%20b"},
        {"é", "%C3%A9"},
        {"", ""},
        {kEndereco, kEndereco},
        {"03ABCdef-._~", "03ABCdef-._~"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.endereco);
        ASSERT_TRUE(ObterConta(c.endereco).ok());
        ASSERT_TRUE(ObterHistorico(c.endereco).ok());
    }
    auto p = no.pedidos();
    // Each case sends two requests, so case i is found at 2i (account) and 2i + 1 (history); case
    // 3, for example, is at 6 and 7. The size must be asserted first because the loop indexes
    // without checking.
    ASSERT_EQ(p.size(), 2 * casos.size());
    for (std::size_t i = 0; i < casos.size(); ++i) {
        EXPECT_EQ(p[2 * i].alvo, "/conta/" + casos[i].segmento) << casos[i].endereco;
        EXPECT_EQ(p[2 * i + 1].alvo, "/historico/" + casos[i].segmento) << casos[i].endereco;
    }
}

TEST_F(Rede, RespostasDecodificadas) {
    // One handler serves all five queries by looking at the path. A path that matches no branch
    // gets status 200 with an empty body, which the decoders refuse, so a wrong path shows up as a
    // decoding error rather than as a wrong value.
    no.responder([](const httplib::Request& req, httplib::Response& res) {
        std::string c;
        if (req.path == "/conta/" + kEndereco)
            c = R"({"endereco":")" + kEndereco + R"(","saldo":150000000,"saldo_kuvra":1.5,"nonce":3,"extra":[1]})";
        else if (req.path == "/historico/" + kEndereco)
            c = R"([{"de":"a","para":"b","valor":5,"taxa":1,"nonce":2,"bloco_altura":9,"timestamp":-1,"confirmada":true},)"
                R"({"de":"c","Para":"d"}])";
        else if (req.path == "/info") c = R"({"poh_tick":-5,"poh_hash":"ff","bloco_altura":12})";
        else if (req.path == "/estatisticas")
            c = R"({"altura":4,"ultimo_hash":"h","total_transacoes":8,"total_stake":100,"validadores_ativos":2,)"
                R"("peers_conectados":-1,"poh_tick":77,"poh_hash":"p","taxa_minima":10,"recompensa_bloco":50,)"
                R"("subunidades_kuvra":100000000})";
        else if (req.path == "/pos/lider")
            c = R"({"proxima_altura":5,"lider_atual":"02x","escala_lideres":["a","b","a"]})";
        else if (req.path == "/pos/validadores")
            c = R"({"validadores":[{"endereco":"v1","stake":9,"ativo":true,"blocos_produzidos":3},{"endereco":"v2"}]})";
        res.set_content(c, "application/json");
    });

    auto conta = ObterConta(kEndereco);
    ASSERT_TRUE(conta.ok()) << conta.erro.Mensagem();
    // The answer also holds an "extra" key with an array in it, which has to be skipped without
    // disturbing the known fields.
    EXPECT_EQ(conta.valor, (InfoConta{kEndereco, 150000000, 1.5, 3}));

    auto hist = ObterHistorico(kEndereco);
    ASSERT_TRUE(hist.ok()) << hist.erro.Mensagem();
    ASSERT_EQ(hist.valor.size(), 2u);  // in the node's order
    // The two empty strings are text fields whose keys the node left out, and -1 shows that the
    // timestamp is signed.
    EXPECT_EQ(hist.valor[0], (bloco::TransacaoHistorico{"a", "b", 5, 1, 2, "", 9, -1, "", true}));
    EXPECT_EQ(hist.valor[1].De, "c");
    EXPECT_EQ(hist.valor[1].Para, "d");  // key matched without regard to case

    auto info = ObterInfoRede();
    ASSERT_TRUE(info.ok()) << info.erro.Mensagem();
    // This query keeps the tick as text, so the number -5 arrives as "-5"; the statistics below
    // hold their own tick as a number.
    EXPECT_EQ(info.valor, (InfoRede{"-5", "ff", 12}));

    auto est = ObterEstatisticasRede();
    ASSERT_TRUE(est.ok() && est.valor) << est.erro.Mensagem();
    // The initializers follow the order of the struct's fields, not the names, so reordering the
    // struct changes what this compares. The -1 for connected peers must survive as a negative
    // number.
    EXPECT_EQ(*est.valor, (EstatisticasRede{4, "h", 8, 100, 2, -1, 77, "p", 10, 50, 100000000}));

    auto lider = ObterInfoLider();
    ASSERT_TRUE(lider.ok() && lider.valor) << lider.erro.Mensagem();
    // The schedule is kept as sent, with "a" in it twice: removing duplicates or sorting would
    // lose who leads when.
    EXPECT_EQ(*lider.valor, (InfoLider{5, "02x", {"a", "b", "a"}}));

    auto val = ObterListaValidadores();
    ASSERT_TRUE(val.ok()) << val.erro.Mensagem();
    // The second validator came with an address alone; its other fields fall back to zero and
    // false instead of making the list fail.
    EXPECT_EQ(val.valor, (std::vector<InfoValidador>{{"v1", 9, true, 3}, {"v2", 0, false, 0}}));
}

// Answers the node may give that are not failures: absent keys, null, a value followed by more.
TEST_F(Rede, RespostasVaziasOuNulasSaoZeroSemErro) {
    struct Caso {
        const char* corpo;
        std::function<void()> verificar;
    };
    const std::vector<Caso> casos = {
        {"{}",
         [] {
             auto r = ObterInfoRede();
             EXPECT_TRUE(r.ok()) << r.erro.Mensagem();
             // An absent tick reads as the text "0", not as an empty string.
             EXPECT_EQ(r.valor, (InfoRede{"0", "", 0}));
         }},
        {"null",
         [] {
             auto r = ObterHistorico(kEndereco);
             EXPECT_TRUE(r.ok() && r.valor.empty()) << r.erro.Mensagem();
         }},
        {"[]",
         [] {
             auto r = ObterHistorico(kEndereco);
             EXPECT_TRUE(r.ok() && r.valor.empty()) << r.erro.Mensagem();
         }},
        {R"({"validadores":null})",
         [] {
             auto r = ObterListaValidadores();
             EXPECT_TRUE(r.ok() && r.valor.empty()) << r.erro.Mensagem();
         }},
        {"{}",
         [] {
             auto r = ObterListaValidadores();
             EXPECT_TRUE(r.ok() && r.valor.empty()) << r.erro.Mensagem();
         }},
        {R"({"proxima_altura":2})",
         [] {
             auto r = ObterInfoLider();
             // The assertion must stop before the optional is dereferenced. Inside a lambda it
             // returns from the lambda alone, so the loop still goes on to the remaining cases.
             ASSERT_TRUE(r.ok() && r.valor) << r.erro.Mensagem();
             EXPECT_EQ(*r.valor, (InfoLider{2, "", {}}));
         }},
        {R"({"endereco":"e","saldo":10})",
         [] {
             auto r = ObterConta(kEndereco);
             EXPECT_TRUE(r.ok()) << r.erro.Mensagem();
             EXPECT_EQ(r.valor, (InfoConta{"e", 10, 0, 0}));
         }},
        {R"({"endereco":"e","saldo":10} lixo que o no mandou depois {)",
         [] {
             auto r = ObterConta(kEndereco);
             EXPECT_TRUE(r.ok()) << r.erro.Mensagem();
             // Decoding stops at the end of the first complete value, so the text after the
             // closing brace, broken as it is, does not matter.
             EXPECT_EQ(r.valor, (InfoConta{"e", 10, 0, 0}));
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.corpo);
        no.responder(200, c.corpo);
        c.verificar();
    }
}

TEST_F(Rede, CorpoIndecifravelDaErroDoLeitorEResultadoZero) {
    struct Caso {
        const char* funcao;
        const char* corpo;
    };
    // Null and absent keys are accepted elsewhere, but a wrong kind of value is not: a negative or
    // fractional balance, a number in quotes, a list where an object is expected and the reverse.
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer can hold, and must be
    // refused rather than wrap to 0.
    const std::vector<Caso> casos = {
        {"ObterConta", R"({"saldo":-1})"},
        {"ObterConta", R"({"saldo":1.5})"},
        {"ObterConta", R"({"nonce":"3"})"},
        {"ObterConta", ""},
        {"ObterConta", "<html>erro</html>"},
        {"ObterHistorico", R"({"de":"a"})"},
        {"ObterHistorico", R"([{"valor":18446744073709551616}])"},
        {"ObterInfoRede", R"({"bloco_altura":-1})"},
        {"ObterInfoRede", R"({"poh_tick":)"},
        {"ObterEstatisticasRede", R"({"validadores_ativos":true})"},
        {"ObterInfoLider", R"({"escala_lideres":"a"})"},
        {"ObterListaValidadores", R"([{"endereco":"v"}])"},
        {"ObterListaValidadores", R"({"validadores":[{"endereco":"v","ativo":"sim"}]})"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.funcao) + " <- " + c.corpo);
        no.responder(200, c.corpo);
        for (const auto& f : Consultas()) {
            // Runs just the function named by the case; the others are skipped because the same
            // body can be valid for them.
            if (std::string(f.nome) != c.funcao) continue;
            auto d = f.chamar();
            EXPECT_TRUE(d.zero);
            // Looks for the reader's "json" mark alone, which tells a decoding failure from a
            // status or connection error without tying the test to the exact wording.
            EXPECT_NE(d.erro.find("json"), std::string::npos) << d.erro;
        }
    }
}

TEST_F(Rede, StatusDiferenteDe200DaAMensagemDaFuncao) {
    // The "%d" is a marker that this test replaces by hand, so "erro do servidor: %d" with 404
    // becomes "erro do servidor: 404". Each function has its own wording, and the texts are
    // compared whole.
    const std::vector<std::pair<const char*, const char*>> mensagens = {
        {"ObterConta", "erro do servidor: %d"}, {"ObterHistorico", "erro HTTP: %d"},
        {"ObterInfoRede", "erro: %d"},          {"ObterEstatisticasRede", "status HTTP: %d"},
        {"ObterInfoLider", "status HTTP: %d"},  {"ObterListaValidadores", "status HTTP: %d"},
    };
    // A valid body beside the status changes nothing: only 200 is success.
    for (int status : {201, 204, 404, 503}) {
        no.responder(status, R"({"endereco":"e","validadores":[]})");
        for (const auto& f : Consultas()) {
            SCOPED_TRACE(std::string(f.nome) + " " + std::to_string(status));
            std::string esperado;
            for (const auto& [nome, formato] : mensagens)
                if (std::string(nome) == f.nome) esperado = formato;
            // A function added to Consultas() needs a row in the table above: with no row the text
            // stays empty, "%d" is not found and replace throws std::out_of_range.
            esperado.replace(esperado.find("%d"), 2, std::to_string(status));
            auto d = f.chamar();
            EXPECT_EQ(d.erro, esperado);
            EXPECT_TRUE(d.zero);
        }
    }
}

TEST(RedeSemNo, SemRespostaDaOErroDoClienteEResultadoZero) {
    // The port was bound and released just before, so the connection is refused at once instead of
    // running into the time-out.
    const std::string url = teste::UrlSemServidor();
    SetNodeURL(url);
    for (const auto& f : Consultas()) {
        SCOPED_TRACE(f.nome);
        auto d = f.chamar();
        EXPECT_TRUE(d.zero);
        EXPECT_NE(d.erro.find(url), std::string::npos) << d.erro;
        EXPECT_NE(d.erro.find("conexão recusada"), std::string::npos) << d.erro;
    }

    auto taxa = ObterTaxaRede();
    // Unlike the other queries, the fee keeps a usable value beside the error: the default of
    // 10000 comes back even when no node was reached.
    EXPECT_EQ(taxa.valor, 10000u);
    EXPECT_NE(taxa.erro.Mensagem().find("conexão recusada"), std::string::npos) << taxa.erro.Mensagem();

    auto teste = TestarConexao(url);
    EXPECT_EQ(teste.valor.count(), 0);
    EXPECT_NE(teste.erro.Mensagem().find("conexão recusada"), std::string::npos) << teste.erro.Mensagem();

    // The submission wraps the client's error and keeps it as its cause.
    Erro e = EnviarTransacaoObjeto(TransacaoExemplo());
    // An Erro converts to true when it holds an error. Both this and the cause are asserted before
    // their texts are read.
    ASSERT_TRUE(e);
    const Erro causa = e.Causa();
    ASSERT_TRUE(causa);
    EXPECT_NE(causa.Mensagem().find("conexão recusada"), std::string::npos) << causa.Mensagem();
    // The wrapper names the configured address and then repeats the cause's text after it, so the
    // message alone is enough to see which node failed and why.
    EXPECT_EQ(e.Mensagem(), "erro de conexão com o nó (" + url + "): " + causa.Mensagem());
    EXPECT_EQ(GetNodeURL(), url);
    SetNodeURL(kNodeURLPadrao);
}

TEST_F(Rede, EnderecoSemEsquemaNuncaChegaAoNo) {
    // libcurl alone would guess "http://"; the node address must be used as given.
    for (const std::string& url : {no.url().substr(7), std::string()}) {
        SCOPED_TRACE(url);
        SetNodeURL(url);
        for (const auto& f : Consultas()) {
            auto d = f.chamar();
            EXPECT_TRUE(d.zero);
            EXPECT_FALSE(d.erro.empty()) << f.nome;
        }
        EXPECT_TRUE(EnviarTransacaoObjeto(TransacaoExemplo()));
        EXPECT_FALSE(TestarConexao(url).ok());
    }
    // The proof is on the node's side: the calls above could fail for other reasons, but an empty
    // list shows that none of them got through.
    EXPECT_TRUE(no.pedidos().empty());
}

TEST_F(Rede, TaxaIgnoraOStatusECaiParaOPadrao) {
    struct Caso {
        int status;
        const char* corpo;
        const char* tipo;
        std::uint64_t taxa;
    };
    // What decides is whether the body yields a positive whole number: 5 is taken from a 404 and 7
    // from a 500 with text after the object. Zero, null, a missing key, a negative, a fraction and
    // an undecodable or empty body all give 10000. None of these is an error, because the node did
    // answer; an error is reported when there is no answer.
    const std::vector<Caso> casos = {
        {200, R"({"taxa_minima":42})", "application/json", 42},
        {404, R"({"taxa_minima": 5})", "application/json", 5},
        {500, R"({"TAXA_MINIMA":7} mais texto)", "application/json", 7},
        {500, "<html><body>Erro interno</body></html>", "text/html", 10000},
        {200, R"({"taxa_minima":0})", "application/json", 10000},
        {200, R"({"taxa_minima":null})", "application/json", 10000},
        {200, R"({"outra":3})", "application/json", 10000},
        {200, R"({"taxa_minima":-3})", "application/json", 10000},
        {200, R"({"taxa_minima":2.5})", "application/json", 10000},
        {200, "", "application/json", 10000},
        {204, "", "application/json", 10000},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.corpo);
        no.responder(c.status, c.corpo, c.tipo);
        auto r = ObterTaxaRede();
        EXPECT_EQ(r.valor, c.taxa);
        EXPECT_TRUE(r.ok()) << r.erro.Mensagem();
    }
}

TEST_F(Rede, SubmissaoAceitaSoCom200EExplicaARecusa) {
    struct Caso {
        int status;
        const char* corpo;
        const char* erro;  // empty: accepted
    };
    // With 200 the body has no say, even if it reads like an error. With another status the body,
    // trimmed at both ends, is the reason: "  criada\n" gives "criada". When nothing is left after
    // trimming, as with " \r\n\t \n", the code and its standard phrase take its place.
    const std::vector<Caso> casos = {
        {200, "", ""},
        {200, "erro: qualquer texto", ""},
        {201, "", "rejeitada pelo nó: HTTP 201 Created"},
        {201, "  criada\n", "rejeitada pelo nó: criada"},
        {500, "", "rejeitada pelo nó: HTTP 500 Internal Server Error"},
        {400, " \r\n\t \n", "rejeitada pelo nó: HTTP 400 Bad Request"},
        {400, "\n nonce invalido: esperado 3 \r\n", "rejeitada pelo nó: nonce invalido: esperado 3"},
        {422, "", "rejeitada pelo nó: HTTP 422 Unprocessable Content"},
        {299, "", "rejeitada pelo nó: HTTP 299 "},  // no standard phrase: a blank ends the reason
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.status) + " '" + c.corpo + "'");
        no.responder(c.status, c.corpo, "text/plain");
        Erro e = EnviarTransacaoObjeto(TransacaoExemplo());
        EXPECT_EQ(e.Mensagem(), c.erro);
        // A refusal comes from the node itself, so it has no underlying cause; a failed connection
        // does have one, and callers can tell the two apart by that.
        EXPECT_FALSE(e.Causa());
    }
}

// An accepted submission's answer is read and ignored, so the next request goes over the same
// connection (same client port) instead of opening a new one; a rejection's too.
TEST(RedeConexao, SubmissaoAceitaDeixaAConexaoReutilizavel) {
    // Keep-alive is essential here: a node that closes after each answer would force a new
    // connection whatever the client did. An idle connection is kept for one second, far longer
    // than the pause between these calls.
    NoFalso no(/*keepAlive=*/true);
    std::mutex trava;
    std::vector<int> portas;
    int status = 200;
    no.responder([&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> g(trava);
        // The client's port identifies the connection: requests over the same one show the same
        // port, while a new one normally gets another.
        portas.push_back(req.remote_port);
        res.status = status;
        res.set_content(R"({"hash":"ab","de":"x","para":"y","valor":1,"nonce":0})", "application/json");
    });
    SetNodeURL(no.url());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(EnviarTransacaoObjeto(TransacaoExemplo()));
    status = 400;
    EXPECT_EQ(EnviarTransacaoObjeto(TransacaoExemplo()).Mensagem(),
              R"(rejeitada pelo nó: {"hash":"ab","de":"x","para":"y","valor":1,"nonce":0})");
    SetNodeURL(kNodeURLPadrao);
    std::lock_guard<std::mutex> g(trava);
    // Three accepted submissions and one refused. The fourth shares the port only if the third
    // answer was read to its end, and this count guards the use of portas[0] below.
    ASSERT_EQ(portas.size(), 4u);
    for (int p : portas) EXPECT_EQ(p, portas[0]) << "a new connection was opened";
}

// A faucet answer counts only when it names the transaction it made.
TEST_F(Rede, FaucetSoTemSucessoComOHashDaTransacao) {
    struct Caso {
        const char* corpo;
        const char* erro;  // empty: success
    };
    // A missing, empty or null hash is treated alike, even when other fields are present. A bare
    // null, which the other queries take as a zero answer, is a decoding error here.
    const std::vector<Caso> casos = {
        {R"({"hash":"ab12","de":"f","para":"p","valor":5,"nonce":1})", ""},
        {"{}", "faucet respondeu sem o hash da transacao"},
        {R"({"hash":""})", "faucet respondeu sem o hash da transacao"},
        {R"({"hash":null,"de":"f","valor":5})", "faucet respondeu sem o hash da transacao"},
        {"null", "json: valor espera objeto, recebeu null"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.corpo);
        no.responder(200, c.corpo);
        auto r = SolicitarFaucet(kEndereco, 5);
        EXPECT_EQ(r.erro.Mensagem(), c.erro);
        // The expected error's first character tells whether the case is a failure; then the hash
        // must be empty.
        EXPECT_EQ(r.valor.Hash, *c.erro ? "" : "ab12");
    }
    EXPECT_EQ(no.pedidos().back(), (PedidoRecebido{"POST", "/faucet", "application/json",
                                                   R"({"endereco":")" + kEndereco + R"(","valor":5})"}));
}

TEST_F(Rede, TestarConexaoMedeSemMudarOEndereco) {
    no.responder(200, R"({"poh_tick":1})");
    const std::string antes = GetNodeURL();
    // The configured address now differs from the one being tested, so a success below can only
    // come from the argument, and the comparison afterwards shows that the test call did not
    // replace the setting.
    SetNodeURL("http://127.0.0.1:1");
    auto r = TestarConexao(no.url());
    ASSERT_TRUE(r.ok()) << r.erro.Mensagem();
    EXPECT_GT(r.valor.count(), 0);
    EXPECT_EQ(GetNodeURL(), "http://127.0.0.1:1");

    // The 301 carries no Location header, so there is nowhere to follow it to and it is reported
    // like any other status. On failure the measured time is zero.
    for (int status : {204, 301, 404, 500}) {
        no.responder(status, "");
        auto f = TestarConexao(no.url());
        EXPECT_EQ(f.erro.Mensagem(), "status HTTP: " + std::to_string(status));
        EXPECT_EQ(f.valor.count(), 0);
    }
    EXPECT_EQ(GetNodeURL(), "http://127.0.0.1:1");
    SetNodeURL(antes);
}

// A body that never ends: whoever must read it stops at the size cap (an accepted submission
// drains its answer up to the cap and still succeeds); whoever must not read it (the connection
// test, a status error) is done once the headers are in.
TEST_F(Rede, CorpoSemFimSoPesaAQuemPrecisaDele) {
    for (int status : {200, 500}) {
        SCOPED_TRACE(status);
        no.responder([status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_chunked_content_provider("application/json", [](size_t desde, httplib::DataSink& sink) {
                static const std::string brancos(64 * 1024, ' ');
                // The offset is 0 on the first call, which opens a list; after that it is blanks
                // without end. The text therefore stays incomplete but never becomes invalid, so
                // what stops a reader is its cap and not a syntax error. A failed write, once the
                // client has gone, ends the answer.
                return desde == 0 ? sink.write("[", 1) : sink.write(brancos.data(), brancos.size());
            });
        });
        if (status == 200) {
            EXPECT_TRUE(TestarConexao(no.url()).ok());
            EXPECT_FALSE(EnviarTransacaoObjeto(TransacaoExemplo()));
            auto info = ObterInfoRede();
            EXPECT_EQ(info.valor, InfoRede{});
            // The same endless body meets a different cap in each query: 64 KiB here and 64 MiB
            // for the history below. In both cases the part already read is discarded.
            EXPECT_NE(info.erro.Mensagem().find("limite de 64 KiB"), std::string::npos) << info.erro.Mensagem();
            auto historico = ObterHistorico(kEndereco);
            EXPECT_TRUE(historico.valor.empty());
            EXPECT_NE(historico.erro.Mensagem().find("limite de 64 MiB"), std::string::npos) << historico.erro.Mensagem();
        } else {
            EXPECT_EQ(ObterConta(kEndereco).erro.Mensagem(), "erro do servidor: 500");
            EXPECT_EQ(ObterInfoRede().erro.Mensagem(), "erro: 500");
            // The rejection reason is whatever arrived before the cap.
            Erro e = EnviarTransacaoObjeto(TransacaoExemplo());
            // What was received is "[" followed by blanks, and trimming leaves the bracket alone.
            EXPECT_EQ(e.Mensagem(), "rejeitada pelo nó: [");
        }
        // The fee reads any body: a cut one is undecodable, so the default, without error.
        auto taxa = ObterTaxaRede();
        EXPECT_EQ(taxa.valor, 10000u);
        EXPECT_TRUE(taxa.ok()) << taxa.erro.Mensagem();
    }
}

// A history may be long: 64 MiB (read entry by entry). Other lists: 16 MiB. Answers that are
// small by nature: 64 KiB.
TEST_F(Rede, CorpoAcimaDoLimiteEhErro) {
    // The size given is that of the inner text, so the body is a little longer: here 11 more
    // characters, which puts 64 MiB of letters just past the 64 MiB cap.
    auto historico = [](std::size_t tamanho) { return R"([{"de":")" + std::string(tamanho, 'a') + R"("}])"; };
    auto validadores = [](std::size_t tamanho) {
        return R"({"validadores":[{"endereco":")" + std::string(tamanho, 'a') + R"("}]})";
    };
    auto info = [](std::size_t tamanho) { return R"({"poh_hash":")" + std::string(tamanho, 'a') + R"("})"; };

    no.responder(200, historico(64 * 1024 * 1024));
    auto r = ObterHistorico(kEndereco);
    EXPECT_TRUE(r.valor.empty());
    EXPECT_NE(r.erro.Mensagem().find("limite de 64 MiB"), std::string::npos) << r.erro.Mensagem();
    // Past the other lists' cap.
    no.responder(200, historico(17 * 1024 * 1024));
    auto ok = ObterHistorico(kEndereco);
    ASSERT_TRUE(ok.ok()) << ok.erro.Mensagem();
    ASSERT_EQ(ok.valor.size(), 1u);
    // The full 17 MiB string must come through in one piece, which shows that the larger cap
    // really applies to the history and that nothing was cut.
    EXPECT_EQ(ok.valor[0].De.size(), 17u * 1024 * 1024);

    no.responder(200, validadores(16 * 1024 * 1024));
    auto v = ObterListaValidadores();
    EXPECT_TRUE(v.valor.empty());
    EXPECT_NE(v.erro.Mensagem().find("limite de 16 MiB"), std::string::npos) << v.erro.Mensagem();

    no.responder(200, info(64 * 1024));
    auto grande = ObterInfoRede();
    EXPECT_EQ(grande.valor, InfoRede{});
    EXPECT_NE(grande.erro.Mensagem().find("limite de 64 KiB"), std::string::npos) << grande.erro.Mensagem();
    // 60 KiB of letters plus 15 characters of JSON makes 61455 bytes, under the cap of 65536; the
    // 64 KiB case above is 65551 and goes over.
    no.responder(200, info(60 * 1024));
    auto cabe = ObterInfoRede();
    ASSERT_TRUE(cabe.ok()) << cabe.erro.Mensagem();
    EXPECT_EQ(cabe.valor.PoHHash.size(), 60u * 1024);
}

// A hostile node may fill the 16 MiB cap with text whose tree would be far larger than itself:
// 16 MiB of "[" once cost about 1.2 GB. Reading and refusing it now costs a small multiple of
// the cap (the received text itself included), measured as this process's peak memory.
TEST_F(Rede, RespostaProfundaCustaUmPequenoMultiploDoLimite) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sob um sanitizador, o pico de memória conta a sua memória-sombra e a sua quarentena";
#endif
    constexpr long kLimiteKiB = 16 * 1024;
    // Built before the peak is reset, so these 16 MiB are part of the starting level and not of
    // the increase. The handler and its content provider reach it without a capture because it is
    // static.
    static const std::string colchetes(kLimiteKiB * 1024, '[');
    no.responder([](const httplib::Request&, httplib::Response& res) {
        // Served in pieces from one copy, so the node's side adds nothing to the measure.
        res.set_content_provider(colchetes.size(), "application/json",
                                 [](size_t desde, size_t tamanho, httplib::DataSink& sink) {
                                     // Continues from the offset already sent, at most 64 KiB at a
                                     // time, and the smaller last piece keeps the total equal to
                                     // the announced length.
                                     return sink.write(colchetes.data() + desde, std::min<size_t>(tamanho, 64 * 1024));
                                 });
    });
    ASSERT_TRUE(teste::ZerarPicoMemoria());
    const long antes = teste::MemoriaKiB("VmHWM");
    ASSERT_GT(antes, 0);
    // The history's size cap is 64 MiB, so 16 MiB of brackets is not stopped by its length: the
    // refusal has to come from the nesting limit, as the exact message below confirms.
    auto r = ObterHistorico(kEndereco);
    const long acrescimo = teste::MemoriaKiB("VmHWM") - antes;
    EXPECT_TRUE(r.valor.empty());
    EXPECT_EQ(r.erro.Mensagem(), "json invalido: aninhamento acima do limite");
    // Four times 16384 KiB is 65536 KiB, so the increase may reach 64 MiB at most for 16 MiB of
    // received text.
    EXPECT_LE(acrescimo, 4 * kLimiteKiB) << "pico acima do início: " << acrescimo << " KiB";
    // The measure itself works: the peak did see the text arrive.
    EXPECT_GE(acrescimo, kLimiteKiB / 2) << "pico acima do início: " << acrescimo << " KiB";
}

TEST_F(Rede, RedirecionamentosSaoSeguidosAteDez) {
    no.responder([](const httplib::Request& req, httplib::Response& res) {
        // /r/N redirects to /r/N-1; /r/0 is the answer; /laco redirects to itself.
        if (req.path == "/laco/info") return res.set_redirect("/laco/info");
        if (req.path.rfind("/r/", 0) == 0) {
            // The path is "/r/10/info", so the text from position 3 is "10/info"; stoi reads 10
            // and stops at the slash.
            int n = std::stoi(req.path.substr(3));
            // The target repeats "/info" because the client appends that path to its address just
            // once, at the start; later hops use the Location as it stands.
            if (n > 0) return res.set_redirect("/r/" + std::to_string(n - 1) + "/info", 307);
            return res.set_content(R"({"bloco_altura":8})", "application/json");
        }
        res.status = 404;
    });
    // From 10 down to 0 takes ten redirects, the most that are followed, and the eleventh request
    // gets the answer. Starting at 11 needs one more and fails.
    SetNodeURL(no.url() + "/r/10");
    auto dez = ObterInfoRede();
    ASSERT_TRUE(dez.ok()) << dez.erro.Mensagem();
    EXPECT_EQ(dez.valor.BlocoAltura, 8u);

    SetNodeURL(no.url() + "/r/11");
    EXPECT_NE(ObterInfoRede().erro.Mensagem().find("redirecionamentos demais"), std::string::npos);

    SetNodeURL(no.url() + "/laco");
    auto laco = ObterInfoRede();
    EXPECT_EQ(laco.valor, InfoRede{});
    EXPECT_NE(laco.erro.Mensagem().find("redirecionamentos demais"), std::string::npos) << laco.erro.Mensagem();
    auto teste = TestarConexao(no.url() + "/laco");
    EXPECT_EQ(teste.valor.count(), 0);
    EXPECT_NE(teste.erro.Mensagem().find("redirecionamentos demais"), std::string::npos);
}

// Trailers come through the same header callback as status lines: one that looks like a status
// line must not turn a 200 already read into a status error.
TEST(RedeBruta, TrailerNaoMudaOStatusDaResposta) {
    const std::string corpo = R"({"bloco_altura":8})";
    // The chunk size is written in hexadecimal, as chunked encoding requires: the body has 18
    // bytes, so the line reads "12". The zero chunk ends the body, and the line after it is a
    // trailer whose name happens to begin like a 503 status line.
    teste::NoBruto bruto(fmt::format("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTrailer: X\r\n\r\n"
                                     "{:x}\r\n{}\r\n0\r\nHTTP/1.1 503 x: y\r\n\r\n",
                                     corpo.size(), corpo));
    SetNodeURL(bruto.url());
    auto r = ObterInfoRede();
    // Restored before the assertions, since a failed ASSERT leaves the test at once and would
    // carry this address over to later tests.
    SetNodeURL(kNodeURLPadrao);
    ASSERT_TRUE(r.ok()) << r.erro.Mensagem();
    EXPECT_EQ(r.valor, (InfoRede{"0", "", 8}));
}

// An answer that announces more than the cap is refused on its headers: the node gets to send
// no more than what the sockets' buffers take, never the cap itself.
TEST_F(Rede, TamanhoAnunciadoAcimaDoLimiteRecusadoAntesDoCorpo) {
    struct Caso {
        std::size_t anunciado;
        const char* limite;
        std::size_t enviadosNoMaximo;  // a quarter of the cap
        std::function<Erro()> chamar;
    };
    // The second case announces a single byte more than 64 MiB, which pins the exact boundary; the
    // others are far beyond it. The allowed amounts are 16 MiB of 64 and 4 MiB of 16, leaving room
    // for socket buffers while still exposing a client that reads up to the cap.
    const std::vector<Caso> casos{
        {std::size_t{1} << 30, "limite de 64 MiB", std::size_t{16} << 20, [] { return ObterHistorico(kEndereco).erro; }},
        {(std::size_t{64} << 20) + 1, "limite de 64 MiB", std::size_t{16} << 20,
         [] { return ObterHistorico(kEndereco).erro; }},
        {std::size_t{200} << 20, "limite de 16 MiB", std::size_t{4} << 20, [] { return ObterListaValidadores().erro; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.anunciado);
        // Shared because the server's thread may still be writing, and counting, after the
        // client's call has returned. Each case gets a fresh counter, so late writes from one do
        // not count against the next.
        auto enviados = std::make_shared<std::atomic<std::size_t>>(0);
        no.responder([&c, enviados](const httplib::Request&, httplib::Response& res) {
            res.status = 200;
            res.set_content_provider(c.anunciado, "application/json", [enviados](size_t, size_t, httplib::DataSink& sink) {
                static const std::string bloco = "[" + std::string(64 * 1024 - 1, ' ');
                // A failed write means that the client has closed the connection; returning false
                // then ends the answer, and the block is not counted.
                if (!sink.write(bloco.data(), bloco.size())) return false;
                *enviados += bloco.size();
                return true;
            });
        });
        const Erro e = c.chamar();
        EXPECT_NE(e.Mensagem().find(c.limite), std::string::npos) << e.Mensagem();
        // Whatever the node still manages to write after the refusal.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_LT(enviados->load(), c.enviadosNoMaximo);
    }
}

// A cancelled history request stops its transfer at once, well before the time-out, and fails;
// one cancelled before it starts never reaches the node.
TEST_F(Rede, HistoricoCanceladoParaATransferencia) {
    auto clienteSaiu = std::make_shared<std::atomic<bool>>(false);
    no.responder([clienteSaiu](const httplib::Request&, httplib::Response& res) {
        res.status = 200;
        res.set_chunked_content_provider(
            "application/json", [clienteSaiu, n = 0](size_t desde, httplib::DataSink& sink) mutable {
                // A slow node: 1 KiB every 10 ms, for at most 10 s.
                if (++n > 1000) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                static const std::string brancos(1024, ' ');
                // An open bracket and then blanks: no entry is ever completed, so the callback
                // must not run and entregues stays at 0.
                const bool ok = desde == 0 ? sink.write("[", 1) : sink.write(brancos.data(), brancos.size());
                if (!ok) *clienteSaiu = true;
                return ok;
            });
    });
    // Set by another thread while the transfer is running, hence atomic. It is never cleared, so
    // the second request below starts already cancelled.
    std::atomic<bool> cancelado{false};
    std::atomic<int> entregues{0};
    std::thread cancelar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancelado = true;
    });
    const auto inicio = std::chrono::steady_clock::now();
    const Erro e = PercorrerHistorico(
        kEndereco, [&](bloco::TransacaoHistorico&&) { ++entregues; }, &cancelado);
    const auto duracao = std::chrono::steady_clock::now() - inicio;
    cancelar.join();
    EXPECT_TRUE(e) << "um pedido cancelado não pode passar por sucesso";
    EXPECT_NE(e.Mensagem().find("cancelado"), std::string::npos) << e.Mensagem();
    // Cancellation comes at about 300 ms. Two seconds leaves room for a slow machine yet stays
    // well below the 5 s limit on a request, so a time-out cannot pass for a cancellation.
    EXPECT_LT(duracao, std::chrono::milliseconds(2000));
    EXPECT_EQ(entregues, 0);
    // The node sees the connection go.
    for (int i = 0; i < 300 && !*clienteSaiu; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The node notices the closed connection when a later write fails, so the loop above gives it
    // up to 300 waits of 10 ms, about 3 s, before this check.
    EXPECT_TRUE(*clienteSaiu);

    const auto antes = no.pedidos().size();
    EXPECT_TRUE(PercorrerHistorico(
        kEndereco, [&](bloco::TransacaoHistorico&&) { ++entregues; }, &cancelado));
    // The number of requests is unchanged, so the flag was looked at before anything was sent.
    EXPECT_EQ(no.pedidos().size(), antes);
}

// The whole request is bounded by 5 s: neither cut short nor left to run on.
TEST(RedeLenta, NoQueNuncaRespondeEsgotaOTempo) {
    // The kernel completes the connection without the program accepting it, so this exercises the
    // limit on waiting for an answer and not a refused connection.
    teste::NoMudo mudo;
    const auto inicio = std::chrono::steady_clock::now();
    auto r = TestarConexao(mudo.url());
    const auto passou = std::chrono::steady_clock::now() - inicio;
    EXPECT_EQ(r.valor.count(), 0);
    EXPECT_NE(r.erro.Mensagem().find("tempo esgotado"), std::string::npos) << r.erro.Mensagem();
    // The lower bound catches a limit that fires too early, the upper one a limit that is missing
    // or too long; both leave some slack around 5 s for timer and scheduling delays.
    EXPECT_GE(passou, std::chrono::milliseconds(4500));
    EXPECT_LE(passou, std::chrono::milliseconds(6000));
}

}  // namespace
}  // namespace zorvan::network
