#include "cliente/desktop/wallet/bip39.h"

#include <openssl/crypto.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "cliente/desktop/wallet/chaves.h"
#include "core/base/sha256.h"

namespace zorvan::wallet {

namespace interno {
extern const char kPalavrasPortugues[];  // generated from data/bip39-portuguese.txt
}

namespace {

struct Lista {
    std::vector<std::string_view> palavras;
    std::unordered_map<std::string_view, std::uint16_t> indices;
};

// Constant-initialised, so it is ready before any static constructor could ask for the list.
std::once_flag gInstalada;

Lista& armazenamento() {
    static Lista lista;
    return lista;
}

void instalar() {
    Lista& l = armazenamento();
    std::string_view texto(interno::kPalavrasPortugues);
    l.palavras.reserve(kTotalPalavras);
    while (!texto.empty()) {
        std::size_t fim = texto.find('\n');
        std::string_view linha = texto.substr(0, fim);
        texto.remove_prefix(fim == std::string_view::npos ? texto.size() : fim + 1);
        if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
        if (!linha.empty()) l.palavras.push_back(linha);
    }
    // The list is build-time data: a wrong one would yield mnemonics no other wallet reads
    // (or index past its end), so a broken build must not run at all.
    // Strictly ascending also rules out duplicates.
    if (l.palavras.size() != kTotalPalavras ||
        std::adjacent_find(l.palavras.begin(), l.palavras.end(), std::greater_equal<>{}) != l.palavras.end())
        std::abort();
    l.indices.reserve(kTotalPalavras);
    for (std::size_t i = 0; i < l.palavras.size(); ++i) l.indices.emplace(l.palavras[i], static_cast<std::uint16_t>(i));
}

const Lista& lista() {
    std::call_once(gInstalada, instalar);
    return armazenamento();
}

// Bits [pos, pos + 11) of the big-endian bit string as an integer.
unsigned lerOnzeBits(const std::uint8_t* bits, std::size_t pos) {
    unsigned v = 0;
    for (std::size_t b = pos; b < pos + 11; ++b) v = v << 1 | ((bits[b / 8] >> (7 - b % 8)) & 1u);
    return v;
}

void escreverOnzeBits(std::uint8_t* bits, std::size_t pos, unsigned v) {
    for (std::size_t k = 0; k < 11; ++k) {
        std::size_t b = pos + k;
        if ((v >> (10 - k)) & 1u) bits[b / 8] |= static_cast<std::uint8_t>(0x80u >> (b % 8));
    }
}

}  // namespace

void InstalarListaPalavras() { (void)lista(); }

const std::vector<std::string_view>& ListaPalavras() { return lista().palavras; }

int IndicePalavra(std::string_view palavra) {
    const auto& indices = lista().indices;
    auto it = indices.find(palavra);
    return it == indices.end() ? -1 : it->second;
}

bool EhEspacoUnicode(std::int32_t c) {
    if (c < 0) return false;
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
    return u_isUWhiteSpace(c);
}

std::size_t ProximoCodigoUtf8(std::string_view texto, std::size_t inicio, std::int32_t& codigo) {
    auto byte = static_cast<std::uint8_t>(texto[inicio]);
    if (byte < 0x80) {
        codigo = byte;
        return inicio + 1;
    }
    // A code point spans at most four bytes, so a small window keeps ICU's 32-bit offsets safe
    // whatever the length of the text.
    const auto* p = reinterpret_cast<const std::uint8_t*>(texto.data() + inicio);
    std::int32_t i = 0;
    auto n = static_cast<std::int32_t>(std::min<std::size_t>(4, texto.size() - inicio));
    UChar32 c;
    U8_NEXT(p, i, n, c);
    codigo = c;
    return inicio + static_cast<std::size_t>(i);
}

TextoSecreto EntropiaParaMnemonic(const std::uint8_t* entropia, std::size_t n) {
    if (n < 16 || n > 32 || n % 4 != 0) return {};
    const auto& palavras = lista().palavras;
    ArraySecreto<33> bits;
    std::copy(entropia, entropia + n, bits.data());
    Digest32 resumo = Sha256(entropia, n);
    bits.bytes[n] = resumo[0];  // the checksum is its first n/4 bits; the rest is never read
    OPENSSL_cleanse(resumo.data(), resumo.size());

    const std::size_t total = (n * 8 + n / 4) / 11;
    TextoSecreto m;
    m.reserve(total * 9);
    for (std::size_t i = 0; i < total; ++i) {
        if (i) m.push_back(' ');
        std::string_view p = palavras[lerOnzeBits(bits.data(), i * 11)];
        m.append(p.data(), p.size());
    }
    return m;
}

Resultado<BytesSecretos> MnemonicParaEntropia(std::string_view mnemonic) {
    Resultado<BytesSecretos> r;
    const Erro invalido(kErroMnemonicInvalido);
    const auto& indices = lista().indices;

    // Word indices encode the secret: kept in a wiped array.
    struct Indices {
        std::array<std::uint16_t, 24> v{};
        std::size_t n = 0;
        ~Indices() { OPENSSL_cleanse(v.data(), sizeof v); }
    } lidos;

    std::size_t i = 0;
    while (i < mnemonic.size()) {
        std::int32_t c;
        std::size_t prox = ProximoCodigoUtf8(mnemonic, i, c);
        if (EhEspacoUnicode(c)) {
            i = prox;
            continue;
        }
        std::size_t inicio = i;
        while (i < mnemonic.size()) {
            prox = ProximoCodigoUtf8(mnemonic, i, c);
            if (EhEspacoUnicode(c)) break;
            i = prox;
        }
        if (lidos.n == lidos.v.size()) {
            r.erro = invalido;
            return r;
        }
        auto it = indices.find(mnemonic.substr(inicio, i - inicio));
        if (it == indices.end()) {
            r.erro = invalido;
            return r;
        }
        lidos.v[lidos.n++] = it->second;
    }
    if (lidos.n < 12 || lidos.n % 3 != 0) {
        r.erro = invalido;
        return r;
    }

    const std::size_t bytesEntropia = lidos.n * 4 / 3;  // 12 words -> 16 bytes ... 24 -> 32
    const std::size_t bitsChecksum = lidos.n / 3;
    ArraySecreto<33> bits;
    for (std::size_t k = 0; k < lidos.n; ++k) escreverOnzeBits(bits.data(), k * 11, lidos.v[k]);
    Digest32 resumo = Sha256(bits.data(), bytesEntropia);
    const auto mascara = static_cast<std::uint8_t>(0xFFu << (8 - bitsChecksum));
    const bool confere = ((resumo[0] ^ bits.bytes[bytesEntropia]) & mascara) == 0;
    OPENSSL_cleanse(resumo.data(), resumo.size());
    if (!confere) {
        r.erro = invalido;
        return r;
    }
    r.valor.assign(bits.data(), bits.data() + bytesEntropia);
    return r;
}

}  // namespace zorvan::wallet
