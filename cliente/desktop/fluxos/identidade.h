#pragma once
// Which entry of a list a row shows, as a number: a refresh finds the row the user was on by it,
// wherever the new answer puts that entry.
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace zorvan::fluxos {

// FNV-1a over the parts, each followed by a separator so that ("ab", "c") and ("a", "bc") differ.
inline std::uint64_t ChaveDeTextos(std::initializer_list<std::string_view> partes) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::string_view p : partes) {
        for (unsigned char c : p) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xffu) * 1099511628211ull;
    }
    return h;
}

}  // namespace zorvan::fluxos
