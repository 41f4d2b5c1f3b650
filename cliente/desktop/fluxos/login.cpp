/*
 * Turns a wallet file and its password into the private key, with the mnemonic as the intermediate
 * step.
 */
#include "cliente/desktop/fluxos/login.h"

#include "cliente/desktop/wallet/storage.h"

namespace zorvan::fluxos {

Resultado<wallet::ChavePrivada> DesbloquearCarteira(std::string_view referencia, std::string_view senha) {
    if (referencia.empty()) return {{}, Erro(std::string(kSelecioneCarteira))};
    if (senha.empty()) return {{}, Erro(std::string(kDigiteSenha))};
    auto mnemonic = wallet::CarregarCarteira(referencia, senha);
    if (mnemonic.erro) return {{}, Erro::Envolvendo(std::string(kPrefixoFalhaAbrir), mnemonic.erro)};
    // The view borrows from the local `mnemonic`, which stays alive until the derivation returns.
    return wallet::MnemonicParaChavePrivada(mnemonic.valor.vista());
}

}  // namespace zorvan::fluxos
