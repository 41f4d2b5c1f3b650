// Every screen and dashboard view at the window's minimum size and 700 px wide, in the desktop
// and the mobile layouts: nothing sticks out of what shows it and no text gets less room than
// it needs. The images go to the screenshot folder ("capturas/") for people to look at.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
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

// The content of a scroll area lies in its viewport, which it may overrun downwards only. A
// list's viewport reaches past the list's bottom edge by the gap below its last row, and what
// it holds scrolls: it too is held to the list's width only, as is the header that scrolls
// above a list's rows.
bool ConteudoRolavel(const QWidget* w) {
    const QWidget* pai = w->parentWidget();
    auto* rolagem = pai ? qobject_cast<const QScrollArea*>(pai->parentWidget()) : nullptr;
    if (rolagem && rolagem->viewport() == pai) return true;
    auto* lista = qobject_cast<const QAbstractItemView*>(pai);
    if (lista && lista->viewport() == w) return true;
    // The header of a list that scrolls under it, as the rows do.
    return w->objectName() == QLatin1String("cabecalhoLista");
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
                           .arg(Nome(w))
                           .arg(w->height())
                           .arg(w->heightForWidth(w->width()));
    }
    return achados;
}

// The pixels a label inks, drawn black on white.
int Tinta(QLabel* l) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    QImage img(l->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    l->render(&img);
    int tinta = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) tinta += img.pixel(x, y) != qRgb(255, 255, 255);
    return tinta;
}

void Salvar(QMainWindow* janela, const QString& nome) {
    const QString pasta = QStringLiteral(ZORVAN_PASTA_CAPTURAS);
    QDir().mkpath(pasta);
    janela->grab().save(QStringLiteral("%1/%2.png").arg(pasta, nome));
}

const std::string kOutro = "03" + std::string(64, 'e');

// The full-window screens.
struct Tela {
    const char* nome;
    void (*mostrar)(QMainWindow*);
};
const Tela kTelas[] = {
    {"login", ExibirTelaLogin},
    {"criacao", ExibirTelaSetup},
    {"quiz", [](QMainWindow* j) { ExibirQuizVerificacao(j, kMnemonicTeste); }},
    {"restaurar", ExibirTelaRestaurar},
};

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
        no->Responder("/info", 200,
                      R"({"poh_tick":98765432,"poh_hash":"abcdef0123456789abcdef","bloco_altura":1234567})");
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
    bool MostrarTela(const QString& nome) {
        for (const Tela& t : kTelas) {
            if (nome != QLatin1String(t.nome)) continue;
            t.mostrar(amb->janela());
            Assentar();
            return true;
        }
        return false;
    }

    // The window at `largura` (0: as narrow and low as it lets itself be made) and what the
    // user could not see there.
    QStringList Conferir(int largura) {
        QMainWindow* j = amb->janela();
        j->resize(largura > 0 ? QSize(largura, 680) : QSize(1, 1));
        Assentar();
        if (largura == 0) qInfo("janela mínima: %d×%d", j->width(), j->height());
        QStringList problemas;
        if (largura > 0 && j->width() != largura)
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
        for (const char* tema : {"dark", "light"}) {
            for (const Tela& t : kTelas)
                QTest::addRow("%s %s", t.nome, tema) << QString::fromLatin1(t.nome) << false << QString::fromLatin1(tema);
            for (bool movel : {false, true}) {
                for (const auto& item : ItensNavegacaoPadrao())
                    QTest::addRow("%s %s %s", item.ID.c_str(), movel ? "movel" : "desktop", tema)
                        << Q(item.ID) << movel << QString::fromLatin1(tema);
            }
        }
    }
    void vistasEmQualquerLargura() {
        QFETCH(QString, id);
        QFETCH(bool, movel);
        QFETCH(QString, tema);
        DefinirTema(qApp, tema);
        if (id == QLatin1String("login"))  // one wallet for it to list
            QVERIFY(wallet::SalvarCarteira("carteira_032864.dat", kMnemonicTeste, "senha123").ok());
        const bool tela = MostrarTela(id);
        if (!tela) QVERIFY(Abrir(id.toStdString(), movel));
        const QString disposicao = tela ? QString() : movel ? QStringLiteral("-movel") : QStringLiteral("-desktop");
        for (int largura : {0, 700}) {
            const QStringList problemas = Conferir(largura);
            const QString nome = QStringLiteral("tamanho-%1%2-%3-%4")
                                     .arg(id, disposicao, largura ? QString::number(largura) : "minimo", tema);
            Salvar(amb->janela(), nome);
            // A list whose rows are wider than itself scrolls sideways: the other end too.
            for (auto* lista : amb->janela()->centralWidget()->findChildren<QAbstractItemView*>()) {
                QScrollBar* lado = lista->horizontalScrollBar();
                if (!lista->isVisible() || lado->maximum() == 0) continue;
                lado->setValue(lado->maximum());
                Assentar();
                Salvar(amb->janela(), nome + "-fim");
                lado->setValue(0);
            }
            QVERIFY2(problemas.isEmpty(), qPrintable(QString::number(largura) + ": " + problemas.join("\n")));
        }
    }

    // A long text in a narrow label keeps its text and every glyph: on one line where it fits,
    // on as many lines as it takes where it does not, inside a word longer than the line too.
    void textoLongoQuebraSemPerderNada_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("mono");
        QTest::newRow("endereco") << QString::fromStdString("02" + std::string(64, 'a')) << true;
        QTest::newRow("endereco do no") << "❌ Falha na conexão: GET http://127.0.0.1:1/rpc/" +
                                               QString("0123456789abcdef").repeated(6) + "/info: conexão recusada"
                                        << false;
        QTest::newRow("frase") << "Mecanismo de Taxa: EIP-1559 Dinâmico com Queima Deflacionária" << false;
    }
    void textoLongoQuebraSemPerderNada() {
        QFETCH(QString, texto);
        QFETCH(bool, mono);
        std::unique_ptr<QLabel> largo(Rotulo(texto, {.mono = mono, .quebrarQualquer = true}));
        std::unique_ptr<QLabel> estreito(Rotulo(texto, {.mono = mono, .quebrarQualquer = true}));
        // A plain label in the same font: the monospace face may have another line height.
        QLabel comum(texto);
        comum.setFont(largo->font());
        QCOMPARE(largo->sizeHint().height(), comum.sizeHint().height());  // one line while it fits
        QCOMPARE(estreito->text(), texto);                                // what a screen reader reads

        const int largura = 120;
        QVERIFY(estreito->minimumSizeHint().width() <= largura);
        largo->resize(largo->sizeHint());
        estreito->resize(largura, estreito->heightForWidth(largura));
        const int linhas = estreito->height() / estreito->fontMetrics().lineSpacing();
        QVERIFY2(linhas >= largo->width() / largura, qPrintable(QString::number(linhas)));
        const int tintaLarga = Tinta(largo.get()), tintaEstreita = Tinta(estreito.get());
        QVERIFY2(tintaEstreita > 0.9 * tintaLarga && tintaEstreita < 1.1 * tintaLarga,
                 qPrintable(QStringLiteral("%1 / %2").arg(tintaEstreita).arg(tintaLarga)));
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
        // A node behind a gateway whose key goes in the path: no break opportunity in 96 characters.
        entrada->setText(Q(UrlSemServidor()) + "/no-de-validacao/" + QString("0123456789abcdef").repeated(6) + "/rpc");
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
