#include "cliente/desktop/ui/aplicacao.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QTranslator>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/janela.h"
#include "cliente/desktop/ui/preferencias.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/ui/theme.h"
#include "cliente/desktop/wallet/chaves.h"

namespace zorvan::ui {

namespace {

// A variable that is set but empty counts as not set, so DISPLAY="" means no X server.
bool Definida(const char* nome) {
    const char* v = std::getenv(nome);
    return v && *v;
}

// Looks where Qt looks for platform plugins: its own folder and the folders of the environment.
bool pluginWaylandInstalado() {
    QStringList pastas{QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")};
    for (const QString& p : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        pastas << p + QStringLiteral("/platforms");
    for (const QString& p :
         qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        pastas << p;
    for (const QString& pasta : pastas)
        if (!QDir(pasta).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty()) return true;
    return false;
}

// SIGTERM, SIGINT and SIGHUP end the program as closing its window does. The handler only
// writes a byte; the event loop reads it and quits.
int gPipeSinal[2] = {-1, -1};

void AoSinal(int) {
    const char c = 1;
    [[maybe_unused]] const auto escrito = ::write(gPipeSinal[1], &c, 1);
}

void InstalarSinais(QApplication& app) {
    if (::pipe2(gPipeSinal, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* aviso = new QSocketNotifier(gPipeSinal[0], QSocketNotifier::Read, &app);
    QObject::connect(aviso, &QSocketNotifier::activated, &app, [] {
        char lixo[16];
        while (::read(gPipeSinal[0], lixo, sizeof lixo) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction acao {};
    acao.sa_handler = AoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int sinal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sinal, &acao, nullptr);
}

// The last thing the process does on every way out, exit() called by Qt included (it does so
// when the display goes away, from inside the event loop, with the window still up): the
// dashboards end, their keys are wiped and their pollers joined before any static is
// destroyed. With ZORVAN_RELATO_SAIDA set it says on stderr what is left, for the tests.
void AoSair() {
    EncerrarDashboards();
    AguardarTarefasLongas();
    if (std::getenv("ZORVAN_RELATO_SAIDA"))
        std::fprintf(stderr, "zorvan-wallet: saída: chaves não zeradas %d, tarefas longas %d\n", ChavesNaoZeradas(),
                     TarefasLongasAtivas());
}

}  // namespace

AmbienteTela LerAmbienteTela() {
    return {Definida("DISPLAY"), Definida("WAYLAND_DISPLAY"), Definida("QT_QPA_PLATFORM"), pluginWaylandInstalado()};
}

// The order of the tests decides. A chosen platform wins over everything. Wayland without its
// plugin comes next: with DISPLAY set too the answer is X11, without it WaylandSemPlugin. X alone,
// or Wayland with the plugin, falls through to Qt.
DecisaoTela DecidirTela(const AmbienteTela& a) {
    if (a.plataformaEscolhida) return DecisaoTela::Qt;
    if (a.wayland && !a.pluginWayland) return a.display ? DecisaoTela::X11 : DecisaoTela::WaylandSemPlugin;
    if (!a.display && !a.wayland) return DecisaoTela::SemTela;
    return DecisaoTela::Qt;
}

std::string PrepararTela() {
    switch (DecidirTela(LerAmbienteTela())) {
        case DecisaoTela::Qt: return {};
        case DecisaoTela::X11:
            // Qt would try Wayland first in a Wayland session and abort without its plugin.
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            return {};
        case DecisaoTela::SemTela:
            return "nenhuma tela gráfica disponível (DISPLAY e WAYLAND_DISPLAY não definidos); abra-o numa sessão gráfica.";
        case DecisaoTela::WaylandSemPlugin:
            return "sessão Wayland sem o suporte do Qt a Wayland (pacote qt6-wayland) e sem DISPLAY para usar o X; "
                   "instale o qt6-wayland ou abra-o numa sessão X.";
    }
    return {};
}

void InstalarTraducoes(QApplication& app) {
    auto* traducao = new QTranslator(&app);
    if (traducao->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(traducao);
    else delete traducao;
}

std::unique_ptr<QMainWindow> IniciarJanela(QApplication& app) {
    DefinirTema(&app, AbrirPreferencias()->value(QStringLiteral("tema"), QStringLiteral("dark")).toString());

    QFile icone(QStringLiteral("icon.png"));
    if (icone.open(QIODevice::ReadOnly)) {
        QPixmap pixmap;
        if (pixmap.loadFromData(icone.readAll(), "PNG")) app.setWindowIcon(QIcon(pixmap));
    }
    // Started from any other folder, the window still has the icon the package installs.
    if (app.windowIcon().isNull()) app.setWindowIcon(QIcon::fromTheme(QString::fromUtf8(kIdAplicacao)));

    auto janela = std::make_unique<QMainWindow>();
    janela->setWindowTitle(QString::fromUtf8(kTituloJanela));
    InstalarAtalhoSair(janela.get());
    janela->resize(1020, 680);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        janela->setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, janela->size(), tela->availableGeometry()));
    ExibirTelaInicial(janela.get());
    return janela;
}

int ExecutarPrograma(char* nomePrograma) {
    wallet::InstalarListaPalavras();
    int argc = 1;  // arguments are ignored, Qt's own options included
    char* argv[] = {nomePrograma, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kIdAplicacao));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kIdAplicacao));
    InstalarTraducoes(app);
    InstalarSinais(app);
    std::atexit(AoSair);
    int codigo = 0;
    {
        auto janela = IniciarJanela(app);
        janela->show();
        codigo = QApplication::exec();
    }
    AguardarTarefasLongas();
    AguardarTarefas();
    return codigo;
}

}  // namespace zorvan::ui
