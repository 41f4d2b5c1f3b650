/*
 * Trims and checks a typed contact before storing it; the caller gets back the same trimmed texts
 * that were saved.
 */
#include "cliente/desktop/fluxos/contato.h"

#include "cliente/desktop/wallet/chaves.h"

namespace zorvan::fluxos {

Resultado<wallet::Contato> AdicionarContato(std::string_view nome, std::string_view endereco) {
    wallet::Contato c{std::string(wallet::ApararEspacos(nome)), std::string(wallet::ApararEspacos(endereco))};
    // Checked after trimming, so a name of only spaces is refused.
    if (c.Nome.empty() || !wallet::EnderecoValido(c.Endereco)) return {{}, Erro(std::string(kContatoInvalido))};
    if (Erro e = wallet::SalvarContato(c.Nome, c.Endereco)) return {{}, e};
    return {std::move(c), {}};
}

}  // namespace zorvan::fluxos
