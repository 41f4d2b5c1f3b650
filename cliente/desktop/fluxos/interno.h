#pragma once
// Steps shared by the flows of this library; not for the screens.
#include <string_view>

#include "cliente/desktop/fluxos/carteira.h"
#include "core/base/erro.h"

namespace zorvan::fluxos::interno {

// The common end of creating and restoring: derive the key (its error unchanged), name the file
// (`referencia`, or NomeArquivoCarteira of the address when empty), seal and write it
// (failure: `prefixoErro` + the cause's message, the cause kept).
[[nodiscard]] Resultado<CarteiraSalva> salvar(std::string_view mnemonic, std::string_view senha,
                                              std::string_view referencia, std::string_view prefixoErro);

}  // namespace zorvan::fluxos::interno
