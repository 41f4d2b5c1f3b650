// Secrets from standard input: a line of a pipe as scripts send it, or, on a terminal, a prompt
// on stderr and a line typed with echo off.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <iterator>

#include "cli.h"
#include "cliente/desktop/fluxos/nova_carteira.h"

namespace zorvan::cli {
namespace {

// The terminal's settings while echo is off, restored by the signal handler too: a Ctrl-C at the
// prompt must not leave the user's shell without echo.
termios terminalOriginal{};
volatile sig_atomic_t ecoDesligado = 0;
constexpr int kSinaisQueEncerram[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restaurarEReenviar(int sinal) {
    if (ecoDesligado) ::tcsetattr(STDIN_FILENO, TCSANOW, &terminalOriginal);
    ::signal(sinal, SIG_DFL);
    ::raise(sinal);
}

// Turns echo off for its lifetime (on failure, the line is still read: the terminal said no).
class SemEco {
public:
    SemEco() {
        if (::tcgetattr(STDIN_FILENO, &terminalOriginal) != 0) return;
        struct sigaction acao {};
        acao.sa_handler = restaurarEReenviar;
        sigemptyset(&acao.sa_mask);
        for (std::size_t i = 0; i < std::size(kSinaisQueEncerram); ++i)
            ::sigaction(kSinaisQueEncerram[i], &acao, &anteriores_[i]);
        termios semEco = terminalOriginal;
        semEco.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
        ecoDesligado = ::tcsetattr(STDIN_FILENO, TCSANOW, &semEco) == 0;
        ativo_ = true;
    }
    ~SemEco() {
        if (!ativo_) return;
        if (ecoDesligado) ::tcsetattr(STDIN_FILENO, TCSANOW, &terminalOriginal);
        ecoDesligado = 0;
        for (std::size_t i = 0; i < std::size(kSinaisQueEncerram); ++i)
            ::sigaction(kSinaisQueEncerram[i], &anteriores_[i], nullptr);
    }
    SemEco(const SemEco&) = delete;
    SemEco& operator=(const SemEco&) = delete;

private:
    bool ativo_ = false;
    struct sigaction anteriores_[std::size(kSinaisQueEncerram)] {};
};

// One line straight from the terminal, byte by byte, so no stream buffer keeps a copy.
TextoSecreto lerLinhaDoTerminal() {
    TextoSecreto linha;
    linha.reserve(256);
    char ch = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &ch, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || ch == '\n') break;
        linha.push_back(ch);
    }
    ch = 0;
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    return linha;
}

// Echo goes off before the prompt shows, so nothing typed in answer to it is ever echoed.
TextoSecreto perguntarSemEco(const char* pergunta) {
    TextoSecreto linha;
    {
        SemEco semEco;
        std::cerr << pergunta << std::flush;
        linha = lerLinhaDoTerminal();
    }
    std::cerr << '\n';  // the user's Enter was not echoed
    return linha;
}

}  // namespace

bool EntradaEhTerminal() { return ::isatty(STDIN_FILENO) == 1; }

TextoSecreto LerSegredo(const char* pergunta) {
    if (!EntradaEhTerminal()) return LerLinhaSecreta(std::cin);
    return perguntarSemEco(pergunta);
}

Resultado<TextoSecreto> LerSenhaNova() {
    if (!EntradaEhTerminal()) return {LerLinhaSecreta(std::cin), {}};
    TextoSecreto senha = perguntarSemEco("Nova senha: ");
    TextoSecreto repetida = perguntarSemEco("Repita a nova senha: ");
    if (senha != repetida) return {{}, Erro(std::string(fluxos::kSenhasDiferentes))};
    return {std::move(senha), {}};
}

}  // namespace zorvan::cli
