#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvan {

using Digest32 = std::array<std::uint8_t, 32>;

// SHA-256 of the bytes of the text.
Digest32 Sha256(std::string_view dados);
Digest32 Sha256(const std::uint8_t* dados, std::size_t n);
// The same digest as 64 lower-case hexadecimal characters.
std::string Sha256Hex(std::string_view dados);

}  // namespace zorvan
