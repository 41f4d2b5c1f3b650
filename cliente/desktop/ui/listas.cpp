#include "cliente/desktop/ui/listas.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/theme.h"

namespace zorvan::ui {

namespace {

// Whether the model asks for this row in bold (the wallet's own validator).
bool EmNegrito(const QModelIndex& i) {
    const QVariant propria = i.data(Qt::FontRole);
    return propria.isValid() && qvariant_cast<QFont>(propria).bold();
}

// The height a label gives this text in this font on one line (a colour emoji may make the line
// taller than the font itself).
int AlturaDeLinha(const QFont& fonte, const QString& texto) {
    // The rectangle is far larger than a row, so its bounds do not limit the measurement.
    return QFontMetrics(fonte).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextSingleLine, texto).height();
}

// Where the keyboard is: the theme's ring, as on the buttons.
void DesenharFoco(QPainter* p, const QStyleOptionViewItem& opcao, const QRectF& r, double raio) {
    // The pen is 2 wide and centred on its path, so the inset of 1 keeps the ring inside `r`. Pen
    // and brush stay changed afterwards; the callers set their own pen before drawing text.
    if (!(opcao.state & QStyle::State_HasFocus)) return;
    p->setPen(QPen(CorTema(QStringLiteral("primary")), 2));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(r.adjusted(1, 1, -1, -1), raio, raio);
}

// A text sample for the row heights: the rows are uniform, and the emoji of the amount line sets
// its height.
const QString kAmostraQuantia = QStringLiteral("↙️ 0.0000 ZVX");
// Stands for the caption, the details and the validator rows when heights are measured.
const QString kAmostraTexto = QStringLiteral("Contraparte: 🟢 Ativo");

const ListaLinhas* ListaDe(const QStyleOptionViewItem& opcao) { return dynamic_cast<const ListaLinhas*>(opcao.widget); }

// Measures many texts in one font quickly: a word of ASCII characters as the sum of their
// advances (kerning only narrows what is painted), any other word whole, once per distinct
// word. Shaping every row whole took about 50 µs per validator row.
class Regua {
public:
    explicit Regua(const QFont& fonte) : metricas_(fonte) {
        for (int c = 0; c < 128; ++c) ascii_[c] = c < 32 ? 0 : metricas_.horizontalAdvance(QChar(c));
    }

    void Medir(QStringView texto, MedidaTextos& m) {
        double total = 0, palavra = 0;
        qsizetype inicio = 0;
        bool simples = true;
        auto fecharPalavra = [&](qsizetype fim) {
            if (fim > inicio) {
                const double w = simples ? palavra : larguraDe(texto.mid(inicio, fim - inicio));
                total += w;
                m.maiorPalavra = std::max(m.maiorPalavra, static_cast<int>(std::ceil(w)) + 1);
            }
            palavra = 0;
            simples = true;
        };
        for (qsizetype i = 0; i < texto.size(); ++i) {
            const char16_t c = texto[i].unicode();
            if (c == u' ') {
                fecharPalavra(i);
                total += ascii_[32];
                inicio = i + 1;
            } else if (c < 128) {
                palavra += ascii_[c];
            } else {
                simples = false;
            }
        }
        fecharPalavra(texto.size());
        m.largura = std::max(m.largura, static_cast<int>(std::ceil(total)) + 1);
    }

private:
    double larguraDe(QStringView palavra) {
        const QString chave = palavra.toString();
        auto it = palavras_.constFind(chave);
        if (it == palavras_.constEnd()) it = palavras_.insert(chave, metricas_.horizontalAdvance(chave));
        return *it;
    }

    QFontMetricsF metricas_;
    double ascii_[128];
    QHash<QString, double> palavras_;
};

}  // namespace

// ---- rows -----------------------------------------------------------------------------------

QVariant DadoDaLinha(const fluxos::LinhaHistorico& linha, int papel) {
    switch (papel) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:
            return QStringLiteral("%1, %2, %3").arg(Q(linha.quantia), Q(linha.legenda), Q(linha.detalhes));
        case Qt::ForegroundRole: return QColor(linha.cor.r, linha.cor.g, linha.cor.b, linha.cor.a);
        case PapelQuantia: return Q(linha.quantia);
        case PapelLegenda: return Q(linha.legenda);
        case PapelDetalhes: return Q(linha.detalhes);
        case PapelChave: return QVariant::fromValue<qulonglong>(linha.chave);
        default: return {};
    }
}

QVariant DadoDaLinha(const fluxos::LinhaValidador& linha, int papel) {
    switch (papel) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole: return Q(linha.texto);
        case Qt::FontRole: {
            if (!linha.negrito) return {};
            QFont f;
            f.setBold(true);
            return f;
        }
        case PapelChave: return QVariant::fromValue<qulonglong>(linha.chave);
        default: return {};
    }
}

// ---- the view -------------------------------------------------------------------------------

ListaLinhas::ListaLinhas(QAbstractItemModel* modelo, QAbstractItemDelegate* delegado, const QString& nome,
                         const QString& nomeAcessivel, int papelMedido)
    : papelMedido_(papelMedido) {
    modelo->setParent(this);
    delegado->setParent(this);
    setModel(modelo);
    setItemDelegate(delegado);
    setObjectName(nome);
    setAccessibleName(nomeAcessivel);
    hide();
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    // Each row carries the gap below it; the last row's gap lies past the bottom edge, so a list
    // that fits shows no scroll bar and ends where its last card does.
    setViewportMargins(0, 0, 0, -Padding());
    VistaSemFundo(this);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    // A new answer: other texts to measure, another preferred height, and the user's place.
    // An empty list (under a header, it still shows) is no stop for Tab.
    auto mudou = [this] {
        medida_.valida = false;
        updateGeometry();
        setFocusPolicy(model()->rowCount(rootIndex()) > 0 ? Qt::StrongFocus : Qt::NoFocus);
    };
    connect(modelo, &QAbstractItemModel::modelAboutToBeReset, this, [this] { guardarLugar(); });
    connect(modelo, &QAbstractItemModel::modelReset, this, [this, mudou] {
        mudou();
        restaurarLugar();
    });
    for (auto sinal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(modelo, sinal, this, mudou);
    connect(modelo, &QAbstractItemModel::dataChanged, this, mudou);
    connect(modelo, &QAbstractItemModel::layoutChanged, this, mudou);
}

MedidaTextos ListaLinhas::Medida(const QFont& fonte) const {
    if (medida_.valida && medida_.fonte == fonte) return medida_.medida;
    QFont negrito = fonte;
    negrito.setBold(true);
    Regua normal(fonte), emNegrito(negrito);
    MedidaTextos m;
    const QAbstractItemModel* modelo = model();
    const int linhas = modelo ? modelo->rowCount(rootIndex()) : 0;
    for (int i = 0; i < linhas; ++i) {
        const QModelIndex indice = modelo->index(i, 0, rootIndex());
        (EmNegrito(indice) ? emNegrito : normal).Medir(indice.data(papelMedido_).toString(), m);
    }
    medida_ = {true, fonte, m};
    return m;
}

int ListaLinhas::LarguraDasLinhas(int largura) const {
    if (largura < 0) return larguraPedida_ >= 0 ? larguraPedida_ : viewport()->width();
    const QMargins m = viewportMargins();
    return std::max(0, largura - 2 * frameWidth() - m.left() - m.right());
}

void ListaLinhas::DefinirAlturaCabecalho(int altura) {
    if (altura == alturaCabecalho_) return;
    const bool primeira = alturaCabecalho_ < 0;
    alturaCabecalho_ = std::max(0, altura);
    if (primeira) {
        // Filling its page, the list shows the gap below its last row and never reaches past
        // its own edge, where the horizontal scroll bar may stand.
        const int pad = Padding();
        setViewportMargins(pad, 0, pad, 0);
    }
    updateGeometries();
    viewport()->update();
}

void ListaLinhas::OcultarIntervaloFinal() {
    const QMargins m = viewportMargins();
    setViewportMargins(m.left(), m.top(), m.right(), -Padding());
}

int ListaLinhas::verticalOffset() const { return QListView::verticalOffset() - std::max(0, alturaCabecalho_); }

void ListaLinhas::updateGeometries() {
    if (alturaCabecalho_ < 0) {
        QListView::updateGeometries();
        return;
    }
    // The list's own range leaves the header out: it pulls the bar back when the rows alone
    // fit, and the place is set again below.
    QScrollBar* barra = verticalScrollBar();
    const int valor = barra->value();
    QListView::updateGeometries();
    const bool linhas = model() && model()->rowCount(rootIndex()) > 0;
    const int conteudo = linhas ? contentsSize().height() : 0;
    barra->setRange(0, std::max(0, alturaCabecalho_ + conteudo - viewport()->height()));
    barra->setPageStep(viewport()->height());
    barra->setValue(valor);
    // The scroll area shows its bar from the list's own range, which leaves the header out: show
    // or hide it by this one.
    if (!mostrandoBarra_ && isVisible() && (barra->maximum() > 0) != barra->isVisibleTo(this)) {
        mostrandoBarra_ = true;
        setVerticalScrollBarPolicy(verticalScrollBarPolicy());  // lays the bars out again
        mostrandoBarra_ = false;
    }
}

void ListaLinhas::resizeEvent(QResizeEvent* e) {
    QListView::resizeEvent(e);
    // The rows' height follows the width (a history row's details may need two lines): lay the
    // rows out again, all at once.
    if (e->oldSize().width() != e->size().width()) {
        scheduleDelayedItemsLayout();
        updateGeometry();
    }
}

int ListaLinhas::alturaLinha(int largura) const {
    if (!model() || model()->rowCount(rootIndex()) == 0) return 0;
    QStyleOptionViewItem opcao;
    initViewItemOption(&opcao);
    // The delegates read the rows' width from the list: for a while, the width asked about.
    larguraPedida_ = largura;
    const int altura = itemDelegate()->sizeHint(opcao, model()->index(0, 0, rootIndex())).height();
    larguraPedida_ = -1;
    return altura;
}

int ListaLinhas::alturaConteudo(int maximoLinhas, int largura) const {
    const int linhas = model() ? std::min(model()->rowCount(rootIndex()), maximoLinhas) : 0;
    // The last row needs no gap below it.
    return std::max(0, linhas * alturaLinha(largura) - (linhas > 0 ? Padding() : 0)) + 2 * frameWidth();
}

int ListaLinhas::heightForWidth(int largura) const {
    const int linhas = LarguraDasLinhas(largura);
    const int linha = std::max(1, alturaLinha(linhas));
    const int janela = window() ? window()->height() : 680;
    const int alturaMaxima = std::max(3 * linha, janela);
    return std::min(alturaConteudo(alturaMaxima / linha + 1, linhas), alturaMaxima);
}

QSize ListaLinhas::sizeHint() const { return {QListView::sizeHint().width(), heightForWidth(width())}; }

QSize ListaLinhas::minimumSizeHint() const {
    if (alturaCabecalho_ >= 0) return QListView::minimumSizeHint();
    return {QListView::minimumSizeHint().width(), alturaConteudo(3, LarguraDasLinhas(width()))};
}

void ListaLinhas::guardarLugar() {
    const QModelIndex atual = currentIndex();
    lugar_.linha = atual.isValid() ? atual.row() : -1;
    lugar_.chave = atual.isValid() ? atual.data(PapelChave) : QVariant();
    lugar_.horizontal = horizontalScrollBar()->value();
    lugar_.vertical = verticalScrollBar()->value();
}

void ListaLinhas::restaurarLugar() {
    QAbstractItemModel* modelo = model();
    const int linhas = modelo->rowCount(rootIndex());
    if (linhas == 0 || (lugar_.linha < 0 && lugar_.horizontal == 0 && lugar_.vertical == 0)) return;
    doItemsLayout();  // the new rows' geometry, so the scroll position can be set now
    // The same entry, looked for from where it was outwards (a refresh mostly adds or drops a
    // few rows); when it is gone, the row at the same place.
    int achada = lugar_.linha < 0 ? -1 : std::min(lugar_.linha, linhas - 1);
    if (lugar_.linha >= 0 && lugar_.chave.isValid()) {
        for (int d = 0; d < linhas; ++d) {
            const int acima = lugar_.linha - d, abaixo = lugar_.linha + d;
            if (acima < 0 && abaixo >= linhas) break;
            if (abaixo < linhas && modelo->index(abaixo, 0, rootIndex()).data(PapelChave) == lugar_.chave) {
                achada = abaixo;
                break;
            }
            if (acima >= 0 && acima < linhas && modelo->index(acima, 0, rootIndex()).data(PapelChave) == lugar_.chave) {
                achada = acima;
                break;
            }
        }
    }
    // The view stays where it was; when the entry moved (new ones above it), the view moves
    // with it, so it stays where the user saw it.
    int vertical = lugar_.vertical;
    if (achada >= 0 && achada != std::min(lugar_.linha, linhas - 1))
        vertical += (achada - lugar_.linha) * visualRect(modelo->index(0, 0, rootIndex())).height();
    horizontalScrollBar()->setValue(lugar_.horizontal);
    verticalScrollBar()->setValue(vertical);
    if (achada >= 0)
        selectionModel()->setCurrentIndex(modelo->index(achada, 0, rootIndex()), QItemSelectionModel::NoUpdate);
}

// ---- a list under a header ------------------------------------------------------------------

ListaComCabecalho::ListaComCabecalho(QWidget* cabecalho, ListaLinhas* lista) : cabecalho_(cabecalho), lista_(lista) {
    // The header first: it comes before the rows in the Tab round and for a screen reader.
    cabecalho_->setParent(this);
    lista_->setParent(this);
    cabecalho_->raise();  // over the list's viewport, so the pointer reaches the cards
    cabecalho_->setObjectName(QStringLiteral("cabecalhoLista"));
    cabecalho_->installEventFilter(this);
    lista_->show();
    lista_->DefinirAlturaCabecalho(0);
    connect(lista_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { moverCabecalho(); });
    connect(lista_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { posicionar(); });
}

QSize ListaComCabecalho::sizeHint() const {
    const QSize c = cabecalho_->sizeHint();
    return {c.width() + lista_->verticalScrollBar()->sizeHint().width(), c.height() + lista_->sizeHint().height()};
}

QSize ListaComCabecalho::minimumSizeHint() const {
    // As narrow as the header lets itself be made, beside the scroll bar; as low as a few rows.
    const int largura = std::max(cabecalho_->minimumWidth(), cabecalho_->minimumSizeHint().width());
    return {largura + lista_->verticalScrollBar()->sizeHint().width(), lista_->minimumSizeHint().height()};
}

void ListaComCabecalho::posicionar() {
    if (posicionando_) return;
    posicionando_ = true;
    lista_->setGeometry(rect());
    // The header stays clear of the vertical scroll bar.
    const QScrollBar* barra = lista_->verticalScrollBar();
    const int largura = width() - (barra->isVisibleTo(lista_) ? barra->width() : 0);
    const int altura =
        cabecalho_->hasHeightForWidth() ? cabecalho_->heightForWidth(largura) : cabecalho_->sizeHint().height();
    alturaCabecalho_ = std::max(altura, cabecalho_->minimumSizeHint().height());
    cabecalho_->resize(largura, alturaCabecalho_);
    lista_->DefinirAlturaCabecalho(alturaCabecalho_);
    moverCabecalho();
    posicionando_ = false;
}

void ListaComCabecalho::moverCabecalho() {
    cabecalho_->move(0, -std::min(lista_->verticalScrollBar()->value(), alturaCabecalho_));
}

bool ListaComCabecalho::event(QEvent* e) {
    // The list asks for another height (a new answer): so does the whole, when it is laid out
    // at its preferred height (in a card that ends with its rows).
    if (e->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(e);
}

void ListaComCabecalho::resizeEvent(QResizeEvent*) { posicionar(); }

void ListaComCabecalho::wheelEvent(QWheelEvent* e) { QCoreApplication::sendEvent(lista_->verticalScrollBar(), e); }

bool ListaComCabecalho::eventFilter(QObject* o, QEvent* e) {
    // The header's texts changed (a refresh): its height may too.
    if (o == cabecalho_ && e->type() == QEvent::LayoutRequest) {
        posicionar();
        updateGeometry();
    }
    return QWidget::eventFilter(o, e);
}

// ---- a list in a card -----------------------------------------------------------------------

ListaEmCartao::ListaEmCartao(QWidget* cabecalho, ListaLinhas* lista) : lista_(lista) {
    const int pad = Padding();
    auto* rolagem = new ListaComCabecalho(cabecalho, lista);
    Retangulo* cartao = CriarCardCustomizado(rolagem, CorCartao());
    cartao->layout()->setContentsMargins(0, pad, 0, pad);
    // The last row's gap lies past the list's bottom edge, where the card's padding is: rows
    // that fit show no scroll bar, and the card ends one padding below the last row.
    lista->OcultarIntervaloFinal();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(pad, pad, pad, pad);
    v->setSpacing(0);
    v->addWidget(cartao);
    v->addStretch(1);
    // A new answer changes the card's height: laid out at once, so the rows are never painted
    // first in the card of the answer before.
    connect(lista->model(), &QAbstractItemModel::modelReset, this, [this, rolagem, cartao] {
        rolagem->updateGeometry();
        cartao->updateGeometry();
        layout()->activate();
        cartao->layout()->activate();
    });
}

void ListaEmCartao::wheelEvent(QWheelEvent* e) { QCoreApplication::sendEvent(lista_->verticalScrollBar(), e); }

// ---- history rows ---------------------------------------------------------------------------

const DelegadoHistorico::Geometria& DelegadoHistorico::geometria(const QStyleOptionViewItem& opcao) const {
    const ListaLinhas* lista = ListaDe(opcao);
    const int largura = lista ? lista->LarguraDasLinhas() : opcao.rect.width();
    const int pad = Padding();
    const MedidaTextos medida = lista ? lista->Medida(opcao.font) : MedidaTextos{};
    const int detalhes = medida.largura;
    if (g_.largura == largura && g_.larguraDetalhes == detalhes && g_.base == opcao.font) return g_;

    g_.base = opcao.font;
    g_.largura = largura;
    g_.larguraDetalhes = detalhes;
    g_.quantia = opcao.font;
    g_.quantia.setPixelSize(16);
    g_.quantia.setBold(true);
    g_.italica = opcao.font;
    g_.italica.setItalic(true);
    g_.alturaTopo = std::max(AlturaDeLinha(g_.quantia, kAmostraQuantia), AlturaDeLinha(g_.italica, kAmostraTexto));

    // One line while the widest details line fits inside the card; else as few lines as a
    // line broken at its words needs (two for every real answer).
    const int cabe = largura - 2 * pad;
    const int maiorPalavra = medida.maiorPalavra;
    int linhas = 1;
    if (lista && detalhes > cabe && cabe > 0) {
        linhas = 2;
        while (linhas < 8 && detalhes > linhas * cabe - (linhas - 1) * std::min(maiorPalavra, cabe)) ++linhas;
    }
    g_.linhasDetalhes = linhas;
    g_.alturaDetalhes = AlturaDeLinha(opcao.font, kAmostraTexto) + (linhas - 1) * QFontMetrics(opcao.font).lineSpacing();
    // The card (its padding around the lines and between them) and the gap to the next row.
    g_.altura = pad + g_.alturaTopo + pad + g_.alturaDetalhes + pad + pad;
    return g_;
}

QSize DelegadoHistorico::sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex&) const {
    // Width 0: each row takes the list's width.
    return {0, geometria(opcao).altura};
}

void DelegadoHistorico::paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const {
    if (!i.isValid()) return;
    const Geometria& g = geometria(opcao);
    const int pad = Padding();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    const QRectF cartao = QRectF(opcao.rect.adjusted(0, 0, 0, -pad)).adjusted(0.5, 0.5, -0.5, -0.5);
    p->setPen(QPen(CorTema(QStringLiteral("separator")), 1));
    p->setBrush(CorTema(QStringLiteral("inputBackground")));
    p->drawRoundedRect(cartao, 12, 12);
    DesenharFoco(p, opcao, cartao, 12);

    const QRect dentro = opcao.rect.adjusted(pad, pad, -pad, -2 * pad);
    const QRect topo(dentro.left(), dentro.top(), dentro.width(), g.alturaTopo);
    const QRect detalhes(dentro.left(), topo.bottom() + 1 + pad, dentro.width(), dentro.bottom() - topo.bottom() - pad);
    const QColor texto = opcao.palette.color(QPalette::WindowText);

    // The caption on the trailing edge, the amount on the leading one in what is left.
    const QString legenda = i.data(PapelLegenda).toString();
    p->setFont(g.italica);
    p->setPen(texto);
    const int larguraLegenda = QFontMetrics(g.italica).horizontalAdvance(legenda);
    p->drawText(topo, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, legenda);

    p->setFont(g.quantia);
    p->setPen(qvariant_cast<QColor>(i.data(Qt::ForegroundRole)));
    const QRect areaQuantia = topo.adjusted(0, 0, -(larguraLegenda + pad), 0);
    p->drawText(areaQuantia, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                QFontMetrics(g.quantia).elidedText(i.data(PapelQuantia).toString(), Qt::ElideRight, areaQuantia.width()));

    p->setFont(opcao.font);
    p->setPen(texto);
    const QString textoDetalhes = i.data(PapelDetalhes).toString();
    if (g.linhasDetalhes == 1)
        p->drawText(detalhes, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    opcao.fontMetrics.elidedText(textoDetalhes, Qt::ElideRight, detalhes.width()));
    else p->drawText(detalhes, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, textoDetalhes);
    p->restore();
}

// ---- text rows ------------------------------------------------------------------------------

const DelegadoTexto::Geometria& DelegadoTexto::geometria(const QFont& base) const {
    if (temGeometria_ && g_.base == base) return g_;
    g_.base = base;
    g_.negrito = base;
    g_.negrito.setBold(true);
    g_.altura = std::max(AlturaDeLinha(base, kAmostraTexto), AlturaDeLinha(g_.negrito, kAmostraTexto)) + Padding();
    temGeometria_ = true;
    return g_;
}

QSize DelegadoTexto::sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& i) const {
    const Geometria& g = geometria(opcao.font);
    const ListaLinhas* lista = ListaDe(opcao);
    // As wide as the widest row (and the focus ring around it), so none is ever cut.
    int largura = 0;
    if (lista) {
        largura = lista->Medida(opcao.font).largura;
    } else {
        const QFont& fonte = EmNegrito(i) ? g.negrito : g.base;
        largura = QFontMetrics(fonte).horizontalAdvance(i.data(Qt::DisplayRole).toString());
    }
    return {largura + 4, g.altura};
}

void DelegadoTexto::paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const {
    const Geometria& g = geometria(opcao.font);
    const QFont& fonte = EmNegrito(i) ? g.negrito : g.base;
    const QRect linha = opcao.rect.adjusted(0, 0, 0, -Padding());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    DesenharFoco(p, opcao, QRectF(linha), 4);
    p->setFont(fonte);
    p->setPen(opcao.palette.color(QPalette::WindowText));
    p->drawText(linha.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                i.data(Qt::DisplayRole).toString());
    p->restore();
}

}  // namespace zorvan::ui
