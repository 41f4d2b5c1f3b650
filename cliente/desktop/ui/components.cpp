#include "cliente/desktop/ui/components.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "cliente/desktop/fluxos/abreviar.h"
#include "cliente/desktop/ui/dialogos.h"
#include "cliente/desktop/ui/theme.h"

namespace zorvan::ui {

namespace {

QString FamiliaMono() {
    // The font database is asked once, at the first call, which must come after the application
    // object exists.
    static const QString familia = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return familia;
}

// A vertical box without margins, children at the theme padding from each other.
QVBoxLayout* Coluna(QWidget* dono, int margem = 0) {
    auto* l = new QVBoxLayout(dono);
    l->setContentsMargins(margem, margem, margem, margem);
    l->setSpacing(Padding());
    return l;
}

// The horizontal counterpart of Coluna. The owner must not have a layout yet, since Qt refuses to
// install a second one.
QHBoxLayout* Linha(QWidget* dono, int margem = 0) {
    auto* l = new QHBoxLayout(dono);
    l->setContentsMargins(margem, margem, margem, margem);
    l->setSpacing(Padding());
    return l;
}

// Plain text on one line while the line has room; narrower, it wraps at word boundaries and
// inside any word longer than the line (an address, a path, a URL), so the text never makes
// its parent wider than the window. The text itself stays as given, for screen readers too.
class RotuloQuebravel : public QLabel {
public:
    explicit RotuloQuebravel(const QString& texto) : QLabel(texto) {}

    // Measured at the largest width Qt allows, so the explicit line breaks alone split the text
    // and the hint is as wide as its longest line.
    QSize sizeHint() const override { return Medir(QWIDGETSIZE_MAX); }
    // A few characters: anything narrower than the text breaks it into lines.
    QSize minimumSizeHint() const override {
        // With an average character of 7 pixels the floor is 12 × 7 = 84: a text 300 wide can
        // shrink to 84, one 40 wide stays at 40. The height is that of the unwrapped text; the
        // height at a given width comes from heightForWidth.
        const QSize uma = sizeHint();
        return {std::min(uma.width(), kLarguraMinimaCaracteres * fontMetrics().averageCharWidth()), uma.height()};
    }
    // Makes layouts ask heightForWidth. Without it they would reserve the unwrapped height and cut
    // off the wrapped lines.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largura) const override { return Medir(largura).height(); }

protected:
    void paintEvent(QPaintEvent* e) override {
        const QRect area = contentsRect();
        // While the text fits, it is drawn exactly as any other label.
        if (sizeHint().width() <= width()) {
            QLabel::paintEvent(e);
            return;
        }
        // Uses the same text, font and wrapping as Medir, at the width left inside the margins, so
        // the lines painted match the height that was reserved for them.
        QTextLayout layout(TextoComQuebras(), font(), this);
        const QSizeF ocupado = Dispor(layout, area.width());
        double y = area.top();
        // QTextLayout knows nothing of vertical alignment, so the offset is worked out here. Text
        // 20 high in an area of 50 starts 15 down when centred and 30 down when aligned to the
        // bottom; otherwise it starts at the top.
        if (alignment() & Qt::AlignVCenter) y += (area.height() - ocupado.height()) / 2;
        else if (alignment() & Qt::AlignBottom) y += area.height() - ocupado.height();
        QPainter p(this);
        // The layout draws with the painter's pen, so the label's own text colour has to be set on
        // it.
        p.setPen(palette().color(foregroundRole()));
        layout.draw(&p, QPointF(area.left(), y));
    }

private:
    static constexpr int kLarguraMinimaCaracteres = 12;

    // Explicit line breaks as the text layout knows them.
    QString TextoComQuebras() const { return text().replace(QLatin1Char('\n'), QChar::LineSeparator); }

    // Lays the text out in lines at most `largura` wide; the widest line and the total height.
    QSizeF Dispor(QTextLayout& layout, double largura) const {
        // The vertical flags are masked out; the text option takes the horizontal ones, and
        // paintEvent handles the rest.
        QTextOption opcao(alignment() & Qt::AlignHorizontal_Mask);
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        layout.beginLayout();
        double altura = 0, maior = 0;
        for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
            // The width has to be set before the height and natural width are read: it decides
            // which characters this line takes, and the next createLine continues after them.
            linha.setLineWidth(largura);
            linha.setPosition(QPointF(0, altura));
            altura += linha.height();
            maior = std::max(maior, linha.naturalTextWidth());
        }
        layout.endLayout();
        // At least one font height, so an empty label still measures as one line.
        return {maior, std::max(altura, static_cast<double>(fontMetrics().height()))};
    }

    // The size the text takes in lines at most `largura` wide (margins included).
    QSize Medir(int largura) const {
        ensurePolished();  // the font as the style sheet leaves it
        const QMargins m = contentsMargins();
        QTextLayout layout(TextoComQuebras(), font(), this);
        // The margins are taken off before the text is laid out and added back to the result: 200
        // with margins of 10 on both sides leaves 180 for the text. A width smaller than the
        // margins is raised to 1, so the lines never get a zero or negative width.
        const QSizeF s = Dispor(layout, std::max(1, largura - m.left() - m.right()));
        // Rounded up, because a text 99.2 wide given 99 pixels would wrap.
        return {static_cast<int>(std::ceil(s.width())) + m.left() + m.right(),
                static_cast<int>(std::ceil(s.height())) + m.top() + m.bottom()};
    }
};

// A vertical scroll area that asks for its content's minimum width (and room for the vertical
// bar), so the window never gets narrower than what the content needs: with no horizontal
// bar, anything wider would be cut off on the right.
class RolagemAjustada : public QScrollArea {
public:
    QSize minimumSizeHint() const override {
        QSize m = QScrollArea::minimumSizeHint();
        if (QWidget* c = widget()) {
            // The larger of a minimum set by hand and the one the content's layout works out;
            // either may be the binding one.
            const int conteudo = std::max(c->minimumWidth(), c->minimumSizeHint().width());
            // The bar's width is counted even while the bar is hidden, so its appearance does not
            // push content out of view. Content of 400, no frame and a bar of 12 ask for 412.
            m.setWidth(conteudo + 2 * frameWidth() + verticalScrollBar()->sizeHint().width());
        }
        return m;
    }

protected:
    // The content's layout changed (a text grew, a list was filled): its minimum width may too.
    bool eventFilter(QObject* o, QEvent* e) override {
        // QScrollArea installs itself as an event filter on its content, which is how these
        // requests arrive here. updateGeometry makes the parent layout ask for the minimum again;
        // the base class still handles the event.
        if (o == widget() && e->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(o, e);
    }
};

// The sidebar's background: 230 units wide while the window has room; in a narrow window it
// gives way down to what its own content needs.
class FundoSidebar : public Retangulo {
public:
    using Retangulo::Retangulo;
    // Raises the preferred width alone: content asking for 180 gets 230, content asking for 260
    // keeps 260. The minimum is left as it is, which is what lets the sidebar shrink.
    QSize sizeHint() const override { return Retangulo::sizeHint().expandedTo(QSize(230, 0)); }
};

}  // namespace

// ---- painted shapes -------------------------------------------------------------------------

Retangulo::Retangulo(QColor preenchimento, double raio, QColor contorno, double larguraContorno, QWidget* pai)
    : QWidget(pai), preenchimento_(preenchimento), contorno_(contorno), raio_(raio), larguraContorno_(larguraContorno) {}

void Retangulo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double meio = larguraContorno_ / 2;
    // A pen is centred on the line it draws, so the rectangle is inset by half its width. With an
    // outline of 1 that is 0.5 on each side; without the inset the outer half would be clipped.
    const QRectF r = QRectF(rect()).adjusted(meio, meio, -meio, -meio);
    // Zero width needs NoPen, because a QPen of width 0 still draws a one-pixel line.
    p.setPen(larguraContorno_ > 0 ? QPen(contorno_, larguraContorno_) : QPen(Qt::NoPen));
    p.setBrush(preenchimento_);
    p.drawRoundedRect(r, raio_, raio_);
}

Circulo::Circulo(QColor preenchimento, int diametro, QWidget* pai) : QWidget(pai), preenchimento_(preenchimento) {
    // The fixed square is what makes the ellipse drawn over the whole rect a circle.
    setFixedSize(diametro, diametro);
}

void Circulo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(preenchimento_);
    p.drawEllipse(rect());
}

// ---- text and controls ----------------------------------------------------------------------

// Fonts and colours are set on the widget, not through a style sheet of its own: a per-widget
// style sheet costs every label a style of its own, which showed in the start-up time.
QLabel* Rotulo(const QString& texto, EstiloRotulo estilo) {
    // quebrarQualquer can break inside a word and needs the class above; quebrar, further down, is
    // Qt's own wrapping between words.
    auto* l = estilo.quebrarQualquer ? new RotuloQuebravel(texto) : new QLabel(texto);
    // Plain text keeps an address or a message that contains markup from being interpreted as rich
    // text.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(estilo.alinhamento);
    // A font is set just when the style asks for one; a plain label goes on inheriting its
    // parent's.
    if (estilo.negrito || estilo.italico || estilo.mono) {
        QFont f = l->font();
        if (estilo.mono) {
            f.setFamily(FamiliaMono());
            f.setStyleHint(QFont::Monospace);
        }
        f.setBold(estilo.negrito);
        f.setItalic(estilo.italico);
        l->setFont(f);
    }
    if (estilo.quebrar) l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QLabel* TextoColorido(const QString& texto, QColor cor, int tamanho, bool negrito, Qt::Alignment alinhamento) {
    auto* l = new QLabel(texto);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(alinhamento);
    QFont f = l->font();
    // In pixels, not points, so that CriarLogoZorvan can size its letter as a share of the square.
    f.setPixelSize(tamanho);
    f.setBold(negrito);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    return l;
}

QLabel* RotuloVazio() { return new QLabel(QString()); }

QWidget* Separador() {
    auto* f = new QFrame;
    f->setProperty("separador", true);
    f->setFrameShape(QFrame::NoFrame);
    f->setFixedHeight(1);
    // Lets a style sheet rule fill this strip; without a frame it has nothing else to draw.
    f->setAttribute(Qt::WA_StyledBackground);
    return f;
}

QPushButton* Botao(const QString& legenda, Importancia importancia, std::function<void()> acao) {
    auto* b = new QPushButton(legenda);
    // The importance is kept as a word in a dynamic property, which style sheets can select on and
    // ImportanciaDe reads back. The words in both functions must stay the same.
    switch (importancia) {
        case Importancia::Alta: b->setProperty("importancia", "alta"); break;
        case Importancia::Perigo: b->setProperty("importancia", "perigo"); break;
        case Importancia::Normal: b->setProperty("importancia", "normal"); break;
    }
    // Inside a dialog a push button is auto-default, and Enter could click one the user did not
    // choose.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    // An empty action is left unconnected, since calling an empty std::function throws. This lets
    // a caller pass nullptr and connect the click itself later, as the home view does.
    if (acao) QObject::connect(b, &QPushButton::clicked, b, [acao = std::move(acao)] { acao(); });
    return b;
}

// A button without the property, or with an unknown word in it, reads as Normal.
Importancia ImportanciaDe(const QPushButton* botao) {
    const QString v = botao->property("importancia").toString();
    if (v == QLatin1String("alta")) return Importancia::Alta;
    if (v == QLatin1String("perigo")) return Importancia::Perigo;
    return Importancia::Normal;
}

QString SelecaoElidida::TextoCabendo(const QStyleOptionComboBox& opcao) const {
    // The style reports the text field without the arrow and the frame, so the text is cut to the
    // room it really has. Cutting in the middle keeps both ends readable, and the lower bound of 0
    // covers a box narrower than its own borders.
    const QRect campo = style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, this);
    // The label is drawn one pixel inside the field on each side.
    return fontMetrics().elidedText(opcao.currentText, Qt::ElideMiddle, std::max(0, campo.width() - 2));
}

// Gives the text paintEvent would draw, without painting: the placeholder when nothing is
// selected, shortened the same way. The two must change together.
QString SelecaoElidida::TextoExibido() const {
    QStyleOptionComboBox opcao;
    initStyleOption(&opcao);
    if (currentIndex() < 0) opcao.currentText = placeholderText();
    return TextoCabendo(opcao);
}

void SelecaoElidida::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    p.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opcao;
    initStyleOption(&opcao);
    p.drawComplexControl(QStyle::CC_ComboBox, opcao);
    // With nothing selected, the placeholder takes the label's place in the placeholder colour;
    // the text is shortened afterwards, so it is cut to fit as well.
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        opcao.palette.setBrush(QPalette::ButtonText, opcao.palette.placeholderText());
        opcao.currentText = placeholderText();
    }
    opcao.currentText = TextoCabendo(opcao);
    p.drawControl(QStyle::CE_ComboBoxLabel, opcao);
}

void PrepararSelecao(QComboBox* selecao) {
    // The open list's pop-up is a frame the application style sheet does not style; what it
    // measures for it then is kept for good, one entry per select ever made. A style sheet of
    // its own (nothing in it) makes it a styled widget, whose entries go when it goes.
    if (QWidget* popup = selecao->view()->parentWidget()) popup->setStyleSheet(QStringLiteral("/* */"));
    VistaSemFundo(selecao->view());
}

namespace {

// Enter in a multi-line entry: the button's click instead of a line break.
class EnterNoTextoLongo : public QObject {
public:
    // The parent is the entry being watched, so the filter is destroyed with it. The button is
    // held weakly because it may be destroyed first.
    EnterNoTextoLongo(QPushButton* botao, QObject* pai) : QObject(pai), botao_(botao) {}

protected:
    bool eventFilter(QObject*, QEvent* evento) override {
        // False hands the event on to the entry, so other keys type as usual.
        if (evento->type() != QEvent::KeyPress) return false;
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) return false;
        // Shift+Enter passes through and still breaks the line.
        if (tecla->modifiers() & Qt::ShiftModifier) return false;
        if (botao_) botao_->click();
        // True swallows the key, so no line break is inserted, even when the button is already
        // gone.
        return true;
    }

private:
    QPointer<QPushButton> botao_;
};

}  // namespace

void EnterAciona(QPushButton* botao, std::initializer_list<QWidget*> entradas) {
    for (QWidget* entrada : entradas) {
        if (auto* linha = qobject_cast<QLineEdit*>(entrada))
            QObject::connect(linha, &QLineEdit::returnPressed, botao, &QPushButton::click);
        else entrada->installEventFilter(new EnterNoTextoLongo(botao, entrada));
    }
}

// ---- containers -----------------------------------------------------------------------------

QWidget* CaixaVertical(std::initializer_list<QWidget*> linhas) {
    auto* w = new QWidget;
    auto* v = Coluna(w);
    for (QWidget* l : linhas) v->addWidget(l);
    return w;
}

QLineEdit* CriarEntrada(const QString& placeholder, bool senha) {
    auto* e = new QLineEdit;
    e->setPlaceholderText(placeholder);
    // The placeholder disappears from the field once something is typed; as the accessible name it
    // keeps telling a screen reader what the field is for.
    e->setAccessibleName(placeholder);
    if (senha) e->setEchoMode(QLineEdit::Password);
    return e;
}

QScrollArea* MolduraAba(QWidget* caixa) {
    // The card keeps its content's height at the top; the room below stays empty.
    QWidget* acolchoado = Acolchoado(CriarCardCustomizado(caixa, CorCartao()));
    // The cast relies on Acolchoado laying out its child with Coluna, a QVBoxLayout.
    static_cast<QVBoxLayout*>(acolchoado->layout())->addStretch(1);
    return RolagemVertical(acolchoado);
}

QWidget* Acolchoado(QWidget* filho) {
    auto* w = new QWidget;
    Coluna(w, Padding())->addWidget(filho);
    return w;
}

QWidget* Centralizado(QWidget* filho) {
    auto* w = new QWidget;
    auto* l = new QGridLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    // The child sits in the middle of a 3 × 3 grid. The empty outer rows and columns carry equal
    // stretch and share the spare room, which centres it.
    l->addWidget(filho, 1, 1);
    l->setRowStretch(0, 1);
    l->setRowStretch(2, 1);
    l->setColumnStretch(0, 1);
    l->setColumnStretch(2, 1);
    return w;
}

void VistaSemFundo(QAbstractScrollArea* area) { area->viewport()->setAutoFillBackground(false); }

QScrollArea* RolagemVertical(QWidget* conteudo) {
    auto* s = new RolagemAjustada;
    VistaSemFundo(s);
    s->setWidget(conteudo);
    s->setWidgetResizable(true);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->setFrameShape(QFrame::NoFrame);
    return s;
}

QWidget* Grade(const std::vector<QWidget*>& filhos, int colunas) {
    auto* w = new QWidget;
    auto* l = new QGridLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(Padding());
    // Filled row by row: with 3 columns, child 4 goes to row 1, column 1. The column count must be
    // above zero, since it divides.
    for (std::size_t i = 0; i < filhos.size(); ++i)
        l->addWidget(filhos[i], static_cast<int>(i) / colunas, static_cast<int>(i) % colunas);
    // Equal stretch shares the spare width evenly between the columns.
    for (int c = 0; c < colunas; ++c) l->setColumnStretch(c, 1);
    return w;
}

QWidget* GradeAdaptativa(const std::vector<QWidget*>& filhos, int n) {
    const QScreen* tela = QGuiApplication::primaryScreen();
    // The orientation is read while building, so a rotated screen shows at the next build. With no
    // screen the usual grid is used.
    const bool empe = tela && tela->geometry().height() > tela->geometry().width();
    if (!empe) return Grade(filhos, n);
    // Upright: n rows, filled column by column.
    auto* w = new QWidget;
    auto* l = new QGridLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(Padding());
    // Here n counts rows instead of columns. With n = 2, child 2 goes to row 0, column 1, where
    // the usual grid puts it in row 1, column 0.
    for (std::size_t i = 0; i < filhos.size(); ++i)
        l->addWidget(filhos[i], static_cast<int>(i) % n, static_cast<int>(i) / n);
    return w;
}

// ---- the shared builders --------------------------------------------------------------------

QWidget* CriarLogoZorvan(double tamanho) {
    const QColor verde(16, 185, 129, 255);
    // Corner and letter scale with the side: a logo of 36 gets a radius of 12 and a letter of 23
    // pixels (0.65 × 36 = 23.4, rounded).
    auto* logo = new Retangulo(verde, tamanho / 3);
    const int lado = static_cast<int>(std::lround(tamanho));
    logo->setMinimumSize(lado, lado);
    logo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    logo->setFixedSize(lado, lado);
    auto* z = TextoColorido(QStringLiteral("Z"), QColor(6, 8, 16, 255), static_cast<int>(std::lround(0.65 * tamanho)),
                            true, Qt::AlignCenter);
    auto* l = new QVBoxLayout(logo);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(z);
    logo->setAccessibleName(QStringLiteral("Zorvan"));
    return logo;
}

Retangulo* CriarCardCustomizado(QWidget* conteudo, std::optional<QColor> preenchimento) {
    // No colour given means the theme's input background.
    const QColor fundo = preenchimento.value_or(CorTema(QStringLiteral("inputBackground")));
    auto* card = new Retangulo(fundo, 12, CorTema(QStringLiteral("separator")), 1);
    card->setObjectName(QStringLiteral("cartao"));
    Coluna(card, Padding())->addWidget(conteudo);
    return card;
}

QWidget* CriarCryptoCard(const std::string& endereco, const QString& saldo, const QString& subunidades,
                         QMainWindow* janela, std::function<void()> aoEnviar, std::function<void()> aoReceber) {
    auto* caixa = new QWidget;
    auto* v = Coluna(caixa);

    auto* topo = new QWidget;
    auto* h = Linha(topo);
    h->addWidget(CriarLogoZorvan(32));
    h->addWidget(RotuloNegrito(QStringLiteral("ZORVAN MAINNET")));
    h->addStretch(1);
    h->addWidget(Rotulo(QStringLiteral("⚡ Fast Finality PoH"),
                        {.italico = true, .alinhamento = Qt::AlignRight | Qt::AlignVCenter}));
    v->addWidget(topo);
    v->addWidget(Separador());
    v->addWidget(Rotulo(QStringLiteral("Saldo Disponível")));
    v->addWidget(TextoColorido(saldo, QColor(16, 185, 129, 255), 28, true));
    v->addWidget(TextoColorido(subunidades, CorTema(QStringLiteral("disabled")), 12, false));
    v->addWidget(RotuloVazio());

    auto* linhaEndereco = new QWidget;
    auto* he = Linha(linhaEndereco);
    he->addWidget(Rotulo(QStringLiteral("Endereço:")));
    he->addWidget(Rotulo(Q(fluxos::EncurtarEmBytes(endereco, 16, 8, 8)), {.mono = true}));
    QPointer<QMainWindow> jan(janela);
    he->addWidget(Botao(QStringLiteral("📋 Copiar"), [jan, endereco] {
        QGuiApplication::clipboard()->setText(Q(endereco));
        MostrarInformacao(jan, QStringLiteral("Copiado"),
                          QStringLiteral("Chave pública copiada para a área de transferência!"));
    }));
    he->addStretch(1);
    v->addWidget(linhaEndereco);
    v->addWidget(RotuloVazio());
    v->addWidget(GradeAdaptativa({Botao(QStringLiteral("↗️  Enviar Zorvan"), Importancia::Alta, std::move(aoEnviar)),
                                  Botao(QStringLiteral("↙️  Receber Fundos"), std::move(aoReceber))},
                                 2));
    return CriarCardCustomizado(caixa, PorTema(QColor(238, 242, 246, 255), QColor(12, 16, 36, 255)));
}

QWidget* CriarSidebar(const std::vector<ItemSidebar>& itens, const std::string& ativo,
                      std::function<void(const std::string&)> aoSelecionar, std::function<void()> aoTema,
                      const QString& status) {
    auto* fundo = new FundoSidebar(PorTema(QColor(241, 245, 249, 255), QColor(8, 11, 22, 255)));
    fundo->setObjectName(QStringLiteral("sidebar"));
    // The outer row has no margins, so the dividing line added last touches the edge; the padding
    // belongs to the inner column.
    auto* borda = new QHBoxLayout(fundo);
    borda->setContentsMargins(0, 0, 0, 0);
    borda->setSpacing(0);

    auto* centro = new QWidget;
    auto* v = Coluna(centro, Padding());

    auto* marca = new QWidget;
    auto* hm = Linha(marca);
    hm->addWidget(CriarLogoZorvan(36));
    auto* nomes = new QWidget;
    auto* vn = Coluna(nomes);
    vn->addWidget(RotuloNegrito(QStringLiteral("Zorvan")));
    vn->addWidget(Rotulo(QStringLiteral("Wallet v1.0"), {.italico = true}));
    hm->addWidget(nomes, 1);
    v->addWidget(marca);
    v->addWidget(Separador());

    auto* botoes = new QWidget;
    auto* vb = Coluna(botoes);
    // The buttons share one copy of the callback instead of holding one each.
    auto selecionar = std::make_shared<std::function<void(const std::string&)>>(std::move(aoSelecionar));
    for (const auto& item : itens) {
        // The id is captured by value, because the item belongs to the caller's vector, which may
        // be gone when the button is clicked. If no item matches ativo, none is highlighted.
        auto* b = Botao(Q(item.Icone + "  " + item.Label), item.ID == ativo ? Importancia::Alta : Importancia::Normal,
                        [selecionar, id = item.ID] {
                            if (*selecionar) (*selecionar)(id);
                        });
        b->setProperty("navegacao", true);
        vb->addWidget(b);
    }
    v->addWidget(botoes);
    // Takes the spare height, which keeps the footer at the bottom.
    v->addStretch(1);
    v->addWidget(Separador());

    auto* rodape = new QWidget;
    auto* vr = Coluna(rodape);
    // The caption names the mode a click leads to, not the current one. It is chosen while
    // building, so the sidebar has to be built again after a switch.
    QPushButton* tema =
        Botao(TemaClaro() ? QStringLiteral("🌙  Modo Noturno") : QStringLiteral("☀️  Modo Claro"), std::move(aoTema));
    tema->setObjectName(QStringLiteral("alternarTema"));  // one control under both captions
    vr->addWidget(tema);
    vr->addWidget(RotuloVazio());
    auto* linhaStatus = new QWidget;
    auto* hs = Linha(linhaStatus);
    hs->addWidget(new Circulo(QColor(16, 185, 129, 255), 8));
    // The label gets the width left beside the dot and can wrap anywhere, so a long status grows
    // downwards and does not widen the sidebar.
    hs->addWidget(Rotulo(status, {.mono = true, .quebrarQualquer = true}), 1);
    vr->addWidget(linhaStatus);
    v->addWidget(rodape);

    borda->addWidget(centro, 1);
    auto* linha = new Retangulo(CorTema(QStringLiteral("separator")));
    linha->setFixedWidth(1);
    borda->addWidget(linha);
    return fundo;
}

}  // namespace zorvan::ui
