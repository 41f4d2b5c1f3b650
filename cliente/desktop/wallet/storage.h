#pragma once
// Wallet files (the mnemonic sealed with scrypt + AES-256-GCM) and the contact catalogue, both
// kept in the wallet folder. Files are written whole, atomically, with owner-only permissions.
#include <string>
#include <string_view>
#include <vector>

#include "core/base/codec.h"
#include "core/base/erro.h"
#include "core/base/segredo.h"

namespace zorvan::wallet {

// The wallet folder: "<config>/kuvra_wallet" (created 0700), else "$FILESDIR/kuvra_wallet",
// else ".". The configuration folder is AppData on Windows, elsewhere $XDG_CONFIG_HOME or
// $HOME/.config.
std::string ObterDiretorioCarteiras();

// Wallet references: bare names of the working folder first, then full paths of the wallet
// folder that are not shadowed by a working-folder name. Never fails.
std::vector<std::string> ListarCarteiras();

// Seals the mnemonic under the password into a version 2 wallet file at the reference.
[[nodiscard]] Erro SalvarCarteira(std::string_view referencia, std::string_view mnemonic, std::string_view senha);

// Opens a wallet file (version 2 or legacy) and returns the mnemonic it holds.
Resultado<TextoSecreto> CarregarCarteira(std::string_view referencia, std::string_view senha);

struct Contato {
    std::string Nome;
    std::string Endereco;
    bool operator==(const Contato&) const = default;
};

// The catalogue in file order; empty when the file is missing or unreadable.
std::vector<Contato> ListarContatos();

// Adds the contact, or replaces the address of the first contact with the same name.
[[nodiscard]] Erro SalvarContato(std::string_view nome, std::string_view endereco);

namespace interno {
// A reference as a path: absolute paths and existing relative ones stay, others go into the
// wallet folder.
std::string resolverCaminhoArquivo(std::string_view referencia);
// The catalogue file: the wallet folder joined with "contatos.json".
std::string caminhoContatos();
}  // namespace interno

}  // namespace zorvan::wallet

namespace zorvan::codec {
template <>
struct Descricao<zorvan::wallet::Contato> {
    static constexpr auto campos = std::make_tuple(campo("nome", &zorvan::wallet::Contato::Nome),
                                                   campo("endereco", &zorvan::wallet::Contato::Endereco));
};
}  // namespace zorvan::codec
