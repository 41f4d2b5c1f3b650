#pragma once
// A raw TCP client for the attacks on the node's HTTP server: it writes exactly the bytes it is
// given (half a header, a body that never ends, several requests at once) and reads answers
// back with a bound on waiting.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace zorvan::teste {

class SocketCru {
public:
    explicit SocketCru(int porta) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(porta));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int sim = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Fechar();
    }
    ~SocketCru() { Fechar(); }
    SocketCru(const SocketCru&) = delete;
    SocketCru& operator=(const SocketCru&) = delete;

    bool ok() const { return fd_ >= 0; }
    void Fechar() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    // Writes everything, or returns false once the peer has closed or reset the connection.
    bool Enviar(std::string_view dados) {
        while (!dados.empty()) {
            ssize_t n = ::send(fd_, dados.data(), dados.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            dados.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Reads what arrives within `prazo`; empty at end of stream, nullopt when nothing came.
    std::optional<std::string> Ler(std::chrono::milliseconds prazo) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(prazo.count())) <= 0) return std::nullopt;
        char buf[16384];
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n < 0) return std::string();
        return std::string(buf, static_cast<std::size_t>(n));
    }

    struct Resposta {
        int status = 0;  // 0: no complete answer came
        std::string cabecalho;
        std::string corpo;
    };

    // Reads one answer (status line, headers, a Content-Length body), waiting at most `prazo`
    // for each piece. Bytes past it stay for the next call.
    Resposta LerResposta(std::chrono::milliseconds prazo = std::chrono::seconds(10)) {
        for (;;) {
            const auto fim = resto_.find("\r\n\r\n");
            if (fim != std::string::npos) {
                Resposta r;
                r.cabecalho = resto_.substr(0, fim + 2);
                std::size_t tamanho = 0;
                const auto cl = r.cabecalho.find("Content-Length: ");
                if (cl != std::string::npos) tamanho = std::strtoul(r.cabecalho.c_str() + cl + 16, nullptr, 10);
                if (resto_.size() >= fim + 4 + tamanho) {
                    r.corpo = resto_.substr(fim + 4, tamanho);
                    resto_.erase(0, fim + 4 + tamanho);
                    if (r.cabecalho.rfind("HTTP/1.1 ", 0) == 0) r.status = std::atoi(r.cabecalho.c_str() + 9);
                    return r;
                }
            }
            auto parte = Ler(prazo);
            if (!parte || parte->empty()) return {};
            resto_ += *parte;
        }
    }

    // True when the server closed the connection within `prazo` (after any bytes still due).
    bool FechadaPeloServidor(std::chrono::milliseconds prazo) {
        const auto limite = std::chrono::steady_clock::now() + prazo;
        for (;;) {
            const auto falta =
                std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
            if (falta.count() <= 0) return false;
            auto parte = Ler(falta);
            if (!parte) return false;
            if (parte->empty()) return true;
        }
    }

private:
    int fd_ = -1;
    std::string resto_;
};

// Resident memory of a process, in KiB (0 when it cannot be read).
inline long MemoriaResidenteKiB(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string linha;
    while (std::getline(f, linha))
        if (linha.rfind("VmRSS:", 0) == 0) return std::atol(linha.c_str() + 6);
    return 0;
}

}  // namespace zorvan::teste
