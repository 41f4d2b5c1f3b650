/*
 * Converts bytes to hexadecimal text and back. Both decoders run one template that differs only in
 * the container it fills, so they accept the same input.
 */
#include "core/base/hexa.h"

namespace zorvan::hexa {
namespace {
int valorDigito(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

template <class V>
std::optional<V> decodificarEm(std::string_view t) {
    // Empty text passes and gives an empty container, not nullopt.
    if (t.size() % 2 != 0) return std::nullopt;
    V saida(t.size() / 2);
    for (std::size_t i = 0; i < saida.size(); ++i) {
        // Each pair is one byte, high digit first: "4F" gives 4 and 15, and 4 << 4 | 15 is 79. A
        // -1 from either digit refuses the whole text.
        int a = valorDigito(t[2 * i]), b = valorDigito(t[2 * i + 1]);
        if (a < 0 || b < 0) return std::nullopt;
        saida[i] = static_cast<std::uint8_t>(a << 4 | b);
    }
    return saida;
}
}  // namespace

std::string Codificar(const std::uint8_t* dados, std::size_t n) {
    static constexpr char digitos[] = "0123456789abcdef";
    std::string s(n * 2, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        s[2 * i] = digitos[dados[i] >> 4];
        s[2 * i + 1] = digitos[dados[i] & 0x0f];
    }
    return s;
}

std::optional<std::vector<std::uint8_t>> Decodificar(std::string_view t) {
    return decodificarEm<std::vector<std::uint8_t>>(t);
}
std::optional<BytesSecretos> DecodificarSecreto(std::string_view t) { return decodificarEm<BytesSecretos>(t); }

}  // namespace zorvan::hexa
