#include "core/bloco/quantia.h"

#include <charconv>
#include <cmath>
#include <string>

namespace zorvan::bloco {

namespace {

// 2^64: the first product that no longer fits. Every double below it converts exactly.
constexpr double kLimiteZorvit = 18446744073709551616.0;

bool ehDigito(char c) { return c >= '0' && c <= '9'; }

// Only the decimal form: sign, digits with at most one point (at least one digit), and an
// exponent with at least one digit. from_chars alone would also take "inf", "nan" and
// "nan(...)", and refuses the leading "+".
bool formaDecimal(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digitos = 0;
    while (i < t.size() && ehDigito(t[i])) ++i, ++digitos;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && ehDigito(t[i])) ++i, ++digitos;
    }
    if (digitos == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t expoente = 0;
        while (i < t.size() && ehDigito(t[i])) ++i, ++expoente;
        if (expoente == 0) return false;
    }
    return i == t.size();
}

}  // namespace

Resultado<Quantia> LerQuantia(std::string_view texto) {
    Resultado<Quantia> recusada{{}, Erro(kErroQuantiaInvalida)};  // not const, so that returning it moves
    std::string t(texto);
    for (char& c : t)
        if (c == ',') c = '.';
    if (!formaDecimal(t)) return recusada;

    std::string_view v = t;
    if (v.front() == '+') v.remove_prefix(1);
    double moedas = 0;
    const auto [fim, erro] = std::from_chars(v.data(), v.data() + v.size(), moedas);
    // Out of range: beyond the largest double, or so small that it reads as zero.
    if (erro != std::errc() || fim != v.data() + v.size()) return recusada;
    if (!std::isfinite(moedas) || !(moedas > 0)) return recusada;

    const double produto = std::round(moedas * kZorvitPorZVX);  // halves away from zero
    if (!(produto < kLimiteZorvit)) return recusada;
    return {Quantia{moedas, static_cast<std::uint64_t>(produto)}, {}};
}

}  // namespace zorvan::bloco
