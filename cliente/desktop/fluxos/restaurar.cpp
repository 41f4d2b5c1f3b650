/*
 * Checks a typed mnemonic and password, then passes the normalised words to interno::salvar. The
 * separate checks and RestaurarCarteira share the same helpers, so a dialogue that asks step by
 * step accepts exactly what the final call accepts.
 */
#include "cliente/desktop/fluxos/restaurar.h"

#include "cliente/desktop/fluxos/interno.h"
#include "cliente/desktop/fluxos/nova_carteira.h"
#include "cliente/desktop/wallet/bip39.h"

namespace zorvan::fluxos {
namespace {

Erro mnemonicValido(std::string_view normalizado) {
    // Decoding serves as the check: the entropy is discarded and whatever error came back becomes
    // the one message.
    if (wallet::MnemonicParaEntropia(normalizado).erro) return Erro(std::string(kMnemonicInvalido));
    return {};
}

}  // namespace

Erro VerificarMnemonicRestaurar(std::string_view texto) {
    return mnemonicValido(wallet::NormalizarMnemonic(texto).vista());
}

Erro VerificarSenhaRestaurar(std::string_view senha) {
    if (senha.size() < kSenhaMinimaBytes) return Erro(std::string(kSenhaCurtaRestaurar));
    return {};
}

Resultado<CarteiraSalva> RestaurarCarteira(std::string_view texto, std::string_view senha, std::string_view referencia) {
    const TextoSecreto mnemonic = wallet::NormalizarMnemonic(texto);
    if (Erro e = mnemonicValido(mnemonic.vista())) return {{}, e};
    if (Erro e = VerificarSenhaRestaurar(senha)) return {{}, e};
    return interno::salvar(mnemonic.vista(), senha, referencia, kPrefixoErroSalvarRestaurar);
}

}  // namespace zorvan::fluxos
