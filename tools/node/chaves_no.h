#pragma once
// Keys the node itself holds: the generated validators' and the faucet's. Each is kept as its
// mnemonic in a file of the data folder, owner-only (0600), so a restart signs with the same
// keys; without a data folder the keys live only in memory.
#include <filesystem>
#include <optional>
#include <string>

#include "cliente/desktop/wallet/chaves.h"
#include "core/base/erro.h"

namespace zorvan::node {

struct ChaveNo {
    std::string endereco;
    wallet::ChavePrivada chave;
};

// Reads the mnemonic kept in `arquivo` and derives its key; when the file does not exist (or no
// file is given) a fresh 12-word mnemonic is generated and, given a file, written there first.
// Errors: the file cannot be read or written, or it does not hold a valid mnemonic.
[[nodiscard]] Resultado<ChaveNo> CarregarOuCriarChave(const std::optional<std::filesystem::path>& arquivo);

// Reads the key of an existing file; nullopt when the file does not exist.
[[nodiscard]] Resultado<std::optional<ChaveNo>> CarregarChave(const std::filesystem::path& arquivo);

}  // namespace zorvan::node
