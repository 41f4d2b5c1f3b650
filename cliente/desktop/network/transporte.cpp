#include "cliente/desktop/network/transporte.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include <fmt/format.h>

// Defined when the program links libcurl's transport (the command line, the tests of the client
// itself); left null otherwise, and the module is loaded instead: the desktop program does not
// pay for libcurl and its libraries at start-up, before any request is made.
extern "C" const zorvan::network::ModuloTransporte* zorvan_transporte_curl(std::uint32_t versao) __attribute__((weak));

namespace zorvan::network {
namespace {

// Where libcurl's transport could not be had: every exchange fails, saying why.
class TransporteAusente : public Transporte {
public:
    explicit TransporteAusente(std::string motivo) : motivo_(std::move(motivo)) {}
    Resultado<RespostaHttp> Trocar(const PedidoHttp& p) override {
        return {{}, Erro(fmt::format("{} {}: transporte HTTP indisponível ({})", p.metodo, p.url, motivo_))};
    }

private:
    std::string motivo_;
};

// The module beside the program as installed (and as the build tree lays out the desktop
// program): <folder of the program>/<relative path>/<name>.
std::string caminhoJuntoAoPrograma() {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    std::string pasta(exe, static_cast<std::size_t>(n));
    pasta.erase(pasta.rfind('/') + 1);
    return pasta + ZORVAN_MODULO_TRANSPORTE_RELATIVO + "/" + ZORVAN_MODULO_TRANSPORTE;
}

FabricaTransporte fabricaDoModulo(std::string& falha) {
    // Beside the program first; then by name, through the program's run path (the tests and
    // benchmarks of the build tree).
    void* lib = nullptr;
    for (const std::string& caminho : {caminhoJuntoAoPrograma(), std::string(ZORVAN_MODULO_TRANSPORTE)}) {
        if (caminho.empty()) continue;
        lib = dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (lib != nullptr) break;
        const char* e = dlerror();
        falha = e != nullptr ? e : caminho;
    }
    // Never closed: transports and their threads may live until the process ends.
    if (lib == nullptr) return nullptr;
    auto* f = reinterpret_cast<FabricaTransporte>(dlsym(lib, "zorvan_transporte_curl"));
    if (f == nullptr) falha = std::string(ZORVAN_MODULO_TRANSPORTE) + " sem zorvan_transporte_curl";
    return f;
}

std::shared_ptr<Transporte> carregarCurl() {
    std::string falha;
    FabricaTransporte fabrica = zorvan_transporte_curl != nullptr ? &zorvan_transporte_curl : fabricaDoModulo(falha);
    if (fabrica == nullptr) return std::make_shared<TransporteAusente>(falha);
    const ModuloTransporte* m = fabrica(kVersaoTransporte);
    // The table describes the build on the other side: anything but this build's interface
    // would be read with the wrong layout.
    if (m == nullptr || m->versao != kVersaoTransporte || m->tamanhoPedido != sizeof(PedidoHttp) ||
        m->tamanhoResposta != sizeof(RespostaHttp) || m->criar == nullptr)
        return std::make_shared<TransporteAusente>("módulo de outra versão");
    Transporte* t = m->criar();
    if (t == nullptr) return std::make_shared<TransporteAusente>("sem memória");
    return std::shared_ptr<Transporte>(t);
}

struct Escolhido {
    std::mutex trava;
    std::shared_ptr<Transporte> transporte;
};

Escolhido& escolhido() {
    // Never destroyed: a background request may still ask for it while the program exits.
    static Escolhido* e = new Escolhido;
    return *e;
}

}  // namespace

void DefinirTransporte(std::shared_ptr<Transporte> t) {
    auto& e = escolhido();
    std::lock_guard<std::mutex> g(e.trava);
    e.transporte.swap(t);
}

std::shared_ptr<Transporte> TransporteAtual() {
    {
        auto& e = escolhido();
        std::lock_guard<std::mutex> g(e.trava);
        if (e.transporte) return e.transporte;
    }
    // Loaded once, at the first request, and kept for the life of the process.
    static const auto* padrao = new std::shared_ptr<Transporte>(carregarCurl());
    return *padrao;
}

}  // namespace zorvan::network
