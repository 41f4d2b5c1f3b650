#pragma once
// Wallet files (the mnemonic sealed with scrypt + AES-256-GCM) and the contact catalogue, both
// kept in the wallet folder. Files are written whole, atomically, with owner-only permissions.
// The records' JSON descriptions are in storage_codec.h, so screens include plain C++ only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/erro.h"
#include "core/base/segredo.h"

namespace zorvan::wallet {

// The wallet folder: "<config>/kuvra_wallet" (created 0700), else "$FILESDIR/kuvra_wallet",
// else ".". The configuration folder is $XDG_CONFIG_HOME, else $HOME/.config.
std::string ObterDiretorioCarteiras();

// ObterDiretorioCarteiras for a caller about to write there: an error when the folder is not
// there and cannot be created: "falha ao criar a pasta de carteiras: <folder>: <the system's
// reason>" (the folder whose creation failed: the wallet folder or a missing parent).
[[nodiscard]] Resultado<std::string> CriarDiretorioCarteiras();

// The path of the file `nome` in the wallet folder (the bare name when that folder is ".").
std::string CaminhoNaPastaCarteiras(std::string_view nome);

// Wallet references: bare names of the working folder first, then full paths of the wallet
// folder that are not shadowed by a working-folder name. Never fails.
std::vector<std::string> ListarCarteiras();

// Seals the mnemonic under the password (scrypt N 32768 r 8 p 1, fresh salt and nonce,
// AES-256-GCM) into a version 2 wallet file at the resolved reference, mode 0600, written
// atomically. A regular file already there is first copied, byte for byte and mode 0600, to
// "<path>.bak-<seconds>" (a free name; never listed as a wallet), unless the newest such copy
// already holds exactly those bytes; if that copy fails nothing is replaced. No copy is ever
// deleted. The copy and the replacement hold the wallet folder's lock, under which the
// temporary files that killed saves of this path left are removed. Checks neither the
// mnemonic nor the password.
// Errors: "falha ao gerar salt seguro: %v", "falha na derivacao scrypt: %v",
// "falha ao guardar copia da carteira existente: %v", "falha ao criar a pasta de carteiras: %v",
// "falha ao travar a pasta de carteiras: %v", or the cause's own (random source for the nonce,
// the file write).
[[nodiscard]] Erro SalvarCarteira(std::string_view referencia, std::string_view mnemonic, std::string_view senha);

// Opens a wallet file (version 2 or legacy) and returns the mnemonic it holds (or, for a
// version 2 payload without one, the whole decrypted text). Does not check it is a mnemonic.
// Errors: "carteira nao encontrada: %v", "formato de carteira nao reconhecido",
// "arquivo corrompido", "senha incorreta", "salt invalido no arquivo", "nonce invalido"
// (also "nonce invalido: ..." for a nonce that is not 12 bytes), "ciphertext corrompido",
// "erro na chave scrypt: %v" (including parameters beyond the bounds below, refused before
// any derivation).
[[nodiscard]] Resultado<TextoSecreto> CarregarCarteira(std::string_view referencia, std::string_view senha);

struct Contato {
    std::string Nome;
    std::string Endereco;
    bool operator==(const Contato&) const = default;
};

// The catalogue in file order; empty when the file is missing or unreadable.
std::vector<Contato> ListarContatos();

// Adds the contact, or replaces the address of the first contact with the same name (exact
// bytes), and rewrites the whole catalogue atomically, mode 0600. A catalogue that exists but
// cannot be read or parsed is first renamed, unchanged, to "contatos.json.ilegivel-<seconds>";
// if that fails nothing is written. A catalogue past the reading bound
// (arquivos::kTamanhoMaximoLeitura) is not set aside: the save fails and leaves it as it is; a
// save that would take the catalogue past that bound fails and changes nothing, so what is
// written can always be listed. A folder standing at the catalogue's name is left alone and
// the save fails with "<path>: Is a directory". The whole read-change-write holds the wallet
// folder's lock, under which the temporary files that killed saves left are removed. Checks
// neither argument.
// Errors: "falha ao criar a pasta de carteiras: %v", "falha ao travar a pasta de carteiras: %v",
// "falha ao separar o catalogo ilegivel: %v", "catalogo de contatos grande demais para ler,
// nada foi alterado: %v", "catalogo de contatos cheio: ...; nada foi alterado",
// "<path>: Is a directory", or the write's own.
[[nodiscard]] Erro SalvarContato(std::string_view nome, std::string_view endereco);

// A version 2 wallet file: the scrypt parameters and salt, and the AES-256-GCM nonce and
// output (sealed payload followed by the 16-byte tag), all binary fields in hexadecimal.
struct KeystoreData {
    std::int64_t Versao = 0;
    std::string Algoritmo;
    std::string Salt;
    std::string Nonce;
    std::string Ciphertext;
    std::uint64_t N = 0;  // 0 means 32768
    std::uint64_t R = 0;  // 0 means 8
    std::uint64_t P = 0;  // 0 means 1
};

// What a version 2 file seals, as compact JSON.
struct PayloadCarteira {
    std::string Mnemonic;
    std::string Apelido;        // never set by this system; omitted when empty
    std::int64_t CriadoEm = 0;  // seconds since 1970-01-01 UTC
};

namespace interno {
// A reference as a path: absolute paths and existing relative ones stay, others go into the
// wallet folder.
std::string resolverCaminhoArquivo(std::string_view referencia);
// The catalogue file: the wallet folder joined with "contatos.json".
std::string caminhoContatos();
// The lock file of the wallet folder: saving a wallet file (backup and replacement) and
// changing the catalogue hold its lock, so concurrent programs neither lose a contact nor
// replace a wallet file without its backup.
inline constexpr const char* kArquivoTrava = ".trava";
std::string caminhoTrava();

// Bounds on the scrypt parameters read from a wallet file, so a hostile or damaged file cannot
// exhaust memory or time: N a power of two above 1, 1 <= p <= kScryptPMaximo, and
// 128·r·N·p at most kScryptMemoriaMaxima (one derivation at most about 1 GiB of work; the
// memory, 128·r·N, never more than that). The scrypt primitive takes no cap of its own, so no
// derivation may start before these pass.
inline constexpr std::uint64_t kScryptMemoriaMaxima = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kScryptPMaximo = 16;
// Empty when the parameters are acceptable; otherwise why not (lower-case, no accents).
Erro validarParametrosScrypt(std::uint64_t n, std::uint64_t r, std::uint64_t p);

// Test seam: the secure random source used for salts and nonces. It must fill all `n` bytes or
// return an error. An empty function restores the system's source; returns the previous one.
using FonteAleatoria = std::function<Erro(std::uint8_t* destino, std::size_t n)>;
FonteAleatoria DefinirFonteAleatoria(FonteAleatoria f);

#ifdef ZORVAN_SEAM_DERIVACAO
// Fuzzing builds only (never in the programs): stands in for the scrypt derivation, so that an
// input reaches every check before and after it without a second of work. It receives the
// parameters scrypt would get (after the bound checks) and fills the 32-byte key.
using DerivacaoDeTeste = Erro (*)(std::string_view senha, const std::uint8_t* salt, std::size_t tamanhoSalt,
                                  std::uint64_t n, std::uint64_t r, std::uint64_t p, std::uint8_t* chave32);
extern DerivacaoDeTeste derivacaoDeTeste;
#endif
}  // namespace interno

}  // namespace zorvan::wallet
