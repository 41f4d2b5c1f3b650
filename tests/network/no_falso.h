#pragma once
// Stand-ins for a node in the network tests: an HTTP server on 127.0.0.1 (ephemeral port) that
// answers with whatever the test decides and records every request it receives, and a socket
// that accepts connections and never answers.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zorvan::teste {

struct PedidoRecebido {
    std::string metodo;
    std::string alvo;  // the request target exactly as sent ("//info" stays doubled)
    std::string tipoConteudo;
    std::string corpo;
    bool operator==(const PedidoRecebido&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const PedidoRecebido& p) {
    return os << p.metodo << " " << p.alvo << " [" << p.tipoConteudo << "] " << p.corpo;
}

class NoFalso {
public:
    using Manipulador = std::function<void(const httplib::Request&, httplib::Response&)>;

    // keepAlive: let clients keep their connection between requests (off by default, so that
    // stopping the server never waits for an idle connection).
    explicit NoFalso(bool keepAlive = false) {
        if (keepAlive) srv_.set_keep_alive_timeout(1);
        else srv_.set_keep_alive_max_count(1);
        auto tratar = [this](const httplib::Request& req, httplib::Response& res) {
            Manipulador m;
            {
                std::lock_guard<std::mutex> g(trava_);
                pedidos_.push_back({req.method, req.target, req.get_header_value("Content-Type"), req.body});
                m = manipulador_;
            }
            if (m) m(req, res);
            else res.status = 404;
        };
        srv_.Get(".*", tratar);
        srv_.Post(".*", tratar);
        porta_ = srv_.bind_to_any_port("127.0.0.1");
        if (porta_ <= 0) throw std::runtime_error("sem porta para o no falso");
        thread_ = std::thread([this] { srv_.listen_after_bind(); });
        while (!srv_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~NoFalso() {
        srv_.stop();
        thread_.join();
    }
    NoFalso(const NoFalso&) = delete;
    NoFalso& operator=(const NoFalso&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(porta_); }
    int porta() const { return porta_; }

    void responder(Manipulador m) {
        std::lock_guard<std::mutex> g(trava_);
        manipulador_ = std::move(m);
    }
    // Every request gets this status and body.
    void responder(int status, std::string corpo, std::string tipo = "application/json") {
        responder([status, corpo = std::move(corpo), tipo = std::move(tipo)](const httplib::Request&,
                                                                             httplib::Response& res) {
            res.status = status;
            res.set_content(corpo, tipo);
        });
    }

    std::vector<PedidoRecebido> pedidos() const {
        std::lock_guard<std::mutex> g(trava_);
        return pedidos_;
    }

private:
    httplib::Server srv_;
    int porta_ = 0;
    std::thread thread_;
    mutable std::mutex trava_;
    Manipulador manipulador_;
    std::vector<PedidoRecebido> pedidos_;
};

// A listening socket on 127.0.0.1 that never accepts: the kernel completes the connection, the
// request goes out, and no answer ever comes.
class NoMudo {
public:
    NoMudo() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t n = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            throw std::runtime_error("sem socket para o no mudo");
        porta_ = ntohs(a.sin_port);
    }
    ~NoMudo() { ::close(fd_); }
    NoMudo(const NoMudo&) = delete;
    NoMudo& operator=(const NoMudo&) = delete;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(porta_); }

private:
    int fd_ = -1;
    int porta_ = 0;
};

// A node that answers every connection with the same raw bytes, for answers the HTTP server
// library would never write (trailers that look like a status line, for example).
class NoBruto {
public:
    explicit NoBruto(std::string resposta) : resposta_(std::move(resposta)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            throw std::runtime_error("sem socket para o no bruto");
        porta_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                int c = ::accept(fd_, nullptr, nullptr);
                if (c < 0) return;  // shut down by the destructor
                std::string pedido;
                char buf[4096];
                while (pedido.find("\r\n\r\n") == std::string::npos) {
                    ssize_t r = ::recv(c, buf, sizeof buf, 0);
                    if (r <= 0) break;
                    pedido.append(buf, static_cast<std::size_t>(r));
                }
                (void)::send(c, resposta_.data(), resposta_.size(), MSG_NOSIGNAL);
                ::close(c);
            }
        });
    }
    ~NoBruto() {
        ::shutdown(fd_, SHUT_RDWR);  // wakes the blocked accept
        thread_.join();
        ::close(fd_);
    }
    NoBruto(const NoBruto&) = delete;
    NoBruto& operator=(const NoBruto&) = delete;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(porta_); }

private:
    std::string resposta_;
    int fd_ = -1;
    int porta_ = 0;
    std::thread thread_;
};

// An address where nothing listens: a port that was just bound and released.
inline std::string UrlSemServidor() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    // Without a port of its own the address could name a live server (or port 0).
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0;
    ::close(fd);
    if (!ok) throw std::runtime_error("UrlSemServidor: sem porta livre em 127.0.0.1");
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
}

}  // namespace zorvan::teste
