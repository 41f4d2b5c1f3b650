#pragma once
// Unlocking a stored wallet (the login screen's "Desbloquear Carteira"): the checks in their
// order with their messages, ending in the wallet's key.
#include <string_view>

#include "cliente/desktop/wallet/chaves.h"
#include "core/base/erro.h"

namespace zorvan::fluxos {

inline constexpr std::string_view kSelecioneCarteira = "Por favor, selecione um arquivo de carteira";
inline constexpr std::string_view kDigiteSenha = "Digite a sua senha de acesso";
inline constexpr std::string_view kPrefixoFalhaAbrir = "Senha incorreta ou arquivo de carteira corrompido: ";

// Opens the wallet `referencia` (the selected entry of the wallet list; empty when nothing is
// selected) with `senha` and derives its key. Stops at the first failure, in this order:
//   empty reference  -> kSelecioneCarteira;
//   empty password   -> kDigiteSenha, without reading the file;
//   CarregarCarteira fails -> kPrefixoFalhaAbrir + its message (kept as the cause);
//   not a mnemonic   -> MnemonicParaChavePrivada's error unchanged ("palavras de seguranca invalidas").
// The mnemonic never leaves this function and is wiped. Runs one scrypt and one PBKDF2.
[[nodiscard]] Resultado<wallet::ChavePrivada> DesbloquearCarteira(std::string_view referencia, std::string_view senha);

}  // namespace zorvan::fluxos
