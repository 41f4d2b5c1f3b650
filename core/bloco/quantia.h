#pragma once
// Coin amounts typed by the user: one ZVX is 100,000,000 zorvit, a fixed factor.
#include <cstdint>
#include <string_view>

#include "core/base/erro.h"

namespace zorvan::bloco {

// The coin's one factor: zorvit in one ZVX.
inline constexpr std::uint64_t kZorvitEmUmZVX = 100000000;
// The same factor, for amounts in double precision.
inline constexpr double kZorvitPorZVX = static_cast<double>(kZorvitEmUmZVX);
// An amount in coins, as the screens show it: zorvit divided by the factor as a double.
inline constexpr double EmMoedas(std::uint64_t zorvit) { return static_cast<double>(zorvit) / kZorvitPorZVX; }

inline constexpr const char* kErroQuantiaInvalida = "Digite uma quantia válida maior que zero.";

struct Quantia {
    double moedas = 0;         // the number as typed
    std::uint64_t zorvit = 0;  // moedas × 10^8 in double precision, rounded half away from zero
};

// The one conversion of a typed coin amount, shared by the send form, the air-gapped form and
// the command line. The whole text must be a decimal number: an optional sign, digits with an
// optional decimal point ("," reads as "."), an optional exponent; no blanks around it, no
// hexadecimal, no "NaN" or "Inf". It must be finite and above zero, and its zorvit value must
// fit in 64 bits. A positive amount below half a zorvit is accepted with zorvit 0.
// Error: kErroQuantiaInvalida.
[[nodiscard]] Resultado<Quantia> LerQuantia(std::string_view texto);

}  // namespace zorvan::bloco
