#pragma once
// Whole-file reading and writing for the wallet folder. Every file this system writes goes
// through EscreverArquivoAtomico, so a crash or a full disk never leaves a torn file behind:
// readers see either the old content or the new one.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/base/erro.h"

namespace zorvan::wallet::arquivos {

// Files read whole here are small (wallet files, the catalogue); anything larger is refused,
// and writers of those files refuse to write past it.
inline constexpr std::size_t kTamanhoMaximoLeitura = 1024 * 1024;

// Reads the whole regular file at `caminho`. Refuses files larger than `limite` bytes and
// anything that is not a regular file (folders, pipes, devices), without reading them.
// Error texts: "<caminho>: <motivo>".
[[nodiscard]] Resultado<std::string> LerArquivo(const std::string& caminho, std::size_t limite = kTamanhoMaximoLeitura);

// Replaces (or creates) `caminho` with `conteudo`, atomically: a temporary file in the same
// folder, created with `modo` from its first byte (umask notwithstanding), is written whole,
// flushed to disk and renamed over the target; then the folder is flushed. On any failure the
// previous file is left untouched and the temporary file is removed. The temporary file,
// ".<name>.tmp-<16 hex>", holds an exclusive flock from its creation until it is renamed, so a
// process killed half-way leaves a file nobody holds.
[[nodiscard]] Erro EscreverArquivoAtomico(const std::string& caminho, std::string_view conteudo, mode_t modo);

// Removes the temporary files EscreverArquivoAtomico left beside `caminho` when it was killed:
// only names ".<name of caminho>.tmp-<16 hex>" of that one target, only regular files, and only
// those whose flock nobody holds (a writer still alive keeps its own). Call it holding the lock
// that the target's writers take, so no writer is between creating its file and locking it.
// Returns how many were removed; what cannot be removed is left, silently.
int RemoverTemporariosAbandonados(const std::string& caminho);

// Creates `caminho` with `conteudo` and `modo`, flushed to disk; fails, touching nothing,
// when anything already exists there (EEXIST). A failed write removes the partial file.
[[nodiscard]] Erro CriarArquivoExclusivo(const std::string& caminho, std::string_view conteudo, mode_t modo);

// Renames `origem` to `destino` unless something already exists at `destino` (then EEXIST).
[[nodiscard]] Erro RenomearSemSubstituir(const std::string& origem, const std::string& destino);

// An exclusive advisory lock (flock(2)) on a lock file, held until the object is destroyed or
// moved from. Every process, and every thread of this one, that takes the lock on the same file
// waits for the holder: it serialises read-change-write of files two programs may touch at once.
class Trava {
public:
    Trava() = default;
    Trava(Trava&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Trava& operator=(Trava&& o) noexcept;
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;
    ~Trava();
    bool ativa() const { return fd_ >= 0; }

private:
    friend Resultado<Trava> Travar(const std::string& caminho);
    explicit Trava(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Opens (creating it, empty, mode 0600) the lock file at `caminho` and waits for its exclusive
// lock. Error: "<caminho>: <motivo>" when the file cannot be opened or locked.
[[nodiscard]] Resultado<Trava> Travar(const std::string& caminho);

// Test seam: the function used in place of write(2) by the writers above, so a test can make a
// write fail half-way. An empty function restores write(2). Returns the previous one. Not for
// use while other threads write files.
using FuncaoEscrita = std::function<ssize_t(int fd, const void* dados, std::size_t n)>;
FuncaoEscrita DefinirFuncaoEscrita(FuncaoEscrita f);

// Test seam: the function used in place of fsync(2) on each file the writers above write (before
// it is closed, and renamed into place), so a test can make the flush fail. An empty function
// restores fsync(2). Returns the previous one. Not for use while other threads write files.
using FuncaoSincronizacao = std::function<int(int fd)>;
FuncaoSincronizacao DefinirFuncaoSincronizacao(FuncaoSincronizacao f);

}  // namespace zorvan::wallet::arquivos
