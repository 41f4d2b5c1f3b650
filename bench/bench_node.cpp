// zorvan-node under load: several client threads post signed transactions while another reads
// /conta through the node client. Accepted transactions per second are reported beside raw
// secp256k1 verifications per second measured in the same run (goal: at least 50%), with the
// p99 latency of /conta under that load.
#include <benchmark/benchmark.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <secp256k1.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/wallet/chaves.h"
#include "core/base/hexa.h"
#include "core/base/sha256.h"
#include "core/bloco/bloco.h"
#include "tools/node/no.h"

#include <httplib.h>

namespace {

using namespace zorvan;
using Clock = std::chrono::steady_clock;

constexpr int kRemetentes = 32;
constexpr int kPorRemetente = 60;
constexpr int kThreadsCliente = 8;

struct Remetente {
    std::string endereco;
    std::vector<bloco::Transacao> txs;  // signed in advance: the run measures the node only
};

std::vector<Remetente> prepararRemetentes(const std::string& destino) {
    std::vector<Remetente> rs(kRemetentes);
    for (auto& r : rs) {
        auto m = wallet::GerarMnemonicComTamanho(12);
        auto chave = wallet::MnemonicParaChavePrivada(m.valor.vista()).valor;
        r.endereco = wallet::ObterEnderecoHexString(chave);
        for (int n = 0; n < kPorRemetente; ++n) {
            bloco::Transacao tx;
            tx.ChainID = bloco::kChainIDPadrao;
            tx.De = r.endereco;
            tx.Para = destino;
            tx.Valor = 1;
            tx.Taxa = node::kTaxaMinimaPadrao;
            tx.Nonce = static_cast<std::uint64_t>(n);
            tx.Assinatura = wallet::AssinarTransacao(chave, bloco::PayloadAssinatura(tx));
            r.txs.push_back(std::move(tx));
        }
    }
    return rs;
}

// Raw verifications per second: parsed key and signature, SHA-256 digest, secp256k1 verify.
double verificacoesPorSegundo(const std::vector<Remetente>& rs) {
    secp256k1_context* ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    struct Item {
        secp256k1_pubkey chave;
        secp256k1_ecdsa_signature assinatura;
        Digest32 digest;
    };
    std::vector<Item> itens;
    for (const auto& r : rs)
        for (const auto& tx : r.txs) {
            Item it;
            auto pub = *hexa::Decodificar(tx.De);
            auto sig = *hexa::Decodificar(tx.Assinatura);
            if (!secp256k1_ec_pubkey_parse(ctx, &it.chave, pub.data(), pub.size())) continue;
            if (!secp256k1_ecdsa_signature_parse_compact(ctx, &it.assinatura, sig.data())) continue;
            it.digest = Sha256(bloco::PayloadAssinatura(tx));
            itens.push_back(it);
        }
    int ok = 0;
    auto t0 = Clock::now();
    for (int volta = 0; volta < 2; ++volta)
        for (const auto& it : itens) ok += secp256k1_ecdsa_verify(ctx, &it.assinatura, it.digest.data(), &it.chave);
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    secp256k1_context_destroy(ctx);
    benchmark::DoNotOptimize(ok);
    return 2.0 * static_cast<double>(itens.size()) / s;
}

void No_TransacoesAceitas(benchmark::State& st) {
    wallet::InstalarListaPalavras();
    char modelo[] = "/tmp/zorvan-bench-node-XXXXXX";
    const char* pasta = ::mkdtemp(modelo);
    if (pasta == nullptr) return st.SkipWithError("mkdtemp");
    const std::string destino = wallet::ObterEnderecoHexString(
        wallet::MnemonicParaChavePrivada(wallet::GerarMnemonicComTamanho(12).valor.vista()).valor);
    const auto remetentes = prepararRemetentes(destino);
    const double verificacoes = verificacoesPorSegundo(remetentes);

    double aceitasPorSegundo = 0, p99ms = 0, p50ms = 0;
    std::int64_t aceitasTotal = 0;
    for (auto _ : st) {
        st.PauseTiming();
        // A fresh node with its state on disk (WAL), funded senders, no log.
        node::Genesis g;
        for (const auto& r : remetentes) g.Contas.push_back({r.endereco, 1000000000});
        g.Validadores = {{destino, 1}};
        const std::string arquivoGenesis = std::string(pasta) + "/genesis.json";
        { std::FILE* f = std::fopen(arquivoGenesis.c_str(), "w"); std::fputs(codec::Compacto(g).c_str(), f); std::fclose(f); }
        std::filesystem::remove_all(std::string(pasta) + "/dados");
        node::OpcoesNo op;
        op.porta = 0;
        op.dados = std::string(pasta) + "/dados";
        op.genesis = arquivoGenesis;
        op.faucet = false;
        auto no = node::No::Criar(op);
        if (no.erro) return st.SkipWithError(no.erro.Mensagem().c_str());
        auto porta = no.valor->Ligar();
        if (porta.erro) return st.SkipWithError(porta.erro.Mensagem().c_str());
        std::thread servidor([&] { no.valor->Servir(); });
        network::SetNodeURL("http://127.0.0.1:" + std::to_string(porta.valor));
        st.ResumeTiming();

        std::atomic<int> aceitas{0};
        std::atomic<bool> fim{false};
        std::vector<double> latencias;
        std::thread sonda([&] {
            while (!fim) {
                auto t0 = Clock::now();
                auto c = network::ObterConta(remetentes[0].endereco);
                latencias.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                benchmark::DoNotOptimize(c);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        auto t0 = Clock::now();
        std::vector<std::thread> clientes;
        for (int c = 0; c < kThreadsCliente; ++c)
            clientes.emplace_back([&, c] {
                // Each thread owns some senders and keeps each one's nonces in order.
                httplib::Client direto("127.0.0.1", porta.valor);
                direto.set_keep_alive(true);
                direto.set_tcp_nodelay(true);
                for (int n = 0; n < kPorRemetente; ++n)
                    for (int r = c; r < kRemetentes; r += kThreadsCliente) {
                        const auto& tx = remetentes[static_cast<std::size_t>(r)].txs[static_cast<std::size_t>(n)];
                        if (st.range(0) == 0) {
                            if (!network::EnviarTransacaoObjeto(tx)) aceitas++;
                        } else {
                            auto res = direto.Post("/transacao", codec::Compacto(tx), "application/json");
                            if (res && res->status == 200) aceitas++;
                        }
                    }
            });
        for (auto& t : clientes) t.join();
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        fim = true;
        sonda.join();

        st.PauseTiming();
        no.valor->Parar();
        servidor.join();
        (void)no.valor->Encerrar();
        st.ResumeTiming();

        aceitasTotal += aceitas.load();
        aceitasPorSegundo = aceitas.load() / s;
        std::sort(latencias.begin(), latencias.end());
        if (!latencias.empty()) {
            p99ms = latencias[std::min(latencias.size() - 1, latencias.size() * 99 / 100)];
            p50ms = latencias[latencias.size() / 2];
        }
        if (aceitas.load() != kRemetentes * kPorRemetente) st.SkipWithError("transacoes recusadas");
    }
    std::filesystem::remove_all(pasta);
    st.counters["tx_aceitas_por_s"] = aceitasPorSegundo;
    st.counters["verificacoes_por_s"] = verificacoes;
    st.counters["razao_tx_sobre_verificacao"] = aceitasPorSegundo / verificacoes;
    st.counters["conta_p50_ms"] = p50ms;
    st.counters["conta_p99_ms"] = p99ms;
    st.counters["aceitas"] = static_cast<double>(aceitasTotal);
}
// The same transactions straight into the ledger (storage on disk, no HTTP), from as many
// threads as there are HTTP clients: what the node costs without the transport.
void Cadeia_SubmeterDireto(benchmark::State& st) {
    wallet::InstalarListaPalavras();
    char modelo[] = "/tmp/zorvan-bench-cadeia-XXXXXX";
    const char* pasta = ::mkdtemp(modelo);
    if (pasta == nullptr) return st.SkipWithError("mkdtemp");
    const std::string destino = wallet::ObterEnderecoHexString(
        wallet::MnemonicParaChavePrivada(wallet::GerarMnemonicComTamanho(12).valor.vista()).valor);
    const auto remetentes = prepararRemetentes(destino);
    const double verificacoes = verificacoesPorSegundo(remetentes);
    const unsigned nucleos = kThreadsCliente;
    double porSegundo = 0;
    for (auto _ : st) {
        st.PauseTiming();
        node::Genesis g;
        for (const auto& r : remetentes) g.Contas.push_back({r.endereco, 1000000000});
        g.Validadores = {{destino, 1}};
        std::filesystem::remove_all(std::string(pasta) + "/node.db");
        auto db = node::Armazenamento::Abrir(std::string(pasta) + "/node.db");
        auto cadeia = node::Cadeia::Abrir(std::move(db.valor), [&] { return Resultado<node::Genesis>{g, {}}; },
                                          std::nullopt, std::nullopt, 0, node::ConfigCadeia{}, nullptr);
        if (cadeia.erro) return st.SkipWithError(cadeia.erro.Mensagem().c_str());
        st.ResumeTiming();
        std::atomic<int> aceitas{0};
        auto t0 = Clock::now();
        std::vector<std::thread> ts;
        for (unsigned c = 0; c < nucleos; ++c)
            ts.emplace_back([&, c] {
                for (int n = 0; n < kPorRemetente; ++n)
                    for (int r = static_cast<int>(c); r < kRemetentes; r += static_cast<int>(nucleos))
                        if (cadeia.valor->Submeter(remetentes[static_cast<std::size_t>(r)].txs[static_cast<std::size_t>(n)]).aceita())
                            aceitas++;
            });
        for (auto& t : ts) t.join();
        porSegundo = aceitas.load() / std::chrono::duration<double>(Clock::now() - t0).count();
    }
    std::filesystem::remove_all(pasta);
    st.counters["tx_aceitas_por_s"] = porSegundo;
    st.counters["verificacoes_por_s"] = verificacoes;
    st.counters["razao_tx_sobre_verificacao"] = porSegundo / verificacoes;
}
BENCHMARK(Cadeia_SubmeterDireto)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Arg 0: through the node client, which drops the connection of every accepted submission
// without reading its answer (so each one pays a new TCP connection). Arg 1: keep-alive
// connections, which measure the node itself.
BENCHMARK(No_TransacoesAceitas)->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
