/*
 * Builds the contact options and maps a chosen index back to an address; both must be given the
 * same list in the same order.
 */
#include "cliente/desktop/fluxos/selecao_contato.h"

#include <fmt/format.h>

#include "cliente/desktop/fluxos/abreviar.h"

namespace zorvan::fluxos {

std::vector<std::string> OpcoesContatos(const std::vector<wallet::Contato>& contatos) {
    std::vector<std::string> opcoes{std::string(kOpcaoSemContato)};
    for (const auto& c : contatos)
        opcoes.push_back(fmt::format("{} ({}...)", c.Nome, PrefixoEmCaracteres(c.Endereco, 8)));
    return opcoes;
}

std::optional<std::string> EnderecoDaOpcao(const std::vector<wallet::Contato>& contatos, int indice) {
    // With two contacts, 1 and 2 pass, while 0, -1 and 3 give nullopt.
    if (indice < 1 || static_cast<std::size_t>(indice) > contatos.size()) return std::nullopt;
    return contatos[static_cast<std::size_t>(indice) - 1].Endereco;
}

}  // namespace zorvan::fluxos
