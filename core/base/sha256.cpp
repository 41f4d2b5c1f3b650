/*
 * Hashes bytes with OpenSSL's one-shot SHA-256; the text and hexadecimal forms both end in the
 * pointer overload, so their digests agree.
 */
#include "core/base/sha256.h"

#include <openssl/sha.h>

#include "core/base/hexa.h"

namespace zorvan {

Digest32 Sha256(const std::uint8_t* dados, std::size_t n) {
    Digest32 d;
    SHA256(dados, n, d.data());
    return d;
}

Digest32 Sha256(std::string_view dados) {
    return Sha256(reinterpret_cast<const std::uint8_t*>(dados.data()), dados.size());
}

std::string Sha256Hex(std::string_view dados) { return hexa::Codificar(Sha256(dados)); }

}  // namespace zorvan
