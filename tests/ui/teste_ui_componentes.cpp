// The shared widgets: navigation bars, cards, the balance card, QR images, dialogs.
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QImage>
#include <QMainWindow>
#include <QTest>

#include <fstream>

#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/dialogos.h"
#include "cliente/desktop/ui/mobile_nav.h"
#include "cliente/desktop/ui/qrcode.h"
#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/ui/theme.h"
#include "ui/suporte_ui.h"

using namespace zorvan::ui;
using namespace zorvan::teste;

namespace {

// The digits replace characters 12 to 17 of the 66, counted from 0 with the "02" in front. The
// short form shows only the first 8 and last 8, so they appear in the whole address alone and a
// copy of the short text cannot pass for it.
const std::string kEndereco = "02" + std::string(64, 'a').replace(10, 6, "123456");

// Id, icon and label. The sidebar's caption is the icon, two spaces and the label; the id is what
// the callback receives.
std::vector<ItemSidebar> Itens() {
    return {{"dashboard", "📊", "Visão Geral"}, {"enviar", "↗️", "Enviar ZVX"}, {"config", "⚙️", "Configurações"}};
}

}  // namespace

// The tests build widgets through the same functions the screens use, then read back their
// colours, captions and geometry or click them. Widgets built on their own are held in a
// unique_ptr by the test; those placed in the window belong to it. Each test and data row gets a
// new environment, and those that do not set a theme expect the dark one.
class TesteComponentes : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;

private slots:
    void init() { amb = std::make_unique<AmbienteUi>(); }
    void cleanup() { amb.reset(); }

    // The application style sheet keeps, for good, a note of every scroll viewport whose fill
    // it switched off and of every select pop-up it does not style: each screen and view rebuilt
    // would leave a few hundred bytes behind. Every one on the screens must be made so that it
    // keeps nothing: viewports unfilled from the start, select pop-ups with a style sheet.
    void nadaFicaNaFolhaDeEstilo_data() {
        QTest::addColumn<QString>("tela");
        for (const char* t : {"login", "setup", "restaurar", "dashboard", "enviar", "receber", "historico", "validador",
                              "airgap", "config"})
            QTest::newRow(t) << t;
    }
    // Opens the screen named by the row, then checks its scroll areas and select pop-ups one by
    // one. Names other than the first three are ids of dashboard views.
    void nadaFicaNaFolhaDeEstilo() {
        QFETCH(QString, tela);
        QWidget* raiz = nullptr;
        if (tela == QLatin1String("login")) {
            // Gives the login screen a wallet to list. The contents need not be a real wallet, as
            // nothing here unlocks it.
            std::ofstream(amb->pasta().caminho() / "carteira_aaaaaa.dat") << "x";
            ExibirTelaLogin(amb->janela());
        } else if (tela == QLatin1String("setup")) {
            ExibirTelaSetup(amb->janela());
        } else if (tela == QLatin1String("restaurar")) {
            ExibirTelaRestaurar(amb->janela());
        } else {
            ExibirDashboard(amb->janela(), ChaveDeTeste(5), "carteira_teste.dat");
            EstadoDoDashboard(amb->janela())->Navegar(tela.toStdString());
        }
        Assentar();
        // Read only once the screen has settled, since the content is whatever the window holds at
        // that moment.
        raiz = amb->conteudo();
        QVERIFY(raiz);
        int areas = 0;
        QList<QAbstractScrollArea*> todas = raiz->findChildren<QAbstractScrollArea*>();
        // findChildren does not return the object it is called on, so a screen that is itself a
        // scroll area has to be added by hand.
        if (auto* propria = qobject_cast<QAbstractScrollArea*>(raiz)) todas << propria;
        for (auto* area : todas) {
            // A select's own list is Qt's, polished before the select reaches us: its pop-up's
            // style sheet, checked below, is what gives its entries back.
            if (QWidget* popup = area->parentWidget(); popup && qobject_cast<QComboBox*>(popup->parentWidget()))
                continue;
            ++areas;
            // Unpolished, the style sheet gives back the fill it switched off itself (and only
            // that one): what it noted is what shows then.
            area->style()->unpolish(area);
            // The class name in the failure message tells which kind of area was left filled.
            QVERIFY2(!area->viewport()->autoFillBackground(), area->metaObject()->className());
        }
        QVERIFY(areas + raiz->findChildren<QComboBox*>().size() > 0);  // something was looked at
        // The view's parent is the pop-up container, and that is the widget that must carry a
        // style sheet of its own.
        for (auto* selecao : raiz->findChildren<QComboBox*>())
            QVERIFY(!selecao->view()->parentWidget()->styleSheet().isEmpty());
    }

    void sidebarDestacaOItemAtivo_data() {
        QTest::addColumn<QString>("ativo");
        QTest::addColumn<QString>("destacado");
        QTest::newRow("enviar") << "enviar"
                                << "↗️  Enviar ZVX";
        // An id that no item has highlights nothing; there is no fallback to the first item.
        QTest::newRow("desconhecido") << "historico" << QString();
        // Ids are compared exactly: "Enviar" is not "enviar".
        QTest::newRow("caixa diferente") << "Enviar" << QString();
    }
    void sidebarDestacaOItemAtivo() {
        QFETCH(QString, ativo);
        QFETCH(QString, destacado);
        // Declared before the sidebar because the callback refers to it: locals are destroyed in
        // reverse order, so the list outlives the buttons.
        std::vector<std::string> escolhidos;
        std::unique_ptr<QWidget> s(CriarSidebar(
            Itens(), ativo.toStdString(), [&](const std::string& id) { escolhidos.push_back(id); }, {}, "status"));
        QStringList altos;
        for (const auto& item : Itens()) {
            QPushButton* b = AcharBotao(s.get(), Q(item.Icone + "  " + item.Label));
            QVERIFY(b);
            // The importance is read before the click, so the list reflects the state the sidebar
            // was built with.
            if (ImportanciaDe(b) == Importancia::Alta) altos << b->text();
            b->click();
        }
        QCOMPARE(altos, destacado.isEmpty() ? QStringList() : QStringList{destacado});
        // Every button reports its id, the highlighted one included, in the order clicked.
        QCOMPARE(escolhidos, (std::vector<std::string>{"dashboard", "enviar", "config"}));
    }

    void sidebarSemItensMantemTemaEStatus() {
        int temas = 0;
        std::unique_ptr<QWidget> s(CriarSidebar(
            {}, "dashboard", {}, [&] { ++temas; }, "🟢 Online | Bloco #7"));
        const auto botoes = s->findChildren<QPushButton*>();
        // With no items the theme button is the only one left. The check also guards the front()
        // call below.
        QCOMPARE(botoes.size(), 1);
        botoes.front()->click();
        QCOMPARE(temas, 1);
        QVERIFY(AcharRotulo(s.get(), "🟢 Online | Bloco #7"));
    }

    // Each of the sidebar's boxes keeps the theme padding (10) between its children: the name
    // beside the logo, the navigation buttons and the bottom box (theme button, blank row, status).
    void sidebarEspacaPeloPadding_data() {
        // Each row names one child, by which its box is found, and how many children the box has.
        // The 3 for the navigation is the size of Itens().
        QTest::addColumn<QString>("filho");
        QTest::addColumn<int>("filhos");
        QTest::newRow("nome") << "Zorvan" << 2;
        QTest::newRow("navegação") << "📊  Visão Geral" << 3;
        QTest::newRow("rodapé") << "☀️  Modo Claro" << 3;
    }
    void sidebarEspacaPeloPadding() {
        QFETCH(QString, filho);
        QFETCH(int, filhos);
        std::unique_ptr<QWidget> s(CriarSidebar(Itens(), "dashboard", {}, {}, "status"));
        // Positions mean something only after the layout has run, so the sidebar is given a size
        // and really shown before any geometry is read.
        s->resize(230, 680);
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        // The named child may be a button or a label, depending on the row.
        QWidget* w = AcharBotao(s.get(), filho);
        if (!w) w = AcharRotulo(s.get(), filho);
        QVERIFY(w);
        QList<QRect> linhas;
        // Direct children only: widgets nested deeper use another parent's coordinates and would
        // break the comparison.
        for (QWidget* irmao : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            linhas << irmao->geometry();
        // Child order need not follow screen order, so the boxes are sorted from top to bottom
        // first.
        std::sort(linhas.begin(), linhas.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
        QCOMPARE(linhas.size(), filhos);
        // QRect::bottom() is top + height - 1, hence the extra -1. A child at 0 with height 30 has
        // bottom 29; the next at 40 gives 40 - 29 - 1 = 10.
        for (int i = 1; i < linhas.size(); ++i) QCOMPARE(linhas[i].top() - linhas[i - 1].bottom() - 1, 10);
    }

    // Colours and captions chosen by temaAtual at build time.
    void sidebarEBarrasSeguemOTema_data() {
        QTest::addColumn<QString>("tema");
        QTest::addColumn<QColor>("sidebar");
        QTest::addColumn<QColor>("cabecalho");
        QTest::addColumn<QColor>("rodape");
        QTest::addColumn<QString>("botaoSidebar");
        QTest::addColumn<QString>("botaoCabecalho");
        // The button offers the theme to switch to, so the light palette shows the moon and the
        // dark one the sun.
        QTest::newRow("light") << "light" << QColor(241, 245, 249) << QColor(248, 250, 252) << QColor(241, 245, 249)
                               << "🌙  Modo Noturno"
                               << "🌙";
        QTest::newRow("dark") << "dark" << QColor(8, 11, 22) << QColor(8, 11, 22) << QColor(10, 14, 26)
                              << "☀️  Modo Claro"
                              << "☀️";
        // Only the exact text "light" selects the light colours; anything else, even "LIGHT",
        // gives the dark ones.
        QTest::newRow("outro") << "LIGHT" << QColor(8, 11, 22) << QColor(8, 11, 22) << QColor(10, 14, 26)
                               << "☀️  Modo Claro"
                               << "☀️";
    }
    void sidebarEBarrasSeguemOTema() {
        QFETCH(QString, tema);
        QFETCH(QColor, sidebar);
        QFETCH(QColor, cabecalho);
        QFETCH(QColor, rodape);
        QFETCH(QString, botaoSidebar);
        QFETCH(QString, botaoCabecalho);
        // Has to come before the widgets are built, because they take their colours then.
        DefinirTema(nullptr, tema);
        std::unique_ptr<QWidget> s(CriarSidebar(Itens(), "dashboard", {}, {}, "x"));
        std::unique_ptr<QWidget> h(CriarHeaderMobile("x", {}));
        std::unique_ptr<QWidget> b(CriarBottomNavBar("dashboard", {}));
        // The builders return a plain QWidget pointer and the cast is unchecked: it holds as long
        // as the outermost widget is a Retangulo. If a builder gets another root, these lines must
        // follow.
        QCOMPARE(static_cast<Retangulo*>(s.get())->preenchimento(), sidebar);
        QCOMPARE(static_cast<Retangulo*>(h.get())->preenchimento(), cabecalho);
        QCOMPARE(static_cast<Retangulo*>(b.get())->preenchimento(), rodape);
        QVERIFY(AcharBotao(s.get(), botaoSidebar));
        QVERIFY(AcharBotao(h.get(), botaoCabecalho));
    }

    void barraInferiorTemQuatroDestinosFixos() {
        std::vector<std::string> escolhidos;
        std::unique_ptr<QWidget> b(CriarBottomNavBar("receber", [&](const std::string& id) { escolhidos.push_back(id); }));
        const QStringList legendas{"📊\nInício", "↗️\nEnviar", "↙️\nReceber", "⚙️\nAjustes"};
        auto* grade = b->findChild<QGridLayout*>();
        QVERIFY(grade);
        // Counting the items makes sure that no fifth destination hides outside the columns read
        // below.
        QCOMPARE(grade->count(), 4);
        for (int i = 0; i < 4; ++i) {
            auto* botao = qobject_cast<QPushButton*>(grade->itemAtPosition(0, i)->widget());
            QVERIFY(botao);
            QCOMPARE(botao->text(), legendas[i]);
            // Column 2 is "receber", the id passed as active; the other three must not be
            // highlighted.
            QCOMPARE(ImportanciaDe(botao) == Importancia::Alta, i == 2);
            botao->click();
        }
        QCOMPARE(escolhidos, (std::vector<std::string>{"dashboard", "enviar", "receber", "config"}));
    }

    void cabecalhoMostraStatusEChamaOTema() {
        int temas = 0;
        std::unique_ptr<QWidget> h(CriarHeaderMobile("🔴 Nó Inacessível", [&] { ++temas; }));
        QVERIFY(AcharRotulo(h.get(), "🔴 Nó Inacessível"));
        QVERIFY(AcharRotulo(h.get(), "Zorvan"));
        // The sun is the caption under the dark theme, which this test starts in.
        AcharBotao(h.get(), "☀️")->click();
        QCOMPARE(temas, 1);
    }

    void cartaoSemCorUsaFundoDeEntrada() {
        std::unique_ptr<Retangulo> escuro(CriarCardCustomizado(new QLabel("x")));
        QCOMPARE(escuro->preenchimento(), QColor(12, 16, 32, 255));
        QCOMPARE(escuro->raio(), 12.0);
        QCOMPARE(escuro->contorno(), QColor(255, 255, 255, 20));
        // Only cards built after the switch are checked against the light palette.
        DefinirTema(qApp, "light");
        std::unique_ptr<Retangulo> claro(CriarCardCustomizado(new QLabel("x")));
        QCOMPARE(claro->preenchimento(), QColor(255, 255, 255, 255));
        // A colour passed in wins over the theme's, here the light one.
        std::unique_ptr<Retangulo> dado(CriarCardCustomizado(new QLabel("x"), QColor(1, 2, 3)));
        QCOMPARE(dado->preenchimento(), QColor(1, 2, 3));
    }

    // The card shows the texts it was built with and the short address; copying puts the
    // whole address on the clipboard and confirms.
    void cartaoDeSaldoCopiaOEnderecoInteiro() {
        int enviar = 0, receber = 0;
        QWidget* card = CriarCryptoCard(
            kEndereco, "2.5000 ZVX", "250000000 zorvit", amb->janela(), [&] { ++enviar; }, [&] { ++receber; });
        // The window takes ownership of the card, so it is kept as a plain pointer and not deleted
        // here.
        amb->janela()->setCentralWidget(card);
        for (const char* t : {"ZORVAN MAINNET", "⚡ Fast Finality PoH", "Saldo Disponível", "2.5000 ZVX",
                              "250000000 zorvit", "Endereço:"})
            QVERIFY2(AcharRotulo(card, t), t);
        // 58 is 66 - 8, so the label reads "02aaaaaa...aaaaaaaa".
        QVERIFY(AcharRotulo(card, Q(kEndereco.substr(0, 8) + "..." + kEndereco.substr(58))));
        QCOMPARE(static_cast<Retangulo*>(card)->preenchimento(), QColor(12, 16, 36, 255));
        // Two rounds show that the button still works after its dialog was closed. Clearing the
        // clipboard each time keeps the first copy from passing for the second.
        for (int vez = 0; vez < 2; ++vez) {
            QGuiApplication::clipboard()->clear();
            AcharBotao(card, "📋 Copiar")->click();
            QCOMPARE(QGuiApplication::clipboard()->text(), Q(kEndereco));
            QMessageBox* caixa = MensagemAberta();
            QVERIFY(caixa);
            QCOMPARE(caixa->windowTitle(), QStringLiteral("Copiado"));
            QCOMPARE(caixa->text(), QStringLiteral("Chave pública copiada para a área de transferência!"));
            QCOMPARE(LegendaBotao(caixa, QMessageBox::Ok), QStringLiteral("OK"));
            // Exactly one dialog per click; a second one would make the count 2.
            QCOMPARE(FecharMensagens(), 1);
        }
        auto* enviarBotao = AcharBotao(card, "↗️  Enviar Zorvan");
        QCOMPARE(ImportanciaDe(enviarBotao), Importancia::Alta);
        enviarBotao->click();
        AcharBotao(card, "↙️  Receber Fundos")->click();
        QCOMPARE(enviar, 1);
        QCOMPARE(receber, 1);
    }

    void qrCodeVoltaAoTexto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<int>("lado");
        QTest::newRow("endereco 240") << Q(kEndereco) << 240 << 240;
        // Zero and negative sizes fall back to a side of 256.
        QTest::newRow("tamanho 0") << "zorvan" << 0 << 256;
        QTest::newRow("negativo") << "zorvan" << -5 << 256;
        // The accented letters check that text outside ASCII survives the trip through the image.
        QTest::newRow("json") << Q(std::string(R"({"de":"02ab","valor":150000000,"acento":"ção"})")) << 240 << 240;
        QTest::newRow("longo") << QString(900, QLatin1Char('7')) << 240 << 240;
    }
    void qrCodeVoltaAoTexto() {
        QFETCH(QString, texto);
        QFETCH(int, tamanho);
        QFETCH(int, lado);
        auto r = GerarQRCodeResource(texto.toStdString(), tamanho);
        QVERIFY2(r.ok(), r.erro.Mensagem().c_str());
        QCOMPARE(r.valor.nome, std::string("qrcode.png"));
        // The size is read from the decoded PNG, so it is the real image that must measure lado by
        // lado, whatever the length of the text.
        QCOMPARE(QImage::fromData(r.valor.png, "PNG").size(), QSize(lado, lado));
        QCOMPARE(Q(LerQR(QImage::fromData(r.valor.png, "PNG"))), texto);
    }

    void qrCodeLongoDemaisFalha() {
        // A QR code holds at most 2953 bytes, so 5000 cannot fit at any version.
        auto r = GerarQRCodeResource(std::string(5000, 'x'), 240);
        QVERIFY(!r.ok());
        QVERIFY(r.erro.Mensagem().starts_with("falha ao gerar qrcode: "));
        // The message must say something after the fixed prefix: the cause may not be lost.
        QVERIFY(r.erro.Mensagem().size() > std::string("falha ao gerar qrcode: ").size());
        QVERIFY(r.valor.png.isEmpty());
    }

    void imagemQrTemNomeAcessivelEMinimo() {
        auto r = GerarQRCodeResource(kEndereco, 240);
        // The image is made at 240 and the label asked for at 220: the minimum size comes from the
        // second argument, not from the image.
        std::unique_ptr<QLabel> l(CriarImagem(r.valor, 220, "QR Code do endereço"));
        QCOMPARE(l->minimumSize(), QSize(220, 220));
        QCOMPARE(l->accessibleName(), QStringLiteral("QR Code do endereço"));
        QVERIFY(!l->pixmap().isNull());
    }

    void cursorDeEsperaDuranteOTrabalho() {
        // Qt keeps override cursors on a stack and returns null when it is empty. Starting from
        // empty makes the last check prove that the one pushed was also popped.
        QVERIFY(!QGuiApplication::overrideCursor());
        {
            // The inner block ends the object's life, and its destructor is what restores the
            // cursor.
            CursorEspera espera;
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Dialogs are window-modal, do not block, and speak Portuguese.
    void dialogosNaoBloqueiamEFalamPortugues() {
        std::vector<bool> respostas;
        // The call returns while the question is still open; the answer arrives later through the
        // callback, which is why the test can go on to press the buttons itself.
        PerguntarConfirmacao(amb->janela(), "Confirmar Envio", "Enviar?", [&](bool sim) { respostas.push_back(sim); });
        QMessageBox* caixa = MensagemAberta();
        QVERIFY(caixa);
        QCOMPARE(caixa->windowModality(), Qt::WindowModal);
        QCOMPARE(caixa->parentWidget(), amb->janela());
        QCOMPARE(LegendaBotao(caixa, QMessageBox::Yes), QStringLiteral("Sim"));
        QCOMPARE(LegendaBotao(caixa, QMessageBox::No), QStringLiteral("Não"));
        caixa->button(QMessageBox::Yes)->click();
        // Lets the answered dialog finish closing, so that the next MensagemAberta() finds the new
        // one.
        Assentar();
        PerguntarConfirmacao(amb->janela(), "Confirmar Envio", "Enviar?", [&](bool sim) { respostas.push_back(sim); });
        MensagemAberta()->button(QMessageBox::No)->click();
        Assentar();
        // One answer per dialog, in order: Sim gives true, Não gives false.
        QCOMPARE(respostas, (std::vector<bool>{true, false}));
        QVERIFY(!MensagemAberta());

        MostrarErro(amb->janela(), "Digite a sua senha de acesso");
        caixa = MensagemAberta();
        QCOMPARE(caixa->windowTitle(), QStringLiteral("Erro"));
        QCOMPARE(caixa->text(), QStringLiteral("Digite a sua senha de acesso"));
        QCOMPARE(caixa->icon(), QMessageBox::Critical);
    }
};

ZORVAN_TESTES_UI(TesteComponentes)
#include "teste_ui_componentes.moc"
