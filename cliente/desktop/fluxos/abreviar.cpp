/*
 * Shortens display texts either by UTF-8 characters or by raw bytes. The character functions turn
 * a character index into a byte offset and cut there, while the byte function cuts at the given
 * offsets directly.
 */
#include "cliente/desktop/fluxos/abreviar.h"

#include <algorithm>

namespace zorvan::fluxos {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx: "é" is C3 A9, and only A9 matches, so it counts
// as one character.
bool continuacaoUtf8(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t contarCaracteres(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += !continuacaoUtf8(c);
    return n;
}

// Byte offset where the character of index `indice` starts (s.size() when past the end).
std::size_t inicioDoCaractere(std::string_view s, std::size_t indice) {
    std::size_t visto = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (continuacaoUtf8(s[i])) continue;
        if (visto++ == indice) return i;
    }
    return s.size();
}

}  // namespace

std::string_view PrefixoEmCaracteres(std::string_view texto, std::size_t n) {
    return texto.substr(0, inicioDoCaractere(texto, n));
}

std::string EncurtarEmCaracteres(std::string_view texto, std::size_t limite, std::size_t lado) {
    const std::size_t n = contarCaracteres(texto);
    if (n <= limite) return std::string(texto);
    std::string s(PrefixoEmCaracteres(texto, lado));
    s += "...";
    // With 12 characters, limite 10 and lado 4, the tail starts at character 8.
    s += texto.substr(inicioDoCaractere(texto, n - lado));
    return s;
}

std::string EncurtarEmBytes(std::string_view texto, std::size_t limite, std::size_t inicio, std::size_t fim) {
    if (texto.size() <= limite) return std::string(texto);
    std::string s(texto.substr(0, inicio));
    s += "...";
    // The min keeps the start from wrapping below zero, which would make substr throw.
    if (fim != 0) s += texto.substr(texto.size() - std::min(fim, texto.size()));
    return s;
}

}  // namespace zorvan::fluxos
