// The dashboard frame: first draw, navigation, theme, mobile layout, the status poller and its
// lifetime, and results that arrive for a view that is gone.
#include <QApplication>
#include <QGridLayout>
#include <QTest>

#include <atomic>
#include <thread>

#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/mobile_nav.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/ui/theme.h"
#include "ui/suporte_ui.h"

using namespace zorvan::ui;
using namespace zorvan::teste;
using zorvan::wallet::ChavePrivada;

namespace {

// Stops at the first non-zero byte, so true means the whole key is wiped.
// substituirDezVezesNaoDeixaTarefas uses it on the state of dashboards that were already replaced.
bool Zerada(const ChavePrivada& c) {
    for (auto b : c.bytes)
        if (b) return false;
    return true;
}

// The navigation widget shown now (a replaced one lingers hidden until deleted).
QWidget* Visivel(QMainWindow* j, const char* nome) {
    // isHidden() looks at the widget's own hidden flag, while isVisible() would also be false for
    // a current widget whose window is not on screen. The search covers all descendants of the
    // central widget, which must exist.
    for (auto* w : j->centralWidget()->findChildren<QWidget*>(nome))
        if (!w->isHidden()) return w;
    // Null is a normal answer: layoutMovel relies on it to show that a mobile dashboard has no
    // sidebar. Callers that go on to use the widget need it to be there.
    return nullptr;
}
QWidget* Sidebar(QMainWindow* j) { return Visivel(j, "sidebar"); }

}  // namespace

class TesteDashboard : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;

private slots:
    // The program's own pause between polls, before any test sets its own.
    void initTestCase() { QCOMPARE(IntervaloStatus(), std::chrono::milliseconds(3000)); }
    // Runs before each test function and each data row, so no window or dashboard state is carried
    // from one to the next.
    void init() {
        amb = std::make_unique<AmbienteUi>();
        // The interval outlives a single test, and substituirDezVezesNaoDeixaTarefas lowers it to
        // 20 ms. Without this reset a later test would poll at that rate, and a count such as the
        // single account request in monitorAtualizaPeloNo would no longer hold.
        DefinirIntervaloStatus(std::chrono::milliseconds(3000));
    }
    // Runs after the test function has returned, so a node server that was local to the test is
    // already destroyed when the window and its dashboard go.
    void cleanup() { amb.reset(); }

    // Before any poll: the initial texts, the home view, and the sidebar with its seven entries.
    void primeiroDesenho() {
        // The address is set before the dashboard exists because its poller uses it. With nothing
        // listening there, no real balance can replace the initial texts.
        zorvan::network::SetNodeURL(UrlSemServidor());
        ExibirDashboard(amb->janela(), ChaveDeTeste(), "carteira_02abcd.dat");
        auto e = EstadoDoDashboard(amb->janela());
        QVERIFY(e);
        QCOMPARE(e->endereco, zorvan::wallet::ObterEnderecoHexString(ChaveDeTeste()));
        QCOMPARE(e->arquivoCarteira, std::string("carteira_02abcd.dat"));
        QCOMPARE(e->telaAtual, std::string("dashboard"));
        QCOMPARE(e->saldoTexto.Get(), QStringLiteral("0.00 ZVX"));
        QCOMPARE(e->subunidadesTexto.Get(), QStringLiteral("0 zorvit"));
        QCOMPARE(e->redeTexto.Get(), QStringLiteral("Sincronizando..."));
        QWidget* s = Sidebar(amb->janela());
        QVERIFY(s);
        QVERIFY(AcharRotulo(s, "Conectando ao nó..."));
        QStringList legendas;
        for (auto* b : s->findChildren<QPushButton*>()) legendas << b->text();
        // The comparison covers order as well as wording: seven entries, then the theme button.
        // That last caption names the theme a click would switch to, so "Modo Claro" means the
        // dark theme is in use.
        QCOMPARE(legendas, (QStringList{"📊  Visão Geral", "↗️  Enviar ZVX", "↙️  Receber", "📜  Histórico",
                                        "🛡️  Validador PoS", "📴  Air-Gapped", "⚙️  Configurações",
                                        "☀️  Modo Claro"}));
        QCOMPARE(ImportanciaDe(AcharBotao(s, "📊  Visão Geral")), Importancia::Alta);
        QVERIFY(e->areaConteudo->filho());
    }

    // Each entry rebuilds the navigation with itself selected and replaces the content, also
    // when the handler belongs to the navigation being replaced.
    void navegacaoPelaSidebar_data() {
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("id");
        // Rows come from the program's own list, so an added entry is tested here without a
        // change, whereas the fixed captions in primeiroDesenho need updating. A caption is the
        // icon, two blanks and the label, and must match the button exactly for AcharBotao to find
        // it.
        for (const auto& item : ItensNavegacaoPadrao())
            QTest::newRow(item.ID.c_str()) << Q(item.Icone + "  " + item.Label) << Q(item.ID);
    }
    void navegacaoPelaSidebar() {
        QFETCH(QString, legenda);
        QFETCH(QString, id);
        zorvan::network::SetNodeURL(UrlSemServidor());
        ExibirDashboard(amb->janela(), ChaveDeTeste(), "c.dat");
        auto e = EstadoDoDashboard(amb->janela());
        // Starts every row from "config" instead of the home view, so the "dashboard" row also has
        // a real change to make. The "config" row covers the other case: a click on the entry
        // already selected still rebuilds both navigation and content.
        e->telaAtual = "config";
        e->redesenhar();
        // A QPointer turns null when its widget is destroyed, so the checks below can observe the
        // deletion without touching freed memory.
        QPointer<QWidget> sidebarAntiga = Sidebar(amb->janela());
        QPointer<QWidget> conteudoAntigo = e->areaConteudo->filho();
        QPointer<QPushButton> botao = AcharBotao(sidebarAntiga, legenda);
        QVERIFY(botao);
        botao->click();
        QVERIFY(botao);  // its handler replaced its own sidebar: deleted later, not under it
        // Running the pending events carries out the deferred deletions; before this point the old
        // button must still exist, after it the old widgets must be gone.
        Assentar();
        QVERIFY(!botao);
        QVERIFY(!sidebarAntiga);
        QVERIFY(!conteudoAntigo);
        QCOMPARE(Q(e->telaAtual), id);
        QWidget* s = Sidebar(amb->janela());
        QCOMPARE(ImportanciaDe(AcharBotao(s, legenda)), Importancia::Alta);
        // Counts the highlighted buttons, because checking the clicked one alone would miss a
        // previous selection left highlighted. The theme button is counted too and must not be
        // highlighted.
        int altos = 0;
        for (auto* b : s->findChildren<QPushButton*>()) altos += ImportanciaDe(b) == Importancia::Alta;
        QCOMPARE(altos, 1);
        QVERIFY(e->areaConteudo->filho());
    }

    void idDesconhecidoMantemOConteudo() {
        zorvan::network::SetNodeURL(UrlSemServidor());
        ExibirDashboard(amb->janela(), ChaveDeTeste(), "c.dat");
        auto e = EstadoDoDashboard(amb->janela());
        // An unchanged pointer after the events have run shows that the view was kept and not
        // rebuilt. Only the content is checked; what telaAtual becomes for an unknown id is left
        // open.
        QWidget* antes = e->areaConteudo->filho();
        e->Navegar("inexistente");
        Assentar();
        QCOMPARE(e->areaConteudo->filho(), antes);
    }

    void temaReconstroiOPainel() {
        zorvan::network::SetNodeURL(UrlSemServidor());
        ExibirDashboard(amb->janela(), ChaveDeTeste(), "c.dat");
        auto e = EstadoDoDashboard(amb->janela());
        // Leaves the home view first: a rebuild that fell back to the initial "dashboard" would
        // otherwise look the same as one that kept the current view.
        e->Navegar("enviar");
        QPointer<QWidget> conteudo = e->areaConteudo->filho();
        AcharBotao(Sidebar(amb->janela()), "☀️  Modo Claro")->click();
        Assentar();
        QCOMPARE(temaAtual, QStringLiteral("light"));
        QCOMPARE(amb->preferenciaTema(), QStringLiteral("light"));
        QVERIFY(!conteudo);  // the view was built again
        QCOMPARE(e->telaAtual, std::string("enviar"));
        QWidget* s = Sidebar(amb->janela());
        // The cast is unchecked, so it holds only while the sidebar is a Retangulo. The fill shows
        // that the new sidebar was painted with the light theme's colour, beyond the variable and
        // the stored preference having changed.
        QCOMPARE(static_cast<Retangulo*>(s)->preenchimento(), QColor(241, 245, 249));
        QVERIFY(AcharBotao(s, "🌙  Modo Noturno"));
        QCOMPARE(ImportanciaDe(AcharBotao(s, "↗️  Enviar ZVX")), Importancia::Alta);
    }

    // On a mobile device: header and bottom bar, no sidebar; the bar's four entries navigate.
    void layoutMovel() {
        // Must be installed before ExibirDashboard, which settles the layout while building:
        // e->movel is read straight afterwards.
        DefinirPerguntaDispositivoMovel([] { return true; });
        zorvan::network::SetNodeURL(UrlSemServidor());
        ExibirDashboard(amb->janela(), ChaveDeTeste(), "c.dat");
        auto e = EstadoDoDashboard(amb->janela());
        QVERIFY(e->movel);
        QVERIFY(!Sidebar(amb->janela()));
        QVERIFY(Visivel(amb->janela(), "headerMobile"));
        QVERIFY(AcharRotulo(Visivel(amb->janela(), "headerMobile"), "Conectando ao nó..."));
        // The home entry comes last because the dashboard opens on it; in this order each click
        // really changes the view. The captions hold a line break between icon and word, unlike
        // the sidebar's two blanks.
        const std::pair<const char*, const char*> entradas[] = {{"↗️\nEnviar", "enviar"},
                                                                {"↙️\nReceber", "receber"},
                                                                {"⚙️\nAjustes", "config"},
                                                                {"📊\nInício", "dashboard"}};
        for (const auto& [legenda, id] : entradas) {
            // Looked up again on each pass, since navigating replaces the bar and the pointer from
            // the pass before may be dangling.
            QWidget* barra = Visivel(amb->janela(), "bottomNavBar");
            QVERIFY(barra);
            QCOMPARE(barra->findChildren<QPushButton*>().size(), 4);
            AcharBotao(barra, legenda)->click();
            Assentar();
            QCOMPARE(e->telaAtual, std::string(id));
            QCOMPARE(ImportanciaDe(AcharBotao(Visivel(amb->janela(), "bottomNavBar"), legenda)), Importancia::Alta);
        }
        AcharBotao(Visivel(amb->janela(), "headerMobile"), "☀️")->click();
        Assentar();
        QVERIFY(AcharBotao(Visivel(amb->janela(), "headerMobile"), "🌙"));
    }

    // Columns mix input (contaOk, redeOk, hash, zorvit, kuvra) with expected texts. Each row must
    // stream its values in this order and with these exact types, which is why the numbers below
    // are typed constants.
    void aplicarStatusEscreveOsTextos_data() {
        QTest::addColumn<bool>("contaOk");
        QTest::addColumn<bool>("redeOk");
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QString>("subunidades");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("rede");
        QTest::addColumn<qulonglong>("zorvit");
        QTest::addColumn<double>("kuvra");
        // The network text left by the first aplicarStatus call of the test. Rows where the
        // network fails expect it untouched, so it has to change together with that call.
        const QString antes = QStringLiteral("Bloco: #1  •  Tick: 1  •  Hash: h");
        // The same amount in both units: 123456789 zorvit is 1.23456789 ZVX, shown rounded to four
        // decimals as 1.2346.
        const qulonglong z = 123456789;
        const double k = 1.23456789;
        // This row and the next sit on either side of the cut: 16 characters are shown whole,
        // while 17 are shortened to the first 16 followed by "...".
        QTest::newRow("hash de 16") << true << true << "0123456789abcdef"
                                    << "1.2346 ZVX"
                                    << "123456789 zorvit"
                                    << "🟢 Online | Bloco #77"
                                    << "Bloco: #77  •  Tick: 9001  •  Hash: 0123456789abcdef" << z << k;
        QTest::newRow("hash de 17") << true << true << "0123456789abcdefX"
                                    << "1.2346 ZVX"
                                    << "123456789 zorvit"
                                    << "🟢 Online | Bloco #77"
                                    << "Bloco: #77  •  Tick: 9001  •  Hash: 0123456789abcdef..." << z << k;
        // The two account texts fail differently: the balance turns to "Offline", while the
        // subunits keep "5 zorvit" from the earlier poll. The 123456789 passed in must not appear.
        QTest::newRow("conta falha, rede responde") << false << true << "aa"
                                                    << "Offline"
                                                    << "5 zorvit"
                                                    << "🟢 Online | Bloco #77"
                                                    << "Bloco: #77  •  Tick: 9001  •  Hash: aa" << z << k;
        // The two halves are independent: the account texts still take the new figures while the
        // status reports the node as unreachable.
        QTest::newRow("rede falha") << true << false << "aa"
                                    << "1.2346 ZVX"
                                    << "123456789 zorvit"
                                    << "🔴 Nó Inacessível" << antes << z << k;
        QTest::newRow("ambas falham") << false << false << "aa"
                                      << "Offline"
                                      << "5 zorvit"
                                      << "🔴 Nó Inacessível" << antes << z << k;
        // Each text shows the node's own figure, not one computed from the other.
        QTest::newRow("saldo e saldo_kuvra discordam") << true << true << "aa"
                                                       << "7.0000 ZVX"
                                                       << "123456789 zorvit"
                                                       << "🟢 Online | Bloco #77"
                                                       << "Bloco: #77  •  Tick: 9001  •  Hash: aa" << z << 7.0;
    }
    // Starting from an earlier successful poll, so texts a failure must keep are visible.
    void aplicarStatusEscreveOsTextos() {
        QFETCH(bool, contaOk);
        QFETCH(bool, redeOk);
        QFETCH(QString, hash);
        QFETCH(QString, saldo);
        QFETCH(QString, subunidades);
        QFETCH(QString, status);
        QFETCH(QString, rede);
        QFETCH(qulonglong, zorvit);
        QFETCH(double, kuvra);
        zorvan::network::SetNodeURL(UrlSemServidor());
        ExibirDashboard(amb->janela(), ChaveDeTeste(), "c.dat");
        auto e = EstadoDoDashboard(amb->janela());
        aplicarStatus(*e, {true, 5, 0.00000005, true, "1", "h", 1});
        // Tick 9001 and block 77 are the same for all rows and differ from the 1 and 1 seeded
        // above, so a kept text and a rewritten one cannot be confused.
        aplicarStatus(*e, {contaOk, zorvit, kuvra, redeOk, "9001", hash.toStdString(), 77});
        QCOMPARE(e->saldoTexto.Get(), saldo);
        QCOMPARE(e->subunidadesTexto.Get(), subunidades);
        QCOMPARE(e->statusTexto.Get(), status);
        QCOMPARE(e->redeTexto.Get(), rede);
        // The sidebar shows the status it was built with until the next redraw.
        QVERIFY(AcharRotulo(Sidebar(amb->janela()), "Conectando ao nó..."));
        e->redesenhar();
        QVERIFY(AcharRotulo(Sidebar(amb->janela()), status));
    }

    // The poller asks the node for the account and the network and writes the texts.
    void monitorAtualizaPeloNo() {
        NoDeTeste no;
        // Only "/info" is set here; the account reply is the test node's own, worth 250000000
        // zorvit. The hash has 17 characters, so its last one is cut off in the expected text.
        no.Responder("/info", 200, R"({"poh_tick":555,"poh_hash":"0123456789abcdef0","bloco_altura":9})");
        ExibirDashboard(amb->janela(), ChaveDeTeste(), "c.dat");
        auto e = EstadoDoDashboard(amb->janela());
        // Only the status is waited for. The other texts are then compared at once, which holds
        // because one poll result writes them all together. The count of one account request
        // relies on the 3000 ms pause before the next poll.
        QTRY_COMPARE(e->statusTexto.Get(), QStringLiteral("🟢 Online | Bloco #9"));
        QCOMPARE(e->saldoTexto.Get(), QStringLiteral("2.5000 ZVX"));
        QCOMPARE(e->subunidadesTexto.Get(), QStringLiteral("250000000 zorvit"));
        QCOMPARE(e->redeTexto.Get(), QStringLiteral("Bloco: #9  •  Tick: 555  •  Hash: 0123456789abcdef..."));
        QCOMPARE(no.Contar("/conta/" + e->endereco), 1);
        QVERIFY(AcharRotulo(Sidebar(amb->janela()), "Conectando ao nó..."));
    }

    // Locking and unlocking ten times: every replaced dashboard stops polling (without the GUI
    // thread waiting for it), its thread ends, its key is wiped, and no old dashboard asks the
    // node anything afterwards.
    void substituirDezVezesNaoDeixaTarefas() {
        NoDeTeste no;
        DefinirIntervaloStatus(std::chrono::milliseconds(20));
        const int antes = ThreadsComNome("zorvan-status");
        std::vector<std::shared_ptr<EstadoDashboard>> estados;
        for (int i = 0; i < 10; ++i) {
            ExibirDashboard(amb->janela(), ChaveDeTeste(), "c.dat");
            // Holding the shared pointers keeps each state readable after its dashboard is gone,
            // so the stop flag, the key and the cleared frame can be inspected below.
            estados.push_back(EstadoDoDashboard(amb->janela()));
            // The count adds up over the passes: pass 0 waits for one request, pass 9 for at least
            // ten. This keeps the loop from locking every dashboard before any polling has
            // happened.
            QTRY_VERIFY(no.Contar("/info") > i);
            ExibirTelaLogin(amb->janela());
            Assentar();
        }
        for (const auto& e : estados) {
            QVERIFY(e->Encerrado());
            QVERIFY(Zerada(e->chave));
            QVERIFY(!e->frame);
        }
        // Waits for the threads to end before the request total is taken; a last request still
        // under way would otherwise raise the total during the pause and fail the comparison.
        QTRY_COMPARE(ThreadsComNome("zorvan-status"), antes);
        QCOMPARE(TarefasLongasAtivas(), 0);
        const std::size_t pedidos = no.Pedidos().size();
        QTest::qWait(200);  // ten poll intervals
        QCOMPARE(no.Pedidos().size(), pedidos);
    }

    // Stopping a poller stuck in a request returns at once; the request ends on its own.
    void pararNaoEsperaOPedido() {
        NoMudo mudo;
        zorvan::network::SetNodeURL(mudo.url());
        ExibirDashboard(amb->janela(), ChaveDeTeste(), "c.dat");
        // Waits until the poller thread exists, otherwise locking could be quick merely because
        // there was nothing to stop.
        QTRY_COMPARE(ThreadsComNome("zorvan-status"), 1);
        QElapsedTimer t;
        t.start();
        ExibirTelaLogin(amb->janela());
        Assentar();
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(ThreadsComNome("zorvan-status"), 1);  // still inside its request
    }

    // A background result whose context widget is gone is dropped; a living one gets it on the
    // GUI thread.
    void resultadoParaVistaDestruidaEDescartado() {
        auto* viva = new QLabel("viva");
        auto* morta = new QLabel("morta");
        // The window takes ownership of this label, while the other has no parent and is deleted
        // by hand below.
        amb->janela()->setCentralWidget(viva);
        // Holds both jobs back until one label has been deleted, so that result is certain to
        // arrive too late instead of depending on thread timing. The jobs capture this flag by
        // reference and must finish before the function returns.
        std::atomic<bool> liberar{false};
        std::vector<QString> recebidos;
        auto trabalho = [&liberar] {
            while (!liberar) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return QStringLiteral("pronto");
        };
        ExecutarEmSegundoPlano(viva, trabalho, [&recebidos, viva](const QString& r) {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            viva->setText(r);
            recebidos.push_back(r);
        });
        ExecutarEmSegundoPlano(morta, trabalho, [&recebidos, morta](const QString& r) {
            morta->setText(r);  // would write to freed memory
            recebidos.push_back(QStringLiteral("morta"));
        });
        delete morta;
        liberar = true;
        // First the jobs end, then the event loop hands their results to the GUI thread; checking
        // between the two steps could find nothing delivered yet.
        zorvan::ui::AguardarTarefas();
        Assentar();
        // Exactly one entry shows both halves: the living label's result came once, and the
        // deleted label's handler did not run.
        QCOMPARE(recebidos, std::vector<QString>{QStringLiteral("pronto")});
        QCOMPARE(viva->text(), QStringLiteral("pronto"));
    }
};

ZORVAN_TESTES_UI(TesteDashboard)
#include "teste_ui_dashboard.moc"
