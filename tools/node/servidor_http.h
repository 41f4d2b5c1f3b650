#pragma once
// The node's HTTP/1.1 server: one event-loop thread reads, parses and writes for every
// connection, so a slow or idle client costs a socket and a few KiB, never a thread. Its limits
// hold while reading, before anything is buffered: a header block of at most `bytesCabecalho`
// and `linhasCabecalho` lines (431 otherwise), a body of at most `bytesCorpo` however it is framed,
// chunked included (413 otherwise, answered as soon as the declared length or the data passes
// it); a whole request must arrive within `prazoPedido` and a kept-alive connection may idle
// `prazoOcioso` between requests. Requests written back to back on one connection are answered
// one after another, in order.
//
// The handler runs on the loop and must not block: work that takes time goes to the server's
// worker threads (EmTrabalhador), which answer through the Responder they were given.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "core/base/erro.h"

namespace zorvan::node {

struct PedidoHttp {
    std::string metodo;   // as sent: "GET", "POST"...
    std::string caminho;  // the target's path, percent-decoded, without the query
    std::string tipo;     // the Content-Type header ("" when absent)
    std::string corpo;
};

struct RespostaHttp {
    int status = 200;
    std::string tipo;  // Content-Type
    std::string corpo;
    std::string permitidos;  // an Allow header, when not empty
};

// Answers the request it was made for, exactly once, from any thread.
using Responder = std::function<void(RespostaHttp)>;
using Tratador = std::function<void(PedidoHttp&&, Responder)>;

struct LimitesHttp {
    std::size_t bytesCabecalho = 8 * 1024;
    std::size_t linhasCabecalho = 100;
    std::size_t bytesCorpo = 64 * 1024;
    std::chrono::milliseconds prazoPedido{10000};   // from a request's first byte to its last
    std::chrono::milliseconds prazoOcioso{15000};   // a kept-alive connection between requests
    std::chrono::milliseconds prazoEscrita{10000};  // an answer the client does not read
};

class ServidorHttp {
public:
    // `trabalhadores` worker threads run what the handler hands to EmTrabalhador.
    ServidorHttp(Tratador tratador, std::size_t trabalhadores, LimitesHttp limites = {});
    ~ServidorHttp();
    ServidorHttp(const ServidorHttp&) = delete;
    ServidorHttp& operator=(const ServidorHttp&) = delete;

    // Binds and listens; returns the port (the chosen one when 0 was asked).
    [[nodiscard]] Resultado<int> Ligar(const std::string& host, int porta);
    // Runs the loop until Parar. Blocks; returns at once when Parar came first.
    void Servir();
    // Makes Servir return. Thread-safe, never blocks, may come before Servir.
    void Parar();
    // Runs `tarefa` on a worker thread.
    void EmTrabalhador(std::function<void()> tarefa);
    // Waits for the worker threads to finish what they hold; after it EmTrabalhador runs nothing.
    void EncerrarTrabalhadores();

    struct Impl;  // the loop, the listening socket and the workers (named by its connections)

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace zorvan::node
