#pragma once
// Our BIP-39 facility over the compiled-in Portuguese word list: entropy to mnemonic (checksum
// appended, 11-bit groups, words joined by one space) and back with checksum verification.
// The list is parsed once per process and read-only afterwards, so any thread may call these.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/base/erro.h"
#include "core/base/segredo.h"

namespace zorvan::wallet {

inline constexpr std::size_t kTotalPalavras = 2048;

// The installed list, index 0 ("abacate") to 2047 ("zumbido"); installs it when needed.
// The views point into static storage and stay valid for the whole run.
const std::vector<std::string_view>& ListaPalavras();

// The word's position in the list (exact, case-sensitive match), or -1.
int IndicePalavra(std::string_view palavra);

// True for the code points with the Unicode White_Space property.
bool EhEspacoUnicode(std::int32_t codigo);

// Decodes the UTF-8 code point that starts at `inicio` (which must be below texto.size()) into
// `codigo` and returns the offset after it. An ill-formed sequence gives a negative `codigo`
// and the offset after its maximal ill-formed part (at least one byte), so callers can keep
// such bytes as they are.
std::size_t ProximoCodigoUtf8(std::string_view texto, std::size_t inicio, std::int32_t& codigo);

// The mnemonic of the entropy: 16, 20, 24, 28 or 32 bytes give 12, 15, 18, 21 or 24 words.
// Any other size gives an empty text.
[[nodiscard]] TextoSecreto EntropiaParaMnemonic(const std::uint8_t* entropia, std::size_t n);

// The entropy of a mnemonic: the text is split at runs of Unicode White_Space (leading and
// trailing ones ignored); there must be 12, 15, 18, 21 or 24 words, each in the list exactly as
// written, and the checksum must match. Error: "palavras de seguranca invalidas".
[[nodiscard]] Resultado<BytesSecretos> MnemonicParaEntropia(std::string_view mnemonic);

}  // namespace zorvan::wallet
