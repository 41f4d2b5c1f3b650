/*
 * Restores a wallet from typed words, normalising them once so that the form checked is exactly
 * the form interno::salvar receives.
 */
#include "cliente/desktop/fluxos/restaurar.h"

#include "cliente/desktop/fluxos/interno.h"
#include "cliente/desktop/fluxos/nova_carteira.h"
#include "cliente/desktop/wallet/bip39.h"

namespace zorvan::fluxos {

Resultado<CarteiraSalva> RestaurarCarteira(std::string_view texto, std::string_view senha,
                                           std::string_view referencia) {
    const TextoSecreto mnemonic = wallet::NormalizarMnemonic(texto);
    // Decoding serves purely as the validity test; the resulting entropy is discarded and the
    // words are what gets saved.
    if (wallet::MnemonicParaEntropia(mnemonic.vista()).erro) return {{}, Erro(std::string(kMnemonicInvalido))};
    if (senha.size() < kSenhaMinimaBytes) return {{}, Erro(std::string(kSenhaCurtaRestaurar))};
    return interno::salvar(mnemonic.vista(), senha, referencia, kPrefixoErroSalvarRestaurar);
}

}  // namespace zorvan::fluxos
