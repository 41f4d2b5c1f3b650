#include "cliente/desktop/network/api_cliente.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cliente/desktop/network/registros_codec.h"
#include "cliente/desktop/network/transporte.h"
#include "core/base/texto.h"
#include "core/bloco/bloco_codec.h"

namespace zorvan::network {
namespace {

// A node is outside input: no answer may fill the wallet's memory.
constexpr std::size_t kLimiteCorpo = 16u * 1024u * 1024u;
// A history is read element by element into what the caller keeps, never as a whole tree, so
// its answer may be longer: about 140,000 full entries.
constexpr std::size_t kLimiteHistorico = 64u * 1024u * 1024u;
// Answers that are small by nature (one account, the fee, the clock, the statistics, a receipt)
// get a far lower cap: a hostile node cannot make the every-3-seconds poll expensive.
constexpr std::size_t kLimiteCorpoPequeno = 64u * 1024u;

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

// One exchange, through the current transport.
Resultado<RespostaHttp> executar(const PedidoHttp& p) { return TransporteAtual()->Trocar(p); }

PedidoHttp get(std::string url, LerCorpo ler, std::size_t limite, const std::atomic<bool>* cancelado = nullptr) {
    PedidoHttp p;
    p.url = std::move(url);
    p.lerCorpo = ler;
    p.limiteCorpo = limite;
    p.cancelado = cancelado;
    return p;
}

PedidoHttp postJson(std::string url, std::string corpo, LerCorpo ler, std::size_t limite) {
    PedidoHttp p;
    p.metodo = "POST";
    p.url = std::move(url);
    p.corpo = std::move(corpo);
    p.tipoConteudo = "application/json";
    p.lerCorpo = ler;
    p.limiteCorpo = limite;
    return p;
}

// The body of a GET's 200 answer; any other status gives `mensagemStatus` with the code.
Resultado<std::string> corpoDe200(std::string url, const char* mensagemStatus, std::size_t limiteCorpo,
                                  const std::atomic<bool>* cancelado = nullptr) {
    auto r = executar(get(std::move(url), LerCorpo::So200, limiteCorpo, cancelado));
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
std::string motivoRecusa(const RespostaHttp& r) {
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
    auto r = executar(get(std::string(url) + "/info", LerCorpo::Nunca, kLimiteCorpo));
    if (r.erro) return {std::chrono::nanoseconds{0}, r.erro};
    if (r.valor.status != 200)
        return {std::chrono::nanoseconds{0}, Erro(fmt::format("status HTTP: {}", r.valor.status))};
    return {r.valor.latencia, {}};
}

Resultado<InfoConta> ObterConta(std::string_view endereco) {
    return consultar<InfoConta>(fmt::format("{}/conta/{}", GetNodeURL(), segmento(endereco)), "erro do servidor: {}",
                                kLimiteCorpoPequeno);
}

Resultado<std::uint64_t> ObterTaxaRede() {
    auto r = executar(get(GetNodeURL() + "/taxa", LerCorpo::Sempre, kLimiteCorpoPequeno));
    if (r.erro) return {kTaxaPadrao, r.erro};
    // Whatever the status and however the body ended: a readable non-zero fee, or the default.
    auto taxa = codec::Decodificar<RespostaTaxa>(r.valor.corpo);
    if (taxa.erro || taxa.valor.TaxaMinima == 0) return {kTaxaPadrao, {}};
    return {taxa.valor.TaxaMinima, {}};
}

Erro PercorrerHistorico(std::string_view endereco, const std::function<void(bloco::TransacaoHistorico&&)>& aoLer,
                        const std::atomic<bool>* cancelado) {
    auto corpo = corpoDe200(fmt::format("{}/historico/{}", GetNodeURL(), segmento(endereco)), "erro HTTP: {}",
                            kLimiteHistorico, cancelado);
    if (corpo.erro) return corpo.erro;
    if (cancelado == nullptr) return codec::DecodificarCadaElemento<bloco::TransacaoHistorico>(corpo.valor, aoLer);
    // Cancelled while decoding: the rest of the text is not even scanned.
    return codec::DecodificarCadaElemento<bloco::TransacaoHistorico>(corpo.valor, [&](bloco::TransacaoHistorico&& tx) {
        if (cancelado->load(std::memory_order_relaxed)) return Erro("historico: pedido cancelado");
        aoLer(std::move(tx));
        return Erro();
    });
}

Resultado<std::vector<bloco::TransacaoHistorico>> ObterHistorico(std::string_view endereco) {
    std::vector<bloco::TransacaoHistorico> lista;
    if (Erro erro =
            PercorrerHistorico(endereco, [&lista](bloco::TransacaoHistorico&& tx) { lista.push_back(std::move(tx)); }))
        return {{}, erro};
    return {std::move(lista), {}};
}

Erro EnviarTransacaoObjeto(const bloco::Transacao& tx) {
    const std::string no = GetNodeURL();
    // An accepted submission's answer is read and ignored: a connection whose answer was left
    // unread cannot serve the next request, and a new one costs a TCP handshake every time.
    auto r = executar(postJson(no + "/transacao", codec::Compacto(tx), LerCorpo::DrenaSe200, kLimiteCorpo));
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
    auto r = executar(postJson(GetNodeURL() + "/faucet", codec::Compacto(PedidoFaucet{std::string(endereco), valor}),
                               LerCorpo::Sempre, kLimiteCorpoPequeno));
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
