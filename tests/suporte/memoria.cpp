/*
 * Searches this process's own readable memory for a byte sequence, and reports or changes the
 * process privileges that bear on locking memory. The bytes sought are kept XORed with kMascara:
 * Mascarar produces that form, and ProcurarNaMemoria takes it and unmasks one byte at a time while
 * comparing. The regions to scan come from the kernel's smaps listing, which LerMapeamentos parses
 * and examinavel filters.
 */
#include "suporte/memoria.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace zorvan::teste {

std::vector<std::uint8_t> Mascarar(const void* dados, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(dados);
    std::vector<std::uint8_t> m(n);
    for (std::size_t i = 0; i < n; ++i) m[i] = static_cast<std::uint8_t>(p[i] ^ kMascara);
    return m;
}

// A pid of 0 means the calling process. If the smaps file cannot be opened, the read loop never
// runs and the result is empty.
std::vector<Mapeamento> LerMapeamentos(pid_t pid) {
    std::ifstream smaps(pid == 0 ? std::string("/proc/self/smaps") : "/proc/" + std::to_string(pid) + "/smaps");
    std::vector<Mapeamento> r;
    std::string linha;
    while (std::getline(smaps, linha)) {
        if (linha.rfind("VmFlags:", 0) == 0) {
            // VmFlags follows the header line of its mapping, so the flags belong to the last
            // entry pushed.
            if (r.empty()) continue;
            std::istringstream f(linha.substr(8));
            for (std::string flag; f >> flag;) r.back().flags.insert(flag);
            continue;
        }
        // A mapping's first line: "start-end perms offset dev inode [name]"; field lines start
        // with a capitalised "Name:".
        const auto traco = linha.find('-');
        const auto espaco = linha.find(' ');
        // In "00400000-0040b000 r-xp ..." the dash is at 8 and the first space at 17, giving an
        // end address of 8 digits from position 9. A field line such as "Rss: 4 kB" has no dash
        // and is skipped.
        if (traco == std::string::npos || espaco == std::string::npos || traco > espaco) continue;
        Mapeamento m;
        try {
            m.inicio = std::stoull(linha.substr(0, traco), nullptr, 16);
            m.fim = std::stoull(linha.substr(traco + 1, espaco - traco - 1), nullptr, 16);
        } catch (...) {
            continue;
        }
        std::istringstream campos(linha.substr(espaco + 1));
        std::string offset, dispositivo, inode;
        campos >> m.permissoes >> offset >> dispositivo >> inode;
        std::getline(campos >> std::ws, m.nome);
        r.push_back(std::move(m));
    }
    return r;
}

Mapeamento MapeamentoDe(const void* endereco) {
    const auto a = reinterpret_cast<std::uintptr_t>(endereco);
    for (auto& m : LerMapeamentos())
        if (a >= m.inicio && a < m.fim) return m;
    return {};
}

namespace {

bool examinavel(const Mapeamento& m) {
    if (m.permissoes.size() < 4 || m.permissoes[0] != 'r' || m.permissoes[3] != 'p') return false;
    // The kernel's own pages ([vvar], [vvar_vclock], [vdso] ...) may fault when read.
    if (!m.nome.empty() && m.nome[0] == '[' && m.nome != "[heap]" && m.nome.rfind("[stack", 0) != 0 &&
        m.nome.rfind("[anon:", 0) != 0)
        return false;
    // A file's read-only pages hold only what the file holds.
    if (!m.nome.empty() && m.nome[0] == '/' && m.permissoes[1] != 'w') return false;
    // Mappings above 1 GiB are left out, so a match inside one is not reported.
    return m.fim - m.inicio <= (std::uintptr_t{1} << 30);
}

// Reads memory that may be a freed block or a redzone: the sanitizers must not watch this loop,
// and it calls no library function they would intercept.
__attribute__((no_sanitize("address", "thread"))) void procurarEm(const Mapeamento& m,
                                                                  const std::vector<std::uint8_t>& agulha,
                                                                  std::vector<Ocorrencia>& achados) {
    const std::size_t n = agulha.size();
    // Also keeps the unsigned subtraction for the last offset from wrapping. With a 4096-byte
    // mapping and a 16-byte needle, the last start is 4080.
    if (n == 0 || m.fim - m.inicio < n) return;
    const auto* inicio = reinterpret_cast<const volatile std::uint8_t*>(m.inicio);
    const std::size_t ultimo = m.fim - m.inicio - n;
    const std::uint8_t primeiro = static_cast<std::uint8_t>(agulha[0] ^ kMascara);
    for (std::size_t i = 0; i <= ultimo; ++i) {
        if (inicio[i] != primeiro) continue;
        std::size_t j = 1;
        while (j < n && inicio[i + j] == static_cast<std::uint8_t>(agulha[j] ^ kMascara)) ++j;
        if (j == n) achados.push_back({m.inicio + i, m});
    }
}

}  // namespace

std::vector<Ocorrencia> ProcurarNaMemoria(const std::vector<std::uint8_t>& mascarado) {
    std::vector<Ocorrencia> achados;
    achados.reserve(64);  // no reallocation while the scan reads the heap
    // The list is taken once, before scanning; a region unmapped by another thread meanwhile would
    // fault when read.
    const auto mapas = LerMapeamentos();
    for (const auto& m : mapas)
        if (examinavel(m)) procurarEm(m, mascarado, achados);
    return achados;
}

bool PodeTravarMemoria(std::size_t bytes) {
    if (::geteuid() == 0) return true;
    rlimit l{};
    if (::getrlimit(RLIMIT_MEMLOCK, &l) != 0) return false;
    return l.rlim_cur == RLIM_INFINITY || l.rlim_cur >= bytes;
}

}  // namespace zorvan::teste

#include <grp.h>

namespace zorvan::teste {

bool DeixarDeSerRoot() {
    if (::geteuid() != 0) return true;
    constexpr uid_t kNinguem = 65534;
    // The user id goes last because changing groups needs the privilege it gives up. Setting real,
    // effective and saved ids together leaves no root id to switch back to.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kNinguem, kNinguem, kNinguem) == 0 &&
           ::setresuid(kNinguem, kNinguem, kNinguem) == 0;
}

}  // namespace zorvan::teste
