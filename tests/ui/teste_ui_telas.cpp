// The full-window screens driven as a user does: routing, login, creation with the quiz,
// restore. The checks themselves are tested below the widgets; here, that each screen shows
// them in order, keeps the form, and opens the dashboard on success.
#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTest>

#include <filesystem>

#include "cliente/desktop/ui/aplicacao.h"
#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/ui/theme.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"
#include "ui/suporte_ui.h"

using namespace zorvan;
using namespace zorvan::ui;
using namespace zorvan::teste;
namespace fs = std::filesystem;

namespace {

const char* kUnlock = "🔓  Desbloquear Carteira";
const char* kSenhaLogin = "Digite a senha de descriptografia...";

// Copies the words into a std::string within the same expression, because the result that vista()
// reads from is a temporary and is gone once the expression ends.
std::string NovoMnemonic() { return std::string(wallet::GerarMnemonicComTamanho(12).valor.vista()); }

// Types into the entry as a user would.
void Digitar(QWidget* entrada, const QString& texto) {
    // A failed QVERIFY returns from this helper only, so the calling test goes on to its own
    // checks. keyClicks adds to what the entry already holds, so callers clear the entry first
    // when they want to replace the text.
    QVERIFY(entrada);
    QTest::keyClicks(entrada, texto);
}

// Clicks the button and returns the text of the error dialog it opened (closing it), or
// empty when none opened.
QString ClicarEErro(QWidget* raiz, const QString& legenda) {
    // The results in angle brackets stand for outcomes that are not an error text. They match
    // neither an expected message nor the empty string that means "no dialog", so a missing button
    // cannot pass for a successful click.
    QPushButton* b = AcharBotao(raiz, legenda);
    if (!b) return QStringLiteral("<sem botão>");
    // click() runs the handler before it returns, so the cursor and the dialog can be looked at
    // straight away, without waiting on the event loop.
    b->click();
    if (QGuiApplication::overrideCursor()) return QStringLiteral("<cursor de espera ficou>");
    QMessageBox* caixa = MensagemAberta();
    if (!caixa) return {};
    // A dialog with another title comes back as its title in brackets, for example "<Sucesso>", so
    // a success box is never taken for an error. The text is copied out before the dialogs are
    // closed.
    QString texto = caixa->windowTitle() == QLatin1String("Erro") ? caixa->text()
                                                                  : QStringLiteral("<%1>").arg(caixa->windowTitle());
    FecharMensagens();
    return texto;
}

// Reads the number after the prefix: "Palavra #7" gives 7. Positions count from one, so callers
// subtract one to index the word list. Text that is not a number gives 0, which is outside both
// ranges the quiz test accepts.
int PosicaoPedida(QLineEdit* e) { return e->placeholderText().mid(QStringLiteral("Palavra #").size()).toInt(); }

}  // namespace

// Each test shows a screen in a fresh environment, acts on the widgets found under conteudo(), and
// then reads conteudo() or the dashboard state again. Navigation puts a new screen in place of the
// old one, so a widget pointer belongs only to the screen it was found in. Replaced screens live
// until pending deletions run, which Assentar() brings about; several tests read old fields before
// that point.
class TesteTelas : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;

private slots:
    // Qt Test calls this before every test function and before every row of the data-driven ones,
    // so no row sees wallets or screens left by another.
    void init() {
        amb = std::make_unique<AmbienteUi>();
        // The node URL is set through a free function and not through the window, so it is set
        // again for each test, before any screen can open the dashboard.
        zorvan::network::SetNodeURL(UrlSemServidor());
    }
    // Destroys the environment here and not in the next init(): the assignment there builds the
    // new object before it drops the old one, so without this reset two environments would exist
    // at once.
    void cleanup() { amb.reset(); }

    // Without any display the program says so in one line instead of Qt's abort.
    void semTelaDizEmUmaLinha() {
        // QT_QPA_PLATFORM has to go as well as the two display variables: when it is set, the
        // decision is left to Qt even with no display, as the last row of the platform table
        // shows.
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            amb->pasta().definirAmbiente(v, std::nullopt);
        // "-platform xcb" is an option Qt itself reads, and "--qualquer" is an arbitrary argument.
        // Neither may get the program past its own check for a display.
        const Saida s = Executar(ZORVAN_WALLET_BIN, {"--qualquer", "-platform", "xcb"});
        QCOMPARE(s.codigo, 1);
        QCOMPARE(s.out, std::string());
        // Counting line breaks proves that the message is a single finished line, with no Qt
        // output before or after it.
        QCOMPARE(std::count(s.err.begin(), s.err.end(), '\n'), 1);
        QVERIFY2(s.err.starts_with("zorvan-wallet: nenhuma tela gráfica disponível"), s.err.c_str());
    }

    // Which platform the session gets, before Qt could abort without one.
    void escolhaDaPlataforma_data() {
        QTest::addColumn<bool>("display");
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<bool>("escolhida");
        QTest::addColumn<bool>("plugin");
        QTest::addColumn<int>("decisao");
        // The decisions travel as int so that the test column and QCOMPARE work on a built-in
        // type, with no need to register the enum with Qt.
        const int qt = int(DecisaoTela::Qt), x11 = int(DecisaoTela::X11), nenhuma = int(DecisaoTela::SemTela),
                  semPlugin = int(DecisaoTela::WaylandSemPlugin);
        QTest::newRow("nada") << false << false << false << false << nenhuma;
        QTest::newRow("só X") << true << false << false << false << qt;
        // This row and the next differ only in the plugin, and that alone turns a refusal into
        // leaving the choice to Qt.
        QTest::newRow("só Wayland, sem plugin") << false << true << false << false << semPlugin;
        QTest::newRow("só Wayland, com plugin") << false << true << false << true << qt;
        // With both displays but no Wayland plugin, X11 is named outright and the choice is not
        // left to Qt.
        QTest::newRow("os dois, sem plugin: X") << true << true << false << false << x11;
        QTest::newRow("os dois, com plugin: Qt escolhe") << true << true << false << true << qt;
        // Same inputs as the row "só Wayland, sem plugin" apart from the explicit platform, which
        // turns the refusal into Qt. An explicit choice therefore comes before the display and
        // plugin checks.
        QTest::newRow("QT_QPA_PLATFORM manda") << false << true << true << false << qt;
        QTest::newRow("QT_QPA_PLATFORM sem tela") << false << false << true << false << qt;
    }
    void escolhaDaPlataforma() {
        QFETCH(bool, display);
        QFETCH(bool, wayland);
        QFETCH(bool, escolhida);
        QFETCH(bool, plugin);
        QFETCH(int, decisao);
        // The four values are filled in by position and are all bool, so swapping two of them
        // would still compile and would test the wrong row.
        QCOMPARE(int(DecidirTela(AmbienteTela{display, wayland, escolhida, plugin})), decisao);
    }

    // A Wayland-only session where Qt has no Wayland plugin: one line and status 1, not Qt's abort.
    void soWaylandSemPluginDizEmUmaLinha() {
        // Whether the plugin exists depends on the machine and cannot be changed through the
        // environment, so the test is skipped where the refusal could not happen.
        if (LerAmbienteTela().pluginWayland) QSKIP("Qt's Wayland plugin is installed on this machine");
        // With DISPLAY left in place the program would fall back to X11, and with QT_QPA_PLATFORM
        // left it would defer to Qt. Either way the refusal checked below would not be reached.
        amb->pasta().definirAmbiente("DISPLAY", std::nullopt);
        amb->pasta().definirAmbiente("QT_QPA_PLATFORM", std::nullopt);
        amb->pasta().definirAmbiente("WAYLAND_DISPLAY", "wayland-zorvan-teste");
        amb->pasta().definirAmbiente("XDG_SESSION_TYPE", "wayland");
        const Saida s = Executar(ZORVAN_WALLET_BIN, {});
        QCOMPARE(s.codigo, 1);
        QCOMPARE(std::count(s.err.begin(), s.err.end(), '\n'), 1);
        QVERIFY2(s.err.starts_with("zorvan-wallet: sessão Wayland sem o suporte do Qt a Wayland"), s.err.c_str());
    }

    // Without "icon.png" in the working folder the window takes the installed theme icon; with
    // it, that file.
    void iconeDaPastaOuDoTema() {
        // Builds a minimal icon theme: index.theme must list "48x48/apps" for Qt to look for icons
        // in that folder.
        const fs::path tema = amb->pasta().caminho() / "icones" / "hicolor";
        fs::create_directories(tema / "48x48" / "apps");
        EscreverArquivo(tema / "index.theme",
                        "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
        // A single flat colour per icon source lets one pixel from the middle tell which image was
        // loaded: red for the theme, blue for the file.
        QImage imagem(48, 48, QImage::Format_ARGB32);
        imagem.fill(Qt::red);
        QVERIFY(imagem.save(QString::fromStdString((tema / "48x48" / "apps" / "io.zorvan.wallet.png").string())));
        // The icon theme settings are static in QIcon and outlive this test, so they are kept here
        // and put back at the end.
        const QStringList caminhosAntes = QIcon::themeSearchPaths();
        const QString temaAntes = QIcon::themeName();
        QIcon::setThemeSearchPaths({QString::fromStdString((amb->pasta().caminho() / "icones").string())});
        QIcon::setThemeName(QStringLiteral("hicolor"));

        // Clears the application's icon first, so that what is read afterwards can only have been
        // set by IniciarJanela.
        qApp->setWindowIcon(QIcon());
        IniciarJanela(*qApp);
        const QIcon doTema = qApp->windowIcon();
        // QIcon::name() gives the name an icon was looked up by, so this shows a theme lookup and
        // not just a matching picture.
        QCOMPARE(doTema.name(), QStringLiteral("io.zorvan.wallet"));
        QCOMPARE(doTema.pixmap(48).toImage().pixelColor(24, 24), QColor(Qt::red));

        imagem.fill(Qt::blue);
        // The theme icon is still installed at this point, so a blue result proves that the file
        // in the working folder wins over the theme.
        QVERIFY(imagem.save(QStringLiteral("icon.png")));
        qApp->setWindowIcon(QIcon());
        IniciarJanela(*qApp);
        QCOMPARE(qApp->windowIcon().pixmap(48).toImage().pixelColor(24, 24), QColor(Qt::blue));

        qApp->setWindowIcon(QIcon());
        QIcon::setThemeSearchPaths(caminhosAntes);
        QIcon::setThemeName(temaAntes);
    }

    void primeiraTela_data() {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("tela");
        // The empty file name means that no wallet is created at all, which makes this the case of
        // a first start.
        QTest::newRow("nenhuma carteira") << QString() << "telaSetup";
        QTest::newRow("carteira.dat legada") << "carteira.dat"
                                             << "telaLogin";
        QTest::newRow("carteira na pasta") << "config/kuvra_wallet/carteira_02abcd.dat"
                                           << "telaLogin";
    }
    void primeiraTela() {
        QFETCH(QString, arquivo);
        QFETCH(QString, tela);
        if (!arquivo.isEmpty()) {
            const fs::path p = amb->pasta().caminho() / arquivo.toStdString();
            fs::create_directories(p.parent_path());
            // Two characters are enough, because the choice of the first screen depends on a
            // wallet file being there and not on whether it can be opened.
            EscreverArquivo(p, "00");
        }
        ExibirTelaInicial(amb->janela());
        QCOMPARE(amb->conteudo()->objectName(), tela);
    }

    // Unlock checks in order: nothing selected, empty password (the file is not read: it is
    // gone and the message is still the password one), wrong password, file removed.
    void loginMostraAsFalhasEmOrdem() {
        ExibirTelaLogin(amb->janela());
        QComboBox* combo = amb->conteudo()->findChild<QComboBox*>();
        QCOMPARE(combo->count(), 0);
        QCOMPARE(combo->currentText(), QString());
        QCOMPARE(combo->placeholderText(), QStringLiteral("(Select one)"));
        // A password is typed so that the missing selection is the only thing left for the unlock
        // to complain about.
        Digitar(AcharEntrada(amb->conteudo(), kSenhaLogin), "qualquer");
        QCOMPARE(ClicarEErro(amb->conteudo(), kUnlock), QStringLiteral("Por favor, selecione um arquivo de carteira"));

        QVERIFY(wallet::SalvarCarteira("carteira_02aaaa.dat", NovoMnemonic(), "certa123").ok());
        QVERIFY(wallet::SalvarCarteira("carteira_03bbbb.dat", NovoMnemonic(), "outra123").ok());
        // The screen is shown again to list the wallets just saved, and the combo is looked up
        // again because the earlier one belongs to the replaced screen.
        ExibirTelaLogin(amb->janela());
        combo = amb->conteudo()->findChild<QComboBox*>();
        const std::string primeira = wallet::ListarCarteiras().front();
        QCOMPARE(combo->count(), 2);
        QVERIFY(primeira.ends_with("/carteira_02aaaa.dat"));
        QCOMPARE(combo->currentText(), Q(primeira));
        QCOMPARE(combo->toolTip(), Q(primeira));  // the whole path, which the box may cut off
        combo->setCurrentIndex(1);
        QCOMPARE(combo->toolTip(), combo->itemText(1));
        combo->setCurrentIndex(0);
        fs::rename(primeira, "guardada.bin");
        QCOMPARE(ClicarEErro(amb->conteudo(), kUnlock), QStringLiteral("Digite a sua senha de acesso"));
        fs::rename("guardada.bin", primeira);

        QLineEdit* senha = AcharEntrada(amb->conteudo(), kSenhaLogin);
        QCOMPARE(senha->echoMode(), QLineEdit::Password);
        Digitar(senha, "errada1");
        // The message has two parts: a fixed text, then the reason given for the failed load. The
        // removed file below changes only the second part.
        QCOMPARE(ClicarEErro(amb->conteudo(), kUnlock),
                 QStringLiteral("Senha incorreta ou arquivo de carteira corrompido: senha incorreta"));
        QCOMPARE(senha->text(), QStringLiteral("errada1"));  // the form stays as typed
        QCOMPARE(combo->currentText(), Q(primeira));

        // The file goes away while the open form still lists it and still holds the wrong
        // password. The missing file is what gets reported, since there is nothing to try the
        // password on.
        fs::remove(primeira);
        const QString erro = ClicarEErro(amb->conteudo(), kUnlock);
        QVERIFY2(erro.startsWith("Senha incorreta ou arquivo de carteira corrompido: carteira nao encontrada: "),
                 qPrintable(erro));
        QCOMPARE(amb->conteudo()->objectName(), QStringLiteral("telaLogin"));
    }

    void loginAbreODashboard() {
        const std::string mnemonic = NovoMnemonic();
        QVERIFY(wallet::SalvarCarteira("carteira_02cccc.dat", mnemonic, "certa123").ok());
        ExibirTelaLogin(amb->janela());
        // A QPointer turns null when its widget is deleted, so the test can follow the password
        // field past the change of screen.
        QPointer<QLineEdit> senha = AcharEntrada(amb->conteudo(), kSenhaLogin);
        Digitar(senha, "certa123");
        QCOMPARE(ClicarEErro(amb->conteudo(), kUnlock), QString());
        // The login screen has been replaced but not yet deleted, so its field can still be read.
        // Assentar() below lets the deletion happen, and only then is the pointer null.
        QCOMPARE(senha->text(), QString());  // used, then cleared
        auto e = EstadoDoDashboard(amb->janela());
        QVERIFY(e);
        QCOMPARE(e->endereco, wallet::ObterEnderecoHexString(wallet::MnemonicParaChavePrivada(mnemonic).valor));
        QCOMPARE(e->arquivoCarteira, wallet::ListarCarteiras().front());
        Assentar();
        QVERIFY(!senha);
    }

    // A wallet whose folder and file name are not UTF-8 (Latin-1 "é", a stray byte) is listed and
    // opens: the listed bytes reach the file, whatever the box can show of them.
    void loginAbreCarteiraDeNomeQueNaoEhUtf8() {
        // Each hex escape ends at the first character that is not a hex digit, here the "o", so
        // the folder name holds the raw bytes e7 and e3, which are not valid UTF-8 in this place.
        amb->pasta().definirAmbiente("XDG_CONFIG_HOME", (amb->pasta().caminho() / "configura\xe7\xe3o").string());
        const std::string mnemonic = NovoMnemonic();
        QVERIFY(wallet::SalvarCarteira("carteira_\xff.dat", mnemonic, "certa123").ok());
        const std::string listada = wallet::ListarCarteiras().front();
        QVERIFY(listada.ends_with("o/kuvra_wallet/carteira_\xff.dat"));
        ExibirTelaLogin(amb->janela());
        // This compares text after conversion, which may not keep every byte. The comparison of
        // arquivoCarteira further down is the one that proves the exact bytes got through.
        QCOMPARE(amb->conteudo()->findChild<QComboBox*>()->currentText(), Q(listada));
        Digitar(AcharEntrada(amb->conteudo(), kSenhaLogin), "certa123");
        QCOMPARE(ClicarEErro(amb->conteudo(), kUnlock), QString());
        auto e = EstadoDoDashboard(amb->janela());
        QVERIFY(e);
        QCOMPARE(e->arquivoCarteira, listada);
        QCOMPARE(e->endereco, wallet::ObterEnderecoHexString(wallet::MnemonicParaChavePrivada(mnemonic).valor));
    }

    // Two wallets whose full paths are too long for the box: the closed box shows each elided
    // in the middle, so the file names tell them apart; the open list shows them whole; the
    // unlock passes on the listed path itself.
    void loginMostraCarteirasLongasDistintas() {
        // Ninety characters stay below the usual 255-byte limit for one folder name, yet make the
        // path wider than the box. The width check below confirms that on the font in use.
        const fs::path pasta = amb->pasta().caminho() / std::string(90, 'p');
        fs::create_directories(pasta);
        amb->pasta().definirAmbiente("XDG_CONFIG_HOME", pasta.string());
        const std::string mnemonic = NovoMnemonic();
        QVERIFY(wallet::SalvarCarteira("carteira_02aaaa.dat", mnemonic, "certa123").ok());
        QVERIFY(wallet::SalvarCarteira("carteira_03bbbb.dat", NovoMnemonic(), "outra123").ok());
        ExibirTelaLogin(amb->janela());
        QComboBox* combo = amb->conteudo()->findChild<QComboBox*>();
        QCOMPARE(combo->count(), 2);
        const QStringList caminhos{combo->itemText(0), combo->itemText(1)};
        QVERIFY(caminhos[0].startsWith(Q(pasta.string())) && caminhos[0].endsWith("/carteira_02aaaa.dat"));
        QVERIFY(combo->fontMetrics().horizontalAdvance(caminhos[0]) > combo->width());

        // Compares pictures of the closed box, because currentText() would differ between the two
        // wallets even if the painted text looked the same.
        std::vector<QImage> caixas;
        for (int i = 0; i < 2; ++i) {
            combo->setCurrentIndex(i);
            caixas.push_back(combo->grab().toImage());
        }
        QVERIFY2(caixas[0] != caixas[1], "as duas carteiras aparecem iguais na caixa fechada");

        auto* elidida = dynamic_cast<SelecaoElidida*>(combo);
        QVERIFY(elidida);
        for (int i = 0; i < 2; ++i) {
            combo->setCurrentIndex(i);
            const QString exibido = elidida->TextoExibido();
            const QString arquivo = caminhos[i].section('/', -1);
            // U+2026 is the ellipsis. With the whole file name at the end and the first five
            // characters of the path at the start, the cut must lie in the middle.
            QVERIFY2(exibido.endsWith(arquivo) && exibido.contains(QChar(0x2026)), qPrintable(exibido));
            QVERIFY(exibido.startsWith(caminhos[i].left(5)));
            // Shortening affects only what is painted: the text and the tooltip keep the whole
            // path.
            QCOMPARE(combo->currentText(), caminhos[i]);
            QCOMPARE(combo->toolTip(), caminhos[i]);
        }

        combo->showPopup();
        // The list gets its final size when its window is shown, so the widths are measured only
        // after it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(combo->view()->window()));
        for (int i = 0; i < 2; ++i)
            QVERIFY(combo->view()->viewport()->width() >=
                    combo->view()->sizeHintForIndex(combo->model()->index(i, 0)).width());
        combo->hidePopup();

        // The loops left the second wallet selected, and the password typed next opens only the
        // first.
        combo->setCurrentIndex(0);
        Digitar(AcharEntrada(amb->conteudo(), kSenhaLogin), "certa123");
        QCOMPARE(ClicarEErro(amb->conteudo(), kUnlock), QString());
        auto e = EstadoDoDashboard(amb->janela());
        QVERIFY(e);
        QCOMPARE(Q(e->arquivoCarteira), caminhos[0]);
    }

    void loginAlternaTemaEReconstroi() {
        QVERIFY(wallet::SalvarCarteira("carteira_02aaaa.dat", NovoMnemonic(), "certa123").ok());
        QVERIFY(wallet::SalvarCarteira("carteira_03bbbb.dat", NovoMnemonic(), "outra123").ok());
        ExibirTelaLogin(amb->janela());
        QCOMPARE(CorDoPrimeiroCartao(amb->conteudo()), QColor(12, 16, 34));
        // Moves the selection and the password away from their starting values, so that the checks
        // at the end can tell a rebuilt form from one that was kept.
        amb->conteudo()->findChild<QComboBox*>()->setCurrentIndex(1);
        Digitar(AcharEntrada(amb->conteudo(), kSenhaLogin), "abc");
        QPointer<QWidget> antiga = amb->conteudo();
        QPointer<QPushButton> botao = AcharBotao(amb->conteudo(), "🌓 Alternar Tema Claro/Escuro");
        botao->click();
        // The button is still inside its own click handler when the screen is replaced. Deleting
        // it at once would destroy an object whose code is running, so both must outlive the click
        // and vanish only once pending deletions have run.
        QVERIFY(botao && antiga);  // the screen its handler replaced is deleted later, not under it
        QVERIFY(antiga->isHidden());
        Assentar();
        QVERIFY(!botao && !antiga);
        QCOMPARE(temaAtual, QStringLiteral("light"));
        QCOMPARE(CorDoPrimeiroCartao(amb->conteudo()), QColor(255, 255, 255));
        QCOMPARE(amb->conteudo()->findChild<QComboBox*>()->currentIndex(), 0);
        QCOMPARE(AcharEntrada(amb->conteudo(), kSenhaLogin)->text(), QString());
    }

    void loginLevaACriacaoERestauracao() {
        // Login is opened directly, because with no wallet saved the first-screen routing would
        // choose the creation screen.
        ExibirTelaLogin(amb->janela());
        AcharBotao(amb->conteudo(), "➕  Nova Carteira")->click();
        QCOMPARE(amb->conteudo()->objectName(), QStringLiteral("telaSetup"));
        ExibirTelaLogin(amb->janela());
        AcharBotao(amb->conteudo(), "🔄  Restaurar via Seed")->click();
        QCOMPARE(amb->conteudo()->objectName(), QStringLiteral("telaRestaurar"));
        AcharBotao(amb->conteudo(), "Voltar")->click();
        QCOMPARE(amb->conteudo()->objectName(), QStringLiteral("telaSetup"));  // no wallet yet
    }

    // Twelve numbered cells, three per row; "Voltar ao Início" without a wallet shows new words.
    void criacaoMostraDozePalavras() {
        ExibirTelaSetup(amb->janela());
        QWidget* tela = amb->conteudo();
        QStringList numeros;
        for (int i = 1; i <= 12; ++i) {
            const QString n = QString::asprintf("#%02d", i);
            QLabel* l = AcharRotulo(tela, n);
            QVERIFY2(l, qPrintable(n));
            numeros << n;
        }
        const QStringList palavras = PalavrasDaGrade(tela);
        QCOMPARE(palavras.size(), 12);
        // Read in grid order, the words must form a mnemonic the wallet accepts, so cells that
        // were shuffled or filled with unrelated words would normally fail here.
        QVERIFY(wallet::MnemonicParaChavePrivada(palavras.join(' ').toStdString()).ok());
        QGridLayout* grade = nullptr;
        // Finds the word grid by its twelve items, one per cell, since the layouts are not told
        // apart by name.
        for (auto* g : tela->findChildren<QGridLayout*>())
            if (g->count() == 12) grade = g;
        QVERIFY(grade);
        QCOMPARE(grade->columnCount(), 3);
        QCOMPARE(grade->rowCount(), 4);
        AcharBotao(tela, "Voltar ao Início")->click();
        QCOMPARE(amb->conteudo()->objectName(), QStringLiteral("telaSetup"));
        QVERIFY(PalavrasDaGrade(amb->conteudo()) != palavras);
    }

    void quizPedeUmaPalavraDeCadaMetade() {
        const std::string mnemonic = NovoMnemonic();
        // Collects the positions asked for over forty quizzes to show that they vary. If each half
        // is drawn evenly from six positions, the chance of getting one value forty times running
        // is about one in six to the 39th power.
        QSet<int> primeiras, segundas;
        for (int vez = 0; vez < 40; ++vez) {
            ExibirQuizVerificacao(amb->janela(), mnemonic);
            QList<QLineEdit*> palavras;
            // The password entries are line edits too, so the two word entries are picked out by
            // their placeholder.
            for (auto* e : amb->conteudo()->findChildren<QLineEdit*>())
                if (e->placeholderText().startsWith("Palavra #")) palavras << e;
            QCOMPARE(palavras.size(), 2);
            const int a = PosicaoPedida(palavras[0]), b = PosicaoPedida(palavras[1]);
            QVERIFY2(a >= 1 && a <= 6, qPrintable(QString::number(a)));
            QVERIFY2(b >= 7 && b <= 12, qPrintable(QString::number(b)));
            primeiras << a;
            segundas << b;
        }
        QVERIFY(primeiras.size() > 1);
        QVERIFY(segundas.size() > 1);
        // Two words are too few for one question from each half of twelve, so the quiz gives way
        // to the creation screen.
        ExibirQuizVerificacao(amb->janela(), "abacate abacate");
        QCOMPARE(amb->conteudo()->objectName(), QStringLiteral("telaSetup"));
    }

    // From the creation screen to the dashboard: the quiz's checks in order, then the save with
    // the "Carteira Pronta!" dialog above the dashboard.
    void quizChecaEmOrdemESalva() {
        ExibirTelaSetup(amb->janela());
        // The words are read before the click, because the quiz takes the place of the screen that
        // shows them.
        const QStringList palavras = PalavrasDaGrade(amb->conteudo());
        AcharBotao(amb->conteudo(), "✅  Já anotei todas as 12 palavras com segurança")->click();
        QWidget* quiz = amb->conteudo();
        QCOMPARE(quiz->objectName(), QStringLiteral("telaQuiz"));
        QList<QLineEdit*> campos;
        for (auto* e : quiz->findChildren<QLineEdit*>())
            if (e->placeholderText().startsWith("Palavra #")) campos << e;
        // Position 7, for example, is palavras[6]. The references stay valid because the list is
        // const and lives to the end of the test.
        const QString& certa1 = palavras[PosicaoPedida(campos[0]) - 1];
        const QString& certa2 = palavras[PosicaoPedida(campos[1]) - 1];
        QLineEdit* senha = AcharEntrada(quiz, "Defina uma senha mestre (mínimo 6 caracteres)");
        QLineEdit* conf = AcharEntrada(quiz, "Confirme sua senha");
        QCOMPARE(senha->echoMode(), QLineEdit::Password);
        QCOMPARE(conf->echoMode(), QLineEdit::Password);
        const char* kSalvar = "🔒  Criptografar e Salvar Carteira";

        struct Caso {
            QString p1, p2, senha, conf, erro;
        };
        // The first case also has a password that is too short, so its message proves that the
        // words are checked first. The second shows that capitals and outer spaces are forgiven
        // and that five characters are too few. The third has exactly six, the minimum, and
        // differs only in the last digit of the confirmation.
        const Caso casos[] = {
            {certa1, "errada", "12345", "12345", "Palavras incorretas! Verifique sua anotação e tente novamente."},
            {"  " + certa1.toUpper(), certa2 + " ", "12345", "12345", "A senha deve conter pelo menos 6 caracteres"},
            {certa1, certa2, "123456", "123457", "As senhas digitadas não coincidem"},
        };
        for (const auto& c : casos) {
            // The form keeps its text after an error and typing appends, so each case has to start
            // from empty fields.
            for (QLineEdit* e : {campos[0], campos[1], senha, conf}) e->clear();
            Digitar(campos[0], c.p1);
            Digitar(campos[1], c.p2);
            Digitar(senha, c.senha);
            Digitar(conf, c.conf);
            QCOMPARE(ClicarEErro(quiz, kSalvar), c.erro);
            // The entry must still hold the text as typed, capitals and spaces included: the
            // tolerant comparison must not rewrite the field.
            QCOMPARE(campos[0]->text(), c.p1);
            QCOMPARE(amb->conteudo(), quiz);
        }
        // None of the rejected attempts may have left a wallet on disk.
        QVERIFY(wallet::ListarCarteiras().empty());

        // The last case left everything right except the confirmation, so replacing that one field
        // is enough for the save to succeed.
        conf->clear();
        Digitar(conf, "123456");
        // Clicked directly and not through ClicarEErro, which would close the dialog that has to
        // be seen above the dashboard.
        AcharBotao(quiz, kSalvar)->click();
        QMessageBox* caixa = MensagemAberta();
        QVERIFY(caixa);
        QCOMPARE(caixa->windowTitle(), QStringLiteral("Carteira Pronta!"));
        QVERIFY2(QRegularExpression("^Carteira 'carteira_0[23][0-9a-f]{4}\\.dat' criada e criptografada com sucesso!$")
                     .match(caixa->text())
                     .hasMatch(),
                 qPrintable(caixa->text()));
        auto e = EstadoDoDashboard(amb->janela());
        QVERIFY(e);
        QVERIFY(caixa->isVisible());
        const std::string mnemonic = palavras.join(' ').toStdString();
        QCOMPARE(e->endereco, wallet::ObterEnderecoHexString(wallet::MnemonicParaChavePrivada(mnemonic).valor));
        QCOMPARE(caixa->text(),
                 QStringLiteral("Carteira '%1' criada e criptografada com sucesso!").arg(Q(e->arquivoCarteira)));
        // Opening the saved file again with the chosen password proves that the words shown on the
        // creation screen are the ones stored. The bare file name, with no folder, is enough to
        // load it.
        QCOMPARE(std::string(wallet::CarregarCarteira(e->arquivoCarteira, "123456").valor.vista()), mnemonic);
    }

    void quizCancelarVoltaAoInicio() {
        ExibirQuizVerificacao(amb->janela(), NovoMnemonic());
        AcharBotao(amb->conteudo(), "Cancelar")->click();
        QCOMPARE(amb->conteudo()->objectName(), QStringLiteral("telaSetup"));
    }

    // A messy but valid mnemonic is stored normalised; errors keep the form.
    void restaurarGuardaONormalizado() {
        const std::string mnemonic = NovoMnemonic();
        // Upper case plus two spaces, a line break and a tab between words: the restore must
        // reduce all of it to the original lower-case words with single spaces.
        QString baguncado = Q(mnemonic).toUpper();
        baguncado.replace(' ', QStringLiteral("  \n\t"));
        ExibirTelaRestaurar(amb->janela());
        QWidget* tela = amb->conteudo();
        QPlainTextEdit* texto = AcharTextoLongo(tela, "palavra1 palavra2 ... palavra12");
        QLineEdit* senha = AcharEntrada(tela, "Defina a nova senha para proteger este dispositivo");
        const char* kRestaurar = "🔄  Restaurar e Abrir Carteira";

        // Both fields are empty here, so the message shows that the mnemonic is checked before the
        // password.
        QCOMPARE(ClicarEErro(tela, kRestaurar),
                 QStringLiteral("Mnemônico inválido! Verifique a grafia e a ordem das palavras."));
        texto->setPlainText("  " + baguncado + "\n");
        Digitar(senha, "12345");
        QCOMPARE(ClicarEErro(tela, kRestaurar), QStringLiteral("A senha deve ter pelo menos 6 caracteres"));
        QCOMPARE(texto->toPlainText(), "  " + baguncado + "\n");
        // Adds to the "12345" kept after the error, which gives "123456", exactly the minimum
        // length.
        Digitar(senha, "6");

        AcharBotao(tela, kRestaurar)->click();
        QMessageBox* caixa = MensagemAberta();
        QVERIFY(caixa);
        QCOMPARE(caixa->windowTitle(), QStringLiteral("Sucesso"));
        auto e = EstadoDoDashboard(amb->janela());
        QVERIFY(e);
        QCOMPARE(caixa->text(), QStringLiteral("Carteira restaurada e salva como %1!").arg(Q(e->arquivoCarteira)));
        QVERIFY(QRegularExpression("^carteira_0[23][0-9a-f]{4}\\.dat$").match(Q(e->arquivoCarteira)).hasMatch());
        // Compares with the original mnemonic and not with the messy text, so it is the normalised
        // form that must have been stored.
        QCOMPARE(std::string(wallet::CarregarCarteira(e->arquivoCarteira, "123456").valor.vista()), mnemonic);
        // The restore screen is replaced but not yet deleted, so its fields can still be read.
        // They must be empty, leaving neither the words nor the password in the old form.
        QCOMPARE(texto->toPlainText(), QString());
        QCOMPARE(senha->text(), QString());
    }
};

ZORVAN_TESTES_UI(TesteTelas)
#include "teste_ui_telas.moc"
