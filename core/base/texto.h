#pragma once
#include <string_view>

namespace zorvan {

// The text without the ASCII white space (space, tab, line breaks, vertical tab, form feed)
// around it.
inline std::string_view Aparar(std::string_view s) {
    constexpr std::string_view brancos = " \t\r\n\v\f";
    const auto inicio = s.find_first_not_of(brancos);
    if (inicio == std::string_view::npos) return {};
    return s.substr(inicio, s.find_last_not_of(brancos) - inicio + 1);
}

// Equal without regard to ASCII letter case (header names, JSON keys, media types).
inline bool IguaisSemCaixa(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace zorvan
