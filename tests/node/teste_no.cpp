// zorvan-node as the wallet sees it: a child process on 127.0.0.1, spoken to through the
// project's own node client (and a raw HTTP client for the requests the wallet never makes).
#include <sys/resource.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "core/base/hexa.h"
#include "no_filho.h"
#include "suporte/pedido_http.h"
#include "suporte/suporte.h"
#include "tools/node/no.h"
#include "tools/node/registros.h"

namespace zorvan::teste {
namespace {

using bloco::Transacao;
using namespace std::string_literals;

// Balances are held in subunits, 100000000 to one coin, so this is 5000000000 and the node reports
// it as 50.0.
constexpr std::uint64_t kSaldoA = 50 * 100000000ull;
constexpr std::uint64_t kSaldoB = 7 * 100000000ull;
// SetUp passes this same value to the node, which puts kTaxa exactly on the boundary: it is
// accepted, and kTaxa - 1 is refused.
constexpr std::uint64_t kTaxa = 1000;  // the node runs with --taxa-minima 1000

struct Contas {
    ContaTeste a, b, v1, v2;
};

// The function-local static is built on the first call and kept for the whole process. The genesis
// file and the test bodies must see the same keys; fresh accounts on every call would leave the
// tests signing for addresses that have no balance.
const Contas& contas() {
    static const Contas c{NovaConta(), NovaConta(), NovaConta(), NovaConta()};
    return c;
}

// Two funded accounts and two validators with stakes in the ratio 3 to 1, which add up to the
// 4000000000000 that the statistics test expects. The validators get no balance here.
std::string genesisJson() {
    node::Genesis g;
    g.Contas = {{contas().a.endereco, kSaldoA}, {contas().b.endereco, kSaldoB}};
    g.Validadores = {{contas().v1.endereco, 3000000000000}, {contas().v2.endereco, 1000000000000}};
    return codec::Indentado(g);
}

// Fetches one block by raw HTTP. A status other than 200 and a body that does not decode both give
// nullopt, so callers assert the result before they dereference it.
std::optional<node::Bloco> blocoNo(int porta, std::uint64_t altura) {
    RespostaBruta b = PedirHttp(porta, "GET", "/bloco/" + std::to_string(altura));
    if (b.status != 200) return std::nullopt;
    auto d = codec::Decodificar<node::Bloco>(b.corpo, codec::Raiz::ExigeValor);
    if (d.erro) return std::nullopt;
    return d.valor;
}

// GoogleTest builds a new fixture object for each test, so every TEST_F starts with its own
// folder, its own node and the genesis balances. The keys alone are shared, through contas().
class NoTeste : public ::testing::Test {
protected:
    // The order matters: the genesis file has to exist before the node that reads it starts, and
    // the client can be pointed at the node only once its URL is known. A failed ASSERT here makes
    // GoogleTest skip the test body.
    void SetUp() override {
        EscreverArquivo(pasta_.caminho() / "genesis.json", genesisJson());
        no_ = std::make_unique<NoFilho>(
            pasta_.caminho(), std::vector<std::string>{"--genesis", (pasta_.caminho() / "genesis.json").string(),
                                                       "--bloco-ms", "100", "--taxa-minima", std::to_string(kTaxa)});
        ASSERT_TRUE(no_->ok()) << no_->log();
        network::SetNodeURL(no_->url());
    }

    // Uses EXPECT because ASSERT returns without a value and so does not compile in a function
    // that returns one. After a failed query the test is marked as failed but carries on with
    // whatever c.valor holds.
    std::uint64_t saldo(const std::string& endereco) {
        auto c = network::ObterConta(endereco);
        EXPECT_FALSE(c.erro) << c.erro.Mensagem();
        return c.valor.Saldo;
    }

    // Declared before no_, so it is destroyed after it: the node object goes away while its folder
    // still exists.
    PastaTemporaria pasta_;
    std::unique_ptr<NoFilho> no_;
};

TEST_F(NoTeste, ConsultasRespondemComoOClienteLe) {
    const Contas& c = contas();
    EXPECT_EQ(network::ObterTaxaRede().valor, kTaxa);

    auto e = network::ObterEstatisticasRede();
    ASSERT_FALSE(e.erro) << e.erro.Mensagem();
    ASSERT_TRUE(e.valor);
    EXPECT_EQ(e.valor->SubunidadesKuvra, 100000000u);
    EXPECT_EQ(e.valor->ValidadoresAtivos, 2);
    EXPECT_EQ(e.valor->TotalStake, 4000000000000u);
    EXPECT_EQ(e.valor->TaxaMinima, kTaxa);
    EXPECT_GT(e.valor->RecompensaBloco, 0u);
    EXPECT_EQ(e.valor->UltimoHash.size(), 64u);
    EXPECT_EQ(e.valor->PoHHash.size(), 64u);

    auto v = network::ObterListaValidadores();
    ASSERT_FALSE(v.erro) << v.erro.Mensagem();
    ASSERT_EQ(v.valor.size(), 2u);
    // Together with the size check above, this ties the answer to the genesis file without
    // depending on the order in which the node lists its validators.
    std::set<std::string> validadores{c.v1.endereco, c.v2.endereco};
    for (const auto& x : v.valor) {
        EXPECT_TRUE(validadores.count(x.Endereco)) << x.Endereco;
        EXPECT_TRUE(x.Ativo);
        EXPECT_EQ(x.Stake, x.Endereco == c.v1.endereco ? 3000000000000u : 1000000000000u);
    }

    auto l = network::ObterInfoLider();
    ASSERT_FALSE(l.erro) << l.erro.Mensagem();
    ASSERT_TRUE(l.valor);
    // At least, not equal: the node seals a block every 100 ms, so the height may have grown
    // between the statistics request and this one.
    EXPECT_GE(l.valor->ProximaAltura, e.valor->Altura + 1);
    EXPECT_TRUE(validadores.count(l.valor->LiderAtual));
    EXPECT_EQ(l.valor->EscalaLideres.size(), 10u);
    for (const auto& x : l.valor->EscalaLideres) EXPECT_TRUE(validadores.count(x));

    auto conta = network::ObterConta(c.a.endereco);
    ASSERT_FALSE(conta.erro) << conta.erro.Mensagem();
    EXPECT_EQ(conta.valor.Endereco, c.a.endereco);
    EXPECT_EQ(conta.valor.Saldo, kSaldoA);
    EXPECT_DOUBLE_EQ(conta.valor.SaldoKuvra, 50.0);
    EXPECT_EQ(conta.valor.Nonce, 0u);

    // An account nobody ever used exists with nothing, and its history is an empty array.
    ContaTeste nova = NovaConta();
    auto vazia = network::ObterConta(nova.endereco);
    ASSERT_FALSE(vazia.erro);
    EXPECT_EQ(vazia.valor.Saldo, 0u);
    EXPECT_EQ(vazia.valor.Nonce, 0u);
    // Looks at the raw body, because the empty vector that the client returns would not show which
    // text the node sent.
    EXPECT_EQ(PedirHttp(no_->porta(), "GET", "/historico/" + nova.endereco).corpo, "[]");
    auto h = network::ObterHistorico(nova.endereco);
    EXPECT_FALSE(h.erro);
    EXPECT_TRUE(h.valor.empty());

    // The clock and the chain move on their own.
    auto info = network::ObterInfoRede();
    ASSERT_FALSE(info.erro) << info.erro.Mensagem();
    EXPECT_EQ(info.valor.PoHHash.size(), 64u);
    const long long tick0 = std::stoll(info.valor.PoHTick);
    const std::uint64_t altura0 = info.valor.BlocoAltura;
    // Polls until tick, height and hash have all moved from the first reading. The test of i.erro
    // comes first so that a failed request never reaches std::stoll, which throws on text that is
    // not a number.
    EXPECT_TRUE(Aguardar([&] {
        auto i = network::ObterInfoRede();
        return !i.erro && std::stoll(i.valor.PoHTick) > tick0 && i.valor.BlocoAltura > altura0 &&
               i.valor.PoHHash != info.valor.PoHHash;
    }));
}

TEST_F(NoTeste, TransferenciaAplicaNaHoraEConfirmaNoProximoBloco) {
    const Contas& c = contas();
    // Moves 500000000 with a fee of 1000: the sender should be left with 4499999000 and the
    // receiver with 1200000000. The fee is charged to the sender on top of the amount.
    Transacao tx = Assinada(c.a, c.b.endereco, 5 * 100000000ull, kTaxa, 0);
    Erro erro = network::EnviarTransacaoObjeto(tx);
    ASSERT_FALSE(erro) << erro.Mensagem();

    // The next poll already sees the new balances and nonce.
    auto a = network::ObterConta(c.a.endereco);
    EXPECT_EQ(a.valor.Saldo, kSaldoA - tx.Valor - kTaxa);
    EXPECT_EQ(a.valor.Nonce, 1u);
    EXPECT_EQ(saldo(c.b.endereco), kSaldoB + tx.Valor);

    std::vector<bloco::TransacaoHistorico> h;
    // Each poll overwrites h, so after success it holds the confirmed entry, including the height
    // and hash of its block, which the checks below use.
    ASSERT_TRUE(Aguardar([&] {
        h = network::ObterHistorico(c.b.endereco).valor;
        return h.size() == 1 && h[0].Confirmada;
    }));
    EXPECT_EQ(h[0].De, tx.De);
    EXPECT_EQ(h[0].Para, tx.Para);
    EXPECT_EQ(h[0].Valor, tx.Valor);
    EXPECT_EQ(h[0].Taxa, tx.Taxa);
    EXPECT_EQ(h[0].Nonce, 0u);
    EXPECT_EQ(h[0].Assinatura, tx.Assinatura);
    EXPECT_GT(h[0].Timestamp, 0);
    // Fatal on purpose: the parent is looked up at this height minus one, and the height is
    // unsigned, so a zero would wrap around to a huge number.
    ASSERT_GT(h[0].BlocoAltura, 0u);

    // The block that holds it commits to it and to its parent.
    auto b = blocoNo(no_->porta(), h[0].BlocoAltura);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Hash, h[0].BlocoHash);
    // Compares the whole list, so the block must hold this transaction and nothing else. That
    // works because no other transaction has been sent to this node yet.
    EXPECT_EQ(b->Transacoes, std::vector<std::string>{bloco::CalcularHash(tx)});
    auto pai = blocoNo(no_->porta(), h[0].BlocoAltura - 1);
    ASSERT_TRUE(pai);
    EXPECT_EQ(b->HashAnterior, pai->Hash);
    EXPECT_GT(b->PoHTick, 0);
    EXPECT_TRUE(b->Lider == c.v1.endereco || b->Lider == c.v2.endereco);

    // The sender's next transaction uses the nonce the node reported; history is oldest first.
    Transacao tx2 = Assinada(c.a, c.b.endereco, 1, kTaxa, a.valor.Nonce);
    ASSERT_FALSE(network::EnviarTransacaoObjeto(tx2));
    // Read straight after the second submission, so that entry may still be waiting for a block.
    // This is why confirmation is checked for the first entry and not for the second.
    auto ha = network::ObterHistorico(c.a.endereco).valor;
    ASSERT_EQ(ha.size(), 2u);
    EXPECT_EQ(ha[0].Nonce, 0u);
    EXPECT_TRUE(ha[0].Confirmada);
    EXPECT_EQ(ha[1].Nonce, 1u);

    std::string log = no_->log();
    EXPECT_NE(log.find("transacao aceita " + bloco::CalcularHash(tx)), std::string::npos) << log;
    // The trailing space ends the number: without it, a search for block 1 would also match the
    // log line of block 12.
    EXPECT_NE(log.find("bloco " + std::to_string(h[0].BlocoAltura) + " "), std::string::npos) << log;
}

// Works in two passes: first every case is turned into a finished transaction, then they are sent
// one after another. All are signed for nonce 0, which stays the right nonce only as long as the
// node refuses every one of them.
TEST_F(NoTeste, RecusasDizemOMotivoENaoMudamNada) {
    const Contas& c = contas();
    // Each case changes a valid transfer; most are signed again after the change, so only the
    // changed rule can refuse them.
    using Mudanca = std::function<void(Transacao&)>;
    // With reassinar false the change leaves a signature that does not fit, or is itself the
    // change. With true, account a signs the changed content again, so a signature error cannot
    // hide the rule under test.
    struct Caso {
        const char* nome;
        Mudanca mudar;
        bool reassinar;
        std::string motivo;
    };
    // The expected text names the rule that must refuse the case. For the balance, the amount
    // 4999999001 plus the fee of 1000 is 5000000001, one above what account a owns. For the
    // overflow, a plain 64-bit sum gives 0, which would pass a simple comparison with the balance.
    // In the signature cases the first 64 hex digits are r and the rest is s.
    const Caso tabela[] = {
        {"chain id", [](Transacao& t) { t.ChainID = 1; }, true, "chain id invalido: esperado 1337"},
        {"chain id zero", [](Transacao& t) { t.ChainID = 0; }, true, "chain id invalido: esperado 1337"},
        {"tipo", [](Transacao& t) { t.Tipo = 2; }, true, "tipo de transacao nao suportado: 2"},
        {"de fora da curva", [](Transacao& t) { t.De = "02" + std::string(64, '0'); }, false,
         "endereco de origem invalido"},
        {"para sem prefixo comprimido", [&](Transacao& t) { t.Para = "04" + c.b.endereco.substr(2); }, true,
         "endereco de destino invalido"},
        {"assinatura de outro conteudo", [](Transacao& t) { t.Valor += 1; }, false, "assinatura invalida"},
        {"assinada por outra chave",
         [&](Transacao& t) { t.Assinatura = wallet::AssinarTransacao(c.b.chave, bloco::PayloadAssinatura(t)); }, false,
         "assinatura invalida"},
        // The high S of the same (r, s): valid ECDSA, refused by the low-S rule.
        {"s alto",
         [](Transacao& t) { t.Assinatura = t.Assinatura.substr(0, 64) + ComplementoS(t.Assinatura.substr(64)); }, false,
         "assinatura invalida"},
        {"assinatura curta", [](Transacao& t) { t.Assinatura = t.Assinatura.substr(0, 126); }, false,
         "assinatura invalida"},
        {"nonce adiantado", [](Transacao& t) { t.Nonce = 3; }, true, "nonce invalido: esperado 0"},
        {"taxa baixa", [](Transacao& t) { t.Taxa = kTaxa - 1; }, true, "taxa abaixo do minimo: 1000"},
        {"valor mais taxa acima do saldo", [](Transacao& t) { t.Valor = kSaldoA - kTaxa + 1; }, true,
         "saldo insuficiente"},
        {"soma que transborda", [](Transacao& t) { t.Valor = UINT64_MAX - kTaxa + 1; }, true,  // wraps to 0
         "saldo insuficiente"},
    };
    struct Pronto {
        const char* nome;
        Transacao tx;
        std::string motivo;
    };
    std::vector<Pronto> casos;
    for (const Caso& caso : tabela) {
        // Starts from a fresh valid transfer for each row, so one change cannot carry over into
        // the next case.
        Transacao t = Assinada(c.a, c.b.endereco, 1000, kTaxa, 0);
        caso.mudar(t);
        // Has to come after the change, since the payload is computed from the changed fields.
        if (caso.reassinar) t.Assinatura = wallet::AssinarTransacao(c.a.chave, bloco::PayloadAssinatura(t));
        casos.push_back({caso.nome, std::move(t), caso.motivo});
    }
    for (const auto& caso : casos) {
        Erro e = network::EnviarTransacaoObjeto(caso.tx);
        // The client puts its own prefix before the node's text, so the comparison covers the
        // whole reason and not just the fact of a refusal.
        EXPECT_EQ(e.Mensagem(), "rejeitada pelo nó: " + caso.motivo) << caso.nome;
    }
    auto a = network::ObterConta(c.a.endereco);
    EXPECT_EQ(a.valor.Saldo, kSaldoA);
    EXPECT_EQ(a.valor.Nonce, 0u);
    EXPECT_EQ(saldo(c.b.endereco), kSaldoB);
    EXPECT_TRUE(network::ObterHistorico(c.a.endereco).valor.empty());
    EXPECT_NE(no_->log().find("transacao rejeitada: saldo insuficiente"), std::string::npos);

    // The exact balance can be spent.
    ASSERT_FALSE(network::EnviarTransacaoObjeto(Assinada(c.a, c.b.endereco, kSaldoA - kTaxa, kTaxa, 0)));
    // The counterpart of the refused balance case: 4999999000 plus 1000 is exactly 5000000000 and
    // passes, while one subunit more does not. It also shows that nonce 0 was still free after all
    // the refusals.
    EXPECT_EQ(saldo(c.a.endereco), 0u);
}

TEST_F(NoTeste, ReenvioDeTransacaoAceitaERecusado) {
    const Contas& c = contas();
    Transacao tx = Assinada(c.a, c.b.endereco, 123, kTaxa, 0);
    ASSERT_FALSE(network::EnviarTransacaoObjeto(tx));
    // The node must recognise the transaction itself. A check of the nonce alone would refuse it
    // too, since 1 is now expected, but with a different message.
    EXPECT_EQ(network::EnviarTransacaoObjeto(tx).Mensagem(), "rejeitada pelo nó: transacao ja processada");
    // Also once it is sealed.
    ASSERT_TRUE(Aguardar([&] {
        auto h = network::ObterHistorico(c.a.endereco).valor;
        return h.size() == 1 && h[0].Confirmada;
    }));
    EXPECT_EQ(network::EnviarTransacaoObjeto(tx).Mensagem(), "rejeitada pelo nó: transacao ja processada");
    // Credited a single time: 700000000 + 123 = 700000123, in spite of three submissions.
    EXPECT_EQ(saldo(c.b.endereco), kSaldoB + 123);
    EXPECT_EQ(network::ObterConta(c.a.endereco).valor.Nonce, 1u);
}

TEST_F(NoTeste, PedidosMalformadosRecebem4xxComMotivo) {
    const Contas& c = contas();
    // Kept as text because it is sent three times: with a wrong content type, with too long a
    // body, and at the end in an accepted form. That last success shows that the first two were
    // refused for their wrapping and not for their content.
    const std::string valida = codec::Compacto(Assinada(c.a, c.b.endereco, 1, kTaxa, 0));
    struct Caso {
        const char* nome;
        std::string metodo, caminho, corpo, tipo;
        int status;
    };
    // Each row breaks one thing. 256 is one above the largest value of a byte. The oversized body
    // is valid JSON followed by 65536 blanks, which JSON allows after a value, so its length is
    // the sole reason to refuse it.
    const std::vector<Caso> casos{
        {"json quebrado", "POST", "/transacao", "{\"chain_id\":", "application/json", 400},
        {"corpo vazio", "POST", "/transacao", "", "application/json", 400},
        {"null", "POST", "/transacao", "null", "application/json", 400},
        {"lista", "POST", "/transacao", "[]", "application/json", 400},
        {"tipo errado", "POST", "/transacao", R"({"chain_id":1337,"valor":"1"})", "application/json", 400},
        {"numero negativo", "POST", "/transacao", R"({"chain_id":1337,"nonce":-1})", "application/json", 400},
        {"fracao", "POST", "/transacao", R"({"chain_id":1337,"taxa":1.5})", "application/json", 400},
        {"tipo fora do byte", "POST", "/transacao", R"({"chain_id":1337,"tipo":256})", "application/json", 400},
        {"sem tipo de conteudo json", "POST", "/transacao", valida, "text/plain", 415},
        {"corpo acima de 64 KiB", "POST", "/transacao", valida + std::string(64 * 1024, ' '), "application/json", 413},
        {"caminho desconhecido", "GET", "/nada", "", "", 404},
        {"metodo errado", "GET", "/transacao", "", "", 405},
        {"metodo errado em consulta", "POST", "/info", "{}", "application/json", 405},
        {"put", "PUT", "/conta/" + c.a.endereco, "{}", "application/json", 405},
        {"delete", "DELETE", "/info", "", "", 405},
        {"endereco invalido", "GET", "/conta/xyz", "", "", 400},
        {"historico de endereco invalido", "GET", "/historico/02zz", "", "", 400},
        {"faucet com json quebrado", "POST", "/faucet", "{", "application/json", 400},
        {"bloco inexistente", "GET", "/bloco/999999999", "", "", 404},
    };
    for (const auto& caso : casos) {
        RespostaBruta r = PedirHttp(no_->porta(), caso.metodo, caso.caminho, caso.corpo, caso.tipo);
        EXPECT_EQ(r.status, caso.status) << caso.nome;
        EXPECT_FALSE(r.corpo.empty()) << caso.nome;
        EXPECT_EQ(r.corpo.find('\n'), std::string::npos) << caso.nome;  // one short line
    }
    // Nothing changed, and the node still serves.
    auto a = network::ObterConta(c.a.endereco);
    ASSERT_FALSE(a.erro) << a.erro.Mensagem();
    EXPECT_EQ(a.valor.Saldo, kSaldoA);
    EXPECT_EQ(a.valor.Nonce, 0u);
    // The accepted form: content type with parameters, in any letter case.
    RespostaBruta ok = PedirHttp(no_->porta(), "POST", "/transacao", valida, "Application/JSON; charset=utf-8");
    EXPECT_EQ(ok.status, 200) << ok.corpo;
}

TEST_F(NoTeste, FaucetCreditaPorTransacaoAssinada) {
    ContaTeste nova = NovaConta();
    RespostaBruta antes = PedirHttp(no_->porta(), "GET", "/faucet");
    ASSERT_EQ(antes.status, 200);
    // The node answers with the faucet's account in the form the client uses for accounts. This
    // reading comes before the grant because the later checks are differences from it.
    auto faucet = codec::Decodificar<network::InfoConta>(antes.corpo).valor;
    ASSERT_TRUE(wallet::EnderecoValido(faucet.Endereco));
    EXPECT_GT(faucet.Saldo, 0u);

    RespostaBruta r =
        PedirHttp(no_->porta(), "POST", "/faucet", R"({"endereco":")" + nova.endereco + R"(","valor":250})");
    ASSERT_EQ(r.status, 200) << r.corpo;
    auto recibo = codec::Decodificar<node::ReciboTransacao>(r.corpo).valor;
    EXPECT_EQ(recibo.Para, nova.endereco);
    EXPECT_EQ(saldo(nova.endereco), 250u);
    auto depois = network::ObterConta(faucet.Endereco).valor;
    // The faucet pays the fee itself: a grant of 250 costs it 250 + 1000 = 1250, while the
    // receiver gets the full 250.
    EXPECT_EQ(depois.Saldo, faucet.Saldo - 250 - kTaxa);
    EXPECT_EQ(depois.Nonce, faucet.Nonce + 1);
    // It is an ordinary transaction: in both histories, with a hash that checks.
    auto h = network::ObterHistorico(nova.endereco).valor;
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].De, faucet.Endereco);
    // Puts the transaction together again from the public history plus the chain id. The signature
    // must then verify against the faucet's address and the hash must equal the one in the
    // receipt, so a history field that differs from what was signed would show up here.
    Transacao tx;
    tx.ChainID = 1337;
    tx.De = h[0].De;
    tx.Para = h[0].Para;
    tx.Valor = h[0].Valor;
    tx.Taxa = h[0].Taxa;
    tx.Nonce = h[0].Nonce;
    tx.Assinatura = h[0].Assinatura;
    EXPECT_TRUE(wallet::VerificarAssinatura(tx.De, bloco::PayloadAssinatura(tx), tx.Assinatura));
    EXPECT_EQ(bloco::CalcularHash(tx), recibo.Hash);

    EXPECT_EQ(PedirHttp(no_->porta(), "POST", "/faucet", R"({"endereco":"abc","valor":1})").corpo, "endereco invalido");
    EXPECT_EQ(PedirHttp(no_->porta(), "POST", "/faucet", R"({"endereco":")" + nova.endereco + R"("})").status, 400);
    EXPECT_EQ(
        PedirHttp(no_->porta(), "POST", "/faucet", R"({"endereco":")" + nova.endereco + R"(","valor":1})", "text/plain").status,
        415);
    // The amount is the largest 64-bit value. Adding the fee of 1000 would wrap around to 999, so
    // a plain sum compared with the balance would let it through; the node has to refuse it for
    // lack of balance.
    EXPECT_EQ(PedirHttp(no_->porta(), "POST", "/faucet",
                        R"({"endereco":")" + nova.endereco + R"(","valor":18446744073709551615})")
                  .corpo,
              "faucet sem saldo suficiente");
    EXPECT_EQ(saldo(nova.endereco), 250u);
}

// Several clients at once, conflicting ones included: the supply always adds up.
TEST_F(NoTeste, SomaDosSaldosSobSubmissoesConcorrentes) {
    const Contas& c = contas();
    RespostaBruta f = PedirHttp(no_->porta(), "GET", "/faucet");
    const std::string faucet = codec::Decodificar<network::InfoConta>(f.corpo).valor.Endereco;
    // Read before any grant, because it is part of the starting supply that the final sum is
    // measured against.
    const std::uint64_t saldoFaucet = codec::Decodificar<network::InfoConta>(f.corpo).valor.Saldo;

    // Four senders funded by the faucet; each has two threads racing with the same nonces.
    std::vector<ContaTeste> remetentes{NovaConta(), NovaConta(), NovaConta(), NovaConta()};
    // Ends up with six addresses: a, b and the four senders, added in the loop below. The list is
    // complete before the first thread starts, and the threads only read it, so it needs no lock.
    std::vector<std::string> destinos{c.a.endereco, c.b.endereco};
    for (const auto& r : remetentes) {
        destinos.push_back(r.endereco);
        // 1000000 is ample: a sender makes at most 50 attempts, and none costs more than 101 +
        // 1001 = 1102, which is 55100 in total. Running out of balance would otherwise be counted
        // among the unexpected errors.
        RespostaBruta ok =
            PedirHttp(no_->porta(), "POST", "/faucet", R"({"endereco":")" + r.endereco + R"(","valor":1000000})");
        ASSERT_EQ(ok.status, 200) << ok.corpo;
    }
    constexpr int kPorThread = 25;
    std::atomic<std::uint64_t> taxasAceitas{0};
    std::atomic<int> aceitas{0}, outrosErros{0};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < remetentes.size(); ++i) {
        for (int lado = 0; lado < 2; ++lado) {
            // i and lado are copied because the loops change them while the thread runs. The rest
            // is captured by reference and outlives the threads, which are joined before the
            // function goes on.
            threads.emplace_back([&, i, lado] {
                for (int n = 0; n < kPorThread; ++n) {
                    // Both threads of a sender can read the same nonce before either submits. The
                    // node may then accept one of the two and must refuse the other, which is the
                    // race this test is after.
                    std::uint64_t nonce = network::ObterConta(remetentes[i].endereco).valor.Nonce;
                    // Walks round the six destinations, starting one step apart for the two
                    // threads. A sender's own address is at index i + 2, so transfers to oneself
                    // occur as well: sender 0 with n = 2 and lado = 0 picks itself.
                    const std::string& para = destinos[(i + static_cast<std::size_t>(n + lado)) % destinos.size()];
                    // Amount and fee differ by lado, so two transactions that compete for the same
                    // nonce are never identical. The fee must therefore be added up from those
                    // accepted, not computed from their number.
                    Transacao tx =
                        Assinada(remetentes[i], para, 100 + static_cast<std::uint64_t>(lado), kTaxa + lado, nonce);
                    Erro e = network::EnviarTransacaoObjeto(tx);
                    // Losing the race is a normal outcome and is not counted. The nonce message is
                    // compared by its beginning because it ends with the expected nonce, which
                    // varies.
                    if (!e) {
                        aceitas++;
                        taxasAceitas += tx.Taxa;
                    } else if (e.Mensagem().rfind("rejeitada pelo nó: nonce invalido", 0) != 0 &&
                               e.Mensagem() != "rejeitada pelo nó: transacao ja processada") {
                        outrosErros++;
                    }
                }
            });
        }
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(outrosErros.load(), 0);
    EXPECT_GT(aceitas.load(), 0);

    // Each accepted transaction advanced exactly one nonce.
    std::uint64_t nonces = 0;
    // The senders are new accounts that start at nonce 0, so the sum of their nonces is the number
    // of transactions applied. The faucet's own nonce stays out of it.
    for (const auto& r : remetentes) nonces += network::ObterConta(r.endereco).valor.Nonce;
    EXPECT_EQ(nonces, static_cast<std::uint64_t>(aceitas.load()));

    // A consistent snapshot: the validators' block counts did not move while balances were read.
    const std::uint64_t genesis = kSaldoA + kSaldoB + saldoFaucet;
    // Fees are credited to nobody and leave the supply. The four grants are ordinary transactions
    // too and add 4 * 1000 = 4000 to the fees paid by the senders.
    const std::uint64_t queimado = taxasAceitas.load() + remetentes.size() * kTaxa;  // + the faucet grants
    const std::uint64_t recompensa = network::ObterEstatisticasRede().valor->RecompensaBloco;
    // With the threads joined, balances change only through block rewards. If a block was sealed
    // between the two validator lists, the round proves nothing and is repeated, so the EXPECT
    // inside runs for one consistent round at most.
    bool conferiu = Aguardar([&] {
        auto antes = network::ObterListaValidadores().valor;
        std::uint64_t soma = 0, blocos = 0;
        // A set, so that no balance is added twice. The validators belong in it because the block
        // rewards are credited to them.
        std::set<std::string> todas(destinos.begin(), destinos.end());
        todas.insert(faucet);
        for (const auto& v : antes) todas.insert(v.Endereco);
        for (const auto& e : todas) soma += network::ObterConta(e).valor.Saldo;
        auto depois = network::ObterListaValidadores().valor;
        if (antes != depois) return false;
        for (const auto& v : antes) blocos += v.BlocosProduzidos;
        EXPECT_EQ(soma, genesis + blocos * recompensa - queimado);
        return true;
    });
    EXPECT_TRUE(conferiu);
}

TEST(NoSemFaucet, FaucetDesativado) {
    PastaTemporaria pasta;
    NoFilho no(pasta.caminho(), {"--sem-faucet"});
    ASSERT_TRUE(no.ok()) << no.log();
    ContaTeste x = NovaConta();
    RespostaBruta r = PedirHttp(no.porta(), "POST", "/faucet", R"({"endereco":")" + x.endereco + R"(","valor":1})");
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.corpo, "faucet desativado");
    // Both methods must answer 404, so neither a grant nor the faucet's account can be had when it
    // is switched off.
    EXPECT_EQ(PedirHttp(no.porta(), "GET", "/faucet").status, 404);
    // Without a genesis file: three validators of fresh keys, and no funded account at all.
    network::SetNodeURL(no.url());
    EXPECT_EQ(network::ObterListaValidadores().valor.size(), 3u);
}

// Runs the node twice on one data folder. The braces matter: the first node must be gone before
// the second opens the folder. What the later steps need, such as the keys and the signed
// transaction, is declared outside them.
TEST(NoDados, ReinicioMantemSaldosNoncesHistoricoEBlocos) {
    PastaTemporaria pasta;
    const auto dados = pasta.caminho() / "dados";
    ContaTeste x = NovaConta(), y = NovaConta();
    Transacao tx;
    std::vector<network::InfoValidador> validadores;
    std::uint64_t altura = 0;
    {
        NoFilho no(pasta.caminho(), {"--dados", dados.string(), "--bloco-ms", "50"});
        ASSERT_TRUE(no.ok()) << no.log();
        network::SetNodeURL(no.url());
        RespostaBruta f =
            PedirHttp(no.porta(), "POST", "/faucet", R"({"endereco":")" + x.endereco + R"(","valor":1000000})");
        ASSERT_EQ(f.status, 200) << f.corpo;
        tx = Assinada(x, y.endereco, 400000, 10000, 0);
        ASSERT_FALSE(network::EnviarTransacaoObjeto(tx));
        // Waits for some empty blocks as well, so that the restart has a height and block counts
        // to bring back, not just balances.
        ASSERT_TRUE(Aguardar([&] { return network::ObterInfoRede().valor.BlocoAltura >= 3; }));
        EXPECT_EQ(no.Parar(), 0) << no.log();  // SIGTERM: a clean stop
        EXPECT_NE(no.log().find("zorvan-node encerrado"), std::string::npos);
    }
    // The keys of the faucet and of the generated validators stay in the folder, owner-only.
    for (const char* nome : {"faucet.mnemonic", "validador-1.mnemonic", "validador-2.mnemonic", "validador-3.mnemonic"}) {
        ASSERT_TRUE(std::filesystem::exists(dados / nome)) << nome;
        // The mask keeps the nine permission bits together with the set-id and sticky bits, so the
        // comparison demands exactly read and write for the owner and nothing else.
        EXPECT_EQ(std::filesystem::status(dados / nome).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << nome;
    }
    ASSERT_TRUE(std::filesystem::exists(dados / "node.db"));
    {
        NoFilho no(pasta.caminho(), {"--dados", dados.string(), "--bloco-ms", "50", "--porta", "0"});
        ASSERT_TRUE(no.ok()) << no.log();
        network::SetNodeURL(no.url());
        auto cx = network::ObterConta(x.endereco).valor;
        // 1000000 - 400000 - 10000 = 590000: the amount and the fee stay deducted after the
        // restart.
        EXPECT_EQ(cx.Saldo, 1000000u - 400000u - 10000u);
        EXPECT_EQ(cx.Nonce, 1u);
        EXPECT_EQ(network::ObterConta(y.endereco).valor.Saldo, 400000u);
        auto h = network::ObterHistorico(y.endereco).valor;
        ASSERT_EQ(h.size(), 1u);
        EXPECT_TRUE(h[0].Confirmada);  // sealed before the stop at the latest
        auto info = network::ObterInfoRede().valor;
        // A lower bound, since the restarted node goes on sealing a block every 50 ms while the
        // test asks.
        EXPECT_GE(info.BlocoAltura, 3u);
        validadores = network::ObterListaValidadores().valor;
        ASSERT_EQ(validadores.size(), 3u);
        std::uint64_t blocos = 0;
        for (const auto& v : validadores) blocos += v.BlocosProduzidos;
        EXPECT_GE(blocos, 3u);
        // Old transactions stay spent; the chain goes on from the stored nonce.
        EXPECT_EQ(network::EnviarTransacaoObjeto(tx).Mensagem(), "rejeitada pelo nó: transacao ja processada");
        EXPECT_FALSE(network::EnviarTransacaoObjeto(Assinada(x, y.endereco, 1, 10000, 1)));
        altura = info.BlocoAltura;
    }
    {
        // The same folder with a different genesis file is refused rather than mixed.
        node::Genesis g;
        g.Validadores = {{x.endereco, 1}};
        EscreverArquivo(pasta.caminho() / "outra.json", codec::Compacto(g));
        // Executar returns the exit status and the output, so the node has to end by itself here.
        // Its port option is valid, which leaves the genesis file as the reason for status 1.
        Saida s = Executar(ZORVAN_NODE_BIN, {"--porta", "0", "--dados", dados.string(), "--genesis",
                                             (pasta.caminho() / "outra.json").string()});
        EXPECT_EQ(s.codigo, 1);
        EXPECT_NE(s.err.find("genesis"), std::string::npos) << s.err;
    }
    EXPECT_GE(altura, 3u);
}

// With blocks far apart, only the stop can seal what was accepted: an interrupted node seals its
// pending transactions and keeps its clock, so nothing accepted is lost or left unconfirmed.
TEST(NoDados, InterrupcaoSelaOsPendentesEGuardaORelogio) {
    PastaTemporaria pasta;
    // 3600000 ms is one hour, far longer than the test runs, so no block is due by the timer in
    // either run.
    const std::vector<std::string> args{"--dados", (pasta.caminho() / "dados").string(), "--bloco-ms", "3600000"};
    ContaTeste x = NovaConta(), y = NovaConta();
    long long tickAntes = 0;
    {
        NoFilho no(pasta.caminho(), args);
        ASSERT_TRUE(no.ok()) << no.log();
        network::SetNodeURL(no.url());
        RespostaBruta f =
            PedirHttp(no.porta(), "POST", "/faucet", R"({"endereco":")" + x.endereco + R"(","valor":1000000})");
        ASSERT_EQ(f.status, 200) << f.corpo;
        ASSERT_FALSE(network::EnviarTransacaoObjeto(Assinada(x, y.endereco, 400000, 10000, 0)));
        auto h = network::ObterHistorico(x.endereco).valor;
        // The grant received and the transfer sent. Both must still be unconfirmed at height 0, or
        // the later check could pass without the stop having sealed anything.
        ASSERT_EQ(h.size(), 2u);
        EXPECT_FALSE(h[0].Confirmada || h[1].Confirmada);
        auto info = network::ObterInfoRede().valor;
        EXPECT_EQ(info.BlocoAltura, 0u);
        tickAntes = std::stoll(info.PoHTick);
        // SIGINT is the signal of Ctrl+C; the restart test above uses the default of Parar
        // instead. Both must lead to exit status 0.
        EXPECT_EQ(no.Parar(SIGINT), 0) << no.log();
    }
    NoFilho no(pasta.caminho(), args);
    ASSERT_TRUE(no.ok()) << no.log();
    network::SetNodeURL(no.url());
    auto h = network::ObterHistorico(x.endereco).valor;
    ASSERT_EQ(h.size(), 2u);
    for (const auto& t : h) {
        EXPECT_TRUE(t.Confirmada);
        // Both in block 1: the stop sealed the pending transactions together in a single block.
        EXPECT_EQ(t.BlocoAltura, 1u);
    }
    auto info = network::ObterInfoRede().valor;
    EXPECT_EQ(info.BlocoAltura, 1u);
    EXPECT_GE(std::stoll(info.PoHTick), tickAntes);  // resumed, not restarted from zero
    auto cx = network::ObterConta(x.endereco).valor;
    EXPECT_EQ(cx.Saldo, 1000000u - 400000u - 10000u);
    EXPECT_EQ(cx.Nonce, 1u);
    EXPECT_EQ(network::ObterConta(y.endereco).valor.Saldo, 400000u);
}

// A disk that fills up (a file size limit set on the running node): the node answers nothing
// more from a state it could not store and exits with status 1 saying why; every transfer it
// answered 200 is there after a restart, and the one it could not store is not.
TEST(NoDados, DiscoCheioParaONoComStatus1) {
    PastaTemporaria pasta;
    const auto dados = pasta.caminho() / "dados";
    // Hour-long blocks keep the accepted transfers pending, so the check after the restart covers
    // transactions stored before any block held them.
    const std::vector<std::string> args{"--dados", dados.string(), "--bloco-ms", "3600000"};
    ContaTeste x = NovaConta(), y = NovaConta();
    constexpr std::uint64_t kValor = 1000;
    std::uint64_t aceitas = 0;
    {
        NoFilho no(pasta.caminho(), args);
        ASSERT_TRUE(no.ok()) << no.log();
        network::SetNodeURL(no.url());
        RespostaBruta f =
            PedirHttp(no.porta(), "POST", "/faucet", R"({"endereco":")" + x.endereco + R"(","valor":100000000})");
        ASSERT_EQ(f.status, 200) << f.corpo;

        // RLIMIT_FSIZE applies to every file the process writes, so the search for the largest
        // file starts from the size of the log and goes on through the data folder.
        std::uintmax_t maior = no.log().size();
        for (const auto& e : std::filesystem::directory_iterator(dados))
            if (e.is_regular_file()) maior = std::max(maior, e.file_size());
        // The limit sits 16 KiB above the largest file, which leaves room for some transfers
        // before a write fails. Only the soft limit is lowered. Linux also sends SIGXFSZ on such a
        // write, and its default action kills the process, so the node reaches status 1 only if it
        // does not leave that signal at its default.
        const rlimit limite{maior + 16 * 1024, RLIM_INFINITY};
        ASSERT_EQ(::prlimit(no.pid(), RLIMIT_FSIZE, &limite, nullptr), 0) << std::strerror(errno);

        Erro recusa;
        // n is both the loop counter and the nonce, and the loop stops at the first refusal.
        // aceitas is therefore the number of accepted transfers and also the next free nonce. The
        // cap of 200 ends the test if the limit is never reached.
        for (std::uint64_t n = 0; n < 200 && !recusa; ++n) {
            recusa = network::EnviarTransacaoObjeto(Assinada(x, y.endereco, kValor, 10000, n));
            if (!recusa) aceitas++;
        }
        ASSERT_TRUE(recusa) << "the file size limit never failed a write";
        EXPECT_EQ(recusa.Mensagem().rfind("rejeitada pelo nó: erro interno: ", 0), 0u) << recusa.Mensagem();
        // Waits without sending a signal: the node must decide to stop by itself.
        EXPECT_EQ(no.Esperar(), 1) << no.log();
        EXPECT_NE(no.log().find("zorvan-node: parado porque o estado nao pode ser gravado: "), std::string::npos)
            << no.log();
    }
    // The lowered limit belonged to the first process, so this one can write again in the same
    // folder.
    NoFilho no(pasta.caminho(), args);
    ASSERT_TRUE(no.ok()) << no.log();
    network::SetNodeURL(no.url());
    // Nonce, balance and history must all agree with the count of accepted transfers. A lost one
    // would make them smaller, and a refused one that was stored after all would make them larger.
    EXPECT_EQ(network::ObterConta(x.endereco).valor.Nonce, aceitas);
    EXPECT_EQ(network::ObterConta(y.endereco).valor.Saldo, aceitas * kValor);
    EXPECT_EQ(network::ObterHistorico(y.endereco).valor.size(), aceitas);
    // The refused one was not stored: it is taken now.
    EXPECT_FALSE(network::EnviarTransacaoObjeto(Assinada(x, y.endereco, kValor, 10000, aceitas)));
}

// --help lists every option the node takes, each with its default; --bloco-ms says what the
// node's data costs over time.
TEST(NoArgumentos, AjudaListaCadaOpcaoComOPadrao) {
    const Saida s = Executar(ZORVAN_NODE_BIN, {"--help"});
    ASSERT_EQ(s.codigo, 0);
    EXPECT_EQ(s.err, "");
    const node::OpcoesNo padrao;
    // Numbers and host come from a default-constructed OpcoesNo, so a changed default must also
    // change the help text for this test to pass. The words for options without a value are
    // written out here.
    const std::map<std::string, std::string> opcoes = {
        {"--host", padrao.host},
        {"--porta", std::to_string(padrao.porta)},
        {"--dados", "nenhuma"},
        {"--genesis", "nenhum"},
        {"--bloco-ms", std::to_string(padrao.blocoMs)},
        {"--taxa-minima", std::to_string(padrao.taxaMinima)},
        {"--sem-faucet", "com faucet"},
        {"--arquivo-porta", "nenhum"},
    };
    // Each option's text: its line "  --name ..." and the indented lines under it.
    std::map<std::string, std::string> descritas;
    std::istringstream ajuda(s.out);
    std::string atual;
    for (std::string linha; std::getline(ajuda, linha);) {
        // An option starts at exactly two blanks. Its first word becomes the key, and for a line
        // that begins "-h," the comma is removed below.
        if (linha.rfind("  --", 0) == 0 || linha.rfind("  -h", 0) == 0) {
            std::istringstream l(linha);
            l >> atual;
            if (atual.back() == ',') atual.pop_back();
        } else if (linha.rfind("   ", 0) != 0) {
            // A line with fewer than three leading blanks, such as a heading or an empty line,
            // ends the current option, so text after it is not counted as part of that option.
            atual.clear();
            continue;
        }
        if (atual.empty()) continue;
        // Joined into one line of single blanks, as it reads.
        std::istringstream palavras(linha);
        // Rejoining the words lets the searches below find phrases that the help text breaks
        // across two lines.
        for (std::string p; palavras >> p;) descritas[atual] += (descritas[atual].empty() ? "" : " ") + p;
    }
    for (const auto& [opcao, valor] : opcoes) {
        SCOPED_TRACE(opcao);
        ASSERT_EQ(descritas.count(opcao), 1u) << s.out;
        // No closing parenthesis in the pattern, so the help text may add something after the
        // default, such as a unit.
        EXPECT_NE(descritas[opcao].find("(padrão: " + valor), std::string::npos) << descritas[opcao];
    }
    // The opposite direction: an option that appears in the help but not in the table fails, so a
    // new option cannot be added without its default being checked here.
    for (const auto& [opcao, texto] : descritas)
        EXPECT_TRUE(opcoes.count(opcao) || opcao == "-h" || opcao == "--version") << "not in the table: " << opcao;
    for (const char* custo : {"16 MiB", "~28 MB", "530 bytes por bloco vazio", "90 MB por dia com blocos de 500 ms"})
        EXPECT_NE(descritas["--bloco-ms"].find(custo), std::string::npos) << descritas["--bloco-ms"];
}

TEST(NoArgumentos, OpcoesInvalidasSaoErroDeUso) {
    PastaTemporaria pasta;
    // In order: not a number, below the allowed range, negative, unknown, and an option without
    // its value. They end with status 2 and the usage line, while a genesis file with bad content
    // gives status 1.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--porta", "x"},
                                                 {"--bloco-ms", "0"},
                                                 {"--taxa-minima", "-1"},
                                                 {"--desconhecida"},
                                                 {"--dados"}}) {
        Saida s = Executar(ZORVAN_NODE_BIN, args);
        EXPECT_EQ(s.codigo, 2) << args[0];
        EXPECT_NE(s.err.find("uso: zorvan-node"), std::string::npos);
    }
    // The file is well-formed JSON with an address that is not valid, so the refusal has to come
    // from checking the content, and the message must name the address.
    EscreverArquivo(pasta.caminho() / "g.json", R"({"contas":[{"endereco":"zz","saldo":1}]})");
    Saida s = Executar(ZORVAN_NODE_BIN, {"--porta", "0", "--genesis", (pasta.caminho() / "g.json").string()});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_NE(s.err.find("genesis: endereco invalido: zz"), std::string::npos) << s.err;
}

}  // namespace
}  // namespace zorvan::teste
