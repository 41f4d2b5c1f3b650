// zorvan-wallet: the desktop wallet.
#include <cstdio>

#include "cliente/desktop/ui/aplicacao.h"
#include "core/base/segredo.h"

int main(int, char** argv) {
    zorvan::ProtegerProcesso();  // it holds keys and mnemonics: no core dump, no ptrace
    if (!zorvan::ui::TelaDisponivel()) {
        std::fputs("zorvan-wallet: nenhuma tela gráfica disponível (DISPLAY e WAYLAND_DISPLAY não definidos); "
                   "abra-o numa sessão gráfica.\n",
                   stderr);
        return 1;
    }
    return zorvan::ui::ExecutarPrograma(argv[0]);
}
