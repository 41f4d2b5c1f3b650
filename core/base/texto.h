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

}  // namespace zorvan
