#include "cliente/desktop/network/api_cliente.h"

#include <curl/curl.h>

#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cliente/desktop/network/registros_codec.h"
#include "core/base/texto.h"
#include "core/bloco/bloco_codec.h"

namespace zorvan::network {
namespace {

// A node is outside input: no answer may hold the wallet longer than this, nor fill its memory.
constexpr long kTempoLimiteMs = 5000;
constexpr long kMaxRedirecionamentos = 10;
constexpr std::size_t kLimiteCorpo = 16u * 1024u * 1024u;
// A history is read element by element into what the caller keeps, never as a whole tree, so
// its answer may be longer: about 140,000 full entries.
constexpr std::size_t kLimiteHistorico = 64u * 1024u * 1024u;
// Answers that are small by nature (one account, the fee, the clock, the statistics, a receipt)
// get a far lower cap: a hostile node cannot make the every-3-seconds poll expensive.
constexpr std::size_t kLimiteCorpoPequeno = 64u * 1024u;
constexpr std::size_t kMaxHandlesOciosos = 8;

// ---------------------------------------------------------------------------------------------
// The node address.

struct EnderecoNo {
    std::shared_mutex trava;
    std::string url{kNodeURLPadrao};
};

EnderecoNo& enderecoNo() {
    // Never destroyed: a background poller may still read it while the program exits.
    static EnderecoNo* e = new EnderecoNo;
    return *e;
}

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

// When the body of the final response is read; otherwise the transfer stops once its headers
// are in, and the connection is dropped rather than drained. DrenaSe200 reads every body (so
// the connection can serve the next request) but keeps it only when the status is not 200.
enum class LerCorpo { Nunca, So200, Sempre, DrenaSe200 };

struct Pedido {
    const char* metodo = "GET";
    std::string url;
    std::string corpo;  // POST only
    LerCorpo lerCorpo = LerCorpo::So200;
    std::size_t limiteCorpo = kLimiteCorpo;
};

struct Resposta {
    long status = 0;
    std::string corpo;
    Erro erroLeitura;  // the body could not be read whole (the headers did arrive)
    std::chrono::nanoseconds latencia{0};  // start to the arrival of the final headers
};

struct Transferencia {
    LerCorpo lerCorpo;
    std::size_t limiteCorpo = kLimiteCorpo;
    std::chrono::steady_clock::time_point inicio;
    std::chrono::steady_clock::time_point chegada;
    long statusAtual = 0;
    bool temLocation = false;
    bool blocoFechado = false;
    bool final = false;  // the headers of the response that answers the request are in
    bool paradaDeProposito = false;
    bool excedeuLimite = false;
    std::size_t lidos = 0;  // body bytes received, kept or not
    std::size_t tamanhoAnunciado = 0;  // Content-Length of the current response, 0 when unknown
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
        for (char c : Aparar(linha.substr(15))) {
            if (c < '0' || c > '9' || anunciado > t->limiteCorpo) {
                anunciado = 0;
                break;
            }
            anunciado = anunciado * 10 + static_cast<std::size_t>(c - '0');
        }
        t->tamanhoAnunciado = anunciado;
        return total;
    }
    if (Aparar(linha).empty() && !t->blocoFechado) {
        t->blocoFechado = true;
        const long s = t->statusAtual;
        if (s >= 100 && s < 200) return total;                        // interim: more follows
        if (s >= 300 && s < 400 && t->temLocation) return total;    // followed by the client
        t->marcarFinal();
        if (!t->querCorpo()) {
            t->paradaDeProposito = true;
            return 0;  // stop here: the body is not read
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

Erro erroTransporte(const Pedido& p, CURLcode codigo, const char* detalhe) {
    std::string msg = fmt::format("{} {}: {}", p.metodo, p.url, fraseErroCurl(codigo));
    if (detalhe != nullptr && detalhe[0] != '\0') msg += fmt::format(" ({})", Aparar(detalhe));
    return Erro(std::move(msg));
}

// Refuses what the client would otherwise "fix": an address without a scheme, which libcurl
// would read as plain HTTP. The node address is used exactly as given.
Erro validarURL(const Pedido& p) {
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
Resultado<Resposta> executar(const Pedido& p) {
    ClienteHttp& cliente = ClienteHttp::Instancia();  // libcurl is initialised before any use
    if (Erro e = validarURL(p)) return {{}, e};

    HandleEmprestado handle;
    CURL* h = handle.get();
    if (h == nullptr) return {{}, Erro(fmt::format("{} {}: sem memória", p.metodo, p.url))};

    Transferencia t;
    t.lerCorpo = p.lerCorpo;
    t.limiteCorpo = p.limiteCorpo;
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
    if (std::strcmp(p.metodo, "POST") == 0) {
        cabecalhos = curl_slist_append(cabecalhos, "Content-Type: application/json");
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

    if (!t.final) return {{}, erroTransporte(p, codigo, detalhe)};

    Resposta r;
    r.status = t.statusAtual;
    r.latencia = t.chegada - t.inicio;
    r.corpo = std::move(t.corpo);
    if (t.excedeuLimite)
        r.erroLeitura = Erro(fmt::format("{} {}: resposta do nó maior que o limite de {}", p.metodo, p.url,
                                         p.limiteCorpo % (1024 * 1024) == 0
                                             ? fmt::format("{} MiB", p.limiteCorpo / (1024 * 1024))
                                             : fmt::format("{} KiB", p.limiteCorpo / 1024)));
    else if (codigo != CURLE_OK && !(codigo == CURLE_WRITE_ERROR && t.paradaDeProposito))
        r.erroLeitura = erroTransporte(p, codigo, detalhe);
    return {std::move(r), {}};
}

// The body of a GET's 200 answer; any other status gives `mensagemStatus` with the code.
Resultado<std::string> corpoDe200(std::string url, const char* mensagemStatus, std::size_t limiteCorpo) {
    auto r = executar(Pedido{"GET", std::move(url), {}, LerCorpo::So200, limiteCorpo});
    if (r.erro) return {{}, r.erro};
    if (r.valor.status != 200) return {{}, Erro(fmt::format(fmt::runtime(mensagemStatus), r.valor.status))};
    if (r.valor.erroLeitura) return {{}, r.valor.erroLeitura};
    return {std::move(r.valor.corpo), {}};
}

// A GET whose 200 answer decodes into T.
template <class T>
Resultado<T> consultar(std::string url, const char* mensagemStatus, std::size_t limiteCorpo) {
    auto corpo = corpoDe200(std::move(url), mensagemStatus, limiteCorpo);
    if (corpo.erro) return {T{}, corpo.erro};
    return codec::Decodificar<T>(corpo.valor);
}

// The standard reason phrases (IANA registry); empty for a code without one.
std::string_view fraseStatus(long codigo) {
    switch (codigo) {
        case 100: return "Continue";
        case 101: return "Switching Protocols";
        case 102: return "Processing";
        case 103: return "Early Hints";
        case 200: return "OK";
        case 201: return "Created";
        case 202: return "Accepted";
        case 203: return "Non-Authoritative Information";
        case 204: return "No Content";
        case 205: return "Reset Content";
        case 206: return "Partial Content";
        case 207: return "Multi-Status";
        case 208: return "Already Reported";
        case 226: return "IM Used";
        case 300: return "Multiple Choices";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 304: return "Not Modified";
        case 305: return "Use Proxy";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 402: return "Payment Required";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 406: return "Not Acceptable";
        case 407: return "Proxy Authentication Required";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 411: return "Length Required";
        case 412: return "Precondition Failed";
        case 413: return "Content Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 416: return "Range Not Satisfiable";
        case 417: return "Expectation Failed";
        case 421: return "Misdirected Request";
        case 422: return "Unprocessable Content";
        case 423: return "Locked";
        case 424: return "Failed Dependency";
        case 425: return "Too Early";
        case 426: return "Upgrade Required";
        case 428: return "Precondition Required";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 451: return "Unavailable For Legal Reasons";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        case 505: return "HTTP Version Not Supported";
        case 506: return "Variant Also Negotiates";
        case 507: return "Insufficient Storage";
        case 508: return "Loop Detected";
        case 510: return "Not Extended";
        case 511: return "Network Authentication Required";
        default: return "";
    }
}

// Why the node refused a request: its trimmed answer, or "HTTP <code> <reason phrase>".
std::string motivoRecusa(const Resposta& r) {
    std::string motivo(Aparar(r.corpo));
    if (motivo.empty()) motivo = fmt::format("HTTP {} {}", r.status, fraseStatus(r.status));
    return motivo;
}

// One segment of a request path, percent-encoded so that an address can only ever name the
// account: everything but letters, digits and "-._~" is escaped ("/", "?", "#", "%" included),
// and "." or ".." become "%2E" forms rather than steps up the path. Hexadecimal is unchanged.
std::string segmento(std::string_view texto) {
    if (texto == ".") return "%2E";
    if (texto == "..") return "%2E%2E";
    static constexpr char kHexa[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(texto.size());
    for (unsigned char c : texto) {
        const bool livre = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (livre) {
            s.push_back(static_cast<char>(c));
        } else {
            s.push_back('%');
            s.push_back(kHexa[c >> 4]);
            s.push_back(kHexa[c & 0xF]);
        }
    }
    return s;
}

}  // namespace

void SetNodeURL(std::string url) {
    auto& e = enderecoNo();
    std::unique_lock<std::shared_mutex> g(e.trava);
    e.url.swap(url);
}

std::string GetNodeURL() {
    auto& e = enderecoNo();
    std::shared_lock<std::shared_mutex> g(e.trava);
    return e.url;
}

Resultado<std::chrono::nanoseconds> TestarConexao(std::string_view url) {
    auto r = executar(Pedido{"GET", std::string(url) + "/info", {}, LerCorpo::Nunca});
    if (r.erro) return {std::chrono::nanoseconds{0}, r.erro};
    if (r.valor.status != 200) return {std::chrono::nanoseconds{0}, Erro(fmt::format("status HTTP: {}", r.valor.status))};
    return {r.valor.latencia, {}};
}

Resultado<InfoConta> ObterConta(std::string_view endereco) {
    return consultar<InfoConta>(fmt::format("{}/conta/{}", GetNodeURL(), segmento(endereco)), "erro do servidor: {}",
                                kLimiteCorpoPequeno);
}

Resultado<std::uint64_t> ObterTaxaRede() {
    auto r = executar(Pedido{"GET", GetNodeURL() + "/taxa", {}, LerCorpo::Sempre, kLimiteCorpoPequeno});
    if (r.erro) return {kTaxaPadrao, r.erro};
    // Whatever the status and however the body ended: a readable non-zero fee, or the default.
    auto taxa = codec::Decodificar<RespostaTaxa>(r.valor.corpo);
    if (taxa.erro || taxa.valor.TaxaMinima == 0) return {kTaxaPadrao, {}};
    return {taxa.valor.TaxaMinima, {}};
}

Erro PercorrerHistorico(std::string_view endereco, const std::function<void(bloco::TransacaoHistorico&&)>& aoLer) {
    auto corpo = corpoDe200(fmt::format("{}/historico/{}", GetNodeURL(), segmento(endereco)), "erro HTTP: {}",
                            kLimiteHistorico);
    if (corpo.erro) return corpo.erro;
    return codec::DecodificarCadaElemento<bloco::TransacaoHistorico>(corpo.valor, aoLer);
}

Resultado<std::vector<bloco::TransacaoHistorico>> ObterHistorico(std::string_view endereco) {
    std::vector<bloco::TransacaoHistorico> lista;
    if (Erro erro = PercorrerHistorico(endereco, [&lista](bloco::TransacaoHistorico&& tx) { lista.push_back(std::move(tx)); }))
        return {{}, erro};
    return {std::move(lista), {}};
}

Erro EnviarTransacaoObjeto(const bloco::Transacao& tx) {
    const std::string no = GetNodeURL();
    // An accepted submission's answer is read and ignored: a connection whose answer was left
    // unread cannot serve the next request, and a new one costs a TCP handshake every time.
    auto r = executar(Pedido{"POST", no + "/transacao", codec::Compacto(tx), LerCorpo::DrenaSe200});
    if (r.erro) return Erro::Envolvendo(fmt::format("erro de conexão com o nó ({}): ", no), r.erro);
    if (r.valor.status == 200) return {};
    // A failure while reading the rejection is ignored: whatever arrived is the reason.
    return Erro("rejeitada pelo nó: " + motivoRecusa(r.valor));
}

Resultado<InfoRede> ObterInfoRede() {
    auto r = consultar<RespostaInfo>(GetNodeURL() + "/info", "erro: {}", kLimiteCorpoPequeno);
    if (r.erro) return {InfoRede{}, r.erro};
    return {ParaInfoRede(r.valor), {}};
}

Resultado<std::optional<EstatisticasRede>> ObterEstatisticasRede() {
    auto r = consultar<EstatisticasRede>(GetNodeURL() + "/estatisticas", "status HTTP: {}", kLimiteCorpoPequeno);
    if (r.erro) return {std::nullopt, r.erro};
    return {std::move(r.valor), {}};
}

Resultado<std::optional<InfoLider>> ObterInfoLider() {
    auto r = consultar<InfoLider>(GetNodeURL() + "/pos/lider", "status HTTP: {}", kLimiteCorpo);
    if (r.erro) return {std::nullopt, r.erro};
    return {std::move(r.valor), {}};
}

Resultado<std::vector<InfoValidador>> ObterListaValidadores() {
    auto r = consultar<RespostaValidadores>(GetNodeURL() + "/pos/validadores", "status HTTP: {}", kLimiteCorpo);
    if (r.erro) return {{}, r.erro};
    return {std::move(r.valor.Validadores), {}};
}

Resultado<ReciboTransacao> SolicitarFaucet(std::string_view endereco, std::uint64_t valor) {
    auto r = executar(Pedido{"POST", GetNodeURL() + "/faucet", codec::Compacto(PedidoFaucet{std::string(endereco), valor}),
                             LerCorpo::Sempre, kLimiteCorpoPequeno});
    if (r.erro) return {{}, r.erro};
    if (r.valor.status != 200) return {{}, Erro("faucet recusou: " + motivoRecusa(r.valor))};
    if (r.valor.erroLeitura) return {{}, r.valor.erroLeitura};
    auto recibo = codec::Decodificar<ReciboTransacao>(r.valor.corpo, codec::Raiz::ExigeValor);
    if (recibo.erro) return recibo;
    // The hash is the proof that a transaction exists; an answer without it proves nothing.
    if (recibo.valor.Hash.empty()) return {{}, Erro("faucet respondeu sem o hash da transacao")};
    return recibo;
}

}  // namespace zorvan::network
