#pragma once
// Running a benchmark's child program: its standard output read by the parent as it comes.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace zorvan::bench {

// Starts `programa` with `argumentos`, hands its standard output to `ler` until it closes, and
// waits for it; whether it exited with status 0.
inline bool ExecutarFilho(const std::string& programa, const std::vector<std::string>& argumentos,
                          const std::function<void(FILE*)>& ler) {
    int saida[2];
    if (::pipe(saida) != 0) std::abort();
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, saida[1], 1);
    posix_spawn_file_actions_addclose(&acoes, saida[0]);
    std::vector<char*> argv{const_cast<char*>(programa.c_str())};
    for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, programa.c_str(), &acoes, nullptr, argv.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&acoes);
    ::close(saida[1]);
    FILE* f = ::fdopen(saida[0], "r");
    ler(f);
    std::fclose(f);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

}  // namespace zorvan::bench
