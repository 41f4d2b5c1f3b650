// Secrets from standard input: a line of a pipe as scripts send it, or, when standard input is a
// terminal, a prompt on the controlling terminal and a line typed there with echo off.
#include <fcntl.h>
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
volatile sig_atomic_t descritorDoEco = -1;
constexpr int kSinaisQueEncerram[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restaurarEReenviar(int sinal) {
    if (ecoDesligado) ::tcsetattr(descritorDoEco, TCSANOW, &terminalOriginal);
    ::signal(sinal, SIG_DFL);
    ::raise(sinal);
}

// Where the dialogue with the user happens: /dev/tty, so that a prompt still shows when stderr
// goes to a file or to /dev/null while the program waits; stdin and stderr when the process has
// no controlling terminal.
struct Terminal {
    int ler = STDIN_FILENO;
    int escrever = STDERR_FILENO;
};

const Terminal& terminal() {
    static const Terminal t = [] {
        const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        return fd >= 0 ? Terminal{fd, fd} : Terminal{};
    }();
    return t;
}

void escreverNoTerminal(std::string_view texto) {
    const int fd = terminal().escrever;
    while (!texto.empty()) {
        const ssize_t n = ::write(fd, texto.data(), texto.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        texto.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Turns echo off for its lifetime (on failure, the line is still read: the terminal said no).
// Enter must end the line whatever the terminal's input settings: with ICRNL off it sends a bare
// "\r", which would otherwise never complete the line (or stay in the password).
class SemEco {
public:
    explicit SemEco(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &terminalOriginal) != 0) return;
        descritorDoEco = fd_;
        struct sigaction acao {};
        acao.sa_handler = restaurarEReenviar;
        sigemptyset(&acao.sa_mask);
        for (std::size_t i = 0; i < std::size(kSinaisQueEncerram); ++i)
            ::sigaction(kSinaisQueEncerram[i], &acao, &anteriores_[i]);
        termios semEco = terminalOriginal;
        semEco.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
        semEco.c_iflag |= ICRNL;
        semEco.c_iflag &= ~static_cast<tcflag_t>(IGNCR | INLCR);
        ecoDesligado = ::tcsetattr(fd_, TCSANOW, &semEco) == 0;
        ativo_ = true;
    }
    ~SemEco() {
        if (!ativo_) return;
        if (ecoDesligado) ::tcsetattr(fd_, TCSANOW, &terminalOriginal);
        ecoDesligado = 0;
        for (std::size_t i = 0; i < std::size(kSinaisQueEncerram); ++i)
            ::sigaction(kSinaisQueEncerram[i], &anteriores_[i], nullptr);
    }
    SemEco(const SemEco&) = delete;
    SemEco& operator=(const SemEco&) = delete;

private:
    int fd_;
    bool ativo_ = false;
    struct sigaction anteriores_[std::size(kSinaisQueEncerram)]{};
};

// One line straight from the terminal, byte by byte, so no stream buffer keeps a copy. False
// when the input ends (Ctrl-D, a hung-up terminal) before the line does.
bool lerLinhaDoTerminal(int fd, TextoSecreto& linha) {
    linha.reserve(256);
    char ch = 0;
    bool completa = false;
    for (;;) {
        const ssize_t n = ::read(fd, &ch, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (ch == '\n') {
            completa = true;
            break;
        }
        linha.push_back(ch);
    }
    ch = 0;
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    return completa;
}

// Echo goes off before the prompt shows, so nothing typed in answer to it is ever echoed.
Resultado<TextoSecreto> perguntarSemEco(const char* pergunta) {
    const Terminal& t = terminal();
    TextoSecreto linha;
    bool completa = false;
    {
        SemEco semEco(t.ler);
        escreverNoTerminal(pergunta);
        completa = lerLinhaDoTerminal(t.ler, linha);
    }
    escreverNoTerminal("\n");  // the user's Enter (or Ctrl-D) was not echoed
    if (!completa) return {{}, Erro(std::string(kCancelado))};
    return {std::move(linha), {}};
}

}  // namespace

bool EntradaEhTerminal() { return ::isatty(STDIN_FILENO) == 1; }

Resultado<TextoSecreto> LerSegredo(const char* pergunta) {
    if (!EntradaEhTerminal()) return {LerLinhaSecreta(std::cin), {}};
    return perguntarSemEco(pergunta);
}

Resultado<TextoSecreto> LerSenhaNova(const std::function<Erro(std::string_view)>& verificar) {
    if (!EntradaEhTerminal()) return {LerLinhaSecreta(std::cin), {}};
    Erro ultimo;
    for (int tentativa = 1; tentativa <= kTentativasSenhaNova; ++tentativa) {
        if (tentativa > 1) escreverNoTerminal(ultimo.Mensagem() + "\n");
        auto senha = perguntarSemEco("Nova senha: ");
        if (senha.erro) return senha;
        if (verificar) {
            ultimo = verificar(senha.valor.vista());
            if (ultimo) continue;
        }
        auto repetida = perguntarSemEco("Repita a nova senha: ");
        if (repetida.erro) return repetida;
        if (senha.valor.vista() == repetida.valor.vista()) return senha;
        ultimo = Erro(std::string(fluxos::kSenhasDiferentes));
    }
    return {{}, ultimo};
}

}  // namespace zorvan::cli
