// Renders the login, creation and dashboard screens in both palettes to PNG files under the
// build folder ("capturas/"), for people to look at. Checks that each image has content and
// that the palettes differ.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <filesystem>

#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/dialogos.h"
#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/ui/theme.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"
#include "ui/suporte_ui.h"

using namespace zorvan;
using namespace zorvan::ui;
using namespace zorvan::teste;

namespace {

// Distinct colours in a coarse sample of the image.
int CoresDistintas(const QImage& img) {
    QSet<QRgb> cores;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) cores.insert(img.pixel(x, y));
    return static_cast<int>(cores.size());
}

}  // namespace

class TesteCapturas : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;

    QImage Capturar(const QString& tela, const QString& tema) {
        FecharMensagens();
        DefinirTema(qApp, tema);
        std::optional<NoDeTeste> no;
        if (tela.startsWith(QLatin1String("login"))) {
            // "login-longo": a wallet folder whose paths are too long for the select.
            if (tela == QLatin1String("login-longo")) {
                const auto pasta = amb->pasta().caminho() / ("pasta-de-configuracao-" + std::string(60, 'x'));
                std::filesystem::create_directories(pasta);
                amb->pasta().definirAmbiente("XDG_CONFIG_HOME", pasta.string());
            }
            (void)wallet::SalvarCarteira("carteira_02a1b2.dat", "x", "123456");
            ExibirTelaLogin(amb->janela());
            // "login-dialogo", "login-lista": an error dialog, the select's open list above it.
            if (tela == QLatin1String("login-dialogo"))
                MostrarErro(amb->janela(), QStringLiteral("Digite a sua senha de acesso"));
            if (tela == QLatin1String("login-lista")) amb->conteudo()->findChild<QComboBox*>()->showPopup();
        } else if (tela == QLatin1String("criacao")) {
            ExibirTelaSetup(amb->janela());
        } else {
            auto chave = wallet::MnemonicParaChavePrivada(wallet::GerarMnemonicComTamanho(12).valor.vista());
            ExibirDashboard(amb->janela(), chave.valor, "carteira_02a1b2.dat");
            // "dashboard-<id>": that view of the dashboard, against a node with a short history.
            if (tela.startsWith(QLatin1String("dashboard-"))) {
                const std::string eu = wallet::ObterEnderecoHexString(chave.valor), outro = "03" + std::string(64, 'e');
                const std::string entrada = "{\"de\":\"%1\",\"para\":\"%2\",\"valor\":%3,\"taxa\":10000,\"nonce\":%4}";
                no.emplace();
                no->Responder("/historico/", 200,
                              QStringLiteral("[%1,%2]")
                                  .arg(Q(entrada).arg(Q(outro), Q(eu)).arg(500000000).arg(0),
                                       Q(entrada).arg(Q(eu), Q(outro)).arg(123456789).arg(0))
                                  .toStdString());
                // The wallet's own validator (bold) and another.
                const QString validador =
                    QStringLiteral(R"({"endereco":"%1","stake":%2,"ativo":%3,"blocos_produzidos":%4})");
                no->Responder("/pos/validadores", 200,
                              QStringLiteral(R"({"validadores":[%1,%2]})")
                                  .arg(validador.arg(Q(eu)).arg(123456789000).arg("true").arg(4321),
                                       validador.arg(Q(outro)).arg(100000000).arg("false").arg(0))
                                  .toStdString());
                EstadoDoDashboard(amb->janela())->Navegar(tela.mid(10).toStdString());
                Assentar();
                zorvan::ui::AguardarTarefas();  // the views' first requests
            }
        }
        Assentar();
        QTest::qWait(50);
        QImage img = amb->janela()->grab().toImage();
        {
            // Dialogs and open lists are windows of their own: drawn where they stand over it.
            QPainter p(&img);
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w == amb->janela() || !w->isVisible()) continue;
                QPoint onde = w->geometry().topLeft() - amb->janela()->geometry().topLeft();
                // An open list under its select (the offscreen screen, smaller than the window, moves it).
                for (auto* c : amb->janela()->findChildren<QComboBox*>())
                    if (c->view()->window() == w) onde = c->mapTo(amb->janela(), QPoint(0, c->height()));
                p.drawImage(onde, w->grab().toImage());
            }
        }
        const QString pasta = QStringLiteral(ZORVAN_PASTA_CAPTURAS);
        QDir().mkpath(pasta);
        img.save(QStringLiteral("%1/%2-%3.png").arg(pasta, tela, tema));
        return img;
    }

private slots:
    void init() {
        amb = std::make_unique<AmbienteUi>();
        network::SetNodeURL(UrlSemServidor());
    }
    void cleanup() { amb.reset(); }

    void telasNosDoisTemas_data() {
        QTest::addColumn<QString>("tela");
        QTest::newRow("login") << "login";
        QTest::newRow("login-longo") << "login-longo";
        QTest::newRow("login-dialogo") << "login-dialogo";
        QTest::newRow("login-lista") << "login-lista";
        QTest::newRow("criacao") << "criacao";
        QTest::newRow("dashboard") << "dashboard";
        for (const char* id : {"enviar", "receber", "historico", "validador", "airgap", "config"})
            QTest::newRow(id) << QStringLiteral("dashboard-%1").arg(id);
    }
    void telasNosDoisTemas() {
        QFETCH(QString, tela);
        const QImage escura = Capturar(tela, "dark");
        const QImage clara = Capturar(tela, "light");
        QCOMPARE(escura.size(), QSize(1020, 680));
        QVERIFY2(CoresDistintas(escura) > 20, qPrintable(QString::number(CoresDistintas(escura))));
        QVERIFY2(CoresDistintas(clara) > 20, qPrintable(QString::number(CoresDistintas(clara))));
        QVERIFY(escura != clara);
        // The window background follows the palette.
        QCOMPARE(QColor(escura.pixel(2, 2)), QColor(6, 8, 16));
        QCOMPARE(QColor(clara.pixel(2, 2)), QColor(248, 250, 252));
    }
};

ZORVAN_TESTES_UI(TesteCapturas)
#include "teste_ui_capturas.moc"
