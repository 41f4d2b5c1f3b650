// Unlocking a wallet beside the raw primitives it rests on, measured in the same run:
// CarregarCarteira + MnemonicParaChavePrivada + address against raw libsodium scrypt(32768, 8, 1)
// (the wallet's own scrypt) + raw PBKDF2-HMAC-SHA512; OpenSSL's scrypt printed beside
// libsodium's for reference; and the peak memory of one unlock, measured in a fresh process.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "brutos.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage_codec.h"
#include "razao.h"

namespace {

using namespace zorvan;

constexpr std::string_view kMnemonic = bench::kMnemonicBench;
constexpr const char* kSenha = "senha de teste";
constexpr unsigned char kSalt[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                     17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

std::string& arquivoCarteira() {
    static std::string caminho;
    return caminho;
}

void scryptOpenSSL(unsigned char* chave) {
    const std::string_view s(kSenha);
    if (EVP_PBE_scrypt(s.data(), s.size(), kSalt, sizeof kSalt, 32768, 8, 1, 64u << 20, chave, 32) != 1) std::abort();
}

void scryptSodium(unsigned char* chave) {
    const std::string_view s(kSenha);
    if (crypto_pwhash_scryptsalsa208sha256_ll(reinterpret_cast<const uint8_t*>(s.data()), s.size(), kSalt, sizeof kSalt,
                                              32768, 8, 1, chave, 32) != 0)
        std::abort();
}

// What the login screen does on "Desbloquear".
std::string desbloquear() {
    auto m = wallet::CarregarCarteira(arquivoCarteira(), kSenha);
    if (m.erro) std::abort();
    auto chave = wallet::MnemonicParaChavePrivada(m.valor.vista());
    if (chave.erro) std::abort();
    return wallet::ObterEnderecoHexString(chave.valor);
}

void Desbloqueio_Zorvan(benchmark::State& st) {
    for (auto _ : st) {
        std::string endereco = desbloquear();
        benchmark::DoNotOptimize(endereco);
    }
}
// The raw side: libsodium's scrypt, the one the wallet uses, and OpenSSL's PBKDF2.
void Desbloqueio_Bruto(benchmark::State& st) {
    unsigned char chave[32], semente[64];
    for (auto _ : st) {
        scryptSodium(chave);
        bench::Pbkdf2Bruto(semente);
        benchmark::DoNotOptimize(chave);
        benchmark::DoNotOptimize(semente);
    }
}

void Scrypt_OpenSSL(benchmark::State& st) {
    unsigned char chave[32];
    for (auto _ : st) {
        scryptOpenSSL(chave);
        benchmark::DoNotOptimize(chave);
    }
}
void Scrypt_Sodium(benchmark::State& st) {
    unsigned char chave[32];
    for (auto _ : st) {
        scryptSodium(chave);
        benchmark::DoNotOptimize(chave);
    }
}

BENCHMARK(Desbloqueio_Zorvan)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Minimo);
BENCHMARK(Desbloqueio_Bruto)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Minimo);
BENCHMARK(Scrypt_OpenSSL)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Minimo);
BENCHMARK(Scrypt_Sodium)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench::Minimo);

long picoKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;  // KiB on Linux
}

// In a fresh process (this program run again with a mode): the peak resident memory that one
// operation adds over the process's own baseline, in KiB, printed on stdout.
int medirNoFilho(const std::string& modo) {
    const long antes = picoKiB();
    if (modo == "desbloqueio") {
        std::string e = desbloquear();
        benchmark::DoNotOptimize(e);
    } else {
        unsigned char chave[32];
        scryptSodium(chave);
        benchmark::DoNotOptimize(chave);
    }
    std::printf("%ld\n", picoKiB() - antes);
    return 0;
}

long medirEmProcessoNovo(const char* programa, const std::string& modo) {
    int canal[2];
    if (::pipe(canal) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(canal[1], 1);
        ::close(canal[0]);
        ::execl(programa, programa, "--medir-memoria", modo.c_str(), arquivoCarteira().c_str(), nullptr);
        ::_exit(127);
    }
    ::close(canal[1]);
    char buf[64] = {};
    ssize_t n = ::read(canal[0], buf, sizeof buf - 1);
    ::close(canal[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return n > 0 ? std::atol(buf) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    wallet::InstalarListaPalavras();
    if (sodium_init() < 0) return 1;
    if (argc == 4 && std::string_view(argv[1]) == "--medir-memoria") {
        arquivoCarteira() = argv[3];
        return medirNoFilho(argv[2]);
    }

    // One wallet file, sealed by the code under test, in a folder of our own.
    char modelo[] = "/tmp/zorvan-bench-XXXXXX";
    if (::mkdtemp(modelo) == nullptr) return 1;
    const std::string pasta = modelo;
    arquivoCarteira() = pasta + "/carteira_bench.dat";
    if (wallet::SalvarCarteira(arquivoCarteira(), kMnemonic, kSenha)) return 1;

    bench::Tempos tempo;
    if (!bench::Executar(argc, argv, "0.5", tempo)) return 1;

    const double nosso = tempo("Desbloqueio_Zorvan"), bruto = tempo("Desbloqueio_Bruto");
    const double openssl = tempo("Scrypt_OpenSSL"), sodium = tempo("Scrypt_Sodium");
    if (nosso > 0 && bruto > 0)
        std::printf("\ndesbloqueio / (scrypt libsodium + PBKDF2 brutos):   %.3f   (alvo <= 1.05)\n", nosso / bruto);
    if (openssl > 0 && sodium > 0)
        std::printf("referencia: scrypt libsodium / scrypt OpenSSL:      %.3f   (libsodium %.1f ms, OpenSSL %.1f ms)\n",
                    sodium / openssl, sodium, openssl);  // already in ms (the unit)

    const long pico = medirEmProcessoNovo(argv[0], "desbloqueio");
    const long picoScrypt = medirEmProcessoNovo(argv[0], "scrypt");
    std::printf("pico de memoria de um desbloqueio:        %.1f MiB acima da base   (alvo <= 40 MiB; "
                "scrypt bruto sozinho: %.1f MiB)\n",
                static_cast<double>(pico) / 1024.0, static_cast<double>(picoScrypt) / 1024.0);

    std::error_code ec;
    std::filesystem::remove_all(pasta, ec);
    return 0;
}
