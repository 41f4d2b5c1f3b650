#pragma once
// The one exchange the node client makes with its node: a request goes out, the status and the
// body (as much of it as the request asks for) come back. The client's requests all go through
// the current Transporte: libcurl's (loaded at the first request where the program does not link
// it) or one a test puts in its place.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/base/erro.h"

namespace zorvan::network {

// When the body of the final response is read; otherwise the exchange ends once its headers are
// in. DrenaSe200 reads every body (so the connection can serve the next request) but keeps it
// only when the status is not 200.
enum class LerCorpo { Nunca, So200, Sempre, DrenaSe200 };

struct PedidoHttp {
    std::string metodo = "GET";  // "GET" or "POST"
    std::string url;             // used exactly as given: one without a scheme is refused
    std::string corpo;           // POST only
    std::string tipoConteudo;    // POST only: the Content-Type header
    LerCorpo lerCorpo = LerCorpo::So200;
    // The most body bytes read, drained ones included. An answer that announces more
    // (Content-Length) is refused before its body is read; one that sends more is cut here.
    std::size_t limiteCorpo = 16u * 1024u * 1024u;
    // When another thread sets it, the exchange stops as soon as the transport notices (within
    // about a second while it waits, at once while data flows) and fails. May be null.
    const std::atomic<bool>* cancelado = nullptr;
};

struct RespostaHttp {
    long status = 0;
    std::string corpo;
    Erro erroLeitura;                      // the body could not be read whole (the headers did arrive)
    std::chrono::nanoseconds latencia{0};  // from the start to the arrival of the final headers
};

class Transporte {
public:
    virtual ~Transporte() = default;
    // Makes one exchange, blocking the caller; at most 5 seconds in all (libcurl's), redirects
    // followed. No final response: `erro` is set ("<método> <url>: <motivo>") and `valor` is
    // empty. Otherwise `valor` holds the status and what the body policy read. Any thread, several
    // at once.
    virtual Resultado<RespostaHttp> Trocar(const PedidoHttp& pedido) = 0;
};

// Puts `t` in place of the transport for every later request (tests); null restores the default.
// Requests already under way finish on the transport they started with.
void DefinirTransporte(std::shared_ptr<Transporte> t);
// The transport the next request uses: the one set above, or libcurl's. Never null: when
// libcurl's cannot be loaded, a transport whose every exchange fails saying why.
std::shared_ptr<Transporte> TransporteAtual();

// libcurl's transport, as a module of its own or linked into the program: its one entry point,
// an exported C function `zorvan_transporte_curl`, takes the interface version the caller was
// built with and returns this table, or null when it was built with another one.
inline constexpr std::uint32_t kVersaoTransporte = 1;
struct ModuloTransporte {
    std::uint32_t versao;           // kVersaoTransporte of the module's build
    std::uint32_t tamanhoPedido;    // sizeof(PedidoHttp) there
    std::uint32_t tamanhoResposta;  // sizeof(RespostaHttp) there
    Transporte* (*criar)();         // a new transport, owned by the caller; null without memory
};
using FabricaTransporte = const ModuloTransporte* (*)(std::uint32_t versao);

}  // namespace zorvan::network
