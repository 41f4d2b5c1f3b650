// zorvan-wallet: the desktop wallet.
#include <cstdio>

#include "cliente/desktop/ui/aplicacao.h"
#include "core/base/segredo.h"

int main(int, char** argv) {
    zorvan::ProtegerProcesso();  // it holds keys and mnemonics: no core dump, no ptrace
    if (const std::string problema = zorvan::ui::PrepararTela(); !problema.empty()) {
        std::fprintf(stderr, "zorvan-wallet: %s\n", problema.c_str());
        return 1;
    }
    return zorvan::ui::ExecutarPrograma(argv[0]);
}
