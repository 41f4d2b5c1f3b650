#include "tools/node/no.h"

#include <httplib.h>
#include <sys/socket.h>

#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>

#include "cliente/desktop/wallet/transferencia.h"
#include "core/base/hexa.h"
#include "core/base/texto.h"

namespace zorvan::node {
namespace fs = std::filesystem;
namespace {

constexpr int kValidadoresGerados = 3;

const char* kTipoJson = "application/json";
const char* kTipoTexto = "text/plain; charset=utf-8";

void responderJson(httplib::Response& res, const std::string& corpo) {
    res.status = 200;
    res.set_content(corpo, kTipoJson);
}

void responderErro(httplib::Response& res, int status, const std::string& motivo) {
    res.status = status;
    res.set_content(motivo, kTipoTexto);
}

// "application/json", parameters such as "; charset=utf-8" allowed, any letter case.
bool ehJson(std::string_view tipo) { return IguaisSemCaixa(Aparar(tipo.substr(0, tipo.find(';'))), kTipoJson); }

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
    Parar();
    if (!encerrado_) (void)Encerrar();
    if (cadeia_) cadeia_->AoFalhar({});
    std::thread parada;
    {
        std::lock_guard<std::mutex> l(produtorMu_);
        parada = std::move(parada_);
    }
    if (parada.joinable()) parada.join();
}

// Called once, by the ledger's writer: every answer from now on would describe a state the disk
// does not hold, so the node refuses them all and stops.
void No::pararPorFalha(const Erro& e) {
    if (opcoes_.log) opcoes_.log("zorvan-node: falha ao gravar o estado; o no vai parar: " + e.Mensagem());
    std::lock_guard<std::mutex> l(produtorMu_);
    if (!parada_.joinable()) parada_ = std::thread([this] { Parar(); });
}

Resultado<std::unique_ptr<No>> No::Criar(const OpcoesNo& opcoes) {
    std::unique_ptr<No> no(new No(opcoes));
    if (opcoes.blocoMs < 1) return {nullptr, Erro("--bloco-ms deve ser positivo")};
    std::optional<Genesis> arquivoGenesis;
    if (opcoes.genesis) {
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
        auto f = CarregarOuCriarChave(opcoes.dados ? std::optional(*opcoes.dados / "faucet.mnemonic") : std::nullopt);
        if (f.erro) return {nullptr, f.erro};
        no->faucet_ = std::make_unique<ChaveNo>(std::move(f.valor));
    }

    // Validators of fresh keys when there is no genesis file; their keys sign their blocks.
    std::map<std::string, wallet::ChavePrivada> chaves;
    FonteGenesis fonte = [&]() -> Resultado<Genesis> {
        if (arquivoGenesis) return {*arquivoGenesis, {}};
        Genesis g;
        for (int i = 1; i <= kValidadoresGerados; ++i) {
            auto c = CarregarOuCriarChave(opcoes.dados ? std::optional(arquivoValidador(*opcoes.dados, i))
                                                        : std::nullopt);
            if (c.erro) return {{}, c.erro};
            chaves[c.valor.endereco] = c.valor.chave;
            // Unequal stakes, so the schedule visibly follows the weight.
            g.Validadores.push_back({c.valor.endereco, static_cast<std::uint64_t>(i) * 100000 * kSubunidadesKuvra});
        }
        return {std::move(g), {}};
    };
    ConfigCadeia config;
    config.taxaMinima = opcoes.taxaMinima;
    config.recompensa = opcoes.recompensa;
    auto cadeia = Cadeia::Abrir(std::move(db.valor), fonte, arquivoGenesis,
                                no->faucet_ ? std::optional(no->faucet_->endereco) : std::nullopt,
                                kSaldoFaucetPadrao, config, opcoes.log);
    if (cadeia.erro) return {nullptr, cadeia.erro};
    no->cadeia_ = std::move(cadeia.valor);
    no->cadeia_->AoFalhar([p = no.get()](const Erro& e) { p->pararPorFalha(e); });
    // A restart does not call the genesis source: the generated validators' keys come from
    // their files.
    if (opcoes.dados && chaves.empty()) {
        for (int i = 1; i <= kValidadoresGerados; ++i) {
            auto c = CarregarChave(arquivoValidador(*opcoes.dados, i));
            if (c.erro) return {nullptr, c.erro};
            if (c.valor) chaves[c.valor->endereco] = c.valor->chave;
        }
    }
    no->cadeia_->DefinirChavesValidadores(std::move(chaves));

    RelogioPoH::Marca m = no->cadeia_->PoHSalvo();
    Digest32 inicio{};
    if (auto bytes = hexa::Decodificar(m.hash); bytes && bytes->size() == inicio.size())
        std::copy(bytes->begin(), bytes->end(), inicio.begin());
    no->poh_ = std::make_unique<RelogioPoH>(inicio, m.tick);
    no->cadeia_->LigarPoH(no->poh_.get());

    no->http_ = std::make_unique<httplib::Server>();
    no->rotas();
    return {std::move(no), {}};
}

void No::rotas() {
    auto& s = *http_;
    const std::size_t threads = opcoes_.threads;
    s.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    s.set_payload_max_length(kCorpoMaximo);
    s.set_keep_alive_max_count(100000);
    // Headers and body go out in separate writes: without this each answer waits for a
    // delayed ACK.
    s.set_tcp_nodelay(true);
    // An idle keep-alive connection holds a worker; stopping waits for the workers.
    s.set_keep_alive_timeout(1);
    // The listening socket is remembered so Ligar can lengthen its queue (see there).
    s.set_socket_options([this](int fd) {
        httplib::default_socket_options(fd);
        socketEscuta_ = fd;
    });

    s.set_pre_routing_handler([this](const httplib::Request&, httplib::Response& res) {
        Erro e = cadeia_->Falha();
        if (!e) return httplib::Server::HandlerResponse::Unhandled;
        responderErro(res, 500, "erro interno: " + e.Mensagem());
        return httplib::Server::HandlerResponse::Handled;
    });

    s.Get("/info", [this](const httplib::Request&, httplib::Response& res) {
        responderJson(res, codec::Compacto(cadeia_->Info()));
    });
    s.Get("/taxa", [this](const httplib::Request&, httplib::Response& res) {
        responderJson(res, codec::Compacto(network::RespostaTaxa{cadeia_->TaxaMinima()}));
    });
    s.Get("/estatisticas", [this](const httplib::Request&, httplib::Response& res) {
        responderJson(res, codec::Compacto(cadeia_->Estatisticas()));
    });
    s.Get("/pos/lider", [this](const httplib::Request&, httplib::Response& res) {
        responderJson(res, codec::Compacto(cadeia_->Lider()));
    });
    s.Get("/pos/validadores", [this](const httplib::Request&, httplib::Response& res) {
        responderJson(res, codec::Compacto(network::RespostaValidadores{cadeia_->Validadores()}));
    });
    s.Get("/conta/([^/]+)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string endereco = req.matches[1];
        if (!wallet::EnderecoValido(endereco)) return responderErro(res, 400, "endereco invalido");
        responderJson(res, codec::Compacto(cadeia_->Conta(endereco)));
    });
    s.Get("/historico/([^/]+)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string endereco = req.matches[1];
        if (!wallet::EnderecoValido(endereco)) return responderErro(res, 400, "endereco invalido");
        auto h = cadeia_->Historico(endereco);
        if (h.erro) return responderErro(res, 500, "erro interno: " + h.erro.Mensagem());
        responderJson(res, codec::Compacto(h.valor));
    });
    s.Get(R"(/bloco/(\d{1,19}))", [this](const httplib::Request& req, httplib::Response& res) {
        std::uint64_t altura = std::stoull(req.matches[1]);
        auto b = cadeia_->ObterBloco(altura);
        if (b.erro) return responderErro(res, 500, "erro interno: " + b.erro.Mensagem());
        if (!b.valor) return responderErro(res, 404, "bloco nao encontrado");
        responderJson(res, codec::Compacto(*b.valor));
    });
    s.Get("/faucet", [this](const httplib::Request&, httplib::Response& res) {
        if (!faucet_) return responderErro(res, 404, "faucet desativado");
        responderJson(res, codec::Compacto(cadeia_->Conta(faucet_->endereco)));
    });

    s.Post("/transacao", [this](const httplib::Request& req, httplib::Response& res) {
        if (!ehJson(req.get_header_value("Content-Type")))
            return responderErro(res, 415, "tipo de conteudo deve ser application/json");
        auto tx = codec::Decodificar<bloco::Transacao>(req.body, codec::Raiz::ExigeValor);
        if (tx.erro) {
            if (opcoes_.log) opcoes_.log("transacao rejeitada: " + tx.erro.Mensagem());
            return responderErro(res, 400, tx.erro.Mensagem());
        }
        Veredito v = cadeia_->Submeter(tx.valor);
        if (!v.aceita()) return responderErro(res, v.status, v.motivo);
        responderJson(res, codec::Compacto(ReciboTransacao{v.hash, tx.valor.De, tx.valor.Para, tx.valor.Valor,
                                                          tx.valor.Nonce}));
    });
    s.Post("/faucet", [this](const httplib::Request& req, httplib::Response& res) {
        if (!faucet_) return responderErro(res, 404, "faucet desativado");
        if (!ehJson(req.get_header_value("Content-Type")))
            return responderErro(res, 415, "tipo de conteudo deve ser application/json");
        auto pedido = codec::Decodificar<PedidoFaucet>(req.body, codec::Raiz::ExigeValor);
        if (pedido.erro) return responderErro(res, 400, pedido.erro.Mensagem());
        ResultadoFaucet r = Faucet(pedido.valor);
        if (!r.veredito.aceita()) return responderErro(res, r.veredito.status, r.veredito.motivo);
        responderJson(res, codec::Compacto(r.resposta));
    });

    // Everything else: a known path with another method, or an unknown path.
    static const std::regex conhecidas(
        R"(/info|/taxa|/estatisticas|/pos/lider|/pos/validadores|/conta/[^/]+|/historico/[^/]+|/bloco/\d{1,19}|/transacao|/faucet)");
    auto resto = [](const httplib::Request& req, httplib::Response& res) {
        if (std::regex_match(req.path, conhecidas)) {
            res.set_header("Allow", req.path == "/transacao" ? "POST" : req.path == "/faucet" ? "GET, POST" : "GET");
            return responderErro(res, 405, "metodo nao permitido: " + req.method);
        }
        responderErro(res, 404, "caminho desconhecido: " + req.path);
    };
    s.Get(".*", resto);
    s.Post(".*", resto);
    s.Put(".*", resto);
    s.Patch(".*", resto);
    s.Delete(".*", resto);
    s.Options(".*", resto);

    s.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        switch (res.status) {
            case 404: return responderErro(res, 404, "caminho desconhecido: " + req.path);
            case 413: return responderErro(res, 413, "corpo excede 64 KiB");
            case 400: return responderErro(res, 400, "requisicao invalida");
            default: return responderErro(res, res.status, "erro HTTP " + std::to_string(res.status));
        }
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        responderErro(res, 500, "erro interno");
    });
}

ResultadoFaucet No::Faucet(const PedidoFaucet& pedido) {
    ResultadoFaucet r;
    if (!faucet_) {
        r.veredito = {404, "faucet desativado", {}};
        return r;
    }
    if (!wallet::EnderecoValido(pedido.Endereco)) {
        r.veredito = {400, "endereco invalido", {}};
        return r;
    }
    if (pedido.Valor == 0) {
        r.veredito = {400, "valor invalido: deve ser maior que zero", {}};
        return r;
    }
    std::lock_guard<std::mutex> l(faucetMu_);
    const bloco::Transacao tx =
        wallet::AssinarTransferencia(faucet_->chave, faucet_->endereco, ChaveDeEndereco(pedido.Endereco), pedido.Valor,
                                     cadeia_->TaxaMinima(), cadeia_->Conta(faucet_->endereco).Nonce);
    r.veredito = cadeia_->Submeter(tx);
    if (r.veredito.motivo == "saldo insuficiente") r.veredito.motivo = "faucet sem saldo suficiente";
    if (r.veredito.aceita()) r.resposta = {r.veredito.hash, tx.De, tx.Para, tx.Valor, tx.Nonce};
    return r;
}

Resultado<int> No::Ligar() {
    bool ok;
    int porta = opcoes_.porta;
    if (porta == 0) {
        porta = http_->bind_to_any_port(opcoes_.host);
        ok = porta > 0;
    } else {
        ok = http_->bind_to_port(opcoes_.host, porta);
    }
    if (!ok)
        return {0, Erro("nao foi possivel escutar em " + opcoes_.host + ":" + std::to_string(opcoes_.porta))};
    // The server listens with a queue of 5 pending connections. Clients that open a connection
    // per request (the node client drops it after an accepted submission) overflow that at
    // once under load, and each dropped connect waits a full second for its SYN to be resent.
    // Listening again on the bound socket only lengthens the queue.
    if (socketEscuta_ >= 0) (void)::listen(socketEscuta_, SOMAXCONN);
    return {porta, {}};
}

void No::produzir() {
    auto proximo = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> l(produtorMu_);
    for (;;) {
        proximo += std::chrono::milliseconds(opcoes_.blocoMs);
        auto agora = std::chrono::steady_clock::now();
        if (proximo < agora) proximo = agora;  // a slow block does not make the next ones rush
        if (produtorCv_.wait_until(l, proximo, [this] { return parando_; })) return;
        l.unlock();
        auto b = cadeia_->SelarBloco(static_cast<std::int64_t>(std::time(nullptr)));
        if (b.erro && opcoes_.log) opcoes_.log("erro ao selar bloco: " + b.erro.Mensagem());
        l.lock();
    }
}

void No::Servir() {
    {
        std::lock_guard<std::mutex> l(produtorMu_);
        if (parando_) return;
        servindo_ = true;
        poh_->Iniciar();
        if (!produtor_.joinable()) produtor_ = std::thread([this] { produzir(); });
    }
    http_->listen_after_bind();
    std::lock_guard<std::mutex> l(produtorMu_);
    servindo_ = false;
}

void No::Parar() {
    {
        std::lock_guard<std::mutex> l(produtorMu_);
        parando_ = true;
    }
    produtorCv_.notify_all();
    // The server may be between "serving" and actually listening: stop until it has returned.
    for (;;) {
        {
            std::lock_guard<std::mutex> l(produtorMu_);
            if (!servindo_) break;
        }
        if (http_) http_->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Erro No::Encerrar() {
    if (encerrado_.exchange(true)) return {};
    {
        std::lock_guard<std::mutex> l(produtorMu_);
        parando_ = true;
    }
    produtorCv_.notify_all();
    if (produtor_.joinable()) produtor_.join();
    if (poh_) poh_->Parar();
    if (!cadeia_) return {};
    if (Erro e = cadeia_->Falha()) return e;
    // Accepted transactions are already stored; sealing them keeps "confirmed in the next block".
    if (cadeia_->Pendentes() > 0) {
        auto b = cadeia_->SelarBloco(static_cast<std::int64_t>(std::time(nullptr)));
        if (b.erro) return b.erro;
    }
    return cadeia_->SalvarPoH();
}

}  // namespace zorvan::node
