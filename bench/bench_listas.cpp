// The history and validator views with long lists beside a plain Qt list, in the same run on the
// offscreen platform, each program a process of its own against one fake node on 127.0.0.1:
// history views of 1,000 / 10,000 / 30,000 / 100,000 / 135,000 full entries (the last one just
// under the history's 64 MiB cap) and a validator view of 20,000 validators. For each: the time
// from the answer's arrival to the list on screen, the longest the GUI thread was busy at a
// stretch meanwhile, the peak resident memory (VmHWM) over the dashboard (the plain program: over
// its empty window) during the fill, the same for the refreshes and, for the history, for 15
// presses of the refresh button 50 ms apart, and the time per scroll step through the list.
// The plain program reads the same answer with the same JSON library and shows the same rows'
// texts in a QListView over a QStringListModel.
// Targets: at 30,000 and 100,000 rows within 2× the plain list's time; the GUI thread never busy
// more than 100 ms at a stretch; under +150 MiB over the dashboard at every peak, 15 presses
// included; at 135,000 entries the peak of 15 presses within 50 MiB of one refresh's.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "processo.h"

namespace {

using Medida = std::map<std::string, double>;

std::string Hexa(std::size_t n, unsigned semente) {
    static constexpr char kDigitos[] = "0123456789abcdef";
    std::string s(n, '0');
    for (std::size_t i = 0; i < n; ++i) s[i] = kDigitos[(semente * 2654435761u + i * 40503u) % 16];
    return s;
}

// The address of the benchmark's wallet (private key 1), as its children show it.
const std::string kEu = "0279be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798";

// A history of `n` full entries (every key of a history entry), about 480 bytes each; two in
// three received by the wallet.
std::string Historico(int n) {
    std::string corpo = "[";
    const std::string& eu = kEu;
    for (int i = 0; i < n; ++i) {
        const std::string outro = "03" + Hexa(64, i + 7);
        const bool recebida = i % 3 != 0;
        corpo += fmt::format(
            R"({}{{"de":"{}","para":"{}","valor":{},"taxa":10000,"nonce":{},"assinatura":"{}","bloco_altura":{},)"
            R"("timestamp":{},"bloco_hash":"{}","confirmada":true}})",
            i ? "," : "", recebida ? outro : eu, recebida ? eu : outro, 123456789ull * (i + 1), i, Hexa(128, i),
            1000 + i, 1700000000 + i, Hexa(64, i + 3));
    }
    return corpo + "]";
}

std::string Validadores(int n) {
    std::string corpo = R"({"validadores":[)";
    for (int i = 0; i < n; ++i)
        corpo += fmt::format(R"({}{{"endereco":"02{}","stake":{},"ativo":{},"blocos_produzidos":{}}})", i ? "," : "",
                             Hexa(64, i), 100000000ull * (i + 1), i % 5 ? "true" : "false", i * 3);
    return corpo + "]}";
}

// Runs a child program and reads its "name value" lines.
Medida Executar(const std::string& programa, const std::vector<std::string>& argumentos) {
    Medida m;
    const bool ok = zorvan::bench::ExecutarFilho(programa, argumentos, [&](FILE* f) {
        char nome[64];
        double valor;
        while (std::fscanf(f, "%63s %lf", nome, &valor) == 2) m[nome] = valor;
    });
    if (!ok || !m.count("rolagem_ms")) {
        std::fprintf(stderr, "%s %s %s falhou\n", programa.c_str(), argumentos[1].c_str(), argumentos[2].c_str());
        std::exit(1);
    }
    return m;
}

double Mediana(const std::vector<Medida>& medidas, const std::string& chave) {
    std::vector<double> v;
    for (const auto& m : medidas) v.push_back(m.at(chave));
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const int repeticoes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path pasta = fs::temp_directory_path() / ("zorvan-bench-listas-" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    ::setenv("HOME", pasta.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (pasta / "config").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    fs::current_path(pasta);

    struct Caso {
        std::string vista;
        int linhas;
    };
    const std::vector<Caso> casos = {{"historico", 1000},   {"historico", 10000},  {"historico", 30000},
                                     {"historico", 100000}, {"historico", 135000}, {"validador", 20000}};

    std::string corpo;  // the answer of the case being measured
    httplib::Server no;
    no.Get(R"(/historico/.*)",
           [&](const httplib::Request&, httplib::Response& r) { r.set_content(corpo, "application/json"); });
    no.Get("/pos/validadores",
           [&](const httplib::Request&, httplib::Response& r) { r.set_content(corpo, "application/json"); });
    const int porta = no.bind_to_any_port("127.0.0.1");
    std::thread servidor([&] { no.listen_after_bind(); });
    const std::string url = fmt::format("http://127.0.0.1:{}", porta);

    std::printf("medianas de %d execuções de cada (offscreen); tempos da chegada da resposta à lista na tela;"
                " memória: pico (VmHWM) acima do painel\n\n",
                repeticoes);
    std::printf("%-28s %-9s %9s %9s %10s %11s %11s %12s %10s %11s %9s\n", "caso", "programa", "tempo ms", "pausa ms",
                "pico +MiB", "atual.1 ms", "atual.2 ms", "pico atual.", "15× ms", "15× pico", "rolar ms");
    std::vector<std::string> metas;
    for (const Caso& c : casos) {
        corpo = c.vista == "historico" ? Historico(c.linhas) : Validadores(c.linhas);
        std::map<std::string, std::vector<Medida>> medidas;
        const std::vector<std::string> args{url, c.vista, std::to_string(c.linhas), kEu};
        for (int i = 0; i < repeticoes; ++i)
            for (const char* p : {ZORVAN_LISTAS_CARTEIRA, ZORVAN_LISTAS_SIMPLES})
                medidas[p].push_back(Executar(p, args));
        const std::string nomeCaso = fmt::format("{} {} ({:.1f} MiB)", c.vista, c.linhas, corpo.size() / 1048576.0);
        const bool toques = c.vista == "historico";
        double tempos[2];
        int k = 0;
        for (const char* p : {ZORVAN_LISTAS_CARTEIRA, ZORVAN_LISTAS_SIMPLES}) {
            const auto& m = medidas[p];
            const double base = Mediana(m, "base_mib");
            tempos[k++] = Mediana(m, "tempo_ms");
            std::printf("%-28s %-9s %9.1f %9.1f %10.1f %11.1f %11.1f %12.1f %10s %11s %9.3f\n", nomeCaso.c_str(),
                        p == std::string(ZORVAN_LISTAS_CARTEIRA) ? "carteira" : "simples", Mediana(m, "tempo_ms"),
                        std::max({Mediana(m, "pausa_ms"), Mediana(m, "atualizacao1_pausa_ms"),
                                  Mediana(m, "atualizacao2_pausa_ms")}),
                        Mediana(m, "memoria_mib") - base, Mediana(m, "atualizacao1_ms"), Mediana(m, "atualizacao2_ms"),
                        std::max(Mediana(m, "atualizacao1_memoria_mib"), Mediana(m, "atualizacao2_memoria_mib")) - base,
                        toques ? fmt::format("{:.1f}", Mediana(m, "toques_ms")).c_str() : "-",
                        toques ? fmt::format("{:.1f}", Mediana(m, "toques_memoria_mib") - base).c_str() : "-",
                        Mediana(m, "rolagem_ms"));
        }
        const auto& mc = medidas[ZORVAN_LISTAS_CARTEIRA];
        std::printf(
            "%-28s razão carteira/simples %.2f×; pausa da primeira carga %.1f ms, das atualizações %.1f / %.1f ms%s;"
            " maior troca do modelo com a pintura %.1f ms\n\n",
            "", tempos[0] / tempos[1], Mediana(mc, "pausa_ms"), Mediana(mc, "atualizacao1_pausa_ms"),
            Mediana(mc, "atualizacao2_pausa_ms"),
            toques ? fmt::format(", dos 15 toques {:.1f} ms", Mediana(mc, "toques_pausa_ms")).c_str() : "",
            Mediana(mc, "troca_ms"));
        if (toques && (c.linhas == 100000 || c.linhas == 135000)) {
            const double base = Mediana(mc, "base_mib"), pico15 = Mediana(mc, "toques_memoria_mib") - base;
            const double picoAtual = Mediana(mc, "atualizacao1_memoria_mib") - base;
            metas.push_back(c.linhas == 100000
                                ? fmt::format("15 toques a 100 000: pico +{:.1f} MiB (meta < +150)", pico15)
                                : fmt::format("15 toques a 135 000: pico +{:.1f} MiB, uma atualização +{:.1f} MiB,"
                                              " diferença {:.1f} MiB (meta ≤ 50)",
                                              pico15, picoAtual, pico15 - picoAtual));
        }
    }
    std::printf("metas: razão ≤ 2× a 30 000 e 100 000 linhas; pausa ≤ 100 ms; picos < +150 MiB;"
                " atualização ≈ primeira carga\n");
    for (const auto& m : metas) std::printf("%s\n", m.c_str());
    no.stop();
    servidor.join();
    fs::current_path("/");
    fs::remove_all(pasta);
    return 0;
}
