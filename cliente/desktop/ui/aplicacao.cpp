#include "cliente/desktop/ui/aplicacao.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTranslator>

#include <cstdlib>

#include "cliente/desktop/ui/janela.h"
#include "cliente/desktop/ui/preferencias.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/ui/theme.h"
#include "cliente/desktop/wallet/chaves.h"

namespace zorvan::ui {

namespace {

bool Definida(const char* nome) {
    const char* v = std::getenv(nome);
    return v && *v;
}

}  // namespace

bool TelaDisponivel() { return Definida("DISPLAY") || Definida("WAYLAND_DISPLAY") || Definida("QT_QPA_PLATFORM"); }

void InstalarTraducoes(QApplication& app) {
    auto* traducao = new QTranslator(&app);
    if (traducao->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(traducao);
    else
        delete traducao;
}

std::unique_ptr<QMainWindow> IniciarJanela(QApplication& app) {
    DefinirTema(&app, AbrirPreferencias()->value(QStringLiteral("tema"), QStringLiteral("dark")).toString());

    QFile icone(QStringLiteral("icon.png"));
    if (icone.open(QIODevice::ReadOnly)) {
        QPixmap pixmap;
        if (pixmap.loadFromData(icone.readAll(), "PNG")) app.setWindowIcon(QIcon(pixmap));
    }

    auto janela = std::make_unique<QMainWindow>();
    janela->setWindowTitle(QString::fromUtf8(kTituloJanela));
    InstalarAtalhoSair(janela.get());
    janela->resize(1020, 680);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        janela->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, janela->size(), tela->availableGeometry()));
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
