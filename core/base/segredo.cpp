#include "core/base/segredo.h"

#include <sodium.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace zorvan {
namespace {

std::uintptr_t tamanhoPagina() {
    static const auto p = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return p;
}

// sodium_malloc needs the library initialised (it learns the page size there).
bool sodiumPronto() {
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}

std::atomic<bool> travaRecusadaAvisada{false};

void avisarTravaRecusada() noexcept {
    if (travaRecusadaAvisada.exchange(true)) return;
    static constexpr char kAviso[] =
        "aviso: a memória dos segredos não pôde ser travada na RAM (limite RLIMIT_MEMLOCK, \"ulimit -l\"); "
        "ela continua fora dos core dumps e é apagada após o uso, mas pode ir para o swap\n";
    [[maybe_unused]] const auto escrito = ::write(STDERR_FILENO, kAviso, sizeof kAviso - 1);
}

// Whether the kernel holds the page at `p` locked: its mapping's flags in /proc/self/smaps carry
// "lo". False when that cannot be read: the refusal is then all there is to go by.
bool paginaTravada(const void* p) noexcept {
    std::FILE* f = std::fopen("/proc/self/smaps", "re");
    if (f == nullptr) return false;
    const auto endereco = reinterpret_cast<std::uintptr_t>(p);
    char linha[512];
    bool dentro = false;
    bool travada = false;
    while (std::fgets(linha, sizeof linha, f) != nullptr) {
        unsigned long inicio = 0;
        unsigned long fim = 0;
        if (std::sscanf(linha, "%lx-%lx ", &inicio, &fim) == 2) {  // a mapping's first line
            dentro = endereco >= inicio && endereco < fim;
        } else if (dentro && std::strncmp(linha, "VmFlags:", 8) == 0) {
            travada = std::strstr(linha, " lo") != nullptr;
            break;
        }
    }
    std::fclose(f);
    return travada;
}

// Locks the pages under [p, p+n) in RAM; false when the kernel refuses. libsodium has already
// tried but does not say whether it managed; asking again costs nothing on pages already
// locked. The system call is made directly because the sanitizer runtimes replace mlock with a
// no-op, and the protection must hold (and be testable) in those builds as well.
bool travarNaRam(void* p, std::size_t n) noexcept {
    const std::uintptr_t pagina = tamanhoPagina();
    const auto inicio = reinterpret_cast<std::uintptr_t>(p) & ~(pagina - 1);
    const auto fim = (reinterpret_cast<std::uintptr_t>(p) + n + pagina - 1) & ~(pagina - 1);
    return ::syscall(SYS_mlock, inicio, fim - inicio) == 0;
}

// Each guarded block costs four kernel mappings and a dozen system calls. A program holds a
// handful at a time; a huge secret document (hostile input) would need thousands, exhaust the
// process's mappings and take seconds. Past this many live blocks, and whenever no block can be
// mapped, secrets go to ordinary memory, still wiped on release.
constexpr std::size_t kMaximoBlocosGuardados = 1024;
std::atomic<std::size_t> blocosGuardados{0};

std::mutex mutexComuns;
std::atomic<std::size_t> quantosComuns{0};
std::unordered_map<void*, std::size_t>& comuns() {
    static auto* m = new std::unordered_map<void*, std::size_t>;  // lives until exit
    return *m;
}

void* alocarComum(std::size_t n) {
    void* p = ::operator new (n, std::align_val_t{16});
    std::lock_guard<std::mutex> l(mutexComuns);
    comuns().emplace(p, n);
    ++quantosComuns;
    return p;
}

// True when p came from alocarComum (then it is wiped and freed here).
bool liberarComum(void* p) noexcept {
    if (quantosComuns.load() == 0) return false;
    std::size_t n = 0;
    {
        std::lock_guard<std::mutex> l(mutexComuns);
        auto it = comuns().find(p);
        if (it == comuns().end()) return false;
        n = it->second;
        comuns().erase(it);
        --quantosComuns;
    }
    sodium_memzero(p, n);
    ::operator delete (p, std::align_val_t{16});
    return true;
}

}  // namespace

void LimparMemoria(void* p, std::size_t n) noexcept {
    if (p != nullptr && n != 0) sodium_memzero(p, n);
}

void* AlocarSegredo(std::size_t n) {
    // libsodium puts the block against the guard page that follows it; a size rounded up to 16
    // makes its start aligned for any type.
    if (n > static_cast<std::size_t>(-1) - 64) throw std::bad_alloc();
    const std::size_t alinhado = ((n == 0 ? 1 : n) + 15) & ~std::size_t{15};
    if (!sodiumPronto()) throw std::bad_alloc();
    void* p = nullptr;
    if (blocosGuardados.load() < kMaximoBlocosGuardados) p = sodium_malloc(alinhado);
    if (p == nullptr) {
        p = alocarComum(alinhado);
    } else {
        ++blocosGuardados;
        // A refused request is told only when the page is really left unlocked (libsodium's own
        // request may have been granted), and only until the user has been told once.
        if (!travarNaRam(p, alinhado) && !travaRecusadaAvisada.load() && !paginaTravada(p)) avisarTravaRecusada();
    }
    std::memset(p, 0, alinhado);  // libsodium fills new blocks with a marker byte
    return p;
}

void LiberarSegredo(void* p) noexcept {
    if (p == nullptr || liberarComum(p)) return;
    sodium_free(p);  // wipes, unlocks and unmaps
    --blocosGuardados;
}

void ProtegerProcesso() noexcept {
    const rlimit semCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &semCore);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace zorvan
