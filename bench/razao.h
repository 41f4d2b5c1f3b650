#pragma once
// What every benchmark here shares: the figures are ratios against the raw primitive measured
// in the same run, and these machines are shared, so by default each benchmark is repeated,
// the runs are interleaved at random and the fastest repetition (CPU time) is compared, so a
// burst of load does not land on one side of a ratio only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zorvan::bench {

inline double Minimo(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// CPU time per iteration of each finished benchmark, by name (the fastest repetition when
// there were repetitions); 0 for a name that did not run.
class Tempos : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!r.error_occurred) tempos_[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double operator()(const std::string& nome) const {
        for (const std::string& n : {nome + "_min", nome}) {
            auto it = tempos_.find(n);
            if (it != tempos_.end()) return it->second;
        }
        return 0;
    }

private:
    std::map<std::string, double> tempos_;
};

// Runs the registered benchmarks (register them with ->ComputeStatistics("min", Minimo)).
// Unless the command line chooses its own repetitions, 9 repetitions of at least `tempoMinimo`
// seconds each, interleaved. Returns false on unrecognised arguments.
inline bool Executar(int argc, char** argv, const char* tempoMinimo, Tempos& tempos) {
    std::vector<char*> args(argv, argv + argc);
    bool repeticoesDadas = false;
    for (int i = 1; i < argc; ++i) repeticoesDadas |= std::string_view(argv[i]).starts_with("--benchmark_repetitions");
    static char repeticoes[] = "--benchmark_repetitions=9";
    static char intercalar[] = "--benchmark_enable_random_interleaving=true";
    static char agregados[] = "--benchmark_report_aggregates_only=true";
    static std::string minimo;
    minimo = std::string("--benchmark_min_time=") + tempoMinimo;
    if (!repeticoesDadas) args.insert(args.begin() + 1, {repeticoes, intercalar, agregados, minimo.data()});
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return false;
    benchmark::RunSpecifiedBenchmarks(&tempos);
    benchmark::Shutdown();
    return true;
}

}  // namespace zorvan::bench
