#pragma once
// Texts shortened for display: the one place that does it. Each function's name says what it
// counts. Free text (names, a contact's address as typed) counts UTF-8 code points, so a
// character is never cut in half; fixed ASCII texts (hashes, addresses from the node) count bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace zorvan::fluxos {

// The first `n` characters of `texto`; all of it when shorter.
std::string_view PrefixoEmCaracteres(std::string_view texto, std::size_t n);

// A text longer than `limite` characters as its first `lado` characters, "..." and its last
// `lado`; a shorter one whole.
std::string EncurtarEmCaracteres(std::string_view texto, std::size_t limite, std::size_t lado);

// A text longer than `limite` bytes as its first `inicio` bytes, "..." and its last `fim` bytes
// (none when `fim` is 0); a shorter one whole.
std::string EncurtarEmBytes(std::string_view texto, std::size_t limite, std::size_t inicio, std::size_t fim);

}  // namespace zorvan::fluxos
