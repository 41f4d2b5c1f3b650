#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/segredo.h"

namespace zorvan::hexa {

// Lower-case hexadecimal of the bytes.
std::string Codificar(const std::uint8_t* dados, std::size_t n);
template <class C>
std::string Codificar(const C& c) {
    return Codificar(reinterpret_cast<const std::uint8_t*>(c.data()), c.size());
}

// Reads hexadecimal of either case; nothing else is accepted (no blanks, no prefix, even length).
std::optional<std::vector<std::uint8_t>> Decodificar(std::string_view texto);
// Same, into a wiped buffer (for sealed material and secrets).
std::optional<BytesSecretos> DecodificarSecreto(std::string_view texto);

}  // namespace zorvan::hexa
