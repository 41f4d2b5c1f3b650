// Memory kept per dashboard view rebuilt: every view is built anew at each visit and caches
// nothing, so a view thrown away must give back everything it took. Each view is rebuilt
// (navigation column and content, laid out, painted, the old one deleted) a few thousand times
// offscreen; after a warm-up, the growth of the resident memory and of the allocator's bytes in
// use per rebuild over the last half of the run is reported (target: under 0.05 kB); each view
// in a process of its own, so that no view's figure depends on the ones measured before it. The
// node address points at a closed local port, so the requests the views start fail at once.
// Exits 1 when a view is over the target.
//
//   bench_reconstrucao_vistas [rebuilds per view, default 3000] [view id...]
#include <QApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/ui/aplicacao.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/preferencias.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/wallet/chaves.h"
#include "partida_filho.h"
#include "processo.h"

using namespace zorvan;

namespace {

struct Amostra {
    long rssKiB;
    double heapKiB;  // the allocator's bytes in use (main arena and mapped blocks)
};

Amostra Medir() {
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return {bench::MemoriaResidenteKiB(), static_cast<double>(m.uordblks + m.hblkhd) / 1024.0};
}

// One rebuild as a click on the navigation does it, then what the event loop would do before
// the next click: deferred deletions, layout, paint.
void Reconstruir(ui::EstadoDashboard& e, QWidget& janela, const std::string& id) {
    e.Navegar(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    janela.repaint();
}

// The offscreen platform says this at every layout of a top-level window; the table would drown.
void Mensagens(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.contains(QLatin1String("propagateSizeHints"))) return;
    qt_message_output(tipo, contexto, texto);
}

// One view in a process of its own: its rebuilds from a fresh start, as a user going back to it
// again and again; one line "view rebuilds rss_kB/reb heap_kB/reb rss_end_MiB".
int MedirVista(char* programa, const std::string& id, int n) {
    // Preferences and the wallet folder in a folder of their own.
    QTemporaryDir pasta;
    ::setenv("HOME", pasta.path().toUtf8().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", pasta.path().toUtf8().constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    qInstallMessageHandler(Mensagens);
    wallet::InstalarListaPalavras();
    int argcQt = 1;
    char* argvQt[] = {programa, nullptr};
    QApplication app(argcQt, argvQt);
    QApplication::setApplicationName(QString::fromUtf8(ui::kIdAplicacao));
    network::SetNodeURL("http://127.0.0.1:9");
    ui::DefinirIntervaloStatus(std::chrono::hours(1));
    {
        auto janela = ui::IniciarJanela(app);
        janela->show();
        bench::EsperarDesenho(*janela);
        wallet::ChavePrivada chave;
        chave.bytes[31] = 1;
        ui::ExibirDashboard(janela.get(), chave, "carteira_bench.dat");
        bench::EsperarDesenho(*janela);
        auto e = ui::EstadoDoDashboard(janela.get());

        // Warm-up: what the first visits fill once (glyphs, pixmaps, style rules).
        for (int i = 0; i < std::max(1, n / 10); ++i) Reconstruir(*e, *janela, id);
        for (int i = 0; i < n / 2; ++i) Reconstruir(*e, *janela, id);
        ui::AguardarTarefas();
        QCoreApplication::processEvents();
        const Amostra meio = Medir();
        const int segunda = n - n / 2;
        for (int i = 0; i < segunda; ++i) Reconstruir(*e, *janela, id);
        ui::AguardarTarefas();
        QCoreApplication::processEvents();
        const Amostra fim = Medir();
        std::printf("%s %d %.3f %.3f %.1f\n", id.c_str(), segunda,
                    static_cast<double>(fim.rssKiB - meio.rssKiB) / segunda, (fim.heapKiB - meio.heapKiB) / segunda,
                    fim.rssKiB / 1024.0);
        std::fflush(stdout);
        // What is still allocated now is what the rebuilds kept: a heap profiler run with
        // ZORVAN_SAIR_SEM_LIMPAR=1 sees it as leaked, beside nothing freed at exit.
        if (std::getenv("ZORVAN_SAIR_SEM_LIMPAR")) std::_Exit(0);
    }
    ui::AguardarTarefasLongas();
    ui::AguardarTarefas();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--vista") return MedirVista(argv[0], argv[2], std::atoi(argv[3]));
    const int n = argc > 1 ? std::atoi(argv[1]) : 3000;
    if (n < 4) return 2;
    std::vector<std::string> vistas;
    for (int i = 2; i < argc; ++i) vistas.emplace_back(argv[i]);
    if (vistas.empty()) vistas = {"dashboard", "enviar", "receber", "historico", "validador", "airgap", "config"};

    std::printf("%-10s %9s %12s %12s %12s\n", "view", "rebuilds", "rss_kB/reb", "heap_kB/reb", "rss_end_MiB");
    std::fflush(stdout);
    int codigo = 0;
    for (const auto& id : vistas) {
        bool medida = false;
        const bool ok = bench::ExecutarFilho("/proc/self/exe", {"--vista", id, std::to_string(n)}, [&](FILE* f) {
            char nome[64];
            int reconstrucoes = 0;
            double rss = 0, heap = 0, fim = 0;
            if (std::fscanf(f, "%63s %d %lf %lf %lf", nome, &reconstrucoes, &rss, &heap, &fim) != 5) return;
            medida = true;
            std::printf("%-10s %9d %12.3f %12.3f %12.1f\n", nome, reconstrucoes, rss, heap, fim);
            std::fflush(stdout);
            if (rss >= 0.05 || heap >= 0.05) codigo = 1;
        });
        if (!ok || !medida) {
            std::printf("%-10s failed\n", id.c_str());
            codigo = 1;
        }
    }
    return codigo;
}
