// Reading a node's history answer (a list of n transactions) through the record codec, beside
// the raw primitive it rests on: the JSON library's own parse of the same text, measured in the
// same run. The codec bounds what reading may build; that must cost a constant factor at every
// length, so the ratio is printed for a short and a long list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base/codec.h"
#include "core/bloco/bloco_codec.h"
#include "razao.h"

namespace {

using namespace zorvan;

constexpr int kCurta = 1000;
constexpr int kLonga = 16000;

std::string historico(int n) {
    std::vector<bloco::TransacaoHistorico> lista(n);
    for (int i = 0; i < n; ++i)
        lista[i] = {"02" + std::string(64, 'a'),
                    "03" + std::string(64, 'b'),
                    150000000u + i,
                    10000,
                    static_cast<std::uint64_t>(i),
                    std::string(128, 'c'),
                    static_cast<std::uint64_t>(i / 10),
                    1700000000 + i,
                    std::string(64, 'd'),
                    true};
    return codec::Compacto(lista);
}

const std::string& texto(int n) {
    static const std::string curta = historico(kCurta), longa = historico(kLonga);
    return n == kCurta ? curta : longa;
}

void Leitura_Zorvan(benchmark::State& estado) {
    const std::string& t = texto(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        auto r = codec::Decodificar<std::vector<bloco::TransacaoHistorico>>(t);
        if (!r.ok() || static_cast<long>(r.valor.size()) != estado.range(0)) estado.SkipWithError("leitura falhou");
        benchmark::DoNotOptimize(r);
    }
}

void Leitura_Bruta(benchmark::State& estado) {
    const std::string& t = texto(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        auto j = nlohmann::json::parse(t);
        benchmark::DoNotOptimize(j);
    }
}

BENCHMARK(Leitura_Zorvan)->Arg(kCurta)->Arg(kLonga)->ComputeStatistics("min", bench::Minimo);
BENCHMARK(Leitura_Bruta)->Arg(kCurta)->Arg(kLonga)->ComputeStatistics("min", bench::Minimo);

}  // namespace

int main(int argc, char** argv) {
    bench::Tempos tempo;
    if (!bench::Executar(argc, argv, "0.2", tempo)) return 1;
    for (int n : {kCurta, kLonga}) {
        auto nome = [n](const char* base) {
            std::string s = base;
            s += '/';
            return s += std::to_string(n);
        };
        const double nosso = tempo(nome("Leitura_Zorvan")), bruto = tempo(nome("Leitura_Bruta"));
        if (nosso > 0 && bruto > 0)
            std::printf("historico de %5d transacoes: codec / parse bruto da biblioteca = %.2f\n", n, nosso / bruto);
    }
    return 0;
}
