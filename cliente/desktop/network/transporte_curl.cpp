// libcurl's transport: the shared client (one share handle, a pool of easy handles) and one
// exchange over it. Built both as a module of its own, which the desktop program loads at its
// first request, and as objects that other programs link.
#include <curl/curl.h>

#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cliente/desktop/network/transporte.h"
#include "core/base/texto.h"

namespace zorvan::network {
namespace {

// A node is outside input: no answer may hold the wallet longer than this.
constexpr long kTempoLimiteMs = 5000;
constexpr long kMaxRedirecionamentos = 10;
constexpr std::size_t kMaxHandlesOciosos = 8;

// ---------------------------------------------------------------------------------------------
// The shared client: one share handle (DNS cache, TLS sessions) and a small pool of easy
// handles. An easy handle serves one request at a time; kept idle in the pool it keeps its open
// connections for the next request. Connections are not put in the share handle: this libcurl
// does not support one connection cache used by concurrent threads.

class ClienteHttp {
public:
    static ClienteHttp& Instancia() {
        // Never destroyed, for the same reason as the address; created on first use, once.
        static ClienteHttp* c = new ClienteHttp;
        return *c;
    }

    CURLSH* compartilhado() const { return share_; }

    CURL* tomar() {
        {
            std::lock_guard<std::mutex> g(travaPool_);
            if (!ociosos_.empty()) {
                CURL* h = ociosos_.back();
                ociosos_.pop_back();
                curl_easy_reset(h);  // options only: live connections and caches stay
                return h;
            }
        }
        return curl_easy_init();
    }

    void devolver(CURL* h) {
        if (h == nullptr) return;
        {
            std::lock_guard<std::mutex> g(travaPool_);
            if (ociosos_.size() < kMaxHandlesOciosos) {
                ociosos_.push_back(h);
                return;
            }
        }
        curl_easy_cleanup(h);
    }

private:
    ClienteHttp() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        share_ = curl_share_init();
        if (share_ != nullptr) {
            curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &ClienteHttp::travar);
            curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &ClienteHttp::destravar);
            curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
            curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
            curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        }
    }

    static void travar(CURL*, curl_lock_data dado, curl_lock_access, void* usuario) {
        static_cast<ClienteHttp*>(usuario)->travaDe(dado).lock();
    }
    static void destravar(CURL*, curl_lock_data dado, void* usuario) {
        static_cast<ClienteHttp*>(usuario)->travaDe(dado).unlock();
    }
    std::mutex& travaDe(curl_lock_data dado) {
        auto i = static_cast<std::size_t>(dado);
        return travas_[i < travas_.size() ? i : 0];
    }

    CURLSH* share_ = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> travas_;
    std::mutex travaPool_;
    std::vector<CURL*> ociosos_;
};

// Takes an easy handle from the pool and gives it back on every path.
class HandleEmprestado {
public:
    HandleEmprestado() : h_(ClienteHttp::Instancia().tomar()) {}
    ~HandleEmprestado() { ClienteHttp::Instancia().devolver(h_); }
    HandleEmprestado(const HandleEmprestado&) = delete;
    HandleEmprestado& operator=(const HandleEmprestado&) = delete;
    CURL* get() const { return h_; }

private:
    CURL* h_;
};

// ---------------------------------------------------------------------------------------------
// One exchange.

struct Transferencia {
    LerCorpo lerCorpo;
    std::size_t limiteCorpo = 0;
    const std::atomic<bool>* cancelado = nullptr;
    std::chrono::steady_clock::time_point inicio;
    std::chrono::steady_clock::time_point chegada;
    long statusAtual = 0;
    bool temLocation = false;
    bool blocoFechado = false;
    bool final = false;  // the headers of the response that answers the request are in
    bool paradaDeProposito = false;
    bool excedeuLimite = false;
    bool foiCancelada = false;
    std::size_t lidos = 0;             // body bytes received, kept or not
    std::size_t tamanhoAnunciado = 0;  // Content-Length of the current response, 0 when unknown
    bool anunciouDemais = false;       // its Content-Length is over the cap
    std::string corpo;

    bool querCorpo() const {
        switch (lerCorpo) {
            case LerCorpo::Nunca: return false;
            case LerCorpo::So200: return statusAtual == 200;
            case LerCorpo::Sempre: return true;
            case LerCorpo::DrenaSe200: return true;
        }
        return false;
    }
    bool guardaCorpo() const { return !(lerCorpo == LerCorpo::DrenaSe200 && statusAtual == 200); }
    bool cancelada() {
        if (cancelado != nullptr && cancelado->load(std::memory_order_relaxed)) foiCancelada = true;
        return foiCancelada;
    }

    void marcarFinal() {
        final = true;
        chegada = std::chrono::steady_clock::now();
    }
};

std::size_t aoCabecalho(char* dados, std::size_t tamanho, std::size_t n, void* usuario) {
    auto* t = static_cast<Transferencia*>(usuario);
    const std::size_t total = tamanho * n;
    // After the final headers only trailers can come: they must not pass for a new response.
    if (t->final) return total;
    std::string_view linha(dados, total);
    if (linha.rfind("HTTP/", 0) == 0) {
        // A new response begins (an interim one, a redirect or the final one).
        t->statusAtual = 0;
        t->temLocation = false;
        t->tamanhoAnunciado = 0;
        t->anunciouDemais = false;
        t->blocoFechado = false;
        auto espaco = linha.find(' ');
        if (espaco != std::string_view::npos) {
            for (std::size_t i = espaco + 1; i < linha.size() && linha[i] >= '0' && linha[i] <= '9'; ++i)
                t->statusAtual = t->statusAtual * 10 + (linha[i] - '0');
        }
        return total;
    }
    if (IguaisSemCaixa(linha.substr(0, 9), "location:")) {
        t->temLocation = !Aparar(linha.substr(9)).empty();
        return total;
    }
    if (IguaisSemCaixa(linha.substr(0, 15), "content-length:")) {
        std::size_t anunciado = 0;
        bool demais = false;
        for (char c : Aparar(linha.substr(15))) {
            if (c < '0' || c > '9') {
                anunciado = 0;
                demais = false;
                break;
            }
            if (anunciado > t->limiteCorpo) demais = true;  // digits go on; the value no longer matters
            else anunciado = anunciado * 10 + static_cast<std::size_t>(c - '0');
        }
        t->anunciouDemais = demais || anunciado > t->limiteCorpo;
        t->tamanhoAnunciado = t->anunciouDemais ? 0 : anunciado;
        return total;
    }
    if (Aparar(linha).empty() && !t->blocoFechado) {
        t->blocoFechado = true;
        const long s = t->statusAtual;
        if (s >= 100 && s < 200) return total;                    // interim: more follows
        if (s >= 300 && s < 400 && t->temLocation) return total;  // followed by the client
        t->marcarFinal();
        if (!t->querCorpo()) {
            t->paradaDeProposito = true;
            return 0;  // stop here: the body is not read
        }
        // Announced over the cap: refused now, rather than read up to the cap first.
        if (t->anunciouDemais) {
            t->excedeuLimite = true;
            return 0;
        }
    }
    return total;
}

std::size_t aoCorpo(char* dados, std::size_t tamanho, std::size_t n, void* usuario) {
    auto* t = static_cast<Transferencia*>(usuario);
    const std::size_t total = tamanho * n;
    if (!t->final) t->marcarFinal();  // a redirect the client chose not to follow
    if (!t->querCorpo()) {
        t->paradaDeProposito = true;
        return 0;
    }
    if (t->cancelada()) return 0;
    // Drained bodies count too: a node cannot keep the client reading forever.
    if (total > t->limiteCorpo - t->lidos) {
        t->excedeuLimite = true;
        return 0;
    }
    t->lidos += total;
    if (!t->guardaCorpo()) return total;
    // A long answer of announced size is received into one allocation, not grown by copies
    // that would briefly hold it twice; the announcement is trusted only within the cap.
    if (t->corpo.empty() && t->tamanhoAnunciado <= t->limiteCorpo) t->corpo.reserve(t->tamanhoAnunciado);
    t->corpo.append(dados, total);
    return total;
}

// Called about once a second while the transfer waits, and whenever data flows: a request that
// another one supersedes stops here.
int aoProgresso(void* usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transferencia*>(usuario)->cancelada() ? 1 : 0;
}

std::string fraseErroCurl(CURLcode codigo) {
    switch (codigo) {
        case CURLE_COULDNT_CONNECT: return "conexão recusada ou inalcançável";
        case CURLE_OPERATION_TIMEDOUT: return "tempo esgotado aguardando o nó";
        case CURLE_COULDNT_RESOLVE_HOST: return "nome do host não encontrado";
        case CURLE_UNSUPPORTED_PROTOCOL: return "protocolo não suportado";
        case CURLE_URL_MALFORMAT: return "endereço malformado";
        case CURLE_TOO_MANY_REDIRECTS: return "redirecionamentos demais";
        case CURLE_GOT_NOTHING: return "o nó fechou a conexão sem responder";
        case CURLE_SEND_ERROR: return "falha ao enviar dados";
        case CURLE_RECV_ERROR: return "falha ao receber dados";
        case CURLE_WEIRD_SERVER_REPLY: return "resposta inválida do servidor";
        default: return curl_easy_strerror(codigo);
    }
}

Erro erroTransporte(const PedidoHttp& p, CURLcode codigo, const char* detalhe) {
    std::string msg = fmt::format("{} {}: {}", p.metodo, p.url, fraseErroCurl(codigo));
    if (detalhe != nullptr && detalhe[0] != '\0') msg += fmt::format(" ({})", Aparar(detalhe));
    return Erro(std::move(msg));
}

// Refuses what the client would otherwise "fix": an address without a scheme, which libcurl
// would read as plain HTTP. The node address is used exactly as given.
Erro validarURL(const PedidoHttp& p) {
    if (p.url.find('\0') != std::string::npos)
        return Erro(fmt::format("{} {}: endereço inválido (caractere nulo)", p.metodo, p.url));
    CURLU* u = curl_url();
    if (u == nullptr) return Erro(fmt::format("{} {}: sem memória", p.metodo, p.url));
    CURLUcode r = curl_url_set(u, CURLUPART_URL, p.url.c_str(), 0);
    curl_url_cleanup(u);
    if (r != CURLUE_OK)
        return Erro(fmt::format("{} {}: endereço inválido ({})", p.metodo, p.url, curl_url_strerror(r)));
    return {};
}

// Sends the request. On a transport failure (no final response) `erro` is set and `valor` is
// empty; otherwise `valor` holds the status and whatever the body policy read.
Resultado<RespostaHttp> executar(const PedidoHttp& p) {
    ClienteHttp& cliente = ClienteHttp::Instancia();  // libcurl is initialised before any use
    if (Erro e = validarURL(p)) return {{}, e};

    HandleEmprestado handle;
    CURL* h = handle.get();
    if (h == nullptr) return {{}, Erro(fmt::format("{} {}: sem memória", p.metodo, p.url))};

    Transferencia t;
    t.lerCorpo = p.lerCorpo;
    t.limiteCorpo = p.limiteCorpo;
    t.cancelado = p.cancelado;
    if (t.cancelada()) return {{}, Erro(fmt::format("{} {}: pedido cancelado", p.metodo, p.url))};
    char detalhe[CURL_ERROR_SIZE] = {0};
    curl_slist* cabecalhos = nullptr;

    curl_easy_setopt(h, CURLOPT_SHARE, cliente.compartilhado());
    curl_easy_setopt(h, CURLOPT_URL, p.url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, kTempoLimiteMs);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirecionamentos);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detalhe);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &aoCabecalho);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &aoCorpo);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    if (p.cancelado != nullptr) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &aoProgresso);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    const std::string tipo = "Content-Type: " + p.tipoConteudo;
    if (p.metodo == "POST") {
        cabecalhos = curl_slist_append(cabecalhos, tipo.c_str());
        // No "Expect: 100-continue" round trip: a node that ignores it would stall the post.
        cabecalhos = curl_slist_append(cabecalhos, "Expect:");
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos);
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(p.corpo.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, p.corpo.data());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    t.inicio = std::chrono::steady_clock::now();
    CURLcode codigo = curl_easy_perform(h);
    // The handle goes back to the pool: nothing of this request may stay pointed to by it.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(cabecalhos);

    if (t.foiCancelada && !t.final) return {{}, Erro(fmt::format("{} {}: pedido cancelado", p.metodo, p.url))};
    if (!t.final) return {{}, erroTransporte(p, codigo, detalhe)};

    RespostaHttp r;
    r.status = t.statusAtual;
    r.latencia = t.chegada - t.inicio;
    r.corpo = std::move(t.corpo);
    if (t.foiCancelada) r.erroLeitura = Erro(fmt::format("{} {}: pedido cancelado", p.metodo, p.url));
    else if (t.excedeuLimite)
        r.erroLeitura =
            Erro(fmt::format("{} {}: resposta do nó maior que o limite de {}", p.metodo, p.url,
                             p.limiteCorpo % (1024 * 1024) == 0 ? fmt::format("{} MiB", p.limiteCorpo / (1024 * 1024))
                                                                : fmt::format("{} KiB", p.limiteCorpo / 1024)));
    else if (codigo != CURLE_OK && !(codigo == CURLE_WRITE_ERROR && t.paradaDeProposito))
        r.erroLeitura = erroTransporte(p, codigo, detalhe);
    return {std::move(r), {}};
}

class TransporteCurl final : public Transporte {
public:
    Resultado<RespostaHttp> Trocar(const PedidoHttp& pedido) override { return executar(pedido); }
};

Transporte* criar() { return new (std::nothrow) TransporteCurl; }

}  // namespace
}  // namespace zorvan::network

extern "C" __attribute__((visibility("default"))) const zorvan::network::ModuloTransporte* zorvan_transporte_curl(
    std::uint32_t versao) {
    using namespace zorvan::network;
    static const ModuloTransporte modulo{kVersaoTransporte, sizeof(PedidoHttp), sizeof(RespostaHttp), &criar};
    return versao == kVersaoTransporte ? &modulo : nullptr;
}
