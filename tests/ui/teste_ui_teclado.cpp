// Every screen with the keyboard alone, as a user without a mouse meets it: Tab goes round every
// control a user can act on, in the order they stand on screen (top to bottom, left to right in
// a row; on the dashboard the navigation first, then the view), Shift+Tab goes the same way
// back, and each control Tab reaches is shown (scrolled into view) and drawn as focused. Then
// the screens' actions run from the keyboard: Space on the focused button, arrows in a select,
// Enter in an entry submits its form, Enter or Escape in a dialog, Ctrl+Q quits from anywhere.
// On the login screen Enter in the password entry does nothing.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>

#include "cliente/desktop/ui/aplicacao.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/dialogos.h"
#include "cliente/desktop/ui/mobile_nav.h"
#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/ui/theme.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"
#include "ui/suporte_ui.h"
#include "ui/vista_solta.h"

using namespace zorvan;
using namespace zorvan::ui;
using namespace zorvan::teste;

namespace {

const QString kSenhaLogin = QStringLiteral("Digite a senha de descriptografia...");
const QString kDesbloquear = QStringLiteral("🔓  Desbloquear Carteira");

// The controls a user acts on: buttons, entries, selects, text boxes, lists with rows; shown and
// enabled.
QList<QWidget*> Controles(QWidget* raiz) {
    QList<QWidget*> lista;
    for (auto* w : raiz->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled()) continue;
        if (qobject_cast<QComboBox*>(w->parentWidget())) continue;  // a select's own parts are the select
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QPlainTextEdit*>(w) || (qobject_cast<QAbstractItemView*>(w) && w->focusPolicy() != Qt::NoFocus))
            lista << w;
    }
    return lista;
}

QString Nome(const QWidget* w) {
    if (!w) return QStringLiteral("(nada)");
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w); e && !e->placeholderText().isEmpty()) return e->placeholderText();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return t->placeholderText();
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    return QString::fromLatin1(w->metaObject()->className());
}

// Where a control stands in the window; for a list under a header (it spans the whole view),
// where its rows are: below the header.
QRect NaJanela(const QWidget* w) {
    QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    const QWidget* cabecalho = w->parentWidget() ? w->parentWidget()->findChild<QWidget*>(
                                                       QStringLiteral("cabecalhoLista"), Qt::FindDirectChildrenOnly)
                                                 : nullptr;
    if (cabecalho && qobject_cast<const QAbstractItemView*>(w))
        r.setTop(std::min(r.bottom(), cabecalho->mapTo(w->window(), QPoint(0, cabecalho->height())).y()));
    return r;
}

// A key as the user presses it: to the widget with the focus, else to the active window.
void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QWidget* alvo = QApplication::focusWidget();
    if (!alvo) alvo = QApplication::activeWindow();
    QVERIFY2(alvo, "nenhuma janela ativa para receber a tecla");
    QTest::keyClick(alvo, tecla, mod);
}

// The widgets Tab (or Shift+Tab) visits from the focus of the moment until one comes back.
QList<QWidget*> Volta(bool paraTras) {
    QList<QWidget*> cadeia;
    for (int i = 0; i < 300; ++i) {
        Tecla(Qt::Key_Tab, paraTras ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* agora = QApplication::focusWidget();
        if (!agora || cadeia.contains(agora)) break;
        cadeia << agora;
    }
    return cadeia;
}

// Pixels of the widget as drawn now.
QImage Desenho(QWidget* w) { return w->grab().toImage(); }

// Tab from the screen's own focus: every control of the regions is reached, each region's
// controls in reading order (never to one above the previous, nor to its left in the same row),
// the regions one after the other in the given order, every focused control on screen and
// drawn differently from how it looks without the focus; Shift+Tab walks the same round back.
void ConferirVoltaDoTab(const QList<QWidget*>& regioes) {
    QVERIFY(!regioes.isEmpty());
    QList<QWidget*> cadeia;
    QHash<QWidget*, QImage> focados;
    for (int i = 0; i < 300; ++i) {
        Tecla(Qt::Key_Tab);
        QWidget* agora = QApplication::focusWidget();
        QVERIFY2(agora, "o Tab deixou a janela sem foco");
        if (cadeia.contains(agora)) break;
        cadeia << agora;
        QVERIFY2(!agora->visibleRegion().isEmpty(), qPrintable("focado fora da vista: " + Nome(agora)));
        focados.insert(agora, Desenho(agora));
    }

    auto regiaoDe = [&](QWidget* w) {
        for (int i = 0; i < regioes.size(); ++i)
            if (regioes[i]->isAncestorOf(w)) return i;
        return -1;
    };
    // The round starts at the first control of the first region.
    QList<QWidget*> controlesNaCadeia;
    for (QWidget* w : cadeia)
        if (regiaoDe(w) >= 0 && Controles(regioes[regiaoDe(w)]).contains(w)) controlesNaCadeia << w;
    QVERIFY(!controlesNaCadeia.isEmpty());
    auto inicio = controlesNaCadeia.end();
    for (auto it = controlesNaCadeia.begin(); it != controlesNaCadeia.end(); ++it) {
        if (regiaoDe(*it) != 0) continue;
        const QRect r = NaJanela(*it);
        if (inicio == controlesNaCadeia.end() || r.top() < NaJanela(*inicio).top() ||
            (r.top() == NaJanela(*inicio).top() && r.left() < NaJanela(*inicio).left()))
            inicio = it;
    }
    QVERIFY2(inicio != controlesNaCadeia.end(), "nenhum controle da primeira região no Tab");
    std::rotate(controlesNaCadeia.begin(), inicio, controlesNaCadeia.end());

    for (QWidget* regiao : regioes)
        for (QWidget* w : Controles(regiao))
            QVERIFY2(controlesNaCadeia.contains(w), qPrintable("o Tab não alcança: " + Nome(w)));

    for (int i = 1; i < controlesNaCadeia.size(); ++i) {
        QWidget* anterior = controlesNaCadeia[i - 1];
        QWidget* w = controlesNaCadeia[i];
        const QString par = QStringLiteral("Tab vai de '%1' para '%2'").arg(Nome(anterior), Nome(w));
        QVERIFY2(regiaoDe(w) >= regiaoDe(anterior), qPrintable(par + " (volta a uma região anterior)"));
        if (regiaoDe(w) != regiaoDe(anterior)) continue;
        const QRect a = NaJanela(anterior), b = NaJanela(w);
        const bool acima = b.bottom() < a.top();
        const bool mesmaLinha = b.top() <= a.bottom() && a.top() <= b.bottom();
        QVERIFY2(!acima && !(mesmaLinha && b.left() < a.left()), qPrintable(par));
    }

    // Shift+Tab: the same round, backwards.
    QList<QWidget*> deVolta = Volta(true);
    std::reverse(deVolta.begin(), deVolta.end());
    QCOMPARE(deVolta.size(), cadeia.size());
    const qsizetype desvio = deVolta.indexOf(cadeia.front());
    QVERIFY(desvio >= 0);
    std::rotate(deVolta.begin(), deVolta.begin() + desvio, deVolta.end());
    QVERIFY2(deVolta == cadeia, "Shift+Tab não percorre a mesma volta ao contrário");

    // The focus shows: each control looks different once Tab has moved on from it.
    for (QWidget* w : controlesNaCadeia) {
        if (QApplication::focusWidget() == w) Tecla(Qt::Key_Tab);
        QVERIFY2(Desenho(w) != focados.value(w), qPrintable("o foco não aparece em: " + Nome(w)));
    }
}

// Tabs (forwards) until the control with this name has the focus.
bool TabAte(const QString& nome) {
    for (int i = 0; i < 300; ++i) {
        if (Nome(QApplication::focusWidget()) == nome) return true;
        Tecla(Qt::Key_Tab);
    }
    return false;
}

// Presses the focused button with Space.
void Apertar(const QString& nome) {
    QVERIFY2(TabAte(nome), qPrintable("o Tab não chega a: " + nome));
    Tecla(Qt::Key_Space);
    Assentar();
}

void Digitar(const QString& texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }

bool FocoEm(QWidget* raiz) {
    QWidget* f = QApplication::focusWidget();
    return f && raiz && (raiz == f || raiz->isAncestorOf(f));
}

// The dialog on top, answered with a key; returns its title and text.
QPair<QString, QString> ResponderDialogo(QWidget* janela, Qt::Key tecla) {
    QMessageBox* caixa = MensagemAberta();
    if (!caixa) return {};
    QPair<QString, QString> lido{caixa->windowTitle(), caixa->text()};
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : caixa, tecla);
    Assentar();
    // The offscreen platform has no window manager to hand the activation back to the window.
    if (!QApplication::activeWindow() && janela) QApplication::setActiveWindow(janela);
    Assentar();
    return lido;
}

}  // namespace

class TesteTeclado : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;

    QWidget* conteudo() { return amb->conteudo(); }

    // A full-window screen by its short name, with one wallet on disk; false for another name.
    bool MostrarTela(const QString& tela) {
        if (!wallet::SalvarCarteira("carteira_02aaaa.dat", kMnemonicTeste, "senha123").ok()) return false;
        if (tela == QLatin1String("login")) ExibirTelaLogin(amb->janela());
        else if (tela == QLatin1String("criacao")) ExibirTelaSetup(amb->janela());
        else if (tela == QLatin1String("quiz")) ExibirQuizVerificacao(amb->janela(), kMnemonicTeste);
        else if (tela == QLatin1String("restaurar")) ExibirTelaRestaurar(amb->janela());
        else return false;
        Assentar();
        return true;
    }

private slots:
    void init() {
        amb = std::make_unique<AmbienteUi>();
        network::SetNodeURL(UrlSemServidor());
        QApplication::setActiveWindow(amb->janela());
        QVERIFY(QTest::qWaitForWindowActive(amb->janela()));
    }
    void cleanup() {
        DefinirPerguntaDispositivoMovel(nullptr);
        amb.reset();
    }

    // Every screen and every view of the dashboard (desktop and mobile), walked with Tab.
    void voltaDoTab_data() {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<bool>("movel");
        for (const char* t : {"login", "criacao", "quiz", "restaurar"})
            QTest::newRow(t) << QString::fromLatin1(t) << false;
        for (const auto& item : ItensNavegacaoPadrao()) QTest::newRow(item.ID.c_str()) << Q(item.ID) << false;
        for (const auto& item : ItensBarraInferior()) QTest::newRow(("movel " + item.ID).c_str()) << Q(item.ID) << true;
    }
    void voltaDoTab() {
        QFETCH(QString, tela);
        QFETCH(bool, movel);
        if (!MostrarTela(tela)) {
            DefinirPerguntaDispositivoMovel([movel] { return movel; });
            ExibirDashboard(amb->janela(), wallet::MnemonicParaChavePrivada(kMnemonicTeste).valor, "carteira_02aaaa.dat");
            auto e = EstadoDoDashboard(amb->janela());
            e->Navegar(tela.toStdString());
            Assentar();
            zorvan::ui::AguardarTarefas();  // the views' first requests
            Assentar();
            if (movel) ConferirVoltaDoTab({e->areaTopo, e->areaConteudo, e->areaRodape});
            else ConferirVoltaDoTab({e->areaLateral, e->areaConteudo});
            return;
        }
        ConferirVoltaDoTab({conteudo()});
    }

    // Login: the wallet chosen with the arrows; Enter in the password entry does nothing; an
    // error dialog closes with Enter and gives the focus back; Space on the unlock button opens
    // the dashboard with the focus in it.
    void loginSoComTeclado() {
        QVERIFY(wallet::SalvarCarteira("carteira_02aaaa.dat", kMnemonicTeste, "outra123").ok());
        const std::string segunda = std::string(wallet::GerarMnemonicComTamanho(12).valor.vista());
        QVERIFY(wallet::SalvarCarteira("carteira_03bbbb.dat", segunda, "senha123").ok());
        ExibirTelaLogin(amb->janela());
        Assentar();
        auto* select = qobject_cast<QComboBox*>(QApplication::focusWidget());
        QVERIFY2(select, qPrintable(Nome(QApplication::focusWidget())));
        QCOMPARE(select->currentIndex(), 0);
        Tecla(Qt::Key_Down);
        QCOMPARE(select->currentIndex(), 1);

        Apertar(kDesbloquear);
        QCOMPARE(ResponderDialogo(amb->janela(), Qt::Key_Return).second, QStringLiteral("Digite a sua senha de acesso"));
        QVERIFY(!MensagemAberta());
        QCOMPARE(Nome(QApplication::focusWidget()), kDesbloquear);

        Tecla(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(Nome(QApplication::focusWidget()), kSenhaLogin);
        Digitar(QStringLiteral("senha123"));
        for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
            Tecla(enter);
            Assentar();
            QVERIFY(!MensagemAberta());
            QCOMPARE(conteudo()->objectName(), QStringLiteral("telaLogin"));
            QCOMPARE(AcharEntrada(conteudo(), kSenhaLogin)->text(), QStringLiteral("senha123"));
            QCOMPARE(select->currentIndex(), 1);
        }

        Apertar(kDesbloquear);
        auto e = EstadoDoDashboard(amb->janela());
        QVERIFY(e);
        QCOMPARE(e->endereco, wallet::ObterEnderecoHexString(wallet::MnemonicParaChavePrivada(segunda).valor));
        QVERIFY2(FocoEm(e->frame), qPrintable(Nome(QApplication::focusWidget())));
    }

    // Each button of the full-window screens that leads elsewhere, pressed with Space: the next
    // screen comes with the focus inside it.
    void botoesDasTelas_data() {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("para");
        QTest::newRow("nova carteira") << "login"
                                       << "➕  Nova Carteira"
                                       << "telaSetup";
        QTest::newRow("restaurar") << "login"
                                   << "🔄  Restaurar via Seed"
                                   << "telaRestaurar";
        QTest::newRow("tema") << "login"
                              << "🌓 Alternar Tema Claro/Escuro"
                              << "telaLogin";
        QTest::newRow("anotei") << "criacao"
                                << "✅  Já anotei todas as 12 palavras com segurança"
                                << "telaQuiz";
        QTest::newRow("voltar ao inicio") << "criacao"
                                          << "Voltar ao Início"
                                          << "telaLogin";
        QTest::newRow("cancelar") << "quiz"
                                  << "Cancelar"
                                  << "telaLogin";
        QTest::newRow("voltar") << "restaurar"
                                << "Voltar"
                                << "telaLogin";
    }
    void botoesDasTelas() {
        QFETCH(QString, de);
        QFETCH(QString, botao);
        QFETCH(QString, para);
        QVERIFY(MostrarTela(de));
        const QString temaAntes = temaAtual;
        Apertar(botao);
        QCOMPARE(conteudo()->objectName(), para);
        QVERIFY2(FocoEm(conteudo()), qPrintable(Nome(QApplication::focusWidget())));
        if (botao.startsWith(QStringLiteral("🌓"))) QVERIFY(temaAtual != temaAntes);
    }

    // Creation to dashboard: the words read off the grid, typed into the quiz, the passwords,
    // Space on save; the "Carteira Pronta!" dialog closes with Enter.
    void criacaoSoComTeclado() {
        ExibirTelaSetup(amb->janela());
        Assentar();
        const QStringList palavras = PalavrasDaGrade(conteudo());
        Apertar(QStringLiteral("✅  Já anotei todas as 12 palavras com segurança"));
        QCOMPARE(conteudo()->objectName(), QStringLiteral("telaQuiz"));
        for (int i = 0; i < 2; ++i) {
            const QString pedido = Nome(QApplication::focusWidget());
            QVERIFY2(pedido.startsWith(QStringLiteral("Palavra #")), qPrintable(pedido));
            Digitar(palavras[pedido.mid(9).toInt() - 1]);
            Tecla(Qt::Key_Tab);
        }
        QCOMPARE(Nome(QApplication::focusWidget()), QStringLiteral("Defina uma senha mestre (mínimo 6 caracteres)"));
        Digitar(QStringLiteral("senha123"));
        Tecla(Qt::Key_Tab);
        QCOMPARE(Nome(QApplication::focusWidget()), QStringLiteral("Confirme sua senha"));
        Digitar(QStringLiteral("senha123"));
        Apertar(QStringLiteral("🔒  Criptografar e Salvar Carteira"));
        auto e = EstadoDoDashboard(amb->janela());
        QVERIFY(e);
        QCOMPARE(e->endereco, wallet::ObterEnderecoHexString(
                                  wallet::MnemonicParaChavePrivada(palavras.join(' ').toStdString()).valor));
        QCOMPARE(ResponderDialogo(amb->janela(), Qt::Key_Return).first, QStringLiteral("Carteira Pronta!"));
        QVERIFY(!MensagemAberta());
        QVERIFY2(FocoEm(e->frame), qPrintable(Nome(QApplication::focusWidget())));
    }

    // Restore: the words pasted into the box with tabs and a line break between them (Tab
    // typed leaves it, it does not type a tab; Shift+Enter breaks the line), the password, Enter
    // in it; the "Sucesso" dialog closes with Escape.
    void restaurarSoComTeclado() {
        ExibirTelaRestaurar(amb->janela());
        Assentar();
        QCOMPARE(Nome(QApplication::focusWidget()), QStringLiteral("palavra1 palavra2 ... palavra12"));
        auto* caixa = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
        QVERIFY(caixa);
        QStringList palavras = QString::fromLatin1(kMnemonicTeste).split(' ');
        QGuiApplication::clipboard()->setText(palavras.mid(0, 6).join('\t'));
        Tecla(Qt::Key_V, Qt::ControlModifier);
        Tecla(Qt::Key_Return, Qt::ShiftModifier);
        QGuiApplication::clipboard()->setText(palavras.mid(6).join('\t'));
        Tecla(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(caixa->toPlainText(), palavras.mid(0, 6).join('\t') + '\n' + palavras.mid(6).join('\t'));
        QVERIFY(!MensagemAberta());
        Tecla(Qt::Key_Tab);
        QCOMPARE(Nome(QApplication::focusWidget()), QStringLiteral("Defina a nova senha para proteger este dispositivo"));
        QVERIFY(!caixa->toPlainText().endsWith('\t'));
        Digitar(QStringLiteral("senha123"));
        Tecla(Qt::Key_Return);
        Assentar();
        auto e = EstadoDoDashboard(amb->janela());
        QVERIFY(e);
        QCOMPARE(e->endereco, wallet::ObterEnderecoHexString(wallet::MnemonicParaChavePrivada(kMnemonicTeste).valor));
        QCOMPARE(ResponderDialogo(amb->janela(), Qt::Key_Escape).first, QStringLiteral("Sucesso"));
        QVERIFY(!MensagemAberta());
    }

    // The lists with the keyboard alone: Tab reaches each list and the Tab round goes through
    // it, the arrows walk its rows, and the row with the keyboard reads out whole.
    void listasSoComTeclado_data() {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<int>("primeira");  // its first row among the example rows
        QTest::newRow("historico") << "historico"
                                   << "Histórico de Transações" << 0;
        QTest::newRow("validador") << "validador"
                                   << "Validadores Registrados na Rede" << 3;
    }
    void listasSoComTeclado() {
        QFETCH(QString, vista);
        QFETCH(QString, lista);
        QFETCH(int, primeira);
        NoDeTeste no;
        const auto chave = wallet::MnemonicParaChavePrivada(kMnemonicTeste).valor;
        const QStringList linhas = ServirListasDeExemplo(no, wallet::ObterEnderecoHexString(chave)).mid(primeira, 3);
        ExibirDashboard(amb->janela(), chave, "carteira_02aaaa.dat");
        auto e = EstadoDoDashboard(amb->janela());
        e->Navegar(vista.toStdString());
        QListView* v = nullptr;
        QTRY_VERIFY((v = e->areaConteudo->filho()->findChild<QListView*>()) && v->isVisible() &&
                    v->model()->rowCount() == 3);
        ConferirVoltaDoTab({e->areaLateral, e->areaConteudo});
        QVERIFY2(TabAte(lista), "o Tab não chega à lista");
        auto lido = [v] {
            QAccessibleInterface* foco = QAccessible::queryAccessibleInterface(v)->focusChild();
            return foco ? foco->text(QAccessible::Name) : QString();
        };
        QCOMPARE(v->currentIndex().row(), 0);
        QCOMPARE(lido(), linhas[0]);
        Tecla(Qt::Key_Down);
        QCOMPARE(v->currentIndex().row(), 1);
        QCOMPARE(lido(), linhas[1]);
        Tecla(Qt::Key_End);
        QCOMPARE(lido(), linhas[2]);
        Tecla(Qt::Key_Home);
        QCOMPARE(v->currentIndex().row(), 0);
    }

    // The dashboard: each navigation entry opens its view with Space and keeps the focus on
    // the entry, so Tab goes on into the view; the home view's buttons and the theme toggle too;
    // the lock button leads back to the login screen.
    void dashboardSoComTeclado() {
        QVERIFY(wallet::SalvarCarteira("carteira_02aaaa.dat", kMnemonicTeste, "senha123").ok());
        ExibirDashboard(amb->janela(), wallet::MnemonicParaChavePrivada(kMnemonicTeste).valor, "carteira_02aaaa.dat");
        Assentar();
        auto e = EstadoDoDashboard(amb->janela());
        QVERIFY(e);
        for (const auto& item : ItensNavegacaoPadrao()) {
            const QString legenda = Q(item.Icone + "  " + item.Label);
            Apertar(legenda);
            QCOMPARE(e->telaAtual, item.ID);
            QCOMPARE(Nome(QApplication::focusWidget()), legenda);
            QVERIFY(FocoEm(e->areaLateral));
        }
        const QString tema = temaAtual;
        Apertar(QStringLiteral("☀️  Modo Claro"));
        QVERIFY(temaAtual != tema);
        QCOMPARE(Nome(QApplication::focusWidget()), QStringLiteral("🌙  Modo Noturno"));

        Apertar(QStringLiteral("📊  Visão Geral"));
        Apertar(QStringLiteral("↗️  Enviar Zorvan"));
        QCOMPARE(e->telaAtual, std::string("enviar"));
        QVERIFY2(FocoEm(e->frame), qPrintable(Nome(QApplication::focusWidget())));
        Apertar(QStringLiteral("📊  Visão Geral"));
        Apertar(QStringLiteral("↙️  Receber Fundos"));
        QCOMPARE(e->telaAtual, std::string("receber"));
        QVERIFY2(FocoEm(e->frame), qPrintable(Nome(QApplication::focusWidget())));

        Apertar(QStringLiteral("⚙️  Configurações"));
        Apertar(QStringLiteral("🔒  Bloquear Carteira (Sair)"));
        QCOMPARE(conteudo()->objectName(), QStringLiteral("telaLogin"));
        QVERIFY2(FocoEm(conteudo()), qPrintable(Nome(QApplication::focusWidget())));
    }

    // Enter (the main key and the keypad's) in each entry of a form does what its main button
    // does; here the form is empty, so that is the form's first check failing, in its dialog,
    // which Escape closes, giving the entry back the focus. The node entry of the settings tests
    // the node, whose failure the latency label shows.
    void enterEnviaOFormulario_data() {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("resposta");
        const QString palavras = QStringLiteral("Palavras incorretas! Verifique sua anotação e tente novamente.");
        for (const char* e : {"Palavra #", "Defina uma senha mestre (mínimo 6 caracteres)", "Confirme sua senha"})
            QTest::newRow(qPrintable(QStringLiteral("quiz: ") + e)) << "quiz" << e << palavras;
        const QString mnemonico = QStringLiteral("Mnemônico inválido! Verifique a grafia e a ordem das palavras.");
        for (const char* e : {"palavra1 palavra2 ... palavra12", "Defina a nova senha para proteger este dispositivo"})
            QTest::newRow(qPrintable(QStringLiteral("restaurar: ") + e)) << "restaurar" << e << mnemonico;
        for (const char* e : {"Chave pública de destino (Hex de 66 caracteres)", "0.00000000 ZVX"})
            QTest::newRow(qPrintable(QStringLiteral("enviar: ") + e))
                << "enviar" << e << "Endereço de destino inválido! Deve possuir 66 caracteres hexadecimais.";
        for (const char* e : {"Endereço de destino (Chave Pública Hex de 66 caracteres)", "Quantia em KUVRA (ex: 10.5)",
                              "Taxa em subunidades (padrão: 100)", "Nonce da sua conta (ex: 0 se for a 1ª transação)"})
            QTest::newRow(qPrintable(QStringLiteral("airgap: ") + e))
                << "airgap" << e << "Endereço de destino inválido! Deve conter exatamente 66 caracteres hexadecimais.";
        for (const char* e : {"Nome do Contato", "Endereço Hex (66 caracteres)"})
            QTest::newRow(qPrintable(QStringLiteral("config: ") + e))
                << "config" << e << "Digite um nome e uma chave pública de 66 caracteres hex";
        QTest::newRow("config: nó") << "config"
                                    << "Endereço do Nó RPC / REST da Blockchain"
                                    << "❌ Falha na conexão: ";
    }
    void enterEnviaOFormulario() {
        QFETCH(QString, tela);
        QFETCH(QString, entrada);
        QFETCH(QString, resposta);
        if (!MostrarTela(tela)) {
            ExibirDashboard(amb->janela(), wallet::MnemonicParaChavePrivada(kMnemonicTeste).valor, "carteira_02aaaa.dat");
            EstadoDoDashboard(amb->janela())->Navegar(tela.toStdString());
            Assentar();
        }
        bool achou = false;
        for (int i = 0; i < 300 && !achou; ++i) {
            achou = Nome(QApplication::focusWidget()).startsWith(entrada);
            if (!achou) Tecla(Qt::Key_Tab);
        }
        QVERIFY2(achou, qPrintable("o Tab não chega a: " + entrada));
        QWidget* campo = QApplication::focusWidget();
        for (auto [tecla, mod] :
             {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
            Tecla(tecla, mod);
            Assentar();
            if (resposta.startsWith(QStringLiteral("❌"))) {
                auto* latencia = conteudo()->findChild<QLabel*>(QStringLiteral("latencia"));
                QVERIFY(latencia);
                QTRY_VERIFY2(latencia->text().startsWith(resposta), qPrintable(latencia->text()));
                latencia->setText(QString());
                continue;
            }
            QCOMPARE(ResponderDialogo(amb->janela(), Qt::Key_Escape), qMakePair(QStringLiteral("Erro"), resposta));
            QVERIFY(!MensagemAberta());
            QCOMPARE(QApplication::focusWidget(), campo);
        }
    }

    // Ctrl+Q closes the program's window, which ends the program, from every screen, with the
    // focus in an entry, on a button or in a dialog.
    void ctrlQFecha_data() {
        QTest::addColumn<QString>("tela");
        for (const char* t : {"login", "criacao", "quiz", "restaurar", "enviar", "config", "dialogo"})
            QTest::newRow(t) << t;
    }
    void ctrlQFecha() {
        QFETCH(QString, tela);
        QVERIFY(wallet::SalvarCarteira("carteira_02aaaa.dat", kMnemonicTeste, "senha123").ok());
        auto janela = IniciarJanela(*qApp);
        janela->show();
        QApplication::setActiveWindow(janela.get());
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        if (tela == "criacao") ExibirTelaSetup(janela.get());
        else if (tela == "quiz") ExibirQuizVerificacao(janela.get(), kMnemonicTeste);
        else if (tela == "restaurar") ExibirTelaRestaurar(janela.get());
        else if (tela == "enviar" || tela == "config") {
            ExibirDashboard(janela.get(), wallet::MnemonicParaChavePrivada(kMnemonicTeste).valor, "carteira_02aaaa.dat");
            EstadoDoDashboard(janela.get())->Navegar(tela.toStdString());
            Tecla(Qt::Key_Tab);
        } else if (tela == "dialogo") {
            MostrarErro(janela.get(), QStringLiteral("Digite a sua senha de acesso"));
            QVERIFY(QTest::qWaitForWindowActive(MensagemAberta()));
        }
        Assentar();
        QVERIFY(janela->isVisible());
        Tecla(Qt::Key_Q, Qt::ControlModifier);
        Assentar();
        QVERIFY2(!janela->isVisible(), qPrintable(Nome(QApplication::focusWidget())));
    }

    // A payment with the keyboard alone: the contact chosen with the arrows, the amount typed;
    // Enter in the confirmation answers its default, "Não", and nothing is sent; moving to "Sim"
    // and pressing Space sends it.
    void envioSoComTeclado() {
        NoDeTeste no;
        no.Responder("/transacao", 200, "");
        const std::string outro = "03" + std::string(64, 'e');
        QVERIFY(wallet::SalvarContato("Bia", outro).ok());
        ExibirDashboard(amb->janela(), wallet::MnemonicParaChavePrivada(kMnemonicTeste).valor, "carteira_02aaaa.dat");
        Assentar();
        Apertar(QStringLiteral("↗️  Enviar ZVX"));
        QVERIFY(TabAte(QStringLiteral("Selecionar Contato:")));
        Tecla(Qt::Key_Down);
        QVERIFY(TabAte(QStringLiteral("Chave pública de destino (Hex de 66 caracteres)")));
        auto* destino = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(destino);
        QCOMPARE(destino->text(), Q(outro));
        Tecla(Qt::Key_Tab);
        QCOMPARE(Nome(QApplication::focusWidget()), QStringLiteral("0.00000000 ZVX"));
        Digitar(QStringLiteral("1,5"));

        const QString revisar = QStringLiteral("Revisar e Transmitir Transação");
        Apertar(revisar);
        QCOMPARE(ResponderDialogo(amb->janela(), Qt::Key_Return).first, QStringLiteral("Confirmar Envio"));
        QVERIFY(!MensagemAberta());
        QCOMPARE(no.Contar("/transacao"), 0);
        QCOMPARE(Nome(QApplication::focusWidget()), revisar);

        // Enter in the amount entry reviews as the button does; Escape answers "Não".
        QVERIFY(TabAte(QStringLiteral("0.00000000 ZVX")));
        Tecla(Qt::Key_Enter, Qt::KeypadModifier);
        Assentar();
        QCOMPARE(ResponderDialogo(amb->janela(), Qt::Key_Escape).first, QStringLiteral("Confirmar Envio"));
        QVERIFY(!MensagemAberta());
        QCOMPARE(no.Contar("/transacao"), 0);

        QVERIFY(TabAte(revisar));
        Tecla(Qt::Key_Space);
        Assentar();
        QMessageBox* caixa = MensagemAberta();
        QVERIFY(caixa);
        for (int i = 0; i < 10 && QApplication::focusWidget() != caixa->button(QMessageBox::Yes); ++i)
            Tecla(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), caixa->button(QMessageBox::Yes));
        Tecla(Qt::Key_Space);
        Assentar();
        QCOMPARE(no.Contar("/transacao"), 1);
        QCOMPARE(ResponderDialogo(amb->janela(), Qt::Key_Return).first, QStringLiteral("Sucesso!"));
        QVERIFY(!MensagemAberta());
    }
};

ZORVAN_TESTES_UI(TesteTeclado)
#include "teste_ui_teclado.moc"
