#include "tools/node/servidor_http.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/status.hpp>

#include <algorithm>
#include <atomic>
#include <optional>

#include "core/base/texto.h"

namespace zorvan::node {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

// Past the header, a request's framing (chunk sizes, extensions, trailers) may take some bytes
// beyond its body, but not without bound.
constexpr std::size_t kFolgaEnquadramento = 64 * 1024;
// After an answer that closes the connection, what the client still sends is read and dropped
// for a while, so the answer is not lost to a reset; then the socket is closed regardless.
constexpr std::size_t kDescarteMaximo = 256 * 1024;
constexpr std::chrono::seconds kPrazoDescarte{2};
constexpr std::chrono::milliseconds kPrazoParada{200};

int hexa(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a request target, without its query, with %XX sequences decoded (a malformed
// sequence stays as it was).
std::string caminhoDe(std::string_view alvo) {
    alvo = alvo.substr(0, alvo.find('?'));
    std::string s;
    s.reserve(alvo.size());
    for (std::size_t i = 0; i < alvo.size(); ++i) {
        if (alvo[i] == '%' && i + 2 < alvo.size() && hexa(alvo[i + 1]) >= 0 && hexa(alvo[i + 2]) >= 0) {
            s.push_back(static_cast<char>(hexa(alvo[i + 1]) * 16 + hexa(alvo[i + 2])));
            i += 2;
        } else {
            s.push_back(alvo[i]);
        }
    }
    return s;
}

std::string_view vista(beast::string_view v) { return {v.data(), v.size()}; }

// One request, parsed as it arrives. The body goes into the request as it is read; the limits
// on header size and body size are the parser's own, the count of header lines is kept here.
class ParserPedido : public http::basic_parser<true> {
public:
    explicit ParserPedido(const LimitesHttp& l) : linhasMaximas_(l.linhasCabecalho) {
        header_limit(static_cast<std::uint32_t>(l.bytesCabecalho));
        body_limit(l.bytesCorpo);
        eager(true);
    }
    PedidoHttp pedido;
    bool espera100 = false;
    std::size_t linhas() const { return linhas_; }  // header fields taken so far

private:
    void on_request_impl(http::verb, beast::string_view metodo, beast::string_view alvo, int, error_code&) override {
        pedido.metodo = std::string(vista(metodo));
        pedido.caminho = caminhoDe(vista(alvo));
    }
    void on_response_impl(int, beast::string_view, int, error_code& ec) override { ec = http::error::bad_method; }
    void on_field_impl(http::field campo, beast::string_view, beast::string_view valor, error_code& ec) override {
        if (++linhas_ > linhasMaximas_) {
            ec = http::error::header_limit;
            return;
        }
        if (campo == http::field::content_type) pedido.tipo = std::string(vista(valor));
        if (campo == http::field::expect && IguaisSemCaixa(Aparar(vista(valor)), "100-continue")) espera100 = true;
    }
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>& tamanho, error_code&) override {
        if (tamanho) pedido.corpo.reserve(static_cast<std::size_t>(*tamanho));  // at most the body limit
    }
    std::size_t on_body_impl(beast::string_view parte, error_code&) override {
        pedido.corpo.append(parte.data(), parte.size());
        return parte.size();
    }
    void on_chunk_header_impl(std::uint64_t, beast::string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view parte, error_code&) override {
        pedido.corpo.append(parte.data(), parte.size());
        return parte.size();
    }
    void on_finish_impl(error_code&) override {}

    std::size_t linhasMaximas_;
    std::size_t linhas_ = 0;
};

std::string formatar(const RespostaHttp& r, bool fechar, bool semCorpo) {
    std::string s;
    s.reserve(160 + r.corpo.size());
    s += "HTTP/1.1 ";
    s += std::to_string(r.status);
    s += ' ';
    const auto frase = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(r.status)));
    s.append(frase.data(), frase.size());
    s += "\r\n";
    if (!r.tipo.empty()) {
        s += "Content-Type: ";
        s += r.tipo;
        s += "\r\n";
    }
    s += "Content-Length: ";
    s += std::to_string(r.corpo.size());
    s += "\r\n";
    if (!r.permitidos.empty()) {
        s += "Allow: ";
        s += r.permitidos;
        s += "\r\n";
    }
    if (fechar) s += "Connection: close\r\n";
    s += "\r\n";
    if (!semCorpo) s += r.corpo;
    return s;
}

RespostaHttp textoDoServidor(int status, std::string motivo) {
    return {status, "text/plain; charset=utf-8", std::move(motivo), {}};
}

}  // namespace

struct ServidorHttp::Impl {
    Impl(Tratador t, std::size_t trabalhadores, LimitesHttp l)
        : tratador(std::move(t)), limites(l), pool(std::max<std::size_t>(1, trabalhadores)) {}

    void aceitar();

    // Declared first, destroyed last: sockets and timers belong to it.
    asio::io_context ioc{1};
    tcp::acceptor aceitador{ioc};
    asio::steady_timer esperaAceitar{ioc};
    asio::steady_timer esperaParada{ioc};
    Tratador tratador;
    const LimitesHttp limites;
    asio::thread_pool pool;
    std::atomic<bool> parado{false};
};

namespace {

class Conexao : public std::enable_shared_from_this<Conexao> {
public:
    Conexao(tcp::socket s, ServidorHttp::Impl& srv)
        : sock_(std::move(s)),
          srv_(srv),
          lim_(srv.limites),
          prazo_(sock_.get_executor()),
          buf_(lim_.bytesCabecalho + 8 * 1024) {}

    void Iniciar() { proximoPedido(); }

private:
    enum class Estado { Lendo, Tratando, Escrevendo, Descartando, Fechada };

    void proximoPedido() {
        estado_ = Estado::Lendo;
        parser_.emplace(lim_);
        bytesPedido_ = 0;
        enviou100_ = false;
        // Bytes already here (pipelined) start the next request's clock at once.
        recebendo_ = buf_.size() > 0;
        armarPrazo(recebendo_ ? lim_.prazoPedido : lim_.prazoOcioso);
        interpretar();
    }

    void interpretar() {
        while (buf_.size() > 0 && !parser_->is_done()) {
            error_code ec;
            const std::size_t n = parser_->put(buf_.data(), ec);
            buf_.consume(n);
            bytesPedido_ += n;
            if (ec == http::error::need_more) break;
            if (ec) return recusar(ec);
            if (n == 0) break;
        }
        if (parser_->is_done()) return tratar();
        if (!parser_->is_header_done()) {
            // The parser takes the fields that are whole on its first look, and then waits for
            // the header's end: the lines it has not taken are counted here, now.
            std::size_t linhas = parser_->linhas();
            for (const char c : std::string_view(static_cast<const char*>(buf_.data().data()), buf_.size()))
                linhas += c == '\n';
            if (linhas > lim_.linhasCabecalho) return recusar(http::error::header_limit);
        }
        if (bytesPedido_ + buf_.size() > lim_.bytesCabecalho + lim_.bytesCorpo + kFolgaEnquadramento)
            return recusar(http::error::body_limit);
        if (buf_.size() >= buf_.max_size())
            return recusar(parser_->is_header_done() ? http::error::body_limit : http::error::header_limit);
        if (parser_->is_header_done() && parser_->espera100 && !enviou100_) return continuar();
        ler();
    }

    // One read at a time; its completion goes where the connection is by then.
    void ler() {
        const std::size_t livre = buf_.max_size() - buf_.size();
        lendo_ = true;
        sock_.async_read_some(buf_.prepare(std::min<std::size_t>(livre, 4096)),
                              [self = shared_from_this()](error_code ec, std::size_t n) { self->lido(ec, n); });
    }

    void lido(error_code ec, std::size_t n) {
        lendo_ = false;
        if (estado_ == Estado::Descartando) {
            descartados_ += n;
            if (ec || descartados_ > kDescarteMaximo) return fechar();
            return lerParaDescartar();
        }
        // Anything else but reading: a 408 went out meanwhile, and these bytes are not wanted.
        if (estado_ != Estado::Lendo) return;
        // End of stream or an error: between requests the client is done; in the middle of
        // one there is nobody left to answer.
        if (ec) return fechar();
        buf_.commit(n);
        if (!recebendo_) {
            recebendo_ = true;
            armarPrazo(lim_.prazoPedido);
        }
        interpretar();
    }

    // The client asked to hear that its body is welcome before sending it.
    void continuar() {
        enviou100_ = true;
        static const std::string k100 = "HTTP/1.1 100 Continue\r\n\r\n";
        asio::async_write(sock_, asio::buffer(k100), [self = shared_from_this()](error_code ec, std::size_t) {
            if (self->estado_ != Estado::Lendo) return;
            if (ec) return self->fechar();
            self->interpretar();
        });
    }

    void recusar(error_code ec) {
        if (ec == http::error::header_limit)
            return responder(textoDoServidor(431, "cabecalho excede 8 KiB ou 100 linhas"), true);
        if (ec == http::error::body_limit) return responder(textoDoServidor(413, "corpo excede 64 KiB"), true);
        responder(textoDoServidor(400, "requisicao invalida"), true);
    }

    void tratar() {
        estado_ = Estado::Tratando;
        prazo_.cancel();
        manter_ = parser_->keep_alive();
        semCorpo_ = parser_->pedido.metodo == "HEAD";
        auto respondido = std::make_shared<std::atomic<bool>>(false);
        Responder r = [self = shared_from_this(), respondido](RespostaHttp resposta) {
            if (respondido->exchange(true)) return;
            asio::dispatch(self->sock_.get_executor(), [self, resposta = std::move(resposta)]() mutable {
                if (self->estado_ == Estado::Tratando) self->responder(resposta, false);
            });
        };
        srv_.tratador(std::move(parser_->pedido), std::move(r));
    }

    void responder(const RespostaHttp& r, bool fecharDepois) {
        fecharDepois_ = fecharDepois || !manter_ || srv_.parado;
        saida_ = formatar(r, fecharDepois_, semCorpo_);
        semCorpo_ = false;
        estado_ = Estado::Escrevendo;
        armarPrazo(lim_.prazoEscrita);
        asio::async_write(sock_, asio::buffer(saida_),
                          [self = shared_from_this()](error_code ec, std::size_t) { self->escrito(ec); });
    }

    void escrito(error_code ec) {
        if (estado_ != Estado::Escrevendo) return;
        saida_.clear();
        if (ec) return fechar();
        if (fecharDepois_) return descartar();
        proximoPedido();
    }

    // Closes politely: no more writing, and what the client still sends is dropped for a while
    // (a bounded amount, for a bounded time) so it reads the answer instead of a reset.
    void descartar() {
        estado_ = Estado::Descartando;
        error_code ignorado;
        sock_.shutdown(tcp::socket::shutdown_send, ignorado);
        descartados_ = 0;
        armarPrazo(std::chrono::duration_cast<std::chrono::milliseconds>(kPrazoDescarte));
        lerParaDescartar();
    }

    void lerParaDescartar() {
        if (lendo_) return;  // the read still pending comes back here
        buf_.clear();
        lendo_ = true;
        sock_.async_read_some(buf_.prepare(4096),
                              [self = shared_from_this()](error_code ec, std::size_t n) { self->lido(ec, n); });
    }

    void fechar() {
        if (estado_ == Estado::Fechada) return;
        estado_ = Estado::Fechada;
        error_code ignorado;
        prazo_.cancel();
        sock_.close(ignorado);
    }

    void armarPrazo(std::chrono::milliseconds d) {
        const std::uint64_t geracao = ++geracao_;
        prazo_.expires_after(d);
        prazo_.async_wait([self = shared_from_this(), geracao](error_code ec) {
            if (ec || geracao != self->geracao_) return;  // cancelled, or armed again since
            self->expirou();
        });
    }

    void expirou() {
        // A request begun and not finished in time is told so; an idle connection, an answer
        // the client does not read, or a close that drags on just end.
        if (estado_ == Estado::Lendo && recebendo_) {
            estado_ = Estado::Tratando;  // the pending read, when it ends, finds nothing to do
            manter_ = false;
            return responder(textoDoServidor(408, "tempo esgotado lendo a requisicao"), true);
        }
        if (estado_ != Estado::Tratando) fechar();
    }

    tcp::socket sock_;
    ServidorHttp::Impl& srv_;
    const LimitesHttp& lim_;
    asio::steady_timer prazo_;
    beast::flat_buffer buf_;
    std::optional<ParserPedido> parser_;
    Estado estado_ = Estado::Lendo;
    std::uint64_t geracao_ = 0;
    std::size_t bytesPedido_ = 0;
    std::size_t descartados_ = 0;
    bool recebendo_ = false;
    bool lendo_ = false;
    bool enviou100_ = false;
    bool manter_ = true;
    bool semCorpo_ = false;
    bool fecharDepois_ = false;
    std::string saida_;
};

}  // namespace

void ServidorHttp::Impl::aceitar() {
    aceitador.async_accept([this](error_code ec, tcp::socket s) {
        if (ec == asio::error::operation_aborted || !aceitador.is_open()) return;
        if (!ec) {
            error_code ignorado;
            // Headers and body leave in one write, but a small answer must not wait for an ACK.
            s.set_option(tcp::no_delay(true), ignorado);
            std::make_shared<Conexao>(std::move(s), *this)->Iniciar();
            return aceitar();
        }
        // Out of descriptors and the like: try again shortly rather than spin or give up.
        esperaAceitar.expires_after(std::chrono::milliseconds(50));
        esperaAceitar.async_wait([this](error_code e) {
            if (!e) aceitar();
        });
    });
}

ServidorHttp::ServidorHttp(Tratador tratador, std::size_t trabalhadores, LimitesHttp limites)
    : impl_(std::make_shared<Impl>(std::move(tratador), trabalhadores, limites)) {}

ServidorHttp::~ServidorHttp() {
    Parar();
    EncerrarTrabalhadores();
}

Resultado<int> ServidorHttp::Ligar(const std::string& host, int porta) {
    auto falha = [&](const error_code& ec) -> Resultado<int> {
        return {0, Erro("nao foi possivel escutar em " + host + ":" + std::to_string(porta) + ": " + ec.message())};
    };
    error_code ec;
    tcp::resolver resolvedor(impl_->ioc);
    auto enderecos = resolvedor.resolve(host, std::to_string(porta), tcp::resolver::passive, ec);
    if (ec) return falha(ec);
    if (enderecos.empty()) return falha(asio::error::host_not_found);
    const tcp::endpoint ponto = *enderecos.begin();
    auto& a = impl_->aceitador;
    a.open(ponto.protocol(), ec);
    if (!ec) a.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) a.bind(ponto, ec);
    // A long queue: clients that open a connection per request arrive in bursts.
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error_code ignorado;
        a.close(ignorado);
        return falha(ec);
    }
    return {a.local_endpoint().port(), {}};
}

void ServidorHttp::Servir() {
    if (impl_->parado) return;
    asio::post(impl_->ioc, [impl = impl_.get()] {
        if (!impl->parado) impl->aceitar();
    });
    impl_->ioc.run();
}

// Stops accepting at once and the loop shortly after, so answers already decided (a storage
// failure's 500s among them) still leave.
void ServidorHttp::Parar() {
    if (impl_->parado.exchange(true)) return;
    asio::post(impl_->ioc, [impl = impl_.get()] {
        error_code ignorado;
        impl->aceitador.close(ignorado);
        impl->esperaAceitar.cancel();
        impl->esperaParada.expires_after(kPrazoParada);
        impl->esperaParada.async_wait([impl](error_code) { impl->ioc.stop(); });
    });
}

void ServidorHttp::EmTrabalhador(std::function<void()> tarefa) { asio::post(impl_->pool, std::move(tarefa)); }

void ServidorHttp::EncerrarTrabalhadores() { impl_->pool.join(); }

}  // namespace zorvan::node
