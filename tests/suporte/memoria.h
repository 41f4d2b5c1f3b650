#pragma once
// Looking for a secret in this process's own memory, and in which pages it sits (Linux).
//
// The secret is handed over masked (each byte XOR kMascara), so that the search itself keeps no
// plain copy of what it looks for: "no hit at all" can then really mean none.
#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zorvan::teste {

inline constexpr std::uint8_t kMascara = 0x5a;

// A secret as the search wants it: its bytes XOR kMascara.
std::vector<std::uint8_t> Mascarar(const void* dados, std::size_t n);
inline std::vector<std::uint8_t> Mascarar(std::string_view s) { return Mascarar(s.data(), s.size()); }

// One mapping of /proc/PID/smaps with its VmFlags ("dd": left out of core dumps, "lo": locked).
struct Mapeamento {
    std::uintptr_t inicio = 0, fim = 0;
    std::string permissoes, nome;
    std::set<std::string> flags;
    bool tem(const char* flag) const { return flags.count(flag) != 0; }
};
std::vector<Mapeamento> LerMapeamentos(pid_t pid = 0);  // 0: this process
// The mapping holding the address, or an empty one (inicio == fim == 0).
Mapeamento MapeamentoDe(const void* endereco);

// Every place where the secret occurs in the readable private memory that can hold data made at
// run time (anonymous, heap, stack, the writable part of loaded files), with its mapping.
// Mappings of more than 1 GiB are left out: only a sanitizer's shadow is that large.
struct Ocorrencia {
    std::uintptr_t endereco;
    Mapeamento mapeamento;
};
std::vector<Ocorrencia> ProcurarNaMemoria(const std::vector<std::uint8_t>& mascarado);

// True when pages of this process can be locked in RAM: root (CAP_IPC_LOCK) or a memory-lock
// limit of at least `bytes`.
bool PodeTravarMemoria(std::size_t bytes);

}  // namespace zorvan::teste

namespace zorvan::teste {

// As root, becomes the unprivileged user "nobody" (65534), with no capability left (no
// CAP_IPC_LOCK, no CAP_SYS_PTRACE); otherwise stays as it is. False when the change fails.
bool DeixarDeSerRoot();

// Runs `f` in a forked copy of this process and returns its wait status; the copy ends with
// _exit(f()), so no exit handler of the test runs twice.
template <class F>
int EmProcessoFilho(F f);

}  // namespace zorvan::teste

#include <sys/wait.h>
#include <unistd.h>

template <class F>
int zorvan::teste::EmProcessoFilho(F f) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(f());
    int status = -1;
    if (pid > 0) ::waitpid(pid, &status, 0);
    return status;
}
