#pragma once
// Adding a contact (the settings view's "Salvar no Catálogo", zorvan-cli contato-salvar).
#include <string_view>

#include "cliente/desktop/wallet/storage.h"
#include "core/base/erro.h"

namespace zorvan::fluxos {

inline constexpr std::string_view kContatoInvalido = "Digite um nome e uma chave pública de 66 caracteres hex";

// Trims the white space around both texts (ApararEspacos); refuses an empty name or an address that is
// not an address (wallet::EnderecoValido; letter case kept as typed) with kContatoInvalido; otherwise saves it with SalvarContato (a contact of the same name gets the
// new address) and returns the contact as saved. SalvarContato's error is returned unchanged.
[[nodiscard]] Resultado<wallet::Contato> AdicionarContato(std::string_view nome, std::string_view endereco);

}  // namespace zorvan::fluxos
