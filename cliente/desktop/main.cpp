// zorvan-wallet: the desktop wallet.
#include <cstdio>
#include <cstring>

#include "cliente/desktop/ui/aplicacao.h"
#include "core/base/segredo.h"

namespace {

constexpr const char* kAjuda =
    "uso: zorvan-wallet\n"
    "       zorvan-wallet --help | --version\n"
    "\n"
    "A carteira Zorvan para o computador: cria ou restaura uma conta a partir de um mnemônico,\n"
    "guarda-o num arquivo de carteira selado com a sua senha, envia e recebe ZVX, mostra o\n"
    "histórico, os contatos, os validadores e assina transferências offline.\n"
    "Precisa de uma sessão gráfica (DISPLAY ou WAYLAND_DISPLAY); outros argumentos são ignorados.\n"
    "\n"
    "opções:\n"
    "  -h, --help   esta ajuda\n"
    "  --version    a versão, numa linha\n"
    "\n"
    "\"man zorvan-wallet\" explica os arquivos que ela guarda; zorvan-cli faz o mesmo na linha de comando.\n";

}  // namespace

// Options are scanned left to right and the first known one wins: "--version --help" prints only
// the version. Unknown arguments fall through to the normal start.
int main(int argc, char** argv) {
    // Answered before anything looks for a display, as the other two programs do.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            // fputs adds no newline, so the text carries its own.
            std::fputs(kAjuda, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zorvan-wallet %s\n", ZORVAN_VERSAO);
            return 0;
        }
    }
    // Runs after the option loop, which needs no protection, and before any interface code starts.
    zorvan::ProtegerProcesso();  // it holds keys and mnemonics: no core dump, no ptrace
    // An empty string means the screen is ready; otherwise its text goes to stderr and the process
    // ends with status 1.
    if (const std::string problema = zorvan::ui::PrepararTela(); !problema.empty()) {
        std::fprintf(stderr, "zorvan-wallet: %s\n", problema.c_str());
        return 1;
    }
    // The interface's result becomes the exit status.
    return zorvan::ui::ExecutarPrograma(argv[0]);
}
