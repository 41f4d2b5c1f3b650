#pragma once
// Restoring a wallet from a mnemonic the user types (the restore screen, and zorvan-cli
// carteira-criar): the checks in their order with their messages, then the sealed file.
#include <string_view>

#include "cliente/desktop/fluxos/carteira.h"
#include "core/base/erro.h"

namespace zorvan::fluxos {

inline constexpr std::string_view kMnemonicInvalido = "Mnemônico inválido! Verifique a grafia e a ordem das palavras.";
inline constexpr std::string_view kSenhaCurtaRestaurar = "A senha deve ter pelo menos 6 caracteres";
inline constexpr std::string_view kPrefixoErroSalvarRestaurar = "Erro ao salvar carteira: ";

// Normalises `texto` (NormalizarMnemonic: white space trimmed and collapsed, lower case) and
// stores that normalised mnemonic sealed under `senha` in a wallet file named `referencia`, or,
// when it is empty, NomeArquivoCarteira(address) as the restore screen names it. An existing
// file of that name is replaced (SalvarCarteira keeps a copy). Stops at the first failure, in
// this order, writing nothing before every check passes:
//   not 12/15/18/21/24 listed words with a valid checksum -> kMnemonicInvalido
//     (also for an empty text, and even when the password is short too);
//   password below 6 bytes of UTF-8, taken as typed        -> kSenhaCurtaRestaurar;
//   the key cannot be derived                              -> MnemonicParaChavePrivada's error;
//   SalvarCarteira fails                                   -> kPrefixoErroSalvarRestaurar + its message.
[[nodiscard]] Resultado<CarteiraSalva> RestaurarCarteira(std::string_view texto, std::string_view senha,
                                                         std::string_view referencia = {});

// RestaurarCarteira's first two checks on their own, for a dialogue that asks one thing at a time
// (zorvan-cli on a terminal): kMnemonicInvalido for `texto` (normalised first), and
// kSenhaCurtaRestaurar for `senha`; an empty Erro when it passes.
[[nodiscard]] Erro VerificarMnemonicRestaurar(std::string_view texto);
[[nodiscard]] Erro VerificarSenhaRestaurar(std::string_view senha);

}  // namespace zorvan::fluxos
