// The wallet-file reader (CarregarCarteira) on arbitrary files, with scrypt replaced by a cheap
// stand-in (a fuzzing-only seam) so every input reaches every parse and bound check.
// The stand-in is the allocation guard: whatever a file says, scrypt is only ever reached with
// N a power of two above 1, 1 <= p <= 16 and 128·r·N·p within the 1 GiB the reader allows.
// First byte even: the rest is the whole file; a refusal carries one of the reader's messages.
// First byte odd: a version 2 file sealed under the stand-in's key around a payload and scrypt
// parameters from the input: it opens exactly when the parameters are within the bounds.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cliente/desktop/wallet/storage.h"
#include "core/base/hexa.h"
#include "exigir.h"

namespace {

using namespace zorvan;
using namespace zorvan::wallet;

constexpr std::uint8_t kByteChave = 0x5a;
bool derivou = false;

using u128 = unsigned __int128;

Erro derivacaoBarata(std::string_view, const std::uint8_t*, std::size_t, std::uint64_t n, std::uint64_t r,
                     std::uint64_t p, std::uint8_t* chave32) {
    EXIGIR(n >= 2 && (n & (n - 1)) == 0 && n <= (1u << 30));
    EXIGIR(r >= 1 && r <= (1u << 30) && p >= 1 && p <= 16);
    EXIGIR(u128{128} * r * n * p <= (u128{1} << 30));  // no overflow: each factor is bounded
    for (int i = 0; i < 32; ++i) chave32[i] = kByteChave;
    derivou = true;
    return {};
}

// The file the reader opens: one memory file, rewritten for each input, named by an absolute path.
const std::string& arquivo(std::string_view conteudo) {
    static const int fd = memfd_create("carteira", 0);
    static const std::string caminho = "/proc/self/fd/" + std::to_string(fd);
    EXIGIR(fd >= 0);
    EXIGIR(ftruncate(fd, 0) == 0);
    EXIGIR(pwrite(fd, conteudo.data(), conteudo.size(), 0) == static_cast<ssize_t>(conteudo.size()));
    return caminho;
}

std::string selar(std::string_view texto, const std::uint8_t* nonce) {
    std::array<std::uint8_t, 32> chave;
    chave.fill(kByteChave);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::vector<std::uint8_t> saida(texto.size() + 16);
    int n1 = 0, n2 = 0;
    EXIGIR(EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, chave.data(), nonce) == 1);
    EXIGIR(EVP_EncryptUpdate(ctx, saida.data(), &n1, reinterpret_cast<const unsigned char*>(texto.data()),
                             static_cast<int>(texto.size())) == 1);
    EXIGIR(EVP_EncryptFinal_ex(ctx, saida.data() + n1, &n2) == 1);
    EXIGIR(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, saida.data() + n1 + n2) == 1);
    EVP_CIPHER_CTX_free(ctx);
    return hexa::Codificar(saida);
}

bool dentroDosLimites(std::uint64_t n, std::uint64_t r, std::uint64_t p) {
    if (n == 0) n = 32768;
    if (r == 0) r = 8;
    if (p == 0) p = 1;
    if (n < 2 || (n & (n - 1)) != 0 || n > (1u << 30) || r > (1u << 30) || p > 16) return false;
    return u128{128} * r * n * p <= (u128{1} << 30);
}

void arquivoQualquer(std::string_view conteudo) {
    derivou = false;
    auto r = CarregarCarteira(arquivo(conteudo), "senha");
    // The stand-in's key opens nothing that the input did not seal under it; the legacy format
    // is the same seal without a file around it.
    if (r.ok()) return;
    static const std::string_view mensagens[] = {"formato de carteira nao reconhecido",
                                                 "arquivo corrompido",
                                                 "senha incorreta",
                                                 "salt invalido no arquivo",
                                                 "nonce invalido",
                                                 "ciphertext corrompido",
                                                 "erro na chave scrypt: "};
    const std::string& m = r.erro.Mensagem();
    bool conhecida = false;
    for (auto prefixo : mensagens) conhecida |= m.compare(0, prefixo.size(), prefixo) == 0;
    EXIGIR(conhecida);
    EXIGIR(r.valor.empty());
}

void arquivoSelado(FuzzedDataProvider& fdp) {
    const std::uint64_t n = fdp.ConsumeBool() ? std::uint64_t{1} << fdp.ConsumeIntegralInRange(0, 63)
                                              : fdp.ConsumeIntegral<std::uint64_t>();
    const std::uint64_t r = fdp.ConsumeIntegralInRange<std::uint64_t>(0, fdp.ConsumeBool() ? 64 : UINT64_MAX);
    const std::uint64_t p = fdp.ConsumeIntegralInRange<std::uint64_t>(0, fdp.ConsumeBool() ? 20 : UINT64_MAX);
    const std::string payload = fdp.ConsumeRemainingBytesAsString();
    const std::uint8_t nonce[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::string documento = R"({"versao":2,"algoritmo":"scrypt-aes256gcm","salt":"00112233","nonce":")" +
                                  hexa::Codificar(nonce, sizeof nonce) + R"(","ciphertext":")" + selar(payload, nonce) +
                                  R"(","n":)" + std::to_string(n) + R"(,"r":)" + std::to_string(r) + R"(,"p":)" +
                                  std::to_string(p) + "}";
    derivou = false;
    auto aberto = CarregarCarteira(arquivo(documento), "senha");
    if (dentroDosLimites(n, r, p)) {
        EXIGIR(aberto.ok());
        EXIGIR(derivou);
    } else {
        EXIGIR(!aberto.ok() && !derivou);
        EXIGIR(aberto.erro.Mensagem().rfind("erro na chave scrypt: ", 0) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    interno::derivacaoDeTeste = derivacaoBarata;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    if (tamanho == 0) return 0;
    if (dados[0] & 1) {
        FuzzedDataProvider fdp(dados + 1, tamanho - 1);
        arquivoSelado(fdp);
    } else {
        arquivoQualquer(std::string_view(reinterpret_cast<const char*>(dados + 1), tamanho - 1));
    }
    return 0;
}
