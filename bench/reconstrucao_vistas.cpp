// Memory kept per dashboard view rebuilt: every view is built anew at each visit and caches
// nothing, so a view thrown away must give back everything it took. Each view is rebuilt
// (navigation column and content, laid out, painted, the old one deleted) a few thousand times
// offscreen; after a warm-up, the growth of the resident memory and of the allocator's bytes in
// use per rebuild over the last half of the run is reported (target: under 0.05 kB). The node
// address points at a closed local port, so the requests the views start fail at once.
//
//   bench_reconstrucao_vistas [rebuilds per view, default 3000] [view id...]
#include <QApplication>
#include <QtGlobal>
#include <QTemporaryDir>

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

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 3000;
    std::vector<std::string> vistas;
    for (int i = 2; i < argc; ++i) vistas.emplace_back(argv[i]);
    if (vistas.empty()) vistas = {"dashboard", "enviar", "receber", "historico", "validador", "airgap", "config"};
    if (n < 4) return 2;

    // Preferences and the wallet folder in a folder of their own.
    QTemporaryDir pasta;
    ::setenv("HOME", pasta.path().toUtf8().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", pasta.path().toUtf8().constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    qInstallMessageHandler(Mensagens);
    wallet::InstalarListaPalavras();
    int argcQt = 1;
    QApplication app(argcQt, argv);
    QApplication::setApplicationName(QString::fromUtf8(ui::kIdAplicacao));
    network::SetNodeURL("http://127.0.0.1:9");
    ui::DefinirIntervaloStatus(std::chrono::hours(1));
    int codigo = 0;
    {
        auto janela = ui::IniciarJanela(app);
        janela->show();
        bench::EsperarDesenho(*janela);
        wallet::ChavePrivada chave;
        chave.bytes[31] = 1;
        ui::ExibirDashboard(janela.get(), chave, "carteira_bench.dat");
        bench::EsperarDesenho(*janela);
        auto e = ui::EstadoDoDashboard(janela.get());

        std::printf("%-10s %9s %12s %12s %12s\n", "view", "rebuilds", "rss_kB/reb", "heap_kB/reb", "rss_end_MiB");
        // Warm-up: every view a tenth of the run first, so that the first one measured does not
        // carry what the others would fill (font glyphs, pixmaps) on their first visit.
        for (const auto& id : vistas)
            for (int i = 0; i < std::max(1, n / 10); ++i) Reconstruir(*e, *janela, id);
        for (const auto& id : vistas) {
            for (int i = 0; i < n / 2; ++i) Reconstruir(*e, *janela, id);
            ui::AguardarTarefas();
            QCoreApplication::processEvents();
            const Amostra meio = Medir();
            const int segunda = n - n / 2;
            for (int i = 0; i < segunda; ++i) Reconstruir(*e, *janela, id);
            ui::AguardarTarefas();
            QCoreApplication::processEvents();
            const Amostra fim = Medir();
            const double rss = static_cast<double>(fim.rssKiB - meio.rssKiB) / segunda;
            const double heap = (fim.heapKiB - meio.heapKiB) / segunda;
            std::printf("%-10s %9d %12.3f %12.3f %12.1f\n", id.c_str(), segunda, rss, heap, fim.rssKiB / 1024.0);
            std::fflush(stdout);
            if (rss >= 0.05 || heap >= 0.05) codigo = 1;
        }
        // What is still allocated now is what the rebuilds kept: a heap profiler run with
        // ZORVAN_SAIR_SEM_LIMPAR=1 sees it as leaked, beside nothing freed at exit.
        if (std::getenv("ZORVAN_SAIR_SEM_LIMPAR")) std::_Exit(codigo);
    }
    ui::AguardarTarefasLongas();
    ui::AguardarTarefas();
    return codigo;
}
