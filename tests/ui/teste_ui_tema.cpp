// The theme: its tables, the variant it ignores, the preference it writes, start-up.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QSettings>
#include <QTest>

#include "cliente/desktop/ui/aplicacao.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/dialogos.h"
#include "cliente/desktop/ui/preferencias.h"
#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/ui/theme.h"
#include "cliente/desktop/wallet/storage.h"
#include "ui/suporte_ui.h"

#include <fstream>

using namespace zorvan::ui;
using zorvan::teste::AmbienteUi;

// Qt Test calls init before, and cleanup after, each test function and each data row, so every row
// gets a fresh AmbienteUi. The tests drive state shared by the whole process: temaAtual, the
// application palette and the stored preference. Each one therefore sets the theme it needs first,
// then reads it back through several routes (CorTema, the palette, the preference, pixels of real
// widgets), which have to agree.
class TesteTema : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;

private slots:
    void init() { amb = std::make_unique<AmbienteUi>(); }
    // Runs even when a check has failed and left the test function early, so the environment does
    // not outlive its row.
    void cleanup() { amb.reset(); }

    // A row holds the name, then the colour expected from the dark theme and from the light one.
    // The fourth number is alpha, and QColor comparison includes it, so a right tint with a wrong
    // opacity still fails.
    void coresDaTabela_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QColor>("escura");
        QTest::addColumn<QColor>("clara");
        QTest::newRow("background") << "background" << QColor(6, 8, 16, 255) << QColor(248, 250, 252, 255);
        QTest::newRow("foreground") << "foreground" << QColor(243, 244, 246, 255) << QColor(15, 23, 42, 255);
        QTest::newRow("primary") << "primary" << QColor(16, 185, 129, 255) << QColor(5, 150, 105, 255);
        QTest::newRow("success") << "success" << QColor(16, 185, 129, 255) << QColor(5, 150, 105, 255);
        QTest::newRow("pressed") << "pressed" << QColor(5, 150, 105, 255) << QColor(4, 120, 87, 255);
        QTest::newRow("hover") << "hover" << QColor(26, 35, 63, 255) << QColor(226, 232, 240, 255);
        QTest::newRow("button") << "button" << QColor(18, 24, 46, 255) << QColor(241, 245, 249, 255);
        QTest::newRow("disabled") << "disabled" << QColor(75, 85, 99, 255) << QColor(148, 163, 184, 255);
        // Translucent in dark only: white at 20/255, about 8 %, against an opaque grey in light.
        QTest::newRow("separator") << "separator" << QColor(255, 255, 255, 20) << QColor(226, 232, 240, 255);
        // Black in both themes; only the alpha tells them apart, 144/255 (about 56 %) against
        // 20/255 (about 8 %).
        QTest::newRow("shadow") << "shadow" << QColor(0, 0, 0, 144) << QColor(0, 0, 0, 20);
        QTest::newRow("error") << "error" << QColor(239, 68, 68, 255) << QColor(220, 38, 38, 255);
        QTest::newRow("warning") << "warning" << QColor(245, 158, 11, 255) << QColor(217, 119, 6, 255);
        QTest::newRow("inputBackground") << "inputBackground" << QColor(12, 16, 32, 255) << QColor(255, 255, 255, 255);
        QTest::newRow("menuBackground") << "menuBackground" << QColor(12, 16, 32, 248) << QColor(255, 255, 255, 248);
        QTest::newRow("overlayBackground")
            << "overlayBackground" << QColor(10, 14, 28, 250) << QColor(255, 255, 255, 245);
    }
    // Each palette answers with its own value whatever variant the caller asks for.
    void coresDaTabela() {
        QFETCH(QString, nome);
        QFETCH(QColor, escura);
        QFETCH(QColor, clara);
        const ZorvanTheme dark = NovoZorvanTheme(Variante::Escura), light = NovoZorvanTheme(Variante::Clara);
        // Four comparisons per row. The crossed ones matter most: the dark theme asked for Clara
        // must still give the dark value, and the light theme asked for Escura the light one.
        for (Variante pedida : {Variante::Escura, Variante::Clara}) {
            QCOMPARE(dark.Color(nome, pedida), escura);
            QCOMPARE(light.Color(nome, pedida), clara);
        }
    }

    // Names outside the table come from the base theme in the theme's own variant, and the
    // two bases differ, so a theme that asked with the caller's variant would be caught.
    void coresForaDaTabelaVemDaBase() {
        const ZorvanTheme dark(Variante::Escura), light(Variante::Clara);
        // "inputBorder" is a known name for Size but not for Color, so the two lookups have
        // separate tables and a name added to one does not appear in the other.
        for (const char* nome : {"focus", "placeholder", "hyperlink", "scrollBar", "inputBorder", "selection"}) {
            const QString n = QString::fromLatin1(nome);
            QCOMPARE(dark.Color(n, Variante::Clara), CorBase(n, Variante::Escura));
            QCOMPARE(light.Color(n, Variante::Escura), CorBase(n, Variante::Clara));
        }
        // Guards the loop above: if both bases gave the same placeholder colour, the comparisons
        // for that name would pass whichever variant was used.
        QVERIFY(CorBase(QStringLiteral("placeholder"), Variante::Escura) !=
                CorBase(QStringLiteral("placeholder"), Variante::Clara));
        // Lookup is case-sensitive: "background" is in the table, "Background" is not and falls
        // through to the base.
        QCOMPARE(dark.Color(QStringLiteral("Background"), Variante::Escura),
                 CorBase(QStringLiteral("Background"), Variante::Escura));
    }

    void tamanhos_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<double>("valor");
        QTest::newRow("text") << "text" << 13.0;
        QTest::newRow("headingText") << "headingText" << 22.0;
        QTest::newRow("subHeadingText") << "subHeadingText" << 16.0;
        QTest::newRow("helperText") << "helperText" << 11.0;
        QTest::newRow("padding") << "padding" << 10.0;
        QTest::newRow("innerPadding") << "innerPadding" << 8.0;
        QTest::newRow("inputBorder") << "inputBorder" << 1.0;
        QTest::newRow("inputRadius") << "inputRadius" << 10.0;
        QTest::newRow("buttonRadius") << "buttonRadius" << 10.0;
        QTest::newRow("cardRadius") << "cardRadius" << 10.0;
        // The expected value of the last two rows is asked of TamanhoBase instead of being written
        // out, so they check the fall-through and not a number. "Text" differs from "text" (13)
        // only by its capital, which is enough to leave the table.
        QTest::newRow("fora: scrollBar") << "scrollBar" << TamanhoBase(QStringLiteral("scrollBar"));
        QTest::newRow("fora: Text") << "Text" << TamanhoBase(QStringLiteral("Text"));
    }
    void tamanhos() {
        QFETCH(QString, nome);
        QFETCH(double, valor);
        // Sizes do not depend on the variant: one expected value serves both themes.
        QCOMPARE(NovoZorvanTheme(Variante::Escura).Size(nome), valor);
        QCOMPARE(NovoZorvanTheme(Variante::Clara).Size(nome), valor);
    }

    // With a null application DefinirTema changes the name alone: nothing is stored and no palette
    // is installed. partidaLeAPreferencia relies on this to reset the name without leaving a
    // preference behind.
    void definirTemaSemAplicacaoSoMudaONome() {
        const QPalette antes = QApplication::palette();
        DefinirTema(nullptr, QStringLiteral("light"));
        QCOMPARE(temaAtual, QStringLiteral("light"));
        QVERIFY(TemaClaro());
        QVERIFY(amb->preferenciaTema().isEmpty());
        QCOMPARE(QApplication::palette().color(QPalette::Window), antes.color(QPalette::Window));
        // The name and the installed theme are separate state and disagree here: TemaClaro follows
        // the name "light", while TemaInstalado still answers with the dark theme that was in
        // place before the call.
        QCOMPARE(TemaInstalado().variante(), Variante::Escura);
    }

    // Toggling stores each new name and installs its palette; a name that is neither goes to
    // dark first.
    void alternarGravaEInstala() {
        struct Passo {
            QString esperado;
            QColor fundo;
        };
        // An unknown name is stored as it is, not corrected, and shows the dark palette because
        // only "light" counts as light.
        DefinirTema(qApp, QStringLiteral("sepia"));
        QCOMPARE(amb->preferenciaTema(), QStringLiteral("sepia"));
        QVERIFY(!TemaClaro());
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(6, 8, 16));
        // Starting from "sepia" the names run dark, light, dark. The first step leaves the window
        // colour at (6, 8, 16), so only the name and the preference prove that it happened.
        const Passo passos[] = {{"dark", QColor(6, 8, 16)}, {"light", QColor(248, 250, 252)}, {"dark", QColor(6, 8, 16)}};
        for (const auto& p : passos) {
            QCOMPARE(AlternarTema(qApp), p.esperado);
            QCOMPARE(temaAtual, p.esperado);
            QCOMPARE(amb->preferenciaTema(), p.esperado);
            QCOMPARE(QApplication::palette().color(QPalette::Window), p.fundo);
            QCOMPARE(CorTema(QStringLiteral("background")), p.fundo);
        }
    }

    // Dialogs and the open list of a select are painted in the overlay colour (over the
    // window's background where it is not opaque), in both palettes; the palette's shadow is the
    // theme's.
    void sobreposicoesNaCorDeSobreposicao_data() {
        QTest::addColumn<QString>("tema");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void sobreposicoesNaCorDeSobreposicao() {
        QFETCH(QString, tema);
        // Set before any widget is created, so that the box and the list are built and painted
        // under the theme of this row.
        DefinirTema(qApp, tema);
        QCOMPARE(QApplication::palette().color(QPalette::Shadow), CorTema(QStringLiteral("shadow")));
        const QColor cobertura = CorTema(QStringLiteral("overlayBackground")),
                     fundo = CorTema(QStringLiteral("background"));
        // Plain alpha blending of the overlay over the background. In dark, a = 250/255 = 0.980,
        // so blue is 28 × 0.980 + 16 × 0.020 = 27.8, rounded to 28, and the result is (10, 14,
        // 28). In light it comes to white.
        const double a = cobertura.alphaF();
        const QColor esperada(qRound(cobertura.red() * a + fundo.red() * (1 - a)),
                              qRound(cobertura.green() * a + fundo.green() * (1 - a)),
                              qRound(cobertura.blue() * a + fundo.blue() * (1 - a)));
        // One step per channel is allowed for rounding in the painter. That still tells overlay
        // from background: the closest pair, blue in light, is 255 against 252. Alpha is not
        // compared.
        auto perto = [&](QColor c) {
            return std::abs(c.red() - esperada.red()) <= 1 && std::abs(c.green() - esperada.green()) <= 1 &&
                   std::abs(c.blue() - esperada.blue()) <= 1;
        };

        QMessageBox* caixa = MostrarErro(amb->janela(), QStringLiteral("Digite a sua senha de acesso"));
        // The box must be on screen before it is grabbed, or its layout and size might not be
        // final.
        QVERIFY(QTest::qWaitForWindowExposed(caixa));
        // Samples close to the bottom left corner, to hit the box's background and not its text.
        // Widget coordinates are used as image coordinates, which holds at a device pixel ratio of
        // 1.
        const QColor naCaixa = caixa->grab().toImage().pixelColor(3, caixa->height() - 3);
        QVERIFY2(perto(naCaixa), qPrintable(naCaixa.name() + " != " + esperada.name()));
        caixa->close();

        QComboBox selecao;
        selecao.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // The window takes ownership of its central widget, but this one lives on the stack. The
        // takeCentralWidget at the end takes it back before it goes out of scope.
        amb->janela()->setCentralWidget(&selecao);
        selecao.showPopup();
        // The list opens in a top-level window of its own, so this is the pop-up and not the main
        // window.
        QWidget* lista = selecao.view()->window();
        QVERIFY(QTest::qWaitForWindowExposed(lista));
        // Beside the last entry, away from its text and from the highlighted first one.
        QWidget* folha = selecao.view()->viewport();
        // Row 2 is the last of the three entries. visualRect answers in viewport coordinates,
        // while the image is grabbed from the whole pop-up, hence the mapTo that follows.
        const QRect ultima = selecao.view()->visualRect(selecao.model()->index(2, 0));
        const QPoint ponto = folha->mapTo(lista, QPoint(folha->width() - 4, ultima.center().y()));
        const QColor naLista = lista->grab().toImage().pixelColor(ponto);
        QVERIFY2(perto(naLista), qPrintable(naLista.name() + " != " + esperada.name()));
        selecao.hidePopup();
        amb->janela()->takeCentralWidget();
    }

    // The open list of each select of the screens marks its current row in "hover": the
    // login's wallets and the send view's contacts, in both themes. Read from the pixels of the
    // pop-up, beside the row's text; the rows around it keep the list's own background.
    void listaAbertaMarcaALinhaAtual_data() {
        QTest::addColumn<QString>("tema");
        QTest::addColumn<QString>("tela");
        for (const char* tema : {"dark", "light"})
            for (const char* tela : {"login", "enviar"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(tema, tela))) << tema << tela;
    }
    void listaAbertaMarcaALinhaAtual() {
        QFETCH(QString, tema);
        QFETCH(QString, tela);
        DefinirTema(qApp, tema);
        QComboBox* selecao = nullptr;
        if (tela == QLatin1String("login")) {
            // Three files give the login at least the three rows read below. Each stream is a
            // temporary that closes at the end of its statement, so the files are on disk before
            // the screen is built.
            for (const char* nome : {"carteira_aaaaaa.dat", "carteira_bbbbbb.dat", "carteira_cccccc.dat"})
                std::ofstream(amb->pasta().caminho() / nome) << "x";
            ExibirTelaLogin(amb->janela());
            selecao = amb->conteudo()->findChild<QComboBox*>();
        } else {
            // Only two contacts are saved although three rows are needed: the select of the send
            // view has to hold at least one entry besides them.
            for (const char* nome : {"Ana", "Bia"})
                QVERIFY(zorvan::wallet::SalvarContato(nome, "02" + std::string(64, 'a')).Mensagem().empty());
            ExibirDashboard(amb->janela(), zorvan::teste::ChaveDeTeste(3), "carteira_teste.dat");
            EstadoDoDashboard(amb->janela())->Navegar("enviar");
            zorvan::teste::Assentar();
            // Searches inside the current view only, so a select elsewhere on the dashboard cannot
            // be picked by mistake.
            selecao = EstadoDoDashboard(amb->janela())->areaConteudo->filho()->findChild<QComboBox*>();
        }
        QVERIFY(selecao);
        // Rows 0, 1 and 2 are all read below; with fewer, visualRect would get an invalid index.
        QVERIFY(selecao->count() >= 3);
        // Chosen before the list opens, so that row 1 is the marked one and has an unmarked
        // neighbour on each side.
        selecao->setCurrentIndex(1);
        selecao->showPopup();
        QWidget* lista = selecao->view()->window();
        QVERIFY(QTest::qWaitForWindowExposed(lista));
        zorvan::teste::Assentar();
        // Grabbed once, so the three rows are compared within the same painted frame.
        const QImage imagem = lista->grab().toImage();
        QWidget* folha = selecao->view()->viewport();
        auto corDaLinha = [&](int linha) {
            const QRect r = selecao->view()->visualRect(selecao->model()->index(linha, 0));
            return imagem.pixelColor(folha->mapTo(lista, QPoint(folha->width() - 6, r.center().y())));
        };
        const QColor hover = CorTema(QStringLiteral("hover"));
        // Two steps per channel are allowed. The dark hover (26, 35, 63) is still far from the
        // overlay's (10, 14, 28), so a marked row cannot be confused with a plain one.
        auto perto = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
                   std::abs(a.blue() - b.blue()) <= 2;
        };
        const QColor atual = corDaLinha(1);
        QVERIFY2(perto(atual, hover), qPrintable(atual.name() + " != " + hover.name()));
        for (int outra : {0, 2}) QVERIFY2(!perto(corDaLinha(outra), hover), qPrintable(corDaLinha(outra).name()));
        selecao->hidePopup();
    }

    // Start-up applies the saved palette (or dark, stored at once) and sets up the window.
    void partidaLeAPreferencia_data() {
        QTest::addColumn<QString>("salvo");
        QTest::addColumn<QString>("tema");
        // An empty value means that no preference is written at all, which is the first start;
        // "dark" must then be both applied and stored.
        QTest::newRow("nenhum") << QString() << "dark";
        QTest::newRow("light") << "light"
                               << "light";
        // The name is compared exactly: "Light" is kept as the current and stored name, yet the
        // window gets the dark palette.
        QTest::newRow("outro") << "Light"
                               << "Light";
    }
    void partidaLeAPreferencia() {
        QFETCH(QString, salvo);
        QFETCH(QString, tema);
        // Clears the name an earlier row may have left. The null application keeps this from
        // storing anything, which would spoil the row without a preference.
        DefinirTema(nullptr, QStringLiteral("dark"));
        // Written straight to the settings and not through DefinirTema, so temaAtual and the
        // palette can only learn of it from IniciarJanela.
        if (!salvo.isEmpty()) AbrirPreferencias()->setValue(QStringLiteral("tema"), salvo);
        auto janela = IniciarJanela(*qApp);
        QCOMPARE(temaAtual, tema);
        QCOMPARE(amb->preferenciaTema(), tema);
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 tema == QLatin1String("light") ? QColor(248, 250, 252) : QColor(6, 8, 16));
        QCOMPARE(janela->windowTitle(), QStringLiteral("Zorvan Desktop Wallet | Next-Gen Fast Finality"));
        QCOMPARE(janela->size(), QSize(1020, 680));
        QVERIFY(janela->centralWidget());
    }
};

ZORVAN_TESTES_UI(TesteTema)
#include "teste_ui_tema.moc"
