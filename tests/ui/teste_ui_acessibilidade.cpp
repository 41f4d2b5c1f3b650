// Every screen reads out through the accessibility tree: its texts, captions and field names.
// Tab order follows the visual order.
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/mobile_nav.h"
#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"
#include "ui/suporte_ui.h"

using namespace zorvan;
using namespace zorvan::ui;
using namespace zorvan::teste;

namespace {

using Construtor = void (*)(QMainWindow*);

// Saves a wallet before the screen is built, so the login has one to list. The name is relative,
// so the file lands in the temporary working folder of the AmbienteUi that init created.
void Login(QMainWindow* j) {
    (void)wallet::SalvarCarteira("carteira_02abcd.dat", "qualquer", "123456");
    ExibirTelaLogin(j);
}
void Setup(QMainWindow* j) { ExibirTelaSetup(j); }
// The test never learns the generated phrase, so the quiz row of arvoreTemOsTextos expects fixed
// captions only.
void Quiz(QMainWindow* j) { ExibirQuizVerificacao(j, std::string(wallet::GerarMnemonicComTamanho(12).valor.vista())); }
void Restaurar(QMainWindow* j) { ExibirTelaRestaurar(j); }
// Sets the same key byte as linhasDasListasLeemInteiras, but serves no lists: the node address
// stays the one init chose.
void Painel(QMainWindow* j) {
    wallet::ChavePrivada c;
    c.bytes[31] = 7;
    ExibirDashboard(j, c, "carteira_02abcd.dat");
}
void PainelMovel(QMainWindow* j) {
    // Answered before Painel runs, because the dashboard is built inside that call. Nothing here
    // takes the answer back; the next test's AmbienteUi installs the desktop layout again.
    DefinirPerguntaDispositivoMovel([] { return true; });
    Painel(j);
}

// Widgets that take focus, in tab order.
QList<QWidget*> CadeiaDeFoco(QWidget* raiz) {
    QList<QWidget*> focaveis;
    // isVisible also rules out widgets whose parent is hidden. The mask accepts StrongFocus and
    // WheelFocus too, since both contain the TabFocus bit, and leaves out widgets that take focus
    // by click only.
    for (auto* w : raiz->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) focaveis << w;
    // From the first widget Tab reaches in the window: beside a navigation column the topmost
    // widget on screen need not be the first one.
    QList<QWidget*> cadeia;
    QWidget* janela = raiz->window();
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the window itself. Widgets outside `raiz`, or that Tab skips, are passed over but still
    // followed to the next link; meeting a collected widget again also ends the walk.
    for (QWidget* c = janela->nextInFocusChain(); c && c != janela; c = c->nextInFocusChain()) {
        if (cadeia.contains(c)) break;
        if (focaveis.contains(c)) cadeia << c;
    }
    return cadeia;
}

}  // namespace

// Each row of the list has `textos[i]` as its tooltip.
void DicasSao(const QListView* lista, const QStringList& textos) {
    // A failed check returns from this helper only: the test is marked as failed, but its caller
    // carries on. The null and size checks come first so that the loop neither dereferences a
    // missing list nor runs past either side.
    QVERIFY(lista);
    QCOMPARE(lista->model()->rowCount(), textos.size());
    for (int i = 0; i < textos.size(); ++i)
        QCOMPARE(lista->model()->index(i, 0).data(Qt::ToolTipRole).toString(), textos[i]);
}

// Qt Test calls init and cleanup around every test, and around every row of a test that has a
// _data slot. Each row therefore starts with its own folder and window, and a wallet saved by
// Login does not show up in the next row.
class TesteAcessibilidade : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;

private slots:
    void init() {
        amb = std::make_unique<AmbienteUi>();
        // No node answers by default. The one test that needs answers creates a NoDeTeste, which
        // makes itself the wallet's node.
        network::SetNodeURL(UrlSemServidor());
    }
    // Destroys the old environment before init builds the next. Left to the assignment in init,
    // the new one would be constructed while the old one still existed.
    void cleanup() { amb.reset(); }

    void arvoreTemOsTextos_data() {
        // The screen builders travel as void*, a type Qt's test table already knows, and are cast
        // back to Construtor before the call.
        QTest::addColumn<void*>("construtor");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("login") << reinterpret_cast<void*>(&Login)
                               << QStringList{"Zorvan Wallet",
                                              "Acesse suas contas com criptografia nativa secp256k1",
                                              "Carteira Cadastrada:",
                                              "Senha de Acesso:",
                                              "Digite a senha de descriptografia...",
                                              "🔓  Desbloquear Carteira",
                                              "➕  Nova Carteira",
                                              "🔄  Restaurar via Seed",
                                              "🌓 Alternar Tema Claro/Escuro",
                                              "Zorvan Blockchain • Proof of History • 100% Processos Nativos"};
        // The first and last grid labels stand for the twelve; the words themselves are not known
        // here.
        QTest::newRow("criação") << reinterpret_cast<void*>(&Setup)
                                 << QStringList{"Criação de Carteira Segura (BIP-39)", "#01", "#12",
                                                "✅  Já anotei todas as 12 palavras com segurança", "Voltar ao Início"};
        QTest::newRow("quiz") << reinterpret_cast<void*>(&Quiz)
                              << QStringList{
                                     "Confirmação de Backup da Carteira",
                                     "Para garantir que seu backup está correto, digite as duas palavras solicitadas:",
                                     "Nova Senha de Acesso:",
                                     "Defina uma senha mestre (mínimo 6 caracteres)",
                                     "Confirme sua senha",
                                     "🔒  Criptografar e Salvar Carteira",
                                     "Cancelar"};
        QTest::newRow("restaurar") << reinterpret_cast<void*>(&Restaurar)
                                   << QStringList{"Restaurar Carteira Existente",
                                                  "Cole ou digite suas 12 palavras mnemônicas separadas por espaço:",
                                                  "palavra1 palavra2 ... palavra12",
                                                  "Senha de Acesso:",
                                                  "Defina a nova senha para proteger este dispositivo",
                                                  "🔄  Restaurar e Abrir Carteira",
                                                  "Voltar"};
        QTest::newRow("painel") << reinterpret_cast<void*>(&Painel)
                                << QStringList{"Zorvan",
                                               "Wallet v1.0",
                                               "📊  Visão Geral",
                                               "↗️  Enviar ZVX",
                                               "⚙️  Configurações",
                                               "☀️  Modo Claro",
                                               "Conectando ao nó..."};
        // Texts are compared whole, so the line break between icon and caption in the bottom
        // entries is part of what must match.
        QTest::newRow("painel móvel") << reinterpret_cast<void*>(&PainelMovel)
                                      << QStringList{"Zorvan",         "Conectando ao nó...", "☀️",
                                                     "📊\nInício",      "↗️\nEnviar",      "↙️\nReceber",
                                                     "⚙️\nAjustes"};
    }
    void arvoreTemOsTextos() {
        QFETCH(void*, construtor);
        QFETCH(QStringList, textos);
        reinterpret_cast<Construtor>(construtor)(amb->janela());
        Assentar();
        const QStringList lidos = TextosAcessiveis(amb->janela());
        // The names of the wallets listed at this moment are expected as well. For the login row
        // that covers the file Login saved; an empty list adds nothing.
        for (const std::string& carteira : wallet::ListarCarteiras()) textos << Q(carteira);
        for (const QString& t : textos) QVERIFY2(lidos.contains(t), qPrintable(t));
        // Every visible label reads out (painted text would not).
        for (const QString& t : TextosDosRotulos(amb->conteudo()))
            if (!t.isEmpty()) QVERIFY2(lidos.contains(t), qPrintable(t));
    }

    // A field reads out under a name, not only its content: each entry, select and text box of
    // every screen and every dashboard view.
    void camposTemNome() {
        // The dashboard comes last because the views walked further down are opened on it.
        const std::pair<const char*, Construtor> telas[] = {
            {"login", &Login}, {"quiz", &Quiz}, {"restaurar", &Restaurar}, {"painel", &Painel}};
        QStringList semNome;
        // Returns how many fields it looked at and collects the unnamed ones instead of failing at
        // once, so the final message names every one with its screen and class.
        auto conferir = [&semNome](QWidget* raiz, const QString& onde) {
            int campos = 0;
            for (QWidget* w : raiz->findChildren<QWidget*>()) {
                const bool campo =
                    qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w);
                // An editable select holds a line edit of its own as a child; it is skipped so
                // that the select counts once and is judged by its own name.
                if (!campo || !w->isVisible() || qobject_cast<QComboBox*>(w->parentWidget())) continue;
                ++campos;
                QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
                // Its own name, or a label tied to it (on Linux a select reads its option as its
                // name and is named through that tie instead).
                const bool nomeado =
                    !w->accessibleName().trimmed().isEmpty() || (i && !i->relations(QAccessible::Labelled).isEmpty());
                if (!nomeado) semNome << onde + QStringLiteral(": ") + QLatin1String(w->metaObject()->className());
            }
            return campos;
        };
        for (const auto& [nome, construir] : telas) {
            construir(amb->janela());
            Assentar();
            // A screen where no field was found would pass without testing anything, so at least
            // one is required. The dashboard is exempt, but its fields are still checked because
            // the call stands on the left of the ||.
            QVERIFY(conferir(amb->conteudo(), nome) > 0 || QLatin1String(nome) == QLatin1String("painel"));
        }
        auto e = EstadoDoDashboard(amb->janela());
        QVERIFY(e);
        int campos = 0;
        for (const char* vista : {"dashboard", "enviar", "receber", "historico", "validador", "airgap", "config"}) {
            e->Navegar(vista);
            Assentar();
            // Only the current view is searched, so fields elsewhere in the window are not counted
            // again for each view.
            campos += conferir(e->areaConteudo->filho(), QString::fromLatin1(vista));
        }
        QVERIFY(campos >= 6);  // send, air-gapped and settings have fields
        QVERIFY2(semNome.isEmpty(), qPrintable(semNome.join(QStringLiteral(", "))));
    }

    // A painted list row reads out whole, as the card of labels it replaces did: each history
    // row and each validator row is one node of the tree with the row's whole text, which is
    // also its tooltip (a narrow window cuts the painted row with "…").
    void linhasDasListasLeemInteiras() {
        // Created before the dashboard, so that its very first requests already reach this node
        // and not the address set in init.
        NoDeTeste no;
        wallet::ChavePrivada c;
        c.bytes[31] = 7;
        // The address comes from the same key the dashboard opens with; otherwise the sample
        // entries would not be this wallet's. Items 0 to 2 are the history rows, the rest the
        // validator rows.
        const QStringList linhas = ServirListasDeExemplo(no, wallet::ObterEnderecoHexString(c));
        ExibirDashboard(amb->janela(), c, "carteira_02abcd.dat");
        auto e = EstadoDoDashboard(amb->janela());
        e->Navegar("historico");
        // The rows arrive from a background request, hence the retrying compare. The placeholder
        // line counts as one row, so a size of 3 means the answer is in.
        QTRY_COMPARE(LinhasDoHistorico(e->areaConteudo->filho()).size(), 3);
        QStringList lidos = TextosAcessiveis(amb->janela());
        // Exactly one match: zero would mean the row is not read out, two that it is read out
        // twice.
        for (const QString& t : linhas.mid(0, 3)) QVERIFY2(lidos.count(t) == 1, qPrintable(t));
        DicasSao(ListaDe(e->areaConteudo->filho(), "listaHistorico"), linhas.mid(0, 3));
        e->Navegar("validador");
        QTRY_COMPARE(LinhasDosValidadores(e->areaConteudo->filho()).size(), 3);
        // The earlier list is a snapshot of the history view, so the tree has to be read again.
        lidos = TextosAcessiveis(amb->janela());
        for (const QString& t : linhas.mid(3)) QVERIFY2(lidos.count(t) == 1, qPrintable(t));
        DicasSao(ListaDe(e->areaConteudo->filho(), "listaValidadores"), linhas.mid(3));
    }

    // Tab goes through the fields and buttons top to bottom.
    void ordemDeTabSegueATela_data() {
        QTest::addColumn<void*>("construtor");
        QTest::newRow("login") << reinterpret_cast<void*>(&Login);
        QTest::newRow("quiz") << reinterpret_cast<void*>(&Quiz);
        QTest::newRow("restaurar") << reinterpret_cast<void*>(&Restaurar);
        QTest::newRow("painel") << reinterpret_cast<void*>(&Painel);
    }
    void ordemDeTabSegueATela() {
        QFETCH(void*, construtor);
        reinterpret_cast<Construtor>(construtor)(amb->janela());
        Assentar();
        const QList<QWidget*> cadeia = CadeiaDeFoco(amb->conteudo());
        // With fewer than two widgets the loop below would compare nothing and pass.
        QVERIFY(cadeia.size() >= 3);
        // Widgets have different parents, so their corners are compared in window coordinates.
        auto posicao = [&](QWidget* w) { return w->mapTo(amb->janela(), QPoint(0, 0)); };
        for (int i = 1; i < cadeia.size(); ++i) {
            const QPoint a = posicao(cadeia[i - 1]), b = posicao(cadeia[i]);
            // Lower, or further right on the same line, counts as later. So does a higher widget
            // that starts beyond the middle of the previous one: after a widget at (20, 100) 200
            // wide, one at (240, 60) passes since 240 > 120, while one at (100, 60) fails.
            const bool depois = b.y() > a.y() || (b.y() == a.y() && b.x() > a.x()) ||
                                (b.x() > a.x() + cadeia[i - 1]->width() / 2);  // next column of a grid row
            const QString par = QStringList{cadeia[i - 1]->accessibleName(), TextoVisivel(cadeia[i - 1]),
                                            cadeia[i]->accessibleName(), TextoVisivel(cadeia[i])}
                                    .join(" | ");
            QVERIFY2(depois, qPrintable(par));
        }
    }
};

// Supplies main, which hands the test object to ExecutarTestesUi. The class is declared with
// Q_OBJECT in a .cpp file, so its generated moc code has to be included after it.
ZORVAN_TESTES_UI(TesteAcessibilidade)
#include "teste_ui_acessibilidade.moc"
