#pragma once
// The raw key derivation both wallet benchmarks measure against, on the same public mnemonic.
#include <openssl/evp.h>

#include <string_view>

namespace zorvan::bench {

inline constexpr std::string_view kMnemonicBench =
    "abacate abacate abacate abacate abacate abacate abacate abacate abacate abacate abacate abater";

// The BIP-39 seed of kMnemonicBench with OpenSSL alone: PBKDF2-HMAC-SHA512, salt "mnemonic",
// 2048 rounds, 64 bytes into `semente`.
inline void Pbkdf2Bruto(unsigned char* semente) {
    static constexpr unsigned char kSal[] = {'m', 'n', 'e', 'm', 'o', 'n', 'i', 'c'};
    PKCS5_PBKDF2_HMAC(kMnemonicBench.data(), static_cast<int>(kMnemonicBench.size()), kSal, sizeof kSal, 2048,
                      EVP_sha512(), 64, semente);
}

}  // namespace zorvan::bench
