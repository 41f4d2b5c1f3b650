// The history and validator views with long lists beside a plain Qt list, in the same run on the
// offscreen platform, each program a process of its own against one fake node on 127.0.0.1:
// history views of 1,000 / 10,000 / 30,000 / 100,000 full entries and a validator view of
// 20,000 validators. For each: the time from the request to the list on screen, the longest the
// GUI thread was busy at a stretch meanwhile, resident memory over the dashboard (the plain
// program: over its empty window), two refreshes, and the time per scroll step through the list.
// The plain program reads the same answer with the same JSON library and shows the rows' texts
// in a QListView over a QStringListModel.
// Targets: at 30,000 and 100,000 rows within 2× the plain list's time; the GUI thread never busy
// more than 100 ms at a stretch; under +150 MiB over the dashboard; a refresh costs the same as
// the first fill.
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

// A history of `n` full entries (every key of a history entry), about 480 bytes each.
std::string Historico(int n) {
    std::string corpo = "[";
    const std::string eu = "02" + Hexa(64, 1);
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
    const std::vector<Caso> casos = {
        {"historico", 1000}, {"historico", 10000}, {"historico", 30000}, {"historico", 100000}, {"validador", 20000}};

    std::string corpo;  // the answer of the case being measured
    httplib::Server no;
    no.Get(R"(/historico/.*)", [&](const httplib::Request&, httplib::Response& r) { r.set_content(corpo, "application/json"); });
    no.Get("/pos/validadores", [&](const httplib::Request&, httplib::Response& r) { r.set_content(corpo, "application/json"); });
    const int porta = no.bind_to_any_port("127.0.0.1");
    std::thread servidor([&] { no.listen_after_bind(); });
    const std::string url = fmt::format("http://127.0.0.1:{}", porta);

    std::printf("medianas de %d execuções de cada (offscreen); tempos do pedido à lista na tela\n\n", repeticoes);
    std::printf("%-20s %-10s %10s %10s %10s %12s %12s %10s %10s\n", "caso", "programa", "tempo ms", "pausa ms",
                "+MiB", "atual.1 ms", "atual.2 ms", "+MiB (2)", "rolar ms");
    for (const Caso& c : casos) {
        corpo = c.vista == "historico" ? Historico(c.linhas) : Validadores(c.linhas);
        std::map<std::string, std::vector<Medida>> medidas;
        const std::vector<std::string> args{url, c.vista, std::to_string(c.linhas)};
        for (int i = 0; i < repeticoes; ++i)
            for (const char* p : {ZORVAN_LISTAS_CARTEIRA, ZORVAN_LISTAS_SIMPLES}) medidas[p].push_back(Executar(p, args));
        const std::string nomeCaso = fmt::format("{} {} ({:.1f} MiB)", c.vista, c.linhas, corpo.size() / 1048576.0);
        double tempos[2];
        int k = 0;
        for (const char* p : {ZORVAN_LISTAS_CARTEIRA, ZORVAN_LISTAS_SIMPLES}) {
            const auto& m = medidas[p];
            tempos[k++] = Mediana(m, "tempo_ms");
            std::printf("%-20s %-10s %10.1f %10.1f %10.1f %12.1f %12.1f %10.1f %10.3f\n", nomeCaso.c_str(),
                        p == std::string(ZORVAN_LISTAS_CARTEIRA) ? "carteira" : "simples", Mediana(m, "tempo_ms"),
                        std::max({Mediana(m, "pausa_ms"), Mediana(m, "atualizacao1_pausa_ms"),
                                  Mediana(m, "atualizacao2_pausa_ms")}),
                        Mediana(m, "memoria_mib") - Mediana(m, "base_mib"), Mediana(m, "atualizacao1_ms"),
                        Mediana(m, "atualizacao2_ms"), Mediana(m, "atualizacao2_memoria_mib") - Mediana(m, "base_mib"),
                        Mediana(m, "rolagem_ms"));
        }
        const auto& mc = medidas[ZORVAN_LISTAS_CARTEIRA];
        std::printf("%-20s razão carteira/simples %.2f×; pausa da primeira carga %.1f ms, das atualizações %.1f / %.1f ms;"
                    " maior troca do modelo com a pintura %.1f ms\n\n",
                    "", tempos[0] / tempos[1], Mediana(mc, "pausa_ms"), Mediana(mc, "atualizacao1_pausa_ms"),
                    Mediana(mc, "atualizacao2_pausa_ms"), Mediana(mc, "troca_ms"));
    }
    std::printf("metas: razão ≤ 2× a 30 000 e 100 000 linhas; pausa ≤ 100 ms; < +150 MiB; atualização ≈ primeira carga\n");
    no.stop();
    servidor.join();
    fs::current_path("/");
    fs::remove_all(pasta);
    return 0;
}
