// zorvan-node under load: client threads post signed transactions while another reads /conta
// through the node client. Accepted transactions per second are reported beside the raw
// secp256k1 verification rate measured in the same run, on one core and on all cores at once
// (goal: at least 50% of the verification limit; the label says which ratio meets it), with the
// p99 latency of /conta under that load.
//
// The clients run in this process, on the same cores as the node: every figure over HTTP pays
// for both ends of each exchange. So the run also reports how much of the machine it used
// ("nucleos_ocupados", CPU seconds per second of the timed phase) and the CPU each accepted
// transaction cost on the node's side and on the clients' side (client threads are timed on
// their own clocks).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <secp256k1.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/transferencia.h"
#include "core/base/hexa.h"
#include "core/base/sha256.h"
#include "core/bloco/bloco_codec.h"
#include "tools/node/no.h"

#include <httplib.h>

namespace {

using namespace zorvan;
using Clock = std::chrono::steady_clock;

constexpr int kPorRemetente = 150;
constexpr int kMaxRemetentes = 16;
constexpr double kMeta = 0.5;

struct Remetente {
    std::string endereco;
    // Signed and encoded in advance: the timed phase measures submitting, not signing.
    std::vector<bloco::Transacao> txs;
    std::vector<std::string> corpos;
};

struct Preparo {
    std::string destino;
    std::vector<Remetente> remetentes;
};

// One sender per client thread at most, each with its nonces 0..kPorRemetente-1; made once for
// the whole program (deriving keys and signing is slow and not what is measured).
const Preparo& preparo() {
    static const Preparo p = [] {
        wallet::InstalarListaPalavras();
        auto chaveNova = [] {
            return wallet::MnemonicParaChavePrivada(wallet::GerarMnemonicComTamanho(12).valor.vista()).valor;
        };
        Preparo r;
        r.destino = wallet::ObterEnderecoHexString(chaveNova());
        r.remetentes.resize(kMaxRemetentes);
        for (auto& rem : r.remetentes) {
            auto chave = chaveNova();
            rem.endereco = wallet::ObterEnderecoHexString(chave);
            for (int n = 0; n < kPorRemetente; ++n) {
                bloco::Transacao tx = wallet::AssinarTransferencia(
                    chave, rem.endereco, r.destino, 1, node::kTaxaMinimaPadrao, static_cast<std::uint64_t>(n));
                rem.corpos.push_back(codec::Compacto(tx));
                rem.txs.push_back(std::move(tx));
            }
        }
        return r;
    }();
    return p;
}

double segundosCpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

double segundosCpuDaThread() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The verification limit: parsed key and signature, SHA-256 digest, secp256k1 verify, over the
// same transactions, by CPU time over at least a second of repetitions (one pass timed on the
// wall clock read 20-30% low on a loaded machine, and every ratio as much too high). On one core:
// one thread on its own CPU clock; on all cores: one such thread per core at once, their rates
// added. CPU time does not move with load from elsewhere, so it is measured once per run.
struct Limite {
    double umNucleo = 0;
    double todosNucleos = 0;
    unsigned nucleos = 1;
};

Limite medirLimite() {
    struct Item {
        secp256k1_pubkey chave;
        secp256k1_ecdsa_signature assinatura;
        Digest32 digest;
    };
    static secp256k1_context* const ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    static const std::vector<Item> itens = [] {
        std::vector<Item> v;
        for (const auto& r : preparo().remetentes)
            for (const auto& tx : r.txs) {
                Item it;
                auto pub = *hexa::Decodificar(tx.De);
                auto sig = *hexa::Decodificar(tx.Assinatura);
                if (!secp256k1_ec_pubkey_parse(ctx, &it.chave, pub.data(), pub.size())) continue;
                if (!secp256k1_ecdsa_signature_parse_compact(ctx, &it.assinatura, sig.data())) continue;
                it.digest = Sha256(bloco::PayloadAssinatura(tx));
                v.push_back(it);
            }
        return v;
    }();
    // Verifications per CPU second of the calling thread, over at least kSegundosLimite of it.
    auto porSegundoDeCpu = [] {
        constexpr double kSegundosLimite = 1.0;
        const double cpu0 = segundosCpuDaThread();
        double feitas = 0, cpu = 0;
        do {
            int ok = 0;
            for (const auto& it : itens) ok += secp256k1_ecdsa_verify(ctx, &it.assinatura, it.digest.data(), &it.chave);
            benchmark::DoNotOptimize(ok);
            feitas += static_cast<double>(itens.size());
            cpu = segundosCpuDaThread() - cpu0;
        } while (cpu < kSegundosLimite);
        return feitas / cpu;
    };
    static const Limite limite = [&] {
        Limite l;
        l.umNucleo = porSegundoDeCpu();
        l.nucleos = std::max(1u, std::thread::hardware_concurrency());
        std::vector<double> taxas(l.nucleos);
        std::vector<std::thread> ts;
        for (unsigned i = 0; i < l.nucleos; ++i) ts.emplace_back([&, i] { taxas[i] = porSegundoDeCpu(); });
        for (auto& t : ts) t.join();
        for (double t : taxas) l.todosNucleos += t;
        return l;
    }();
    return limite;
}

double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A temporary folder, removed however the benchmark ends.
struct Pasta {
    std::string caminho;
    explicit Pasta(const char* prefixo) {
        std::string modelo = std::string("/tmp/") + prefixo + "-XXXXXX";
        if (::mkdtemp(modelo.data()) != nullptr) caminho = modelo;
    }
    ~Pasta() {
        std::error_code ec;
        if (!caminho.empty()) std::filesystem::remove_all(caminho, ec);
    }
};

// What each run of a benchmark measured; the medians are reported.
struct Amostras {
    std::vector<double> porSegundo, umNucleo, todosNucleos, ocupacao;
    unsigned nucleos = 1;
    void Somar(const Limite& lim, double taxa, double ocupado) {
        porSegundo.push_back(taxa);
        umNucleo.push_back(lim.umNucleo);
        todosNucleos.push_back(lim.todosNucleos);
        ocupacao.push_back(ocupado);
        nucleos = lim.nucleos;
    }
};

// Counters and the verdict, each ratio said plainly whether it meets the goal or not. A ratio is
// taken per run (against the CPU-time limit), then the median.
void relatar(benchmark::State& st, int clientes, const Amostras& a) {
    std::vector<double> r1, rN;
    for (std::size_t i = 0; i < a.porSegundo.size(); ++i) {
        r1.push_back(a.porSegundo[i] / a.umNucleo[i]);
        rN.push_back(a.porSegundo[i] / a.todosNucleos[i]);
    }
    const double razao1 = mediana(r1), razaoN = mediana(rN);
    st.counters["clientes"] = clientes;
    st.counters["tx_aceitas_por_s"] = mediana(a.porSegundo);
    st.counters["verif_1_nucleo_por_s"] = mediana(a.umNucleo);
    st.counters["verif_todos_nucleos_por_s"] = mediana(a.todosNucleos);
    st.counters["razao_1_nucleo"] = razao1;
    st.counters["razao_todos_nucleos"] = razaoN;
    st.counters["nucleos_ocupados"] = mediana(a.ocupacao);
    st.SetLabel(fmt::format("clientes no mesmo processo e nos mesmos {} nucleos do no; meta 50%: {} contra 1 nucleo, "
                            "{} contra {} nucleos",
                            a.nucleos, razao1 >= kMeta ? "atingida" : "NAO atingida",
                            razaoN >= kMeta ? "atingida" : "NAO atingida", a.nucleos));
}

// A minimal HTTP/1.1 keep-alive client: the whole request in one write, the answer read up to
// its Content-Length. It does what any client must and nothing else, so the shared cores go to
// the node; its CPU is still measured and reported.
class ConexaoCrua {
public:
    ConexaoCrua(int porta) : porta_(porta) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(porta));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int sim = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~ConexaoCrua() {
        if (fd_ >= 0) ::close(fd_);
    }
    ConexaoCrua(const ConexaoCrua&) = delete;
    ConexaoCrua& operator=(const ConexaoCrua&) = delete;
    bool ok() const { return fd_ >= 0; }

    std::string Pedido(const std::string& corpo) const {
        return fmt::format("POST /transacao HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nContent-Type: application/json\r\n"
                           "Content-Length: {}\r\n\r\n{}",
                           porta_, corpo.size(), corpo);
    }

    // Sends one prepared request and reads its answer; the status, or -1 on a transport error.
    int Trocar(const std::string& pedido) {
        for (std::size_t enviado = 0; enviado < pedido.size();) {
            ssize_t n = ::send(fd_, pedido.data() + enviado, pedido.size() - enviado, MSG_NOSIGNAL);
            if (n <= 0) return -1;
            enviado += static_cast<std::size_t>(n);
        }
        buf_.clear();
        std::size_t fimCabecalho = std::string::npos, total = 0;
        for (;;) {
            if (fimCabecalho == std::string::npos) {
                fimCabecalho = buf_.find("\r\n\r\n");
                if (fimCabecalho != std::string::npos) {
                    auto cl = buf_.find("Content-Length: ");
                    if (cl == std::string::npos || cl > fimCabecalho) return -1;
                    total = fimCabecalho + 4 + std::strtoul(buf_.c_str() + cl + 16, nullptr, 10);
                }
            }
            if (fimCabecalho != std::string::npos && buf_.size() >= total) break;
            char bloco[4096];
            ssize_t n = ::recv(fd_, bloco, sizeof bloco, 0);
            if (n <= 0) return -1;
            buf_.append(bloco, static_cast<std::size_t>(n));
        }
        if (buf_.compare(0, 9, "HTTP/1.1 ") != 0) return -1;
        return std::atoi(buf_.c_str() + 9);
    }

private:
    int porta_;
    int fd_ = -1;
    std::string buf_;
};

// Lets the client threads start together: each Aguardar blocks until Dar, which first waits
// for all of them.
class Largada {
public:
    void Aguardar() {
        std::unique_lock<std::mutex> l(mu_);
        ++prontos_;
        cv_.notify_all();
        cv_.wait(l, [&] { return dada_; });
    }
    void Dar(int n) {
        std::unique_lock<std::mutex> l(mu_);
        cv_.wait(l, [&] { return prontos_ == n; });
        dada_ = true;
        cv_.notify_all();
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    int prontos_ = 0;
    bool dada_ = false;
};

// Arg 0: the transport. 0 = the project's node client (libcurl), which drains each answer and
// keeps its connections in a small pool of handles;
// 1 = cpp-httplib keep-alive connections opened before the clock starts; 2 = the minimal
// keep-alive client above, the cheapest honest client, so the cores go mostly to the node.
// Arg 1: client threads, each with its own sender so nonces stay in order. The node answers a
// submission only once it is stored, so each thread has one request in flight: enough threads
// keep both cores busy and let each commit carry several transactions.
void No_TransacoesAceitas(benchmark::State& st) {
    const int modo = static_cast<int>(st.range(0));  // 0 node client, 1 httplib keep-alive, 2 minimal keep-alive
    const int clientes = static_cast<int>(st.range(1));
    const Preparo& p = preparo();
    const Pasta temporaria("zorvan-bench-node");
    if (temporaria.caminho.empty()) return st.SkipWithError("mkdtemp");
    const char* pasta = temporaria.caminho.c_str();

    Amostras amostras;
    std::vector<double> latencias, usNo, usCliente;
    std::int64_t aceitasTotal = 0;
    bool recusou = false;
    for (auto _ : st) {
        st.PauseTiming();
        const Limite lim = medirLimite();  // before the node exists (measured once)
        // A fresh node with its state on disk (WAL), funded senders, no log.
        node::Genesis g;
        for (int r = 0; r < clientes; ++r)
            g.Contas.push_back({p.remetentes[static_cast<std::size_t>(r)].endereco, 1000000000});
        g.Validadores = {{p.destino, 1}};
        const std::string arquivoGenesis = std::string(pasta) + "/genesis.json";
        {
            std::FILE* f = std::fopen(arquivoGenesis.c_str(), "w");
            std::fputs(codec::Compacto(g).c_str(), f);
            std::fclose(f);
        }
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
        auto falhar = [&](const char* motivo) {
            no.valor->Parar();
            servidor.join();
            st.SkipWithError(motivo);
        };

        // Keep-alive connections are opened one after another before the clock starts (the
        // listening queue is short; a burst of connects would measure SYN retries).
        std::vector<std::unique_ptr<httplib::Client>> conexoes;
        std::vector<std::unique_ptr<ConexaoCrua>> cruas;
        std::vector<std::vector<std::string>> pedidos;
        for (int c = 0; c < clientes && modo != 0; ++c) {
            if (modo == 1) {
                auto cli = std::make_unique<httplib::Client>("127.0.0.1", porta.valor);
                cli->set_keep_alive(true);
                cli->set_tcp_nodelay(true);
                if (!cli->Get("/info")) return falhar("conexao");
                conexoes.push_back(std::move(cli));
            } else {
                auto cru = std::make_unique<ConexaoCrua>(porta.valor);
                if (!cru->ok()) return falhar("conexao");
                pedidos.emplace_back();
                for (const auto& corpo : p.remetentes[static_cast<std::size_t>(c)].corpos)
                    pedidos.back().push_back(cru->Pedido(corpo));
                cruas.push_back(std::move(cru));
            }
        }

        std::atomic<int> aceitas{0};
        std::atomic<bool> fim{false};
        std::mutex cpuMu;
        double cpuClientes = 0;
        Largada largada;
        std::vector<std::thread> ts;
        for (int c = 0; c < clientes; ++c)
            ts.emplace_back([&, c] {
                const Remetente& r = p.remetentes[static_cast<std::size_t>(c)];
                largada.Aguardar();
                const double cpu0 = segundosCpuDaThread();
                for (int n = 0; n < kPorRemetente; ++n) {
                    const auto i = static_cast<std::size_t>(c), k = static_cast<std::size_t>(n);
                    if (modo == 1) {
                        auto res = conexoes[i]->Post("/transacao", r.corpos[k], "application/json");
                        if (res && res->status == 200) aceitas++;
                    } else if (modo == 2) {
                        if (cruas[i]->Trocar(pedidos[i][k]) == 200) aceitas++;
                    } else if (!network::EnviarTransacaoObjeto(r.txs[static_cast<std::size_t>(n)])) {
                        aceitas++;
                    }
                }
                std::lock_guard<std::mutex> l(cpuMu);
                cpuClientes += segundosCpuDaThread() - cpu0;
            });
        std::vector<double> lat;
        std::thread sonda([&] {
            largada.Aguardar();
            const double cpu0 = segundosCpuDaThread();
            while (!fim) {
                auto t0 = Clock::now();
                auto conta = network::ObterConta(p.remetentes[0].endereco);
                lat.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                benchmark::DoNotOptimize(conta);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            std::lock_guard<std::mutex> l(cpuMu);
            cpuClientes += segundosCpuDaThread() - cpu0;
        });
        st.ResumeTiming();

        largada.Dar(clientes + 1);
        const double cpu0 = segundosCpu();
        const auto t0 = Clock::now();
        for (auto& t : ts) t.join();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = segundosCpu() - cpu0;
        fim = true;
        sonda.join();
        const double cpuNo = cpu - cpuClientes;  // the probe's work after the last submission counts as client

        st.PauseTiming();
        conexoes.clear();
        cruas.clear();
        no.valor->Parar();
        servidor.join();
        (void)no.valor->Encerrar();
        st.ResumeTiming();

        aceitasTotal += aceitas.load();
        amostras.Somar(lim, aceitas.load() / s, cpu / s);
        usNo.push_back(1e6 * cpuNo / std::max(1, aceitas.load()));
        usCliente.push_back(1e6 * cpuClientes / std::max(1, aceitas.load()));
        latencias.insert(latencias.end(), lat.begin(), lat.end());
        if (aceitas.load() != clientes * kPorRemetente) recusou = true;
    }
    if (recusou) return st.SkipWithError("transacoes recusadas");
    relatar(st, clientes, amostras);
    // CPU per accepted transaction on each side (client threads measured on their own clocks).
    st.counters["cpu_no_us_por_tx"] = mediana(usNo);
    st.counters["cpu_cliente_us_por_tx"] = mediana(usCliente);
    // Transfers per second of the node's own CPU against verifications per second of CPU: what
    // the node would reach on a core of its own, whatever the clients and the machine took.
    st.counters["tx_por_s_de_cpu_do_no"] = 1e6 / mediana(usNo);
    st.counters["razao_cpu_do_no_1_nucleo"] = 1e6 / mediana(usNo) / mediana(amostras.umNucleo);
    std::sort(latencias.begin(), latencias.end());
    if (!latencias.empty()) {
        st.counters["conta_p50_ms"] = latencias[latencias.size() / 2];
        st.counters["conta_p99_ms"] = latencias[std::min(latencias.size() - 1, latencias.size() * 99 / 100)];
    }
    st.counters["aceitas"] = static_cast<double>(aceitasTotal);
}

// The same transactions straight into the ledger, no HTTP: what the node costs without the
// transport. Args: submitting threads; storage (1 = on disk with WAL, as the node runs with
// --dados; 0 = in memory, which shows what the disk writes cost).
void Cadeia_SubmeterDireto(benchmark::State& st) {
    const int clientes = static_cast<int>(st.range(0));
    const bool emDisco = st.range(1) == 1;
    const Preparo& p = preparo();
    const Pasta temporaria("zorvan-bench-cadeia");
    if (temporaria.caminho.empty()) return st.SkipWithError("mkdtemp");
    const char* pasta = temporaria.caminho.c_str();
    Amostras amostras;
    bool recusou = false;
    for (auto _ : st) {
        st.PauseTiming();
        const Limite lim = medirLimite();
        node::Genesis g;
        for (int r = 0; r < clientes; ++r)
            g.Contas.push_back({p.remetentes[static_cast<std::size_t>(r)].endereco, 1000000000});
        g.Validadores = {{p.destino, 1}};
        std::filesystem::remove_all(std::string(pasta) + "/node.db");
        auto db = node::Armazenamento::Abrir(emDisco ? std::string(pasta) + "/node.db" : std::string());
        if (db.erro) return st.SkipWithError(db.erro.Mensagem().c_str());
        auto cadeia = node::Cadeia::Abrir(
            std::move(db.valor),
            [&] {
                return Resultado<node::Genesis>{g, {}};
            },
            std::nullopt, std::nullopt, 0, node::ConfigCadeia{}, nullptr);
        if (cadeia.erro) return st.SkipWithError(cadeia.erro.Mensagem().c_str());
        std::atomic<int> aceitas{0};
        Largada largada;
        std::vector<std::thread> ts;
        for (int c = 0; c < clientes; ++c)
            ts.emplace_back([&, c] {
                largada.Aguardar();
                for (const auto& tx : p.remetentes[static_cast<std::size_t>(c)].txs)
                    if (cadeia.valor->Submeter(tx).aceita()) aceitas++;
            });
        st.ResumeTiming();
        largada.Dar(clientes);
        const double cpu0 = segundosCpu();
        const auto t0 = Clock::now();
        for (auto& t : ts) t.join();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        amostras.Somar(lim, aceitas.load() / s, (segundosCpu() - cpu0) / s);
        if (aceitas.load() != clientes * kPorRemetente) recusou = true;
    }
    if (recusou) return st.SkipWithError("transacoes recusadas");
    relatar(st, clientes, amostras);
}

// 16 submitting threads: each has one request in flight and waits for a commit, so fewer leave
// the cores idle between commits, and more only add switching (48 measured slower than 16).
BENCHMARK(Cadeia_SubmeterDireto)->Args({16, 1})->Args({16, 0})->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(No_TransacoesAceitas)
    ->Args({0, 16})
    ->Args({1, 16})
    ->Args({2, 16})
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
