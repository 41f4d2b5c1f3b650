#pragma once
// Texts shortened for display keep their first characters (UTF-8 code points, so a character is
// never cut in half) and add "...".
#include <cstddef>
#include <string>
#include <string_view>

namespace zorvan::fluxos {

// The first `n` characters of `texto`; all of it when shorter.
std::string_view Prefixo(std::string_view texto, std::size_t n);

// A text longer than `limite` characters as its first `lado` characters, "..." and its last
// `lado`; a shorter one whole.
std::string Encurtar(std::string_view texto, std::size_t limite, std::size_t lado);

}  // namespace zorvan::fluxos
