// The ledger in-process: supply invariant under concurrency (read atomically), the
// stake-weighted schedule, the clock, and a reload from the stored state.
#include <algorithm>
#include <atomic>
#include <map>
#include <sqlite3.h>

#include <thread>

#include "core/base/hexa.h"
#include "core/base/sha256.h"
#include "no_filho.h"
#include "suporte/suporte.h"
#include "tools/node/cadeia.h"

namespace zorvan::teste {
namespace {

using node::Cadeia;

std::unique_ptr<Cadeia> abrir(const node::Genesis& g, const std::string& caminho = "",
                              const std::optional<std::string>& faucet = std::nullopt) {
    auto db = node::Armazenamento::Abrir(caminho);
    EXPECT_FALSE(db.erro) << db.erro.Mensagem();
    auto c = Cadeia::Abrir(
        std::move(db.valor),
        [&] {
            return Resultado<node::Genesis>{g, {}};
        },
        std::nullopt, faucet, 1000000, node::ConfigCadeia{}, nullptr);
    EXPECT_FALSE(c.erro) << c.erro.Mensagem();
    return std::move(c.valor);
}

TEST(Cadeia, SomaDosSaldosFechaSobSubmissoesEBlocosConcorrentes) {
    std::vector<ContaTeste> contas;
    for (int i = 0; i < 4; ++i) contas.push_back(NovaConta());
    ContaTeste validador = NovaConta();
    node::Genesis g;
    for (const auto& c : contas) g.Contas.push_back({c.endereco, 10000000});
    g.Validadores = {{validador.endereco, 5}};
    auto cadeia = abrir(g, "", NovaConta().endereco);
    ASSERT_TRUE(cadeia);
    node::RelogioPoH poh(Digest32{}, 0);
    cadeia->LigarPoH(&poh);

    std::atomic<bool> fim{false};
    std::atomic<int> violacoes{0};
    std::thread blocos([&] {
        std::int64_t t = 1;
        while (!fim) {
            ASSERT_FALSE(cadeia->SelarBloco(t++).erro);
            node::Totais x = cadeia->LerTotais();
            if (x.somaSaldos != x.genesis + x.cunhado - x.queimado) violacoes++;
        }
    });
    // Two threads per sender race with the same nonces; all send to each other.
    std::vector<std::thread> threads;
    std::atomic<int> aceitas{0};
    for (std::size_t i = 0; i < contas.size(); ++i)
        for (int lado = 0; lado < 2; ++lado)
            threads.emplace_back([&, i, lado] {
                for (int n = 0; n < 40; ++n) {
                    auto tx =
                        Assinada(contas[i], contas[(i + 1 + static_cast<std::size_t>(n % 3)) % contas.size()].endereco,
                                 1000 + static_cast<std::uint64_t>(lado), node::kTaxaMinimaPadrao,
                                 cadeia->Conta(contas[i].endereco).Nonce);
                    if (cadeia->Submeter(tx).aceita()) aceitas++;
                }
            });
    for (auto& t : threads) t.join();
    fim = true;
    blocos.join();
    EXPECT_EQ(violacoes.load(), 0);

    node::Totais x = cadeia->LerTotais();
    EXPECT_EQ(x.genesis, 4 * 10000000u + 1000000u);
    EXPECT_EQ(x.queimado, static_cast<std::uint64_t>(aceitas.load()) * node::kTaxaMinimaPadrao);
    EXPECT_EQ(x.cunhado, cadeia->Validadores()[0].BlocosProduzidos * node::kRecompensaPadrao);
    EXPECT_EQ(x.somaSaldos, x.genesis + x.cunhado - x.queimado);
    std::uint64_t nonces = 0;
    for (const auto& c : contas) nonces += cadeia->Conta(c.endereco).Nonce;
    EXPECT_EQ(nonces, static_cast<std::uint64_t>(aceitas.load()));
}

// Stakes of 1, 2 and 7 add up to 10, so the expected shares are 0.1, 0.2 and 0.7. Over 20000
// heights that is about 2000, 4000 and 14000 turns, and the tolerance of 0.02 allows 400 either
// way.
TEST(Cadeia, EscalaDeLideresSegueOStake) {
    ContaTeste a = NovaConta(), b = NovaConta(), c = NovaConta();
    node::Genesis g;
    g.Validadores = {{a.endereco, 1}, {b.endereco, 2}, {c.endereco, 7}};
    auto cadeia = abrir(g);
    ASSERT_TRUE(cadeia);
    std::map<std::string, int> vezes;
    constexpr int kSlots = 20000;
    for (std::uint64_t h = 1; h <= kSlots; ++h) vezes[cadeia->LiderDe(h)]++;
    // Exactly three keys: each validator gets a turn, and no height yields an empty or unknown
    // leader, which would add a fourth entry to the map.
    ASSERT_EQ(vezes.size(), 3u);
    EXPECT_NEAR(vezes[a.endereco] / double(kSlots), 0.1, 0.02);
    EXPECT_NEAR(vezes[b.endereco] / double(kSlots), 0.2, 0.02);
    EXPECT_NEAR(vezes[c.endereco] / double(kSlots), 0.7, 0.02);
    // The schedule is a function of the genesis and the height only: a second chain opened from
    // the same genesis, with blocks sealed on the first meanwhile, names the same leaders.
    ASSERT_FALSE(cadeia->SelarBloco(1).erro);
    auto outra = abrir(g);
    ASSERT_TRUE(outra);
    // Height 1 is already sealed on the first chain and still open on the second, so the list
    // covers both past and future heights.
    for (std::uint64_t h : {1u, 2u, 77u, 1000u, 19999u}) EXPECT_EQ(outra->LiderDe(h), cadeia->LiderDe(h)) << h;
    auto l = cadeia->Lider();
    EXPECT_EQ(l.LiderAtual, cadeia->LiderDe(l.ProximaAltura));
    ASSERT_EQ(l.EscalaLideres.size(), 10u);
    // The schedule list starts after the current leader, not with it. If ProximaAltura is 2,
    // LiderAtual leads height 2 and EscalaLideres[0] leads height 3.
    EXPECT_EQ(l.EscalaLideres[0], cadeia->LiderDe(l.ProximaAltura + 1));
}

TEST(Cadeia, BlocosEncadeiamEGuardamOProofOfHistory) {
    ContaTeste a = NovaConta(), v = NovaConta();
    node::Genesis g;
    g.Contas = {{a.endereco, 1000000}};
    g.Validadores = {{v.endereco, 1}};
    auto cadeia = abrir(g);
    ASSERT_TRUE(cadeia);
    // The clock starts at tick 0 and does 10 hashes per tick, one tick per millisecond, so it
    // moves on quickly between the two blocks below.
    node::RelogioPoH poh(Digest32{}, 0, 10, std::chrono::milliseconds(1));
    cadeia->LigarPoH(&poh);
    poh.Iniciar();
    auto tx = Assinada(a, v.endereco, 5, node::kTaxaMinimaPadrao, 0);
    ASSERT_TRUE(cadeia->Submeter(tx).aceita());
    auto b1 = cadeia->SelarBloco(100);
    ASSERT_FALSE(b1.erro);
    // Two blocks sealed within the same tick could carry the same clock mark. Waiting until the
    // clock has passed the first block's tick is what makes the strict comparison of ticks below
    // reliable.
    ASSERT_TRUE(Aguardar([&] { return poh.Atual().tick > b1.valor.PoHTick; }));
    auto b2 = cadeia->SelarBloco(101);
    ASSERT_FALSE(b2.erro);
    poh.Parar();

    EXPECT_EQ(b1.valor.Transacoes, std::vector<std::string>{bloco::CalcularHash(tx)});
    // The first block drained the pending list; a block with no transactions is still sealed and
    // still linked to its parent.
    EXPECT_TRUE(b2.valor.Transacoes.empty());
    EXPECT_EQ(b2.valor.HashAnterior, b1.valor.Hash);
    EXPECT_GT(b2.valor.PoHTick, b1.valor.PoHTick);
    EXPECT_NE(b2.valor.PoHHash, b1.valor.PoHHash);
    EXPECT_NE(b1.valor.RaizTransacoes, b2.valor.RaizTransacoes);
    EXPECT_EQ(b1.valor.Lider, v.endereco);
    // Reads the block back by height and compares it with what SelarBloco returned. Height 0 is
    // the genesis block, the parent of the first sealed one.
    auto guardado = cadeia->ObterBloco(1);
    ASSERT_TRUE(guardado.valor);
    EXPECT_EQ(guardado.valor->Hash, b1.valor.Hash);
    EXPECT_EQ(guardado.valor->Transacoes, b1.valor.Transacoes);
    auto genesis = cadeia->ObterBloco(0);
    ASSERT_TRUE(genesis.valor);
    EXPECT_EQ(b1.valor.HashAnterior, genesis.valor->Hash);
    EXPECT_EQ(cadeia->Validadores()[0].BlocosProduzidos, 2u);
    auto h = cadeia->Historico(a.endereco).valor;
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].BlocoAltura, 1u);
    // The history row carries the time given to SelarBloco(100), the block's own, since the
    // transaction is tied to the block that sealed it.
    EXPECT_EQ(h[0].Timestamp, 100);
    EXPECT_EQ(h[0].BlocoHash, b1.valor.Hash);

    // Mixing an event in moves the chain to a hash that depends on the event.
    node::RelogioPoH x(Digest32{}, 5), y(Digest32{}, 5);
    // Neither clock is started, so only Registrar moves them. After the same event both are still
    // in step, which leaves the event as the sole difference in the next line.
    EXPECT_EQ(x.Registrar("a").hash, y.Registrar("a").hash);
    EXPECT_NE(x.Registrar("b").hash, y.Registrar("c").hash);
}

// The clock's thread hashes with its own digest context: every tick must still be exactly
// `hashesPorTick` chained SHA-256 of the previous hash.
TEST(Cadeia, RelogioAvancaPorSha256Encadeado) {
    Digest32 inicio{};
    inicio[0] = 7;
    // Starts at tick 40 with 3 hashes per tick, so the check also covers a clock resumed from a
    // stored position and not just one that begins at zero.
    node::RelogioPoH poh(inicio, 40, 3, std::chrono::microseconds(100));
    poh.Iniciar();
    ASSERT_TRUE(Aguardar([&] { return poh.Atual().tick >= 45; }));
    // Stopping first keeps the clock from moving on, and Atual gives tick and hash together in one
    // mark, so the two belong to each other.
    poh.Parar();
    node::RelogioPoH::Marca m = poh.Atual();
    Digest32 h = inicio;
    // The rounds follow from the tick actually reached, which may be past 45: at tick 45 it is (45
    // - 40) * 3 = 15 rounds. Each round hashes the raw 32 bytes; the hex form is made only for the
    // comparison.
    for (std::int64_t i = 0; i < (m.tick - 40) * 3; ++i) h = Sha256(h.data(), h.size());
    EXPECT_EQ(m.hash, hexa::Codificar(h));
}

// Concurrent submissions share commits; each one is answered only after the commit that holds
// it: a second connection to the file already sees it when the answer arrives.
TEST(Cadeia, AceitaSoDepoisDeGravarNoDisco) {
    PastaTemporaria pasta;
    const std::string caminho = (pasta.caminho() / "node.db").string();
    std::vector<ContaTeste> contas;
    for (int i = 0; i < 4; ++i) contas.push_back(NovaConta());
    node::Genesis g;
    for (const auto& c : contas) g.Contas.push_back({c.endereco, 10000000});
    g.Validadores = {{NovaConta().endereco, 1}};
    auto cadeia = abrir(g, caminho);
    ASSERT_TRUE(cadeia);
    // Signed before the threads start, so that submissions come close together and can share
    // commits. Each sender belongs to one thread and its nonces 0 to 11 go in order, so all 4 * 12
    // = 48 must be accepted.
    std::vector<bloco::Transacao> txs[4];
    for (std::size_t i = 0; i < 4; ++i)
        for (std::uint64_t n = 0; n < 12; ++n)
            txs[i].push_back(Assinada(contas[i], contas[(i + 1) % 4].endereco, 1, node::kTaxaMinimaPadrao, n));

    std::atomic<int> aceitas{0}, ausentes{0};
    std::vector<std::thread> ts;
    for (std::size_t i = 0; i < 4; ++i)
        ts.emplace_back([&, i] {
            for (const auto& tx : txs[i]) {
                if (!cadeia->Submeter(tx).aceita()) continue;
                aceitas++;
                // A separate SQLite connection sees only committed data, which makes it the
                // witness: it is opened after the answer, so the hash must already be in the file.
                auto leitor = node::Armazenamento::Abrir(caminho);
                // If the file cannot be opened, the empty result has no hashes and the transaction
                // counts as missing, so a failed read cannot pass for a success.
                auto salvo = leitor.erro ? Resultado<node::EstadoSalvo>{} : leitor.valor->Carregar();
                const auto& hs = salvo.valor.hashes;
                const auto hash = hexa::Decodificar(bloco::CalcularHash(tx));
                if (salvo.erro || std::none_of(hs.begin(), hs.end(), [&](const Digest32& h) {
                        return std::equal(h.begin(), h.end(), hash->begin(), hash->end());
                    }))
                    ausentes++;
            }
        });
    for (auto& t : ts) t.join();
    // This count is needed beside the next one: with nothing accepted, nothing would be looked up
    // and the zero below would mean nothing.
    EXPECT_EQ(aceitas.load(), 48);
    EXPECT_EQ(ausentes.load(), 0);
}

TEST(Cadeia, RecarregaDoBancoOQueFoiGravado) {
    PastaTemporaria pasta;
    const std::string caminho = (pasta.caminho() / "node.db").string();
    ContaTeste a = NovaConta(), b = NovaConta(), v = NovaConta();
    node::Genesis g;
    g.Contas = {{a.endereco, 1000000}};
    g.Validadores = {{v.endereco, 1}};
    bloco::Transacao t0 = Assinada(a, b.endereco, 10, node::kTaxaMinimaPadrao, 0);
    bloco::Transacao t1 = Assinada(a, b.endereco, 20, node::kTaxaMinimaPadrao, 1);
    node::Totais antes;
    {
        auto c = abrir(g, caminho);
        ASSERT_TRUE(c->Submeter(t0).aceita());
        ASSERT_FALSE(c->SelarBloco(1).erro);
        ASSERT_TRUE(c->Submeter(t1).aceita());  // left pending on purpose
        antes = c->LerTotais();
    }
    bool chamada = false;
    auto db = node::Armazenamento::Abrir(caminho);
    ASSERT_FALSE(db.erro);
    auto c = Cadeia::Abrir(
        std::move(db.valor),
        [&] {
            chamada = true;
            return Resultado<node::Genesis>{};
        },
        std::nullopt, std::nullopt, 0, node::ConfigCadeia{}, nullptr);
    ASSERT_FALSE(c.erro) << c.erro.Mensagem();
    EXPECT_FALSE(chamada);  // the genesis is written once
    node::Totais depois = c.valor->LerTotais();
    EXPECT_EQ(depois.somaSaldos, antes.somaSaldos);
    EXPECT_EQ(depois.cunhado, antes.cunhado);
    EXPECT_EQ(depois.queimado, antes.queimado);
    EXPECT_EQ(c.valor->Conta(a.endereco).Nonce, 2u);
    EXPECT_EQ(c.valor->Conta(b.endereco).Saldo, 30u);
    EXPECT_EQ(c.valor->Submeter(t0).motivo, "transacao ja processada");
    // The pending one is sealed by the next block, after the reload.
    EXPECT_EQ(c.valor->Pendentes(), 1u);
    auto b2 = c.valor->SelarBloco(2);
    ASSERT_FALSE(b2.erro);
    EXPECT_EQ(b2.valor.Altura, 2u);
    EXPECT_EQ(b2.valor.Transacoes, std::vector<std::string>{bloco::CalcularHash(t1)});
    auto h = c.valor->Historico(b.endereco).valor;
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].BlocoAltura, 1u);
    EXPECT_EQ(h[1].BlocoAltura, 2u);
    EXPECT_TRUE(h[1].Confirmada);
}

// A sender's key is parsed once and kept; a kept key still refuses what it did not sign.
TEST(Cadeia, ChaveGuardadaAindaRecusaAssinaturaAlheia) {
    ContaTeste a = NovaConta(), b = NovaConta(), intruso = NovaConta();
    node::Genesis g;
    g.Contas = {{a.endereco, 1000000}};
    g.Validadores = {{NovaConta().endereco, 1}};
    auto cadeia = abrir(g);
    ASSERT_TRUE(cadeia);
    // This accepted transfer comes first so that the sender's key is already kept when the bad
    // signatures below arrive.
    ASSERT_TRUE(cadeia->Submeter(Assinada(a, b.endereco, 1, node::kTaxaMinimaPadrao, 0)).aceita());
    // The signature comes from another key over that key's own transfer. The second case keeps the
    // right key but changes the amount from 2 to 3 after signing.
    auto alheia = Assinada(a, b.endereco, 2, node::kTaxaMinimaPadrao, 1);
    alheia.Assinatura = Assinada(intruso, b.endereco, 2, node::kTaxaMinimaPadrao, 1).Assinatura;
    EXPECT_EQ(cadeia->Submeter(alheia).motivo, "assinatura invalida");
    auto outroValor = Assinada(a, b.endereco, 2, node::kTaxaMinimaPadrao, 1);
    outroValor.Valor = 3;
    EXPECT_EQ(cadeia->Submeter(outroValor).motivo, "assinatura invalida");
    // Neither refusal used up nonce 1, so the honest transaction with that nonce still goes
    // through.
    EXPECT_TRUE(cadeia->Submeter(Assinada(a, b.endereco, 2, node::kTaxaMinimaPadrao, 1)).aceita());
}

// With no minimum fee an account that never held anything can send nothing to another new
// one: both get rows, and a reload finds them.
TEST(Cadeia, ContasNovasDosDoisLadosSaoGravadas) {
    PastaTemporaria pasta;
    const std::string caminho = (pasta.caminho() / "node.db").string();
    ContaTeste de = NovaConta(), para = NovaConta();
    node::Genesis g;
    g.Validadores = {{NovaConta().endereco, 1}};
    node::ConfigCadeia semTaxa;
    semTaxa.taxaMinima = 0;
    {
        auto db = node::Armazenamento::Abrir(caminho);
        ASSERT_FALSE(db.erro);
        auto c = Cadeia::Abrir(
            std::move(db.valor),
            [&] {
                return Resultado<node::Genesis>{g, {}};
            },
            std::nullopt, std::nullopt, 0, semTaxa, nullptr);
        ASSERT_FALSE(c.erro) << c.erro.Mensagem();
        ASSERT_TRUE(c.valor->Submeter(Assinada(de, para.endereco, 0, 0, 0)).aceita());
        ASSERT_FALSE(c.valor->SelarBloco(1).erro);
        EXPECT_FALSE(c.valor->Falha());
    }
    auto relida = abrir(g, caminho);
    ASSERT_TRUE(relida);
    EXPECT_EQ(relida->Conta(de.endereco).Nonce, 1u);
    auto h = relida->Historico(para.endereco);
    ASSERT_FALSE(h.erro) << h.erro.Mensagem();
    ASSERT_EQ(h.valor.size(), 1u);
    EXPECT_EQ(h.valor[0].De, de.endereco);
    EXPECT_TRUE(h.valor[0].Confirmada);
}

// A data folder written with another layout is refused with a clear word, not misread.
TEST(Cadeia, DadosDeOutroFormatoSaoRecusados) {
    PastaTemporaria pasta;
    const std::string caminho = (pasta.caminho() / "node.db").string();
    // Builds the file with plain SQLite calls, bypassing Armazenamento, and closes it before the
    // node's storage tries to open it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(caminho.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE transacoes(seq INTEGER PRIMARY KEY, json TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto aberto = node::Armazenamento::Abrir(caminho);
    ASSERT_TRUE(aberto.erro);
    EXPECT_NE(aberto.erro.Mensagem().find("outra versao do no"), std::string::npos) << aberto.erro.Mensagem();
}

// A storage whose commits fail once armed, as a full disk would.
class ArmazenamentoFalho : public node::Armazenamento {
public:
    explicit ArmazenamentoFalho(const std::atomic<bool>& falhar) : falhar_(falhar) {}
    // Opens the file on this object through the base class, so the override below handles the
    // writes from then on.
    Erro Iniciar(const std::string& caminho) { return abrir(caminho); }
    Erro GravarLote(const std::vector<node::Mudanca>& lote, const std::map<std::string, std::string>& meta) override {
        // Returns before the base class runs, so nothing of a refused batch reaches the file. The
        // flag is read per batch and can be switched while the ledger is running.
        if (falhar_) return Erro("disco cheio (teste)");
        return Armazenamento::GravarLote(lote, meta);
    }

private:
    // A reference, not a copy: the test flips the flag from outside, so the flag has to outlive
    // the storage.
    const std::atomic<bool>& falhar_;
};

// After a failed commit the ledger accepts and writes nothing more, and says so once; what it
// answered 200 is on disk, what it answered 500 is not, even when the disk comes back.
TEST(Cadeia, FalhaAoGravarParaOLedgerSemGuardarOQueRecusou) {
    PastaTemporaria pasta;
    const std::string caminho = (pasta.caminho() / "node.db").string();
    std::vector<ContaTeste> contas;
    for (int i = 0; i < 4; ++i) contas.push_back(NovaConta());
    ContaTeste destino = NovaConta();
    node::Genesis g;
    for (const auto& c : contas) g.Contas.push_back({c.endereco, 10000000});
    g.Validadores = {{NovaConta().endereco, 1}};
    std::atomic<bool> falhar{false};
    auto db = std::make_unique<ArmazenamentoFalho>(falhar);
    ASSERT_FALSE(db->Iniciar(caminho));
    auto aberta = Cadeia::Abrir(
        std::move(db),
        [&] {
            return Resultado<node::Genesis>{g, {}};
        },
        std::nullopt, std::nullopt, 0, node::ConfigCadeia{}, nullptr);
    ASSERT_FALSE(aberta.erro) << aberta.erro.Mensagem();
    auto& cadeia = *aberta.valor;
    std::atomic<int> avisos{0};
    cadeia.AoFalhar([&](const Erro& e) {
        avisos++;
        EXPECT_EQ(e.Mensagem(), "disco cheio (teste)");
    });

    const auto gravada = Assinada(contas[0], destino.endereco, 100, node::kTaxaMinimaPadrao, 0);
    ASSERT_TRUE(cadeia.Submeter(gravada).aceita());
    EXPECT_FALSE(cadeia.Falha());

    // Concurrent submissions land in the failing commit and in the ones queued behind it.
    falhar = true;
    std::vector<bloco::Transacao> perdidas;
    for (std::size_t i = 0; i < contas.size(); ++i)
        for (std::uint64_t n = 0; n < 3; ++n)
            perdidas.push_back(Assinada(contas[i], destino.endereco, 7, node::kTaxaMinimaPadrao, n + (i == 0)));
    std::atomic<int> status500{0}, outros{0};
    std::vector<std::thread> ts;
    for (std::size_t i = 0; i < contas.size(); ++i)
        ts.emplace_back([&, i] {
            for (std::size_t n = 0; n < 3; ++n) {
                node::Veredito v = cadeia.Submeter(perdidas[i * 3 + n]);
                if (v.status == 500 && v.motivo == "erro interno: disco cheio (teste)") status500++;
                else outros++;
            }
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(status500.load(), 12);
    EXPECT_EQ(outros.load(), 0);
    EXPECT_EQ(cadeia.Falha().Mensagem(), "disco cheio (teste)");
    EXPECT_EQ(avisos.load(), 1);

    // The disk is back, the ledger stays stopped.
    falhar = false;
    const auto nonce = cadeia.Conta(contas[3].endereco).Nonce;
    EXPECT_EQ(cadeia.Submeter(Assinada(contas[3], destino.endereco, 7, node::kTaxaMinimaPadrao, nonce)).status, 500);
    EXPECT_TRUE(cadeia.SelarBloco(5).erro);
    EXPECT_TRUE(cadeia.SalvarPoH());
    EXPECT_EQ(avisos.load(), 1);
    aberta.valor.reset();

    auto relida = abrir(g, caminho);
    ASSERT_TRUE(relida);
    EXPECT_EQ(relida->Conta(contas[0].endereco).Nonce, 1u);
    EXPECT_EQ(relida->Conta(destino.endereco).Saldo, 100u);
    EXPECT_EQ(relida->Pendentes(), 1u);
    // What was refused was never stored: it is accepted now, once.
    for (const auto& tx : perdidas) EXPECT_TRUE(relida->Submeter(tx).aceita()) << tx.Nonce;
    EXPECT_EQ(relida->Submeter(gravada).motivo, "transacao ja processada");
}

}  // namespace
}  // namespace zorvan::teste
