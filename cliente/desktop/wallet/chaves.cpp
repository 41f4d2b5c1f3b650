#include "cliente/desktop/wallet/chaves.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <secp256k1.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <climits>
#include <cstring>

#include "cliente/desktop/wallet/bip39.h"
#include "cliente/desktop/wallet/erro_openssl.h"
#include "core/base/hexa.h"
#include "core/base/sha256.h"

namespace zorvan::wallet {
namespace {

// One context for the whole process, randomised once against side channels; after that it is
// only read, which libsecp256k1 allows from any number of threads.
const secp256k1_context* contexto() {
    static const secp256k1_context* const ctx = [] {
        secp256k1_context* c = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
        unsigned char semente[32];
        // Without randomness (or if randomising fails) the context still works; it merely
        // loses the blinding.
        if (RAND_bytes(semente, sizeof semente) == 1) {
            [[maybe_unused]] const int aleatorizado = secp256k1_context_randomize(c, semente);
        }
        OPENSSL_cleanse(semente, sizeof semente);
        return c;
    }();
    return ctx;
}

// The order n of the secp256k1 base point, big-endian.
constexpr std::uint8_t kOrdem[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xBA, 0xAE, 0xDC, 0xE6, 0xAF, 0x48,
                                     0xA0, 0x3B, 0xBF, 0xD2, 0x5E, 0x8C, 0xD0, 0x36, 0x41, 0x41};

}  // namespace

// Outside the anonymous namespace only so that tests can feed it digests no mnemonic would give.
namespace interno {
// x mod n in place, for a 32-byte big-endian x. Since x < 2^256 < 2n, one conditional
// subtraction is enough; it is done without a branch on the secret value.
void ReduzirModOrdem(std::uint8_t* x) {
    std::uint8_t diferenca[32];
    unsigned emprestimo = 0;
    for (int i = 31; i >= 0; --i) {
        unsigned v = static_cast<unsigned>(x[i]) - kOrdem[i] - emprestimo;
        diferenca[i] = static_cast<std::uint8_t>(v);
        emprestimo = (v >> 8) & 1u;
    }
    // No borrow means x >= n: take the difference.
    const auto usar = static_cast<std::uint8_t>(emprestimo - 1u);
    for (int i = 0; i < 32; ++i) x[i] = static_cast<std::uint8_t>((diferenca[i] & usar) | (x[i] & ~usar));
    OPENSSL_cleanse(diferenca, sizeof diferenca);
}
}  // namespace interno

namespace {

bool lerEndereco(std::string_view endereco, secp256k1_pubkey& chave) {
    if (endereco.size() != 66) return false;
    auto bytes = hexa::Decodificar(endereco);
    if (!bytes || ((*bytes)[0] != 0x02 && (*bytes)[0] != 0x03)) return false;
    return secp256k1_ec_pubkey_parse(contexto(), &chave, bytes->data(), bytes->size()) == 1;
}

void anexarUtf8(TextoSecreto& saida, UChar32 c) {
    std::uint8_t buf[U8_MAX_LENGTH];
    std::int32_t n = 0;
    U8_APPEND_UNSAFE(buf, n, c);
    saida.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
    OPENSSL_cleanse(buf, sizeof buf);
}

}  // namespace

Resultado<TextoSecreto> GerarMnemonicComTamanho(int palavras) {
    Resultado<TextoSecreto> r;
    const std::size_t n = palavras == 24 ? 32 : 16;
    ArraySecreto<32> entropia;
    if (RAND_bytes(entropia.data(), static_cast<int>(n)) != 1) {
        r.erro = ErroOpenSSL("falha no gerador aleatorio");
        return r;
    }
    r.valor = EntropiaParaMnemonic(entropia.data(), n);
    return r;
}

Resultado<ChavePrivada> MnemonicParaChavePrivada(std::string_view mnemonic) {
    Resultado<ChavePrivada> r;
    // Longer texts cannot be passed to PBKDF2; no valid mnemonic comes near that size anyway.
    if (mnemonic.size() > static_cast<std::size_t>(INT_MAX)) {
        r.erro = Erro(kErroMnemonicInvalido);
        return r;
    }
    {
        auto entropia = MnemonicParaEntropia(mnemonic);  // validation only; wiped at once
        if (entropia.erro) {
            r.erro = entropia.erro;
            return r;
        }
    }
    static constexpr unsigned char kSal[] = {'m', 'n', 'e', 'm', 'o', 'n', 'i', 'c'};
    ArraySecreto<64> semente;
    if (PKCS5_PBKDF2_HMAC(mnemonic.data(), static_cast<int>(mnemonic.size()), kSal, sizeof kSal, 2048, EVP_sha512(),
                          static_cast<int>(semente.size()), semente.data()) != 1) {
        r.erro = ErroOpenSSL("falha ao derivar a chave");
        return r;
    }
    SHA256(semente.data(), semente.size(), r.valor.data());
    interno::ReduzirModOrdem(r.valor.data());
    return r;
}

std::string ObterEnderecoHexString(const ChavePrivada& chave) {
    secp256k1_pubkey publica;
    // Fails only for the zero scalar, which no derivation produces in practice.
    if (secp256k1_ec_pubkey_create(contexto(), &publica, chave.data()) != 1) return {};
    std::uint8_t comprimida[33];
    std::size_t n = sizeof comprimida;
    secp256k1_ec_pubkey_serialize(contexto(), comprimida, &n, &publica, SECP256K1_EC_COMPRESSED);
    return hexa::Codificar(comprimida, n);
}

std::string AssinarTransacao(const ChavePrivada& chave, std::string_view payload) {
    const Digest32 resumo = Sha256(payload);
    secp256k1_ecdsa_signature assinatura;
    // The default nonce is RFC 6979 without extra data, and the result is already low-S.
    if (secp256k1_ecdsa_sign(contexto(), &assinatura, resumo.data(), chave.data(), nullptr, nullptr) != 1)
        return {};  // only for an invalid (zero) key
    std::uint8_t rs[64];
    secp256k1_ecdsa_signature_serialize_compact(contexto(), rs, &assinatura);
    return hexa::Codificar(rs, sizeof rs);
}

TextoSecreto NormalizarMnemonic(std::string_view texto) {
    TextoSecreto saida;
    saida.reserve(texto.size());
    bool separar = false;
    for (std::size_t i = 0; i < texto.size();) {
        std::int32_t c;
        const std::size_t prox = ProximoCodigoUtf8(texto, i, c);
        if (EhEspacoUnicode(c)) {
            separar = !saida.empty();
        } else {
            if (separar) saida.push_back(' ');
            separar = false;
            if (c < 0)  // bytes that are not UTF-8 stay as they were
                saida.append(texto.data() + i, prox - i);
            else if (c < 0x80) saida.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
            else anexarUtf8(saida, u_tolower(c));
        }
        i = prox;
    }
    return saida;
}

std::string_view ApararEspacos(std::string_view texto) {
    std::size_t inicio = texto.size(), fim = 0;
    for (std::size_t i = 0; i < texto.size();) {
        std::int32_t c;
        const std::size_t prox = ProximoCodigoUtf8(texto, i, c);
        if (!EhEspacoUnicode(c)) {
            if (inicio == texto.size()) inicio = i;
            fim = prox;
        }
        i = prox;
    }
    return inicio < fim ? texto.substr(inicio, fim - inicio) : std::string_view{};
}

bool EnderecoValido(std::string_view endereco) {
    secp256k1_pubkey chave;
    return lerEndereco(endereco, chave);
}

bool VerificarAssinatura(std::string_view endereco, std::string_view payload, std::string_view assinatura) {
    ChavePublica chave;
    return LerChavePublica(endereco, chave) && VerificarAssinatura(chave, payload, assinatura);
}

bool LerChavePublica(std::string_view endereco, ChavePublica& chave) {
    static_assert(sizeof(secp256k1_pubkey) == sizeof chave.dados);
    secp256k1_pubkey k;
    if (!lerEndereco(endereco, k)) return false;
    std::memcpy(chave.dados.data(), &k, sizeof k);
    return true;
}

bool VerificarAssinatura(const ChavePublica& publica, std::string_view payload, std::string_view assinatura) {
    secp256k1_pubkey chave;
    std::memcpy(&chave, publica.dados.data(), sizeof chave);
    if (assinatura.size() != 128) return false;
    auto rs = hexa::Decodificar(assinatura);
    secp256k1_ecdsa_signature sig;
    if (!rs || secp256k1_ecdsa_signature_parse_compact(contexto(), &sig, rs->data()) != 1) return false;
    // A high-S signature is the malleated twin of a valid one: refuse it rather than accept it.
    secp256k1_ecdsa_signature normalizada;
    if (secp256k1_ecdsa_signature_normalize(contexto(), &normalizada, &sig) == 1) return false;
    const Digest32 resumo = Sha256(payload);
    return secp256k1_ecdsa_verify(contexto(), &sig, resumo.data(), &chave) == 1;
}

}  // namespace zorvan::wallet
