/*
 * Checks a typed contact and stores it, returning the trimmed values that were passed to storage.
 */
#include "cliente/desktop/fluxos/contato.h"

#include "cliente/desktop/wallet/chaves.h"

namespace zorvan::fluxos {
namespace {

// Code points, not bytes: UTF-8 continuation bytes are not counted.
std::size_t caracteres(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

Resultado<wallet::Contato> AdicionarContato(std::string_view nome, std::string_view endereco) {
    wallet::Contato c{std::string(wallet::ApararEspacos(nome)), std::string(wallet::ApararEspacos(endereco))};
    // Both tests see the trimmed copies, so a name made only of spaces is refused before anything
    // is saved.
    if (c.Nome.empty() || caracteres(c.Endereco) != 66) return {{}, Erro(std::string(kContatoInvalido))};
    if (Erro e = wallet::SalvarContato(c.Nome, c.Endereco)) return {{}, e};
    return {std::move(c), {}};
}

}  // namespace zorvan::fluxos
