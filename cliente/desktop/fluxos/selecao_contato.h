#pragma once
// The send form's contact select: its options, and the address an option fills in.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cliente/desktop/wallet/storage.h"

namespace zorvan::fluxos {

inline constexpr std::string_view kOpcaoSemContato = "Selecione um contato salvo...";

// kOpcaoSemContato, then "%s (%s...)" of each contact's Nome and the first 8 characters of its
// Endereco (all of it when shorter), in catalogue order.
std::vector<std::string> OpcoesContatos(const std::vector<wallet::Contato>& contatos);

// The address that option `indice` of OpcoesContatos(contatos) stands for; nullopt for the first
// option and for an index out of range. Chosen by position, never by name: with contacts "Ana"
// and "Ana Maria", the option of "Ana Maria" gives her address, not Ana's.
std::optional<std::string> EnderecoDaOpcao(const std::vector<wallet::Contato>& contatos, int indice);

}  // namespace zorvan::fluxos
