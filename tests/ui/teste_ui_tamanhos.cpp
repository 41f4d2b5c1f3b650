// Every dashboard view at the window's minimum size and 700 px wide, in the desktop and the
// mobile layouts: nothing sticks out of what shows it and no text gets less room than it needs.
// The images go to the screenshot folder ("capturas/") for people to look at.
#include <QAbstractButton>
#include <QDir>
#include <QScrollArea>
#include <QTest>

#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/mobile_nav.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/ui/theme.h"
#include "cliente/desktop/wallet/storage.h"
#include "ui/suporte_ui.h"
#include "ui/vista_solta.h"

using namespace zorvan;
using namespace zorvan::ui;
using namespace zorvan::teste;

namespace {

QString Nome(const QWidget* w) {
    QString nome = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) nome += " #" + w->objectName();
    if (const QString texto = TextoVisivel(w); !texto.isEmpty()) nome += " \"" + texto.left(40) + "\"";
    return nome;
}

QString Descrever(const QRect& r) {
    return QStringLiteral("(%1,%2 %3×%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The content of a scroll area lies in its viewport, which it may overrun downwards only.
bool ConteudoRolavel(const QWidget* w) {
    const QWidget* pai = w->parentWidget();
    auto* rolagem = pai ? qobject_cast<const QScrollArea*>(pai->parentWidget()) : nullptr;
    return rolagem && rolagem->viewport() == pai;
}

// What a user could not see under `raiz`: each shown widget that sticks out of its parent (out
// of the viewport across, for the content of a scroll area), and each text given less room
// than it takes: a caption narrower than itself, a wrapped text lower than its lines.
QStringList Recortados(QWidget* raiz) {
    QStringList achados;
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const QWidget* pai = w->parentWidget();
        const QRect g = w->geometry();
        const bool dentro = ConteudoRolavel(w) ? g.left() >= 0 && g.right() < pai->width() : pai->rect().contains(g);
        if (!dentro)
            achados << QStringLiteral("%1 %2 sai de %3 %4").arg(Nome(w), Descrever(g), Nome(pai), Descrever(pai->rect()));

        int largura = -1;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) largura = b->sizeHint().width();
        else if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) largura = l->minimumSizeHint().width();
        if (largura >= 0 && w->width() < largura)
            achados << QStringLiteral("%1 tem %2 px de largura e precisa de %3").arg(Nome(w)).arg(w->width()).arg(largura);
        if (largura >= 0 && w->hasHeightForWidth() && w->height() < w->heightForWidth(w->width()))
            achados << QStringLiteral("%1 tem %2 px de altura e precisa de %3")
                           .arg(Nome(w)).arg(w->height()).arg(w->heightForWidth(w->width()));
    }
    return achados;
}

void Salvar(QMainWindow* janela, const QString& nome) {
    const QString pasta = QStringLiteral(ZORVAN_PASTA_CAPTURAS);
    QDir().mkpath(pasta);
    janela->grab().save(QStringLiteral("%1/%2.png").arg(pasta, nome));
}

const std::string kOutro = "03" + std::string(64, 'e');

}  // namespace

class TesteTamanhos : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;
    std::unique_ptr<NoDeTeste> no;

    // The dashboard in the chosen layout, showing `id` after the first poll answered (so the
    // status and telemetry lines hold the node's longer texts), against a node with a short
    // history and a few validators, the wallet's own among them.
    std::shared_ptr<EstadoDashboard> Abrir(const std::string& id, bool movel) {
        const auto chave = wallet::MnemonicParaChavePrivada(kMnemonicTeste).valor;
        const std::string eu = wallet::ObterEnderecoHexString(chave);
        const QString entrada = QStringLiteral(R"({"de":"%1","para":"%2","valor":%3,"taxa":10000,"nonce":%4})");
        no->Responder("/historico/", 200,
                      QStringLiteral("[%1,%2]")
                          .arg(entrada.arg(Q(kOutro), Q(eu)).arg(500000000).arg(7),
                               entrada.arg(Q(eu), Q(kOutro)).arg(123456789012).arg(8))
                          .toStdString());
        no->Responder("/info", 200, R"({"poh_tick":98765432,"poh_hash":"abcdef0123456789abcdef","bloco_altura":1234567})");
        const QString validador = QStringLiteral(R"({"endereco":"%1","stake":%2,"ativo":%3,"blocos_produzidos":%4})");
        no->Responder("/pos/validadores", 200,
                      QStringLiteral(R"({"validadores":[%1,%2]})")
                          .arg(validador.arg(Q(eu)).arg(123456789000).arg("true").arg(4321),
                               validador.arg(Q(kOutro)).arg(100000000).arg("false").arg(0))
                          .toStdString());

        DefinirPerguntaDispositivoMovel([movel] { return movel; });
        ExibirDashboard(amb->janela(), chave, "carteira_" + eu.substr(0, 6) + ".dat");
        auto e = EstadoDoDashboard(amb->janela());
        if (!QTest::qWaitFor([&] { return e->redeTexto.Get() != QStringLiteral("Sincronizando..."); })) return nullptr;
        e->Navegar(id);
        Assentar();
        zorvan::ui::AguardarTarefas();  // the view's first requests
        Assentar();
        return e;
    }

    // A full-window screen; false for a view of the dashboard.
    bool MostrarTela(const QString& tela) {
        if (tela == QLatin1String("login")) ExibirTelaLogin(amb->janela());
        else if (tela == QLatin1String("criacao")) ExibirTelaSetup(amb->janela());
        else if (tela == QLatin1String("quiz")) ExibirQuizVerificacao(amb->janela(), kMnemonicTeste);
        else if (tela == QLatin1String("restaurar")) ExibirTelaRestaurar(amb->janela());
        else return false;
        Assentar();
        return true;
    }

    // The window at `largura` (0: as narrow and low as it lets itself be made) and what the
    // user could not see there. Unless `deveCaber`, the window may stay wider, at its minimum.
    QStringList Conferir(int largura, bool deveCaber = true) {
        QMainWindow* j = amb->janela();
        j->resize(largura > 0 ? QSize(largura, 680) : QSize(1, 1));
        Assentar();
        if (largura == 0) qInfo("janela mínima: %d×%d", j->width(), j->height());
        QStringList problemas;
        const int esperada = deveCaber ? largura : std::max(largura, j->minimumWidth());
        if (largura > 0 && j->width() != esperada)
            problemas << QStringLiteral("a janela não cabe em %1 px: mínimo %2 px").arg(largura).arg(j->minimumWidth());
        if (largura == 0 && j->size() != j->minimumSize())
            problemas << QStringLiteral("a janela ficou em %1×%2").arg(j->width()).arg(j->height());
        return problemas + Recortados(j->centralWidget());
    }

private slots:
    void init() {
        amb = std::make_unique<AmbienteUi>();
        no = std::make_unique<NoDeTeste>();
    }
    void cleanup() {
        amb.reset();
        no.reset();
        DefinirTema(qApp, QStringLiteral("dark"));
    }

    void vistasEmQualquerLargura_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("movel");
        QTest::addColumn<QString>("tema");
        QTest::addColumn<bool>("cabeEm700");
        for (const char* tema : {"dark", "light"}) {
            for (const char* tela : {"login", "criacao", "quiz", "restaurar"})
                QTest::addRow("%s %s", tela, tema) << QString::fromLatin1(tela) << false << QString::fromLatin1(tema) << true;
            for (bool movel : {false, true}) {
                for (const auto& item : ItensNavegacaoPadrao()) {
                    // The validator rows are one line each, however long: they take the width
                    // they need, and the window follows.
                    const bool cabe = item.ID != "validador";
                    QTest::addRow("%s %s %s", item.ID.c_str(), movel ? "movel" : "desktop", tema)
                        << Q(item.ID) << movel << QString::fromLatin1(tema) << cabe;
                }
            }
        }
    }
    void vistasEmQualquerLargura() {
        QFETCH(QString, id);
        QFETCH(bool, movel);
        QFETCH(QString, tema);
        QFETCH(bool, cabeEm700);
        DefinirTema(qApp, tema);
        QVERIFY(wallet::SalvarCarteira("carteira_032864.dat", kMnemonicTeste, "senha123").ok());  // one for the login
        if (!MostrarTela(id)) QVERIFY(Abrir(id.toStdString(), movel));
        for (int largura : {0, 700}) {
            const QStringList problemas = Conferir(largura, cabeEm700);
            Salvar(amb->janela(), QStringLiteral("tamanho-%1-%2-%3-%4")
                                      .arg(id, movel ? "movel" : "desktop", largura ? QString::number(largura) : "minimo", tema));
            QVERIFY2(problemas.isEmpty(), qPrintable(QString::number(largura) + ": " + problemas.join("\n")));
        }
    }

    // The failure text of a connection test holds the address typed, one long word: it wraps
    // inside the card at any width, and the view keeps the window's width.
    void falhaLongaNoTesteDeConexao_data() {
        QTest::addColumn<QString>("tema");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void falhaLongaNoTesteDeConexao() {
        QFETCH(QString, tema);
        DefinirTema(qApp, tema);
        auto e = Abrir("config", false);
        QVERIFY(e);
        auto* entrada = amb->janela()->centralWidget()->findChild<QLineEdit*>("entradaNo");
        QVERIFY(entrada);
        entrada->setText(Q(UrlSemServidor()) + "/no-de-validacao/" + QString("regiao-sul/").repeated(12) + "rpc");
        AcharBotao(e->areaConteudo, "Testar e Salvar RPC")->click();
        QLabel* latencia = nullptr;
        QTRY_VERIFY((latencia = e->areaConteudo->findChild<QLabel*>("latencia")) &&
                    latencia->text().startsWith(QStringLiteral("❌ Falha na conexão: ")));
        QVERIFY2(latencia->text().size() > 150, qPrintable(latencia->text()));
        for (int largura : {1020, 700}) {
            const QStringList problemas = Conferir(largura);
            if (largura == 1020) Salvar(amb->janela(), QStringLiteral("config-falha-conexao-%1").arg(tema));
            QVERIFY2(problemas.isEmpty(), qPrintable(QString::number(largura) + ": " + problemas.join("\n")));
        }
    }
};

ZORVAN_TESTES_UI(TesteTamanhos)
#include "teste_ui_tamanhos.moc"
