#include "cliente/desktop/wallet/arquivos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "core/base/hexa.h"

namespace zorvan::wallet::arquivos {
namespace {

FuncaoEscrita& funcaoEscrita() {
    static FuncaoEscrita f;
    return f;
}

FuncaoSincronizacao& funcaoSincronizacao() {
    static FuncaoSincronizacao f;
    return f;
}

int sincronizar(int fd) { return funcaoSincronizacao() ? funcaoSincronizacao()(fd) : ::fsync(fd); }

Erro erroSistema(const std::string& caminho, int codigo) {
    return Erro(caminho + ": " + std::generic_category().message(codigo));
}

std::string pastaDe(const std::string& caminho) {
    auto barra = caminho.find_last_of('/');
    if (barra == std::string::npos) return ".";
    if (barra == 0) return "/";
    return caminho.substr(0, barra);
}

std::string nomeDe(const std::string& caminho) {
    auto barra = caminho.find_last_of('/');
    return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

// Writes everything, retrying short writes and interruptions; errno is kept on failure.
bool escreverTudo(int fd, std::string_view conteudo) {
    const char* p = conteudo.data();
    std::size_t falta = conteudo.size();
    while (falta > 0) {
        ssize_t n = funcaoEscrita() ? funcaoEscrita()(fd, p, falta) : ::write(fd, p, falta);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        falta -= static_cast<std::size_t>(n);
    }
    return true;
}

// The folder's entry for a new name must reach the disk too, or a crash may forget it.
void sincronizarPasta(const std::string& pasta) {
    int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Opens a new file exclusively with exactly `modo` (umask only ever removes bits, and fchmod
// runs before any byte is written), writes it whole and flushes it. On success the descriptor
// goes to `aberto` when given (the caller closes it), else it is closed. On failure the file is
// removed and its errno returned (0 on success). A file kept open (`aberto`) carries an
// exclusive flock from its first moment to its close: the mark of a writer still alive.
int criarEscrever(const std::string& caminho, std::string_view conteudo, mode_t modo, int* aberto = nullptr) {
    int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, modo);
    if (fd < 0) return errno;
    // A file system without flock still writes; its leftovers are then never taken for stale.
    if (aberto != nullptr) ::flock(fd, LOCK_EX | LOCK_NB);
    int erro = 0;
    if (::fchmod(fd, modo) != 0 || !escreverTudo(fd, conteudo) || sincronizar(fd) != 0) erro = errno;
    if (erro == 0 && aberto != nullptr) {
        *aberto = fd;
        return 0;
    }
    if (::close(fd) != 0 && erro == 0) erro = errno;
    if (erro != 0) ::unlink(caminho.c_str());
    return erro;
}

// The hidden temporary name EscreverArquivoAtomico gives a file of `nome`, without its suffix.
std::string prefixoTemporario(const std::string& nome) { return "." + nome + ".tmp-"; }
constexpr std::size_t kTamanhoSufixoTemporario = 16;  // 8 random bytes in hexadecimal

bool ehSufixoTemporario(std::string_view s) {
    return s.size() == kTamanhoSufixoTemporario && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

FuncaoEscrita DefinirFuncaoEscrita(FuncaoEscrita f) {
    FuncaoEscrita anterior = std::move(funcaoEscrita());
    funcaoEscrita() = std::move(f);
    return anterior;
}

FuncaoSincronizacao DefinirFuncaoSincronizacao(FuncaoSincronizacao f) {
    FuncaoSincronizacao anterior = std::move(funcaoSincronizacao());
    funcaoSincronizacao() = std::move(f);
    return anterior;
}

Resultado<std::string> LerArquivo(const std::string& caminho, std::size_t limite) {
    int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {{}, erroSistema(caminho, errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        return {{}, erroSistema(caminho, e)};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {{}, S_ISDIR(st.st_mode) ? erroSistema(caminho, EISDIR) : Erro(caminho + ": nao e um arquivo comum")};
    }
    if (static_cast<std::uintmax_t>(st.st_size) > limite) {
        ::close(fd);
        return {{},
                Erro(caminho + ": arquivo grande demais (" + std::to_string(st.st_size) + " bytes, maximo " +
                     std::to_string(limite) + ")")};
    }
    std::string conteudo;
    conteudo.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            return {{}, erroSistema(caminho, e)};
        }
        if (n == 0) break;
        // The file may have grown since fstat.
        if (conteudo.size() + static_cast<std::size_t>(n) > limite) {
            ::close(fd);
            return {{}, Erro(caminho + ": arquivo grande demais (maximo " + std::to_string(limite) + " bytes)")};
        }
        conteudo.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {std::move(conteudo), {}};
}

Erro EscreverArquivoAtomico(const std::string& caminho, std::string_view conteudo, mode_t modo) {
    const std::string pasta = pastaDe(caminho);
    // A hidden name in the same folder: the rename stays within one file system, and no
    // listing of "carteira_*.dat" can ever pick the temporary file up.
    std::string temporario;
    int fd = -1;
    for (int tentativa = 0;; ++tentativa) {
        unsigned char aleatorio[kTamanhoSufixoTemporario / 2];
        if (RAND_bytes(aleatorio, sizeof aleatorio) != 1) return Erro(caminho + ": fonte aleatoria indisponivel");
        temporario = (pasta == "/" ? "" : pasta) + "/" + prefixoTemporario(nomeDe(caminho)) +
                     hexa::Codificar(aleatorio, sizeof aleatorio);
        int erro = criarEscrever(temporario, conteudo, modo, &fd);
        if (erro == 0) break;
        if (erro != EEXIST || tentativa >= 8) return erroSistema(caminho, erro);
    }
    // The temporary file stays open, and so locked, until it has its final name.
    const int falhaRenomear = ::rename(temporario.c_str(), caminho.c_str()) != 0 ? errno : 0;
    if (falhaRenomear != 0) ::unlink(temporario.c_str());
    ::close(fd);
    if (falhaRenomear != 0) return erroSistema(caminho, falhaRenomear);
    sincronizarPasta(pasta);
    return {};
}

int RemoverTemporariosAbandonados(const std::string& caminho) {
    const std::string pasta = pastaDe(caminho);
    const std::string prefixo = prefixoTemporario(nomeDe(caminho));
    DIR* d = ::opendir(pasta.c_str());
    if (d == nullptr) return 0;
    std::vector<std::string> candidatos;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view nome = e->d_name;
        if (nome.size() > prefixo.size() && nome.substr(0, prefixo.size()) == prefixo &&
            ehSufixoTemporario(nome.substr(prefixo.size())))
            candidatos.emplace_back(nome);
    }
    ::closedir(d);
    int removidos = 0;
    for (const std::string& nome : candidatos) {
        const std::string completo = (pasta == "/" ? "" : pasta) + "/" + nome;
        int fd = ::open(completo.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat aberto {
        }, agora{};
        // A writer alive holds its file's lock; a file whose lock cannot be asked about is kept.
        const bool abandonado =
            ::fstat(fd, &aberto) == 0 && S_ISREG(aberto.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Still the same file under that name: only then is the name ours to remove.
        if (abandonado && ::lstat(completo.c_str(), &agora) == 0 && agora.st_dev == aberto.st_dev &&
            agora.st_ino == aberto.st_ino && ::unlink(completo.c_str()) == 0)
            ++removidos;
        ::close(fd);
    }
    if (removidos > 0) sincronizarPasta(pasta);
    return removidos;
}

Erro CriarArquivoExclusivo(const std::string& caminho, std::string_view conteudo, mode_t modo) {
    if (int erro = criarEscrever(caminho, conteudo, modo)) return erroSistema(caminho, erro);
    sincronizarPasta(pastaDe(caminho));
    return {};
}

Erro RenomearSemSubstituir(const std::string& origem, const std::string& destino) {
    // link + unlink never replaces an existing name.
    if (::link(origem.c_str(), destino.c_str()) == 0) {
        ::unlink(origem.c_str());
        sincronizarPasta(pastaDe(destino));
        return {};
    }
    int e = errno;
    if (e == EEXIST) return erroSistema(destino, e);
    // File systems without hard links: check, then rename (a race here is only theoretical).
    struct stat st {};
    if (::lstat(destino.c_str(), &st) == 0) return erroSistema(destino, EEXIST);
    if (::rename(origem.c_str(), destino.c_str()) != 0) return erroSistema(origem, errno);
    sincronizarPasta(pastaDe(destino));
    return {};
}

Trava& Trava::operator=(Trava&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

Trava::~Trava() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

Resultado<Trava> Travar(const std::string& caminho) {
    int fd = ::open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return {{}, erroSistema(caminho, errno)};
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int erro = errno;
        ::close(fd);
        return {{}, erroSistema(caminho, erro)};
    }
    return {Trava(fd), {}};
}

}  // namespace zorvan::wallet::arquivos
