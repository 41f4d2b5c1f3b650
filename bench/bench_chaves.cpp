// Key derivation and signing beside the raw primitives they rest on, measured in the same run.
// The ratios printed at the end are what matters: the cost we own is everything around
// PBKDF2, the scalar multiplication and ECDSA.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <secp256k1.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "brutos.h"
#include "cliente/desktop/wallet/chaves.h"
#include "razao.h"

namespace {

using namespace zorvan;

constexpr std::string_view kMnemonic = bench::kMnemonicBench;
// Both signing benchmarks use this one text, so the two sides process the same bytes and their
// ratio reflects code, not input size.
constexpr const char* kPayload = "1337:03286448b3c2bb440ae0c35a57eba2a4e16fb991ff1bb671b7efdefec909eadf8e:"
                                 "03286448b3c2bb440ae0c35a57eba2a4e16fb991ff1bb671b7efdefec909eadf8e:5:1:7:0:::0:";

// Built on the first call and reused by every later one, so the raw loops don't create a context
// per iteration. It is never destroyed and lives until the process ends.
secp256k1_context* contextoBruto() {
    static secp256k1_context* ctx = [] {
        secp256k1_context* c = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
        unsigned char semente[32];
        // The random seed only blinds the context's secret-key arithmetic. Results are the same
        // without it, so when RAND_bytes fails the context is still returned and used.
        if (RAND_bytes(semente, sizeof semente) == 1) {
            [[maybe_unused]] int ok = secp256k1_context_randomize(c, semente);
        }
        return c;
    }();
    return ctx;
}

// Mnemonic to address, as the screens do it, against PBKDF2 + one public-key computation.
void Derivacao_Zorvan(benchmark::State& st) {
    // Done before the loop so that installing the word list stays out of the measured time.
    wallet::InstalarListaPalavras();
    for (auto _ : st) {
        auto chave = wallet::MnemonicParaChavePrivada(kMnemonic);
        std::string endereco = wallet::ObterEnderecoHexString(chave.valor);
        benchmark::DoNotOptimize(endereco);
    }
}
void Derivacao_Bruta(benchmark::State& st) {
    unsigned char semente[64];
    unsigned char chave[32];
    for (auto _ : st) {
        bench::Pbkdf2Bruto(semente);
        // The digest turns the 64-byte seed into the 32 bytes used as the private key. Here it
        // counts towards the raw side.
        SHA256(semente, sizeof semente, chave);
        secp256k1_pubkey publica;
        benchmark::DoNotOptimize(secp256k1_ec_pubkey_create(contextoBruto(), &publica, chave));
        benchmark::DoNotOptimize(publica);
    }
}

// The key alone against PBKDF2 alone: the validation, digest and reduction we add.
void ChaveSo_Zorvan(benchmark::State& st) {
    wallet::InstalarListaPalavras();
    for (auto _ : st) {
        auto chave = wallet::MnemonicParaChavePrivada(kMnemonic);
        benchmark::DoNotOptimize(chave.valor.bytes);
    }
}
// Stops at the 64-byte seed with no SHA-256, unlike Derivacao_Bruta, so in this pair the digest
// weighs only on the wallet's side.
void ChaveSo_Bruta(benchmark::State& st) {
    unsigned char semente[64];
    for (auto _ : st) {
        bench::Pbkdf2Bruto(semente);
        benchmark::DoNotOptimize(semente);
    }
}

void Assinatura_Zorvan(benchmark::State& st) {
    // Derived once outside the loop; otherwise PBKDF2 would swamp the cost of a signature.
    auto chave = wallet::MnemonicParaChavePrivada(kMnemonic);
    for (auto _ : st) {
        std::string a = wallet::AssinarTransacao(chave.valor, kPayload);
        benchmark::DoNotOptimize(a);
    }
}
void Assinatura_Bruta(benchmark::State& st) {
    auto chave = wallet::MnemonicParaChavePrivada(kMnemonic);
    const std::string_view p(kPayload);
    for (auto _ : st) {
        unsigned char resumo[32];
        SHA256(reinterpret_cast<const unsigned char*>(p.data()), p.size(), resumo);
        secp256k1_ecdsa_signature sig;
        // The null nonce function selects the library's deterministic default, so each iteration
        // repeats the same signature. The result stays in the library's internal form, with no
        // text encoding.
        benchmark::DoNotOptimize(
            secp256k1_ecdsa_sign(contextoBruto(), &sig, resumo, chave.valor.data(), nullptr, nullptr));
        benchmark::DoNotOptimize(sig);
    }
}

// main finds results by these function names, so each pair must keep a shared base plus _Zorvan
// and _Bruta.
BENCHMARK(Derivacao_Zorvan)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Minimo);
BENCHMARK(Derivacao_Bruta)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Minimo);
BENCHMARK(ChaveSo_Zorvan)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Minimo);
BENCHMARK(ChaveSo_Bruta)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Minimo);
BENCHMARK(Assinatura_Zorvan)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::Minimo);
BENCHMARK(Assinatura_Bruta)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", bench::Minimo);

}  // namespace

int main(int argc, char** argv) {
    bench::Tempos tempo;
    if (!bench::Executar(argc, argv, "0.2", tempo)) return 1;
    std::printf("\nrazao (alvo <= 1.10):\n");
    for (const char* base : {"Derivacao", "ChaveSo", "Assinatura"}) {
        double nosso = tempo(std::string(base) + "_Zorvan"), bruto = tempo(std::string(base) + "_Bruta");
        // A pair without two positive times is left out, which also avoids dividing by zero. For
        // example, 2.2 against 2.0 prints 1.100. A ratio above the target doesn't change the exit
        // code.
        if (nosso > 0 && bruto > 0) std::printf("  %-11s %.3f\n", base, nosso / bruto);
    }
    return 0;
}
