#pragma once
// Coin amounts typed by the user: one ZVX is 100,000,000 zorvit, a fixed factor.
#include <cstdint>
#include <optional>
#include <string_view>

namespace zorvan::bloco {

inline constexpr double kZorvitPorZVX = 100000000.0;

// The amount as typed: "," reads as the decimal point, nothing is trimmed, a sign and an
// exponent are accepted. nullopt unless it is a finite number above zero.
std::optional<double> LerQuantia(std::string_view texto);

// Coins to zorvit: times 10^8 in double precision, rounded half away from zero. nullopt when
// the result does not fit in 64 bits.
std::optional<std::uint64_t> ParaZorvit(double quantia);

}  // namespace zorvan::bloco
