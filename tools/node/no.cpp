/*
 * Builds the node from its options and carries each request from the HTTP server to the ledger and
 * back. Criar opens storage, keys, ledger, clock and server in that order; Ligar then binds the
 * port and Servir runs the clock, the block producer and the server until Parar. Requests enter
 * through tratar, which answers light queries on the server's loop and sends the rest to workers,
 * where submissions finish in a callback from the ledger. Encerrar winds the threads down in a
 * fixed order before it seals what is pending and saves the clock.
 */
#include "tools/node/no.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <future>
#include <sstream>

#include "cliente/desktop/wallet/transferencia.h"
#include "core/base/hexa.h"
#include "core/base/texto.h"

namespace zorvan::node {
namespace fs = std::filesystem;
namespace {

// Used both to create the generated validators and to reload their keys after a restart; the two
// loops must cover the same numbers, 1 to 3.
constexpr int kValidadoresGerados = 3;

const char* kTipoJson = "application/json";
const char* kTipoTexto = "text/plain; charset=utf-8";

RespostaHttp json(std::string corpo) { return {200, kTipoJson, std::move(corpo), {}}; }

RespostaHttp erro(int status, std::string motivo) { return {status, kTipoTexto, std::move(motivo), {}}; }

// The text after `prefixo` when `caminho` is the prefix and one non-empty segment.
std::optional<std::string_view> segmento(std::string_view caminho, std::string_view prefixo) {
    // For the prefix "/conta/", "/conta/abc" gives "abc", while "/conta/" and "/conta/a/b" give
    // nothing. The result is a view into `caminho`, so a caller that needs it later has to copy
    // it.
    if (caminho.size() <= prefixo.size() || caminho.substr(0, prefixo.size()) != prefixo) return std::nullopt;
    std::string_view resto = caminho.substr(prefixo.size());
    if (resto.find('/') != std::string_view::npos) return std::nullopt;
    return resto;
}

// Nineteen digits are the limit because the largest such number, 9999999999999999999, still fits
// 64 bits (up to 18446744073709551615), whereas twenty digits may not. tratar relies on this to
// call std::stoull without handling an overflow.
bool alturaValida(std::string_view s) {
    return !s.empty() && s.size() <= 19 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The methods a known path answers to; empty for an unknown path.
std::string metodosDe(std::string_view c) {
    // tratar depends on this table: an empty result becomes a 404, and the text itself is sent as
    // the allowed methods of a 405. A new GET path needs its own branch there as well, or it would
    // fall through to the code that reads a block height.
    if (c == "/transacao") return "POST";
    if (c == "/faucet") return "GET, POST";
    if (c == "/info" || c == "/taxa" || c == "/estatisticas" || c == "/pos/lider" || c == "/pos/validadores" ||
        segmento(c, "/conta/") || segmento(c, "/historico/"))
        return "GET";
    if (auto a = segmento(c, "/bloco/"); a && alturaValida(*a)) return "GET";
    return {};
}

// "application/json", parameters such as "; charset=utf-8" allowed, any letter case.
bool ehJson(std::string_view tipo) { return IguaisSemCaixa(Aparar(tipo.substr(0, tipo.find(';'))), kTipoJson); }

// The name ties a key to its validator number across restarts; with another pattern the keys
// already on disk would not be found.
fs::path arquivoValidador(const fs::path& dados, int i) {
    return dados / ("validador-" + std::to_string(i) + ".mnemonic");
}

Resultado<Genesis> lerGenesis(const fs::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) return {{}, Erro("nao foi possivel ler a genesis: " + arquivo.string())};
    std::ostringstream s;
    s << in.rdbuf();
    auto g = codec::Decodificar<Genesis>(s.str(), codec::Raiz::ExigeValor);
    if (g.erro) return {{}, Erro::Envolvendo("genesis invalida: ", g.erro)};
    return g;
}

}  // namespace

No::No(const OpcoesNo& opcoes) : opcoes_(opcoes) {}

No::~No() {
    // Also runs when Criar gives up halfway, so Parar and Encerrar both cope with members still
    // null. The failure callback is removed last because it holds a raw pointer to this node and
    // uses the mutex and condition variable, which are destroyed before the ledger.
    Parar();
    if (!encerrado_) (void)Encerrar();
    if (cadeia_) cadeia_->AoFalhar({});
}

// Called once, by the ledger's writer: every answer from now on would describe a state the disk
// does not hold, so the node refuses them all and stops.
void No::pararPorFalha(const Erro& e) {
    if (opcoes_.log) opcoes_.log("zorvan-node: falha ao gravar o estado; o no vai parar: " + e.Mensagem());
    // Only asks for the stop. Joining threads is left to Encerrar, since this runs on the ledger's
    // own writer thread.
    Parar();
}

Resultado<std::unique_ptr<No>> No::Criar(const OpcoesNo& opcoes) {
    std::unique_ptr<No> no(new No(opcoes));
    if (opcoes.blocoMs < 1) return {nullptr, Erro("--bloco-ms deve ser positivo")};
    std::optional<Genesis> arquivoGenesis;
    if (opcoes.genesis) {
        // Read before the data folder, the database and the keys are touched, so an unreadable or
        // invalid genesis leaves nothing new on disk.
        auto g = lerGenesis(*opcoes.genesis);
        if (g.erro) return {nullptr, g.erro};
        arquivoGenesis = std::move(g.valor);
    }
    std::string caminhoDb;
    if (opcoes.dados) {
        std::error_code ec;
        fs::create_directories(*opcoes.dados, ec);
        if (ec) return {nullptr, Erro("nao foi possivel criar " + opcoes.dados->string() + ": " + ec.message())};
        fs::permissions(*opcoes.dados, fs::perms::owner_all, fs::perm_options::replace, ec);
        caminhoDb = (*opcoes.dados / "node.db").string();
    }
    auto db = Armazenamento::Abrir(caminhoDb);
    if (db.erro) return {nullptr, db.erro};

    if (opcoes.faucet) {
        // The key has to exist before the ledger is opened, because its address is handed to
        // Cadeia::Abrir along with the faucet's initial balance.
        auto f = CarregarOuCriarChave(opcoes.dados ? std::optional(*opcoes.dados / "faucet.mnemonic") : std::nullopt);
        if (f.erro) return {nullptr, f.erro};
        no->faucet_ = std::make_unique<ChaveNo>(std::move(f.valor));
    }

    // Validators of fresh keys when there is no genesis file; their keys sign their blocks.
    std::map<std::string, wallet::ChavePrivada> chaves;
    // Besides returning the genesis, the generated case fills `chaves` as a side effect. It
    // captures local variables by reference, so it is valid only during this call to Criar.
    FonteGenesis fonte = [&]() -> Resultado<Genesis> {
        if (arquivoGenesis) return {*arquivoGenesis, {}};
        Genesis g;
        for (int i = 1; i <= kValidadoresGerados; ++i) {
            auto c =
                CarregarOuCriarChave(opcoes.dados ? std::optional(arquivoValidador(*opcoes.dados, i)) : std::nullopt);
            if (c.erro) return {{}, c.erro};
            // Only the key is moved out; the address stays intact for the stake entry below.
            // Stakes are 100000, 200000 and 300000 times kZorvitEmUmZVX, that is 1/6, 1/3 and 1/2
            // of the total. The cast makes the product 64 bits wide from its first factor.
            chaves[c.valor.endereco] = std::move(c.valor.chave);
            // Unequal stakes, so the schedule visibly follows the weight.
            g.Validadores.push_back({c.valor.endereco, static_cast<std::uint64_t>(i) * 100000 * bloco::kZorvitEmUmZVX});
        }
        return {std::move(g), {}};
    };
    ConfigCadeia config;
    config.taxaMinima = opcoes.taxaMinima;
    config.recompensa = opcoes.recompensa;
    auto cadeia = Cadeia::Abrir(std::move(db.valor), fonte, arquivoGenesis,
                                no->faucet_ ? std::optional(no->faucet_->endereco) : std::nullopt, kSaldoFaucetPadrao,
                                config, opcoes.log);
    if (cadeia.erro) return {nullptr, cadeia.erro};
    no->cadeia_ = std::move(cadeia.valor);
    no->cadeia_->AoFalhar([p = no.get()](const Erro& e) { p->pararPorFalha(e); });
    // A restart does not call the genesis source: the generated validators' keys come from
    // their files.
    if (opcoes.dados && chaves.empty()) {
        // The map is also empty when a genesis file was given. A key file that does not exist is
        // then skipped without error, while one that cannot be read stops the start.
        for (int i = 1; i <= kValidadoresGerados; ++i) {
            auto c = CarregarChave(arquivoValidador(*opcoes.dados, i));
            if (c.erro) return {nullptr, c.erro};
            if (c.valor) chaves[c.valor->endereco] = std::move(c.valor->chave);
        }
    }
    no->cadeia_->DefinirChavesValidadores(std::move(chaves));

    RelogioPoH::Marca m = no->cadeia_->PoHSalvo();
    Digest32 inicio{};
    // The clock resumes from the saved mark. The hash is taken only if it decodes to exactly the
    // digest's size, which keeps the copy within `inicio`; the tick is carried over in either
    // case.
    if (auto bytes = hexa::Decodificar(m.hash); bytes && bytes->size() == inicio.size())
        std::copy(bytes->begin(), bytes->end(), inicio.begin());
    no->poh_ = std::make_unique<RelogioPoH>(inicio, m.tick);
    no->cadeia_->LigarPoH(no->poh_.get());

    std::size_t trabalhadores = opcoes.threads;
    // hardware_concurrency may return 0 when the count is unknown; the floor of two covers that
    // case and single-core machines.
    if (trabalhadores == 0) trabalhadores = std::max(2u, std::thread::hardware_concurrency());
    // Created last, so the handler, which uses the ledger and the faucet through a raw pointer,
    // cannot run on a half-built node.
    no->http_ = std::make_unique<ServidorHttp>(
        [p = no.get()](PedidoHttp&& pedido, Responder r) { p->tratar(std::move(pedido), std::move(r)); }, trabalhadores,
        opcoes.limites);
    return {std::move(no), {}};
}

// Runs on the server's loop: answers from memory at once, and hands whatever verifies a
// signature or reads the disk to a worker thread.
void No::tratar(PedidoHttp&& p, Responder responder) {
    if (Erro e = cadeia_->Falha()) return responder(erro(500, "erro interno: " + e.Mensagem()));
    // A view into the request, good only while this function runs. The work handed to other
    // threads therefore carries its own copy of the address, the height or the body.
    const std::string_view c = p.caminho;
    const std::string permitidos = metodosDe(c);
    const bool consulta = p.metodo == "GET" || p.metodo == "HEAD";
    if (permitidos.empty()) return responder(erro(404, "caminho desconhecido: " + p.caminho));
    // Among known paths only /transacao answers "POST" alone, so a GET there skips this block and
    // ends in the 405. HEAD is treated as GET throughout.
    if (consulta && permitidos != "POST") {
        if (c == "/info") return responder(json(codec::Compacto(cadeia_->Info())));
        if (c == "/taxa") return responder(json(codec::Compacto(network::RespostaTaxa{cadeia_->TaxaMinima()})));
        if (c == "/estatisticas") return responder(json(codec::Compacto(cadeia_->Estatisticas())));
        if (c == "/pos/lider") return responder(json(codec::Compacto(cadeia_->Lider())));
        if (c == "/pos/validadores")
            return responder(json(codec::Compacto(network::RespostaValidadores{cadeia_->Validadores()})));
        if (c == "/faucet") {
            if (!faucet_) return responder(erro(404, "faucet desativado"));
            return responder(json(codec::Compacto(cadeia_->Conta(faucet_->endereco))));
        }
        if (auto e = segmento(c, "/conta/")) {
            if (!wallet::EnderecoValido(*e)) return responder(erro(400, "endereco invalido"));
            return responder(json(codec::Compacto(cadeia_->Conta(*e))));
        }
        if (auto e = segmento(c, "/historico/")) {
            if (!wallet::EnderecoValido(*e)) return responder(erro(400, "endereco invalido"));
            return http_->EmTrabalhador([this, endereco = std::string(*e), responder = std::move(responder)] {
                auto h = cadeia_->Historico(endereco);
                if (h.erro) return responder(erro(500, "erro interno: " + h.erro.Mensagem()));
                responder(json(codec::Compacto(h.valor)));
            });
        }
        // The optional can be dereferenced unchecked: metodosDe has already accepted the path and
        // every other GET path returned above, so only "/bloco/" with a valid height is left.
        const std::uint64_t altura = std::stoull(std::string(*segmento(c, "/bloco/")));
        return http_->EmTrabalhador([this, altura, responder = std::move(responder)] {
            auto b = cadeia_->ObterBloco(altura);
            if (b.erro) return responder(erro(500, "erro interno: " + b.erro.Mensagem()));
            if (!b.valor) return responder(erro(404, "bloco nao encontrado"));
            responder(json(codec::Compacto(*b.valor)));
        });
    }
    if (p.metodo == "POST" && c == "/transacao") {
        if (!ehJson(p.tipo)) return responder(erro(415, "tipo de conteudo deve ser application/json"));
        return http_->EmTrabalhador([this, corpo = std::move(p.corpo), responder = std::move(responder)]() mutable {
            submeter(corpo, std::move(responder));
        });
    }
    if (p.metodo == "POST" && c == "/faucet") {
        if (!faucet_) return responder(erro(404, "faucet desativado"));
        if (!ehJson(p.tipo)) return responder(erro(415, "tipo de conteudo deve ser application/json"));
        return http_->EmTrabalhador([this, corpo = std::move(p.corpo), responder = std::move(responder)] {
            auto pedido = codec::Decodificar<PedidoFaucet>(corpo, codec::Raiz::ExigeValor);
            if (pedido.erro) return responder(erro(400, pedido.erro.Mensagem()));
            // The callback may run after this worker task has ended, so it holds its own copy of
            // the responder.
            FaucetAssincrono(pedido.valor, [responder](const ResultadoFaucet& r) {
                if (!r.veredito.aceita()) return responder(erro(r.veredito.status, r.veredito.motivo));
                responder(json(codec::Compacto(r.resposta)));
            });
        });
    }
    // Reached by a known path with the wrong method, such as POST on /info or DELETE on /faucet.
    RespostaHttp r = erro(405, "metodo nao permitido: " + p.metodo);
    r.permitidos = permitidos;
    responder(std::move(r));
}

// On a worker thread: decoding and verifying take the time; the answer leaves once stored.
void No::submeter(const std::string& corpo, Responder responder) {
    auto tx = codec::Decodificar<bloco::Transacao>(corpo, codec::Raiz::ExigeValor);
    if (tx.erro) {
        // A body that does not decode never reaches the ledger, so its rejection is logged here.
        if (opcoes_.log) opcoes_.log("transacao rejeitada: " + tx.erro.Mensagem());
        return responder(erro(400, tx.erro.Mensagem()));
    }
    // The receipt's fields are taken before the call: the transaction is still being read by it.
    ReciboTransacao recibo{{}, tx.valor.De, tx.valor.Para, tx.valor.Valor, tx.valor.Nonce};
    cadeia_->SubmeterAssincrono(
        tx.valor, [recibo = std::move(recibo), responder = std::move(responder)](const Veredito& v) mutable {
            if (!v.aceita()) return responder(erro(v.status, v.motivo));
            recibo.Hash = v.hash;
            responder(json(codec::Compacto(recibo)));
        });
}

ResultadoFaucet No::Faucet(const PedidoFaucet& pedido) {
    std::promise<ResultadoFaucet> p;
    auto f = p.get_future();
    // The callback refers to a promise on this stack, which works because get() does not return
    // before the value is set. Calling this from the thread that delivers the callback would wait
    // forever.
    FaucetAssincrono(pedido, [&p](ResultadoFaucet r) { p.set_value(std::move(r)); });
    return f.get();
}

void No::FaucetAssincrono(const PedidoFaucet& pedido, std::function<void(ResultadoFaucet)> pronto) {
    // Refusals call `pronto` at once, on the caller's thread and before the lock is taken.
    auto recusa = [&](int status, std::string motivo) {
        ResultadoFaucet r;
        r.veredito = {status, std::move(motivo), {}};
        pronto(std::move(r));
    };
    if (!faucet_) return recusa(404, "faucet desativado");
    if (!wallet::EnderecoValido(pedido.Endereco)) return recusa(400, "endereco invalido");
    if (pedido.Valor == 0) return recusa(400, "valor invalido: deve ser maior que zero");
    // One grant at a time takes the faucet's next nonce; the ledger applies it before
    // SubmeterAssincrono returns, so the lock need not wait for the disk.
    std::lock_guard<std::mutex> l(faucetMu_);
    // Nonce and signature must stay under the same lock as the submission: if the account's nonce
    // is 5, two grants prepared side by side would both be signed with 5. The fee is the current
    // minimum.
    const bloco::Transacao tx =
        wallet::AssinarTransferencia(faucet_->chave, faucet_->endereco, ChaveDeEndereco(pedido.Endereco), pedido.Valor,
                                     cadeia_->TaxaMinima(), cadeia_->Conta(faucet_->endereco).Nonce);
    // The transaction is captured by copy, since the verdict may arrive after this function has
    // returned.
    cadeia_->SubmeterAssincrono(tx, [tx, pronto = std::move(pronto)](Veredito v) {
        ResultadoFaucet r;
        r.veredito = std::move(v);
        // The ledger's reason speaks of the sender, which here is the faucet and not the person
        // asking. The match is on the exact text, so rewording it in the ledger would stop this
        // translation.
        if (r.veredito.motivo == "saldo insuficiente") r.veredito.motivo = "faucet sem saldo suficiente";
        if (r.veredito.aceita()) r.resposta = {r.veredito.hash, tx.De, tx.Para, tx.Valor, tx.Nonce};
        pronto(std::move(r));
    });
}

Resultado<int> No::Ligar() { return http_->Ligar(opcoes_.host, opcoes_.porta); }

void No::produzir() {
    auto proximo = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> l(produtorMu_);
    for (;;) {
        // Deadlines advance from the previous deadline, not from the end of the work, so sealing
        // time does not add up. With 400 ms, a seal finished at 500 is followed by one at 800; if
        // it ends at 950 the next starts at once, and the one after is due at 1350.
        proximo += std::chrono::milliseconds(opcoes_.blocoMs);
        auto agora = std::chrono::steady_clock::now();
        if (proximo < agora) proximo = agora;  // a slow block does not make the next ones rush
        if (produtorCv_.wait_until(l, proximo, [this] { return parando_; })) return;
        // Sealing runs without the lock so that Parar, which takes it, does not have to wait for a
        // block.
        l.unlock();
        auto b = cadeia_->SelarBloco(std::time(nullptr));
        if (b.erro && opcoes_.log) opcoes_.log("erro ao selar bloco: " + b.erro.Mensagem());
        l.lock();
    }
}

void No::Servir() {
    {
        std::lock_guard<std::mutex> l(produtorMu_);
        // Checked under the mutex Parar uses: if the stop came first, neither the clock nor the
        // producer is started.
        if (parando_) return;
        poh_->Iniciar();
        if (!produtor_.joinable()) produtor_ = std::thread([this] { produzir(); });
    }
    http_->Servir();
}

void No::Parar() {
    {
        // Setting the flag under the lock keeps the producer from missing the notification between
        // testing the flag and going to sleep.
        std::lock_guard<std::mutex> l(produtorMu_);
        parando_ = true;
    }
    produtorCv_.notify_all();
    if (http_) http_->Parar();
}

Erro No::Encerrar() {
    // Only the first call does the work; later ones return no error at once, whatever the first
    // one found.
    if (encerrado_.exchange(true)) return {};
    {
        std::lock_guard<std::mutex> l(produtorMu_);
        parando_ = true;
    }
    produtorCv_.notify_all();
    // Joined without holding produtorMu_, because the producer must take it again after sealing
    // and would otherwise never finish.
    if (produtor_.joinable()) produtor_.join();
    // No submission is under way once the workers are done; what they applied is queued.
    if (http_) http_->EncerrarTrabalhadores();
    if (poh_) poh_->Parar();
    if (!cadeia_) return {};
    // Looked up after the producer and the workers have ended, so a failure they caused is seen
    // before anything more is written.
    if (Erro e = cadeia_->Falha()) return e;
    // Accepted transactions are already stored; sealing them keeps "confirmed in the next block".
    if (cadeia_->Pendentes() > 0) {
        // The producer is already joined, so no other thread of the node seals a block at the same
        // time.
        auto b = cadeia_->SelarBloco(std::time(nullptr));
        if (b.erro) return b.erro;
    }
    // Comes last, with the clock's thread stopped, so its hashing no longer moves the mark while
    // it is saved.
    return cadeia_->SalvarPoH();
}

}  // namespace zorvan::node
