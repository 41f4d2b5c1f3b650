// The long lists as the user meets them: one scroller in the validator and history views that
// keeps the row with the keyboard on screen, every detail of a row in a narrow window, the
// user's place kept across refreshes, delegates that paint what the model's roles say (a proxy in front too), and
// what the rows paint, checked in the pixels.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTest>

#include <fmt/format.h>

#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/listas.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/ui/theme.h"
#include "ui/suporte_ui.h"
#include "ui/vista_solta.h"

using namespace zorvan;
using namespace zorvan::ui;
using namespace zorvan::teste;

namespace {

const std::string kOutro = "03" + std::string(64, 'e');

std::string Validador(const std::string& endereco, std::uint64_t stake, bool ativo, int blocos) {
    return fmt::format(R"({{"endereco":"{}","stake":{},"ativo":{},"blocos_produzidos":{}}})", endereco, stake,
                       ativo ? "true" : "false", blocos);
}

// `n` validators, each its own address; with `eu` among them when given (first).
std::string Validadores(int n, const std::string& eu = {}) {
    std::string corpo = R"({"validadores":[)";
    for (int i = 0; i < n; ++i) {
        if (i) corpo += ',';
        corpo += i == 0 && !eu.empty() ? Validador(eu, 123456789000, true, 4321)
                                       : Validador(fmt::format("02{:064x}", i + 1), 100000000, i % 2 == 0, i);
    }
    return corpo + "]}";
}

std::string Entrada(const std::string& de, const std::string& para, std::uint64_t valor, std::uint64_t nonce) {
    return fmt::format(R"({{"de":"{}","para":"{}","valor":{},"taxa":10000,"nonce":{}}})", de, para, valor, nonce);
}

// The history answer with the entries of these nonces, in this order, alternately received
// and sent.
std::string Historico(const std::string& eu, const std::vector<int>& nonces) {
    std::string corpo = "[";
    for (std::size_t i = 0; i < nonces.size(); ++i) {
        if (i) corpo += ',';
        const int n = nonces[i];
        corpo += n % 2 ? Entrada(eu, kOutro, 100000000ull * (n + 1), n) : Entrada(kOutro, eu, 100000000ull * (n + 1), n);
    }
    return corpo + "]";
}

std::vector<int> DeA(int primeiro, int ultimo) {
    std::vector<int> v;
    for (int i = primeiro; i <= ultimo; ++i) v.push_back(i);
    return v;
}

// The row's rectangle in the list's own coordinates.
QRect NaLista(QListView* lista, int linha) {
    const QRect r = lista->visualRect(lista->model()->index(linha, 0));
    return r.translated(lista->viewport()->mapTo(lista, QPoint(0, 0)));
}

// The most common colour of the image: the background a row is painted on.
QRgb Fundo(const QImage& img) {
    QHash<QRgb, int> contagem;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ++contagem[img.pixel(x, y)];
    QRgb fundo = 0;
    int maior = -1;
    for (auto it = contagem.cbegin(); it != contagem.cend(); ++it)
        if (it.value() > maior) maior = it.value(), fundo = it.key();
    return fundo;
}

// The pixels of the image that stand out from `fundo` (text ink).
int Tinta(const QImage& img, QRgb fundo) {
    const int claridade = QColor(fundo).lightness();
    int tinta = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) tinta += std::abs(QColor(img.pixel(x, y)).lightness() - claridade) > 60;
    return tinta;
}
// The same against the image's own background.
int Tinta(const QImage& img) { return Tinta(img, Fundo(img)); }

// A wheel turn down at `ponto` of `raiz`, handed from the widget under it up to its parents until
// one takes it, as Qt does with the user's wheel (an event a test sends reaches one widget only).
bool Rodar(QWidget* raiz, QPoint ponto) {
    QWidget* w = raiz->childAt(ponto);
    for (w = w ? w : raiz;; w = w->parentWidget()) {
        const QPoint local = w->mapFrom(raiz, ponto);
        QWheelEvent roda(local, w->mapToGlobal(local), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &roda);
        if (roda.isAccepted()) return true;
        if (w == raiz) return false;
    }
}

QImage PintarLinha(QListView* lista, int linha) {
    return lista->viewport()->grab(lista->visualRect(lista->model()->index(linha, 0))).toImage();
}

}  // namespace

class TesteListas : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;
    std::unique_ptr<NoDeTeste> no;
    std::string eu = kEnderecoTeste;

    // The validator view alone once its first refresh has filled the list with `linhas` rows.
    QListView* AbrirValidador(VistaSolta& v, int linhas) {
        v = MostrarVistaSolta(amb->janela(), CriarAbaValidador);
        QListView* lista = ListaDe(v.vista, "listaValidadores");
        if (!lista || !QTest::qWaitFor([&] { return lista->model()->rowCount() == linhas; }, 20000)) return nullptr;
        Assentar();
        return lista;
    }
    QListView* AbrirHistorico(VistaSolta& v, int linhas) {
        v = MostrarVistaSolta(amb->janela(), criarAbaHistorico);
        QListView* lista = ListaDe(v.vista, "listaHistorico");
        if (!lista || !QTest::qWaitFor([&] { return lista->model()->rowCount() == linhas; }, 20000)) return nullptr;
        Assentar();
        return lista;
    }

private slots:
    void init() {
        amb = std::make_unique<AmbienteUi>();
        no = std::make_unique<NoDeTeste>();
    }
    void cleanup() {
        AguardarTarefas();
        amb.reset();
        no.reset();
        DefinirTema(qApp, QStringLiteral("dark"));
    }

    // The validator and history views scroll as one: no scroll area around the list, one
    // vertical bar at most, and the wheel over the cards (and over the card's edge around the
    // history) moves it. Home, End, PageUp and PageDown keep the row with the keyboard whole on
    // screen, below the cards, with few rows and with many, in a tall window and in a low one.
    void umaRolagemComFocoVisivel_data() {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("altura");
        for (const char* vista : {"validador", "historico"}) {
            QTest::addRow("%s, 3, janela alta", vista) << vista << 3 << 680;
            QTest::addRow("%s, 3, janela baixa", vista) << vista << 3 << 360;
            QTest::addRow("%s, 20000", vista) << vista << 20000 << 680;
        }
    }
    void umaRolagemComFocoVisivel() {
        QFETCH(QString, vista);
        QFETCH(int, linhas);
        QFETCH(int, altura);
        const bool historico = vista == QLatin1String("historico");
        amb->janela()->resize(1020, altura);
        if (historico) no->Responder("/historico/", 200, Historico(eu, DeA(0, linhas - 1)));
        else no->Responder("/pos/validadores", 200, Validadores(linhas, eu));
        VistaSolta v;
        QListView* lista = historico ? AbrirHistorico(v, linhas) : AbrirValidador(v, linhas);
        QVERIFY(lista);
        QVERIFY(v.vista->findChildren<QScrollArea*>().isEmpty());
        QVERIFY(!qobject_cast<QScrollArea*>(v.vista));
        int barras = 0;
        for (QScrollBar* b : v.vista->findChildren<QScrollBar*>())
            barras += b->isVisible() && b->orientation() == Qt::Vertical;
        QVERIFY2(barras <= 1, qPrintable(QString::number(barras)));
        QWidget* cabecalho = v.vista->findChild<QWidget*>("cabecalhoLista");
        QVERIFY(cabecalho);
        QPushButton* botao = AcharBotao(v.vista, historico ? "🔄  Atualizar Histórico" : "🔄 Atualizar Métricas Agora");
        QVERIFY(botao);
        QVERIFY(cabecalho->isAncestorOf(botao));

        // A wheel turn over the cards scrolls the rows' scroller, when there is anything to
        // scroll; so does one over the card's edge above the header, where the view has one.
        QScrollBar* barra = lista->verticalScrollBar();
        QCOMPARE(barra->isVisible(), barra->maximum() > 0);
        // The cards take the pointer: a click on the button reaches it, not the rows beneath.
        const QPoint meio = botao->mapTo(v.vista, botao->rect().center());
        if (v.vista->rect().contains(meio)) QCOMPARE(v.vista->childAt(meio), botao);
        const QPoint sobreCartoes = cabecalho->mapTo(v.vista, cabecalho->rect().center());
        const QPoint sobreBorda = cabecalho->mapTo(v.vista, QPoint(cabecalho->width() / 2, 0)) - QPoint(0, 3);
        QVERIFY(!historico || v.vista->rect().contains(sobreBorda));
        for (const QPoint& ponto : {sobreCartoes, sobreBorda}) {
            if (barra->maximum() == 0 || !v.vista->rect().contains(ponto)) continue;
            QWidget* alvo = v.vista->childAt(ponto);
            QVERIFY(alvo && !lista->isAncestorOf(alvo));
            QVERIFY2(Rodar(v.vista, ponto) && barra->value() > 0, qPrintable(alvo->metaObject()->className()));
            barra->setValue(0);
        }

        lista->setFocus();
        QTest::keyClick(lista, Qt::Key_Home);
        struct Passo {
            Qt::Key tecla;
            int linha;  // -1: any row after the one before
        };
        const Passo passos[] = {{Qt::Key_End, linhas - 1}, {Qt::Key_Home, 0},    {Qt::Key_PageDown, -1},
                                {Qt::Key_PageDown, -1},    {Qt::Key_PageUp, -1}, {Qt::Key_End, linhas - 1},
                                {Qt::Key_PageUp, -1},      {Qt::Key_Home, 0}};
        // What the list shows: its viewport, where it lies inside the list (a viewport may reach
        // past the list's edge, unseen).
        const QRect visivel = lista->viewport()->geometry() & lista->rect();
        const int gap = Padding();
        int antes = 0;
        for (const Passo& p : passos) {
            QTest::keyClick(lista, p.tecla);
            Assentar();
            const int atual = lista->currentIndex().row();
            const QString onde = QStringLiteral("tecla %1, linha %2").arg(p.tecla, 0, 16).arg(atual);
            if (p.linha >= 0) QVERIFY2(atual == p.linha, qPrintable(onde));
            if (p.tecla == Qt::Key_PageDown && linhas > 100) QVERIFY2(atual > antes, qPrintable(onde));
            if (p.tecla == Qt::Key_PageUp && linhas > 100) QVERIFY2(atual < antes, qPrintable(onde));
            const QRect r = NaLista(lista, atual).adjusted(0, 0, 0, -gap);  // the row without its gap
            QVERIFY2(r.top() >= visivel.top() && r.bottom() <= visivel.bottom(),
                     qPrintable(onde + QStringLiteral(" %1..%2 em %3..%4, barra %5/%6")
                                           .arg(r.top())
                                           .arg(r.bottom())
                                           .arg(visivel.top())
                                           .arg(visivel.bottom())
                                           .arg(lista->verticalScrollBar()->value())
                                           .arg(lista->verticalScrollBar()->maximum())));
            // Not under the cards either.
            const int fimDoCabecalho = cabecalho->mapTo(lista->window(), QPoint(0, cabecalho->height())).y();
            QVERIFY2(lista->mapTo(lista->window(), r.topLeft()).y() >= fimDoCabecalho, qPrintable(onde));
            antes = atual;
        }
    }

    // A validator row wider than the list is never cut: the list scrolls sideways to its end,
    // the cards above staying where they are.
    void validadorEstreitoRolaDeLado() {
        no->Responder("/pos/validadores", 200, Validadores(40, eu));
        amb->janela()->resize(430, 680);  // the view alone: as narrow as the view in a 700 px dashboard
        VistaSolta v;
        QListView* lista = AbrirValidador(v, 40);
        QVERIFY(lista);
        QScrollBar* lado = lista->horizontalScrollBar();
        QVERIFY2(lado->maximum() > 0, "no room to scroll sideways");
        QWidget* cabecalho = v.vista->findChild<QWidget*>("cabecalhoLista");
        const QPoint ondeCabecalho = cabecalho->pos();
        lado->setValue(lado->maximum());
        Assentar();
        QCOMPARE(cabecalho->pos(), ondeCabecalho);
        const QRect visivel = lista->viewport()->rect();
        for (int i = 0; i < 40; ++i) {
            const QModelIndex indice = lista->model()->index(i, 0);
            QFont fonte = lista->font();
            fonte.setBold(qvariant_cast<QFont>(indice.data(Qt::FontRole)).bold());
            const int texto = QFontMetrics(fonte).horizontalAdvance(indice.data().toString());
            const QRect r = lista->visualRect(indice);
            QVERIFY2(r.width() >= texto, qPrintable(QStringLiteral("%1: %2 < %3").arg(i).arg(r.width()).arg(texto)));
            // Scrolled to the end, the end of the widest row is on screen.
            QVERIFY2(r.right() <= visivel.right() + 1, qPrintable(QString::number(i)));
        }
    }

    // In a narrow window every history row shows its details on two lines, all rows at one
    // height; in a wide one, on one line.
    void historicoEstreitoEmDuasLinhas() {
        no->Responder("/historico/", 200, Historico(eu, {7, 8, 123456}));
        VistaSolta v;
        QListView* lista = AbrirHistorico(v, 3);
        QVERIFY(lista);
        auto alturas = [&] {
            QSet<int> a;
            for (int i = 0; i < 3; ++i) a.insert(NaLista(lista, i).height());
            return a;
        };
        QCOMPARE(alturas().size(), 1);
        const int larga = *alturas().begin();
        const int fimLarga = Tinta(PintarLinha(lista, 0));
        amb->janela()->resize(430, 680);  // the view alone: as narrow as the view in a 700 px dashboard
        Assentar();
        QTRY_COMPARE(alturas().size(), 1);
        const int estreita = *alturas().begin();
        QCOMPARE(estreita - larga, lista->fontMetrics().lineSpacing());
        // The fee is painted, not cut: the row has no less ink than in the wide window, and the
        // second line has ink in it.
        const QImage img = PintarLinha(lista, 2);
        QVERIFY2(Tinta(img) >= fimLarga * 0.95, qPrintable(QStringLiteral("%1 / %2").arg(Tinta(img)).arg(fimLarga)));
        const QRgb fundo = Fundo(img.copy(20, img.height() - 30, img.width() - 40, 8));
        const QImage segunda = img.copy(20, img.height() - 20 - lista->fontMetrics().lineSpacing(), img.width() / 2,
                                        lista->fontMetrics().lineSpacing() - 2);
        const int tinta = Tinta(segunda, fundo);
        QVERIFY2(tinta > 20, qPrintable(QString::number(tinta)));
    }

    // A refresh keeps the row the user is on, found by its entry wherever the new answer puts
    // it (the view moving with it, so it stays where the user saw it), or the row at the same
    // place and the same scroll position when the entry is gone.
    void atualizarMantemOLugar() {
        no->Responder("/historico/", 200, Historico(eu, DeA(0, 59)));
        VistaSolta v;
        QListView* lista = AbrirHistorico(v, 60);
        QVERIFY(lista);
        lista->setFocus();
        lista->setCurrentIndex(lista->model()->index(30, 0));
        const QVariant chave = lista->currentIndex().data(PapelChave);
        const int noTopo = lista->visualRect(lista->currentIndex()).top();
        QVERIFY(lista->verticalScrollBar()->value() > 0);

        std::vector<int> comNovas = DeA(100, 104);  // five new entries above it
        for (int n : DeA(0, 59)) comNovas.push_back(n);
        no->Responder("/historico/", 200, Historico(eu, comNovas));
        AcharBotao(v.vista, "🔄  Atualizar Histórico")->click();
        QTRY_COMPARE(lista->model()->rowCount(), 65);
        Assentar();
        QCOMPARE(lista->currentIndex().row(), 35);
        QCOMPARE(lista->currentIndex().data(PapelChave), chave);
        QCOMPARE(lista->visualRect(lista->currentIndex()).top(), noTopo);

        const int rolagem = lista->verticalScrollBar()->value();
        comNovas.erase(comNovas.begin() + 35);  // the entry is gone
        no->Responder("/historico/", 200, Historico(eu, comNovas));
        AcharBotao(v.vista, "🔄  Atualizar Histórico")->click();
        QTRY_COMPARE(lista->model()->rowCount(), 64);
        Assentar();
        QCOMPARE(lista->currentIndex().row(), 35);
        QVERIFY(lista->currentIndex().data(PapelChave) != chave);
        QCOMPARE(lista->verticalScrollBar()->value(), rolagem);

        // The validator list too: the own entry, moved to the end, stays the current row.
        no->Responder("/pos/validadores", 200, Validadores(5, eu));
        VistaSolta w;
        QListView* validadores = AbrirValidador(w, 5);
        QVERIFY(validadores);
        validadores->setFocus();
        validadores->setCurrentIndex(validadores->model()->index(0, 0));
        no->Responder("/pos/validadores", 200,
                      fmt::format(R"({{"validadores":[{},{},{}]}})", Validador(kOutro, 1, true, 1),
                                  Validador("02" + std::string(64, 'c'), 1, true, 1), Validador(eu, 5, false, 9)));
        AcharBotao(w.vista, "🔄 Atualizar Métricas Agora")->click();
        QCOMPARE(validadores->model()->rowCount(), 3);
        QCOMPARE(validadores->currentIndex().row(), 2);
    }

    // The delegates paint from the roles: through a proxy that turns the order round, each row
    // is painted as its own entry (the received one green, the sent one red); the models pass
    // Qt's model tester while their rows are replaced.
    void delegadosPintamPelosPapeis() {
        auto* historico = new ModeloHistorico;
        auto* validadores = new ModeloValidadores;
        QAbstractItemModelTester t1(historico, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t2(validadores, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto linha = [&](int nonce, bool recebida) {
            bloco::TransacaoHistorico tx;
            tx.De = recebida ? kOutro : eu;
            tx.Para = recebida ? eu : kOutro;
            tx.Valor = 100000000;
            tx.Nonce = static_cast<std::uint64_t>(nonce);
            return fluxos::DescreverTransacao(tx, eu);
        };
        historico->Substituir({linha(0, true), linha(1, false), linha(2, false)});
        historico->Substituir({});
        historico->Substituir({linha(0, true), linha(1, false)});
        validadores->Substituir({{"#1  |  a", false, 1}, {"#2  |  b", true, 2}});
        validadores->Substituir({});
        QCOMPARE(validadores->rowCount(), 0);

        auto* invertido = new QSortFilterProxyModel;
        invertido->setSourceModel(historico);
        invertido->setSortRole(PapelDetalhes);
        invertido->sort(0, Qt::DescendingOrder);  // "... Nonce #1 ..." before "... Nonce #0 ..."
        auto* lista = new ListaLinhas(invertido, new DelegadoHistorico, "invertida", "invertida", PapelDetalhes);
        historico->setParent(lista);
        validadores->setParent(lista);
        DefinirConteudo(amb->janela(), lista);
        lista->show();
        Assentar();
        auto pintadaCom = [&](int i, QColor cor) {
            const QImage img = PintarLinha(lista, i);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (QColor(img.pixel(x, y)) == cor) return true;
            return false;
        };
        const QColor verde(16, 185, 129), vermelho(239, 68, 68);
        QVERIFY(pintadaCom(0, vermelho) && !pintadaCom(0, verde));
        QVERIFY(pintadaCom(1, verde) && !pintadaCom(1, vermelho));
    }

    // What a history row paints: the amount in its colour on the leading edge, the caption's ink
    // after it, up to the trailing edge; the list ends where its last card does.
    void historicoPintaQuantiaELegendaNosSeusLados() {
        no->Responder("/historico/", 200, Historico(eu, {0, 1}));
        VistaSolta v;
        QListView* lista = AbrirHistorico(v, 2);
        QVERIFY(lista);
        QPalette p = lista->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 255));  // the caption's ink, told apart from the amount
        lista->setPalette(p);
        for (int i = 0; i < 2; ++i) {
            const QImage img = PintarLinha(lista, i);
            const int topo = img.height() / 2;  // the amount line is in the upper half
            int fimQuantia = -1, inicioLegenda = img.width(), fimLegenda = -1;
            for (int y = 0; y < topo; ++y) {
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c(img.pixel(x, y));
                    if (c.green() > 150 || c.red() > 200) fimQuantia = std::max(fimQuantia, x);  // green or red
                    if (c.blue() > std::max(c.red(), c.green()) + 80) {
                        inicioLegenda = std::min(inicioLegenda, x);
                        fimLegenda = std::max(fimLegenda, x);
                    }
                }
            }
            const QString onde = QStringLiteral("linha %1: quantia até %2, legenda de %3 a %4 em %5")
                                     .arg(i)
                                     .arg(fimQuantia)
                                     .arg(inicioLegenda)
                                     .arg(fimLegenda)
                                     .arg(img.width());
            QVERIFY2(fimQuantia > 0 && fimLegenda > 0, qPrintable(onde));
            QVERIFY2(fimQuantia < inicioLegenda, qPrintable(onde));
            QVERIFY2(fimLegenda > img.width() - 30, qPrintable(onde));  // on the trailing edge, inside the card
            QVERIFY2(fimQuantia < img.width() / 2, qPrintable(onde));
        }

        // No empty band below the last card: the list's last pixel row is the card's outline.
        const int pad = static_cast<int>(TemaInstalado().Size(QStringLiteral("padding")));
        const QRect ultima = NaLista(lista, 1);
        QCOMPARE(lista->height(), ultima.bottom() + 1 - pad);
        const QImage tudo = lista->grab().toImage();
        const QColor borda = CorTema(QStringLiteral("separator")), fundo(tudo.pixel(tudo.width() / 2, tudo.height() - 5));
        const QColor baixo(tudo.pixel(tudo.width() / 2, tudo.height() - 1));
        QVERIFY2(std::abs(baixo.lightness() - borda.lightness()) < std::abs(fundo.lightness() - borda.lightness()),
                 qPrintable(QStringLiteral("%1 %2 %3").arg(baixo.name(), borda.name(), fundo.name())));
    }

    // The wallet's own validator row is painted bold: more ink than a row of the same text
    // that is somebody else's.
    void validadorProprioEmNegrito() {
        std::string parecido = eu;
        parecido[30] = parecido[30] == 'a' ? 'b' : 'a';  // shortened, both read the same
        no->Responder("/pos/validadores", 200,
                      fmt::format(R"({{"validadores":[{},{}]}})", Validador(eu, 100000000, true, 11),
                                  Validador(parecido, 100000000, true, 11)));
        VistaSolta v;
        QListView* lista = AbrirValidador(v, 2);
        QVERIFY(lista);
        const QString a = lista->model()->index(0, 0).data().toString(),
                      b = lista->model()->index(1, 0).data().toString();
        QCOMPARE(a.mid(3), b.mid(3));  // all but the row number
        const int propria = Tinta(PintarLinha(lista, 0)), outra = Tinta(PintarLinha(lista, 1));
        QVERIFY2(propria > outra * 1.15, qPrintable(QStringLiteral("%1 / %2").arg(propria).arg(outra)));
    }
};

ZORVAN_TESTES_UI(TesteListas)
#include "teste_ui_listas.moc"
