/*
 * Gives a test its own folder and environment, runs programs with their output captured, and reads
 * this process's memory figures. The folder's constructor changes variables through
 * definirAmbiente, which keeps each old value in salvos_ so that the destructor can put it back.
 * Executar connects the child's three standard streams to pipes, serves them from one poll loop
 * and reaps the child once the streams are done. The file, arithmetic and memory helpers keep no
 * state of their own, but a peak read by MemoriaKiB belongs to one case only if ZerarPicoMemoria
 * ran before it.
 */
#include "suporte/suporte.h"

#include <malloc.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

extern char** environ;

#include "core/base/hexa.h"

namespace zorvan::teste {
namespace fs = std::filesystem;

PastaTemporaria::PastaTemporaria() {
    std::random_device rd;
    // Process id plus a random number: test programs running at once get different folders.
    raiz_ = fs::temp_directory_path() / ("zorvan-teste-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(raiz_);
    // Read before the change below, since the destructor has to return there.
    anterior_ = fs::current_path();
    fs::current_path(raiz_);
    definirAmbiente("HOME", (raiz_ / "home").string());
    definirAmbiente("XDG_CONFIG_HOME", (raiz_ / "config").string());
    definirAmbiente("FILESDIR", std::nullopt);
    definirAmbiente("AppData", std::nullopt);
    fs::create_directories(raiz_ / "home");
}

PastaTemporaria::~PastaTemporaria() {
    for (const auto& [nome, valor] : salvos_) {
        if (valor) ::setenv(nome.c_str(), valor->c_str(), 1);
        else ::unsetenv(nome.c_str());
    }
    // Calls that take an error_code do not throw, which a destructor must not do. The working
    // folder is left first, then removed.
    std::error_code ec;
    fs::current_path(anterior_, ec);
    // A case may have made the folder read-only, and its entries could then not be removed. Only
    // the top folder gets its permissions back.
    fs::permissions(raiz_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(raiz_, ec);
}

void PastaTemporaria::definirAmbiente(const std::string& nome, const std::optional<std::string>& valor) {
    // Only the first change of a name saves a value: setting HOME twice still restores what stood
    // before this object. A saved nullopt means the variable did not exist and is to be unset
    // again.
    if (!salvos_.count(nome)) {
        const char* atual = std::getenv(nome.c_str());
        salvos_[nome] = atual ? std::optional<std::string>(atual) : std::nullopt;
    }
    if (valor) ::setenv(nome.c_str(), valor->c_str(), 1);
    else ::unsetenv(nome.c_str());
}

Saida Executar(const std::string& programa, const std::vector<std::string>& args, const std::string& entrada) {
    int in[2], out[2], err[2];
    // Close-on-exec leaves the child only the copies at 0, 1 and 2. With an inherited write end of
    // its own stdin it would never see the end of input.
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, in[0], 0);
    posix_spawn_file_actions_adddup2(&acoes, out[1], 1);
    posix_spawn_file_actions_adddup2(&acoes, err[1], 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(programa.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, programa.c_str(), &acoes, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("posix_spawn " + programa);
    // The parent then drops the child's ends; while it held a write end, reading that output would
    // never reach its end.
    posix_spawn_file_actions_destroy(&acoes);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);

    // Feed stdin and drain both outputs together, so a large input or output cannot deadlock.
    ::signal(SIGPIPE, SIG_IGN);
    Saida s;
    std::size_t escrito = 0;
    int fdIn = in[1];
    if (entrada.empty()) {
        ::close(fdIn);
        fdIn = -1;
    } else {
        ::fcntl(fdIn, F_SETFL, O_NONBLOCK);
    }
    bool abertoOut = true, abertoErr = true;
    char buf[65536];
    while (abertoOut || abertoErr || fdIn >= 0) {
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {fdIn, POLLOUT, 0}};
        // poll skips negative descriptors and reports no events for them, so a finished stream
        // drops out of the loop.
        fds[0].fd = abertoOut ? out[0] : -1;
        fds[1].fd = abertoErr ? err[0] : -1;
        ::poll(fds, 3, -1);
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                if (n > 0) (i == 0 ? s.out : s.err).append(buf, static_cast<std::size_t>(n));
                else (i == 0 ? abertoOut : abertoErr) = false;
            }
        }
        if (fdIn >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = ::write(fdIn, entrada.data() + escrito, entrada.size() - escrito);
            if (n > 0) escrito += static_cast<std::size_t>(n);
            // A failed write, such as EPIPE from a child that closed its stdin, ends the feeding
            // but not the run.
            if (n < 0 || escrito == entrada.size()) {
                ::close(fdIn);
                fdIn = -1;
            }
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by signal is reported as shells do: signal 11 gives 139.
    s.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return s;
}

// A file that cannot be opened reads as an empty string.
std::string LerArquivo(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void EscreverArquivo(const fs::path& p, const std::string& conteudo) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << conteudo;
}

std::string ComplementoS(const std::string& sHex) {
    static const auto n = *hexa::Decodificar("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141");
    const auto s = *hexa::Decodificar(sHex);
    // Subtracts from the last byte to the first, carrying a borrow. With 0x41 in n and 0x42 in s,
    // v is -1: 255 is stored and the next byte pays 1. `sHex` must decode to 32 bytes and not
    // exceed n, as a borrow left at the end is dropped.
    std::vector<std::uint8_t> d(32);
    int emprestimo = 0;
    for (int i = 31; i >= 0; --i) {
        const auto k = static_cast<std::size_t>(i);
        const int v = n[k] - s[k] - emprestimo;
        emprestimo = v < 0;
        d[k] = static_cast<std::uint8_t>(v + (emprestimo ? 256 : 0));
    }
    return hexa::Codificar(d);
}

bool ZerarPicoMemoria() {
    // Memory an earlier case freed but the allocator kept would be reused without raising the
    // peak: give it back first, so the peak counts what the case itself touches.
    malloc_trim(0);
    std::ofstream clearRefs("/proc/self/clear_refs");
    // Flushed so that a refused write shows in the result.
    clearRefs << "5" << std::flush;
    return clearRefs.good();
}

long MemoriaKiB(const char* campo) {
    const std::string prefixo = std::string(campo) + ":";
    std::ifstream status("/proc/self/status");
    // For "VmRSS:   1234 kB" the number starts after the colon; stol skips the blanks, stops at
    // the unit and gives 1234.
    for (std::string linha; std::getline(status, linha);)
        if (linha.rfind(prefixo, 0) == 0) return std::stol(linha.substr(prefixo.size()));
    return -1;
}

}  // namespace zorvan::teste
