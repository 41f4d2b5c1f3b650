#include "core/bloco/quantia.h"

#include <charconv>
#include <cmath>
#include <string>

namespace zorvan::bloco {

std::optional<double> LerQuantia(std::string_view texto) {
    std::string t(texto);
    for (char& c : t)
        if (c == ',') c = '.';
    std::string_view v = t;
    // from_chars takes no leading "+"; a lone sign before the digits is still a valid number.
    if (v.size() > 1 && v[0] == '+' && v[1] != '-' && v[1] != '+') v.remove_prefix(1);
    double q = 0;
    auto [fim, erro] = std::from_chars(v.data(), v.data() + v.size(), q);
    if (v.empty() || erro != std::errc() || fim != v.data() + v.size()) return std::nullopt;
    if (!std::isfinite(q) || !(q > 0)) return std::nullopt;
    return q;
}

std::optional<std::uint64_t> ParaZorvit(double quantia) {
    const double z = std::round(quantia * kZorvitPorZVX);
    if (!(z < 18446744073709551616.0)) return std::nullopt;
    return static_cast<std::uint64_t>(z);
}

}  // namespace zorvan::bloco
