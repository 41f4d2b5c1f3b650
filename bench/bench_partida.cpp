// zorvan-wallet's start-up beside a minimal Qt Widgets program (one empty window), measured in
// the same run on the offscreen platform: time from spawning the process to its first screen
// drawn, and resident memory at that moment (the login screen) and at the dashboard.
// Targets: start-up within 1.5× of the minimal program, memory within +40 MiB of it.
// ZORVAN_PARTIDA_OUTRAS (paths separated by ":") adds other builds of the wallet's child program
// to the same run, interleaved with these, to compare a change with what it replaces.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cliente/desktop/wallet/storage.h"
#include "processo.h"

namespace {

struct Medida {
    double segundos = 0;
    std::map<std::string, long> memoriaKiB;  // by milestone
};

// Runs the child and reads its milestone lines; the time runs to the "pronto" line.
Medida Executar(const std::string& programa) {
    Medida m;
    const auto inicio = std::chrono::steady_clock::now();
    const bool ok = zorvan::bench::ExecutarFilho(programa, {}, [&](FILE* f) {
        char marco[32];
        long kib;
        while (std::fscanf(f, "%31s %ld", marco, &kib) == 2) {
            if (std::string(marco) == "pronto")
                m.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
            m.memoriaKiB[marco] = kib;
        }
    });
    if (!ok || m.segundos == 0) {
        std::fprintf(stderr, "%s falhou\n", programa.c_str());
        std::abort();
    }
    return m;
}

std::map<std::string, std::vector<Medida>>& Medidas() {
    static std::map<std::string, std::vector<Medida>> m;
    return m;
}

void Partida(benchmark::State& st, const std::string& programa) {
    for (auto _ : st) {
        Medida m = Executar(programa);
        st.SetIterationTime(m.segundos);
        Medidas()[programa].push_back(m);
    }
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double MedianaTempo(const std::string& p) {
    std::vector<double> v;
    for (const auto& m : Medidas()[p]) v.push_back(m.segundos);
    return Mediana(v);
}

double MedianaMiB(const std::string& p, const std::string& marco) {
    std::vector<double> v;
    for (const auto& m : Medidas()[p]) v.push_back(m.memoriaKiB.at(marco) / 1024.0);
    return Mediana(v);
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    // A wallet file in a folder of our own, so the wallet's first screen is the login screen.
    const fs::path pasta = fs::temp_directory_path() / ("zorvan-bench-partida-" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    ::setenv("HOME", pasta.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (pasta / "config").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    fs::current_path(pasta);
    if (zorvan::wallet::SalvarCarteira("carteira_bench.dat", "x", "123456")) return 1;

    const std::string minimo = ZORVAN_PARTIDA_MINIMA, carteira = ZORVAN_PARTIDA_CARTEIRA;
    benchmark::RegisterBenchmark("Partida_QtMinimo", Partida, minimo)->UseManualTime()->Iterations(1)->Repetitions(15);
    benchmark::RegisterBenchmark("Partida_Zorvan", Partida, carteira)->UseManualTime()->Iterations(1)->Repetitions(15);
    std::vector<std::string> outras;
    if (const char* v = std::getenv("ZORVAN_PARTIDA_OUTRAS")) {
        std::string lista = v;
        for (std::size_t i = 0; i <= lista.size();) {
            std::size_t fim = std::min(lista.find(':', i), lista.size());
            if (fim > i) outras.push_back(lista.substr(i, fim - i));
            i = fim + 1;
        }
    }
    for (const auto& o : outras)
        benchmark::RegisterBenchmark(("Partida_" + fs::path(o).filename().string()).c_str(), Partida, o)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(15);
    char intercalar[] = "--benchmark_enable_random_interleaving=true";
    char agregados[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, {intercalar, agregados});
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::current_path("/");
    fs::remove_all(pasta);

    const double tMin = MedianaTempo(minimo), tCart = MedianaTempo(carteira);
    const double mMin = MedianaMiB(minimo, "pronto");
    const double mLogin = MedianaMiB(carteira, "pronto"), mPainel = MedianaMiB(carteira, "painel");
    std::printf("\nmedianas de %zu execuções de cada (offscreen)\n", Medidas()[carteira].size());
    std::printf("partida até a primeira tela: Qt mínimo %.1f ms, zorvan-wallet %.1f ms, razão %.2f× (meta ≤ 1.5×)\n",
                tMin * 1e3, tCart * 1e3, tCart / tMin);
    std::printf(
        "memória residente: Qt mínimo %.1f MiB, login %.1f MiB (+%.1f), painel %.1f MiB (+%.1f) (meta ≤ +40 MiB)\n",
        mMin, mLogin, mLogin - mMin, mPainel, mPainel - mMin);
    for (const auto& o : outras)
        std::printf("%s: partida %.1f ms (%.2f× do Qt mínimo, %.2f× desta), login %.1f MiB, painel %.1f MiB\n",
                    o.c_str(), MedianaTempo(o) * 1e3, MedianaTempo(o) / tMin, MedianaTempo(o) / tCart,
                    MedianaMiB(o, "pronto"), MedianaMiB(o, "painel"));
    return 0;
}
