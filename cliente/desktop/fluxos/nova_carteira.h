#pragma once
// Creating a wallet after the backup quiz: which two words the quiz asks for, and the save
// action's checks in their order with their messages.
#include <cstdint>
#include <string_view>
#include <vector>

#include "cliente/desktop/fluxos/carteira.h"
#include "core/base/erro.h"

namespace zorvan::fluxos {

inline constexpr std::string_view kPalavrasIncorretas = "Palavras incorretas! Verifique sua anotação e tente novamente.";
inline constexpr std::string_view kSenhaCurtaNova = "A senha deve conter pelo menos 6 caracteres";
inline constexpr std::string_view kSenhasDiferentes = "As senhas digitadas não coincidem";
inline constexpr std::string_view kPrefixoErroSalvarNova = "Erro ao salvar carteira criptografada: ";
// Shortest password, in bytes of its UTF-8 form (so three two-byte letters pass).
inline constexpr std::size_t kSenhaMinimaBytes = 6;

// The two word positions the quiz asks for, counted from 1: one of 1-6, then one of 7-12.
struct PosicoesQuiz {
    int primeira = 1;
    int segunda = 7;
    bool operator==(const PosicoesQuiz&) const = default;
};

// Draws the positions from a plain pseudo-random generator seeded with `semente` (the screen
// passes the clock in nanoseconds; no cryptographic strength is needed). Each is uniform over
// its half. The same seed gives the same positions.
PosicoesQuiz SortearPosicoesQuiz(std::uint64_t semente);

// The words of the mnemonic, split at runs of Unicode white space (views into `mnemonic`). The
// quiz starts over with a new mnemonic when there are fewer than 12.
std::vector<std::string_view> PalavrasDoMnemonic(std::string_view mnemonic);

// The quiz's save action for `mnemonic` (the one the creation screen showed). Stops at the first
// failure, in this order, writing nothing before every check passes:
//   either typed word, trimmed of white space and lower-cased, differs from the word at its
//     position                                      -> kPalavrasIncorretas;
//   password below kSenhaMinimaBytes (taken as typed) -> kSenhaCurtaNova;
//   confirmation differs from the password           -> kSenhasDiferentes;
//   the key cannot be derived                        -> MnemonicParaChavePrivada's error;
//   SalvarCarteira fails                             -> kPrefixoErroSalvarNova + its message.
// On success the file is NomeArquivoCarteira(address), resolved as SalvarCarteira resolves it.
[[nodiscard]] Resultado<CarteiraSalva> SalvarNovaCarteira(std::string_view mnemonic, PosicoesQuiz posicoes,
                                                          std::string_view palavra1, std::string_view palavra2,
                                                          std::string_view senha, std::string_view confirmacao);

}  // namespace zorvan::fluxos
