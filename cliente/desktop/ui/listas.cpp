#include "cliente/desktop/ui/listas.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/theme.h"

namespace zorvan::ui {

namespace {

// The height a label gives this text in this font on one line (a colour emoji may make the line
// taller than the font itself).
int AlturaDeLinha(const QFont& fonte, const QString& texto) {
    return QFontMetrics(fonte).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::TextSingleLine, texto).height();
}

QFont FonteQuantia(QFont base) {
    base.setPixelSize(16);
    base.setBold(true);
    return base;
}

QFont FonteItalica(QFont base) {
    base.setItalic(true);
    return base;
}

// Where the keyboard is: the theme's ring, as on the buttons.
void DesenharFoco(QPainter* p, const QStyleOptionViewItem& opcao, const QRectF& r, double raio) {
    if (!(opcao.state & QStyle::State_HasFocus)) return;
    p->setPen(QPen(CorTema(QStringLiteral("primary")), 2));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(r.adjusted(1, 1, -1, -1), raio, raio);
}

// A text sample for the row heights: the rows are uniform, and the emoji of the amount line sets
// its height.
const QString kAmostraQuantia = QStringLiteral("↙️ 0.0000 ZVX");
const QString kAmostraTexto = QStringLiteral("Contraparte: 🟢 Ativo");

}  // namespace

// ---- rows -----------------------------------------------------------------------------------

QVariant DadoDaLinha(const fluxos::LinhaHistorico& linha, int papel) {
    switch (papel) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:
            return QStringLiteral("%1, %2, %3").arg(Q(linha.quantia), Q(linha.legenda), Q(linha.detalhes));
        case Qt::ForegroundRole: return QColor(linha.cor.r, linha.cor.g, linha.cor.b, linha.cor.a);
        default: return {};
    }
}

QVariant DadoDaLinha(const fluxos::LinhaValidador& linha, int papel) {
    switch (papel) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:  // a row cut with "…" in a narrow window reads whole under the pointer
            return Q(linha.texto);
        case Qt::FontRole: {
            if (!linha.negrito) return {};
            QFont f;
            f.setBold(true);
            return f;
        }
        default: return {};
    }
}

// ---- the view -------------------------------------------------------------------------------

ListaLinhas::ListaLinhas(QAbstractItemModel* modelo, QAbstractItemDelegate* delegado, const QString& nome,
                         const QString& nomeAcessivel) {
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
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    // Each row carries the gap below it; the last row's gap lies past the bottom edge, so a list
    // that fits shows no scroll bar and ends where its last card does.
    setViewportMargins(0, 0, 0, -Padding());
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    // The preferred height follows the rows.
    connect(modelo, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
}

int ListaLinhas::alturaLinha() const {
    if (!model() || model()->rowCount() == 0) return 0;
    QStyleOptionViewItem opcao;
    initViewItemOption(&opcao);
    return itemDelegate()->sizeHint(opcao, model()->index(0, 0)).height();
}

int ListaLinhas::alturaConteudo(int maximoLinhas) const {
    const int linhas = model() ? std::min(model()->rowCount(), maximoLinhas) : 0;
    // The last row needs no gap below it.
    return std::max(0, linhas * alturaLinha() - (linhas > 0 ? Padding() : 0)) + 2 * frameWidth();
}

QSize ListaLinhas::sizeHint() const {
    const int linha = std::max(1, alturaLinha());
    const int janela = window() ? window()->height() : 680;
    const int alturaMaxima = std::max(3 * linha, janela);
    return {QListView::sizeHint().width(), std::min(alturaConteudo(alturaMaxima / linha + 1), alturaMaxima)};
}

QSize ListaLinhas::minimumSizeHint() const {
    return {QListView::minimumSizeHint().width(), alturaConteudo(3)};
}

// ---- history rows ---------------------------------------------------------------------------

DelegadoHistorico::DelegadoHistorico(const ModeloHistorico* modelo, QObject* pai)
    : QStyledItemDelegate(pai), modelo_(modelo) {}

QSize DelegadoHistorico::sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex&) const {
    const int pad = Padding();
    const int topo = std::max(AlturaDeLinha(FonteQuantia(opcao.font), kAmostraQuantia),
                              AlturaDeLinha(FonteItalica(opcao.font), kAmostraTexto));
    const int detalhes = AlturaDeLinha(opcao.font, kAmostraTexto);
    // The card (its padding around the two lines and between them) and the gap to the next row.
    return {opcao.rect.width(), pad + topo + pad + detalhes + pad + pad};
}

void DelegadoHistorico::paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const {
    if (!i.isValid() || i.row() >= modelo_->rowCount()) return;
    const fluxos::LinhaHistorico& linha = modelo_->linha(i.row());
    const int pad = Padding();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    const QRectF cartao = QRectF(opcao.rect.adjusted(0, 0, 0, -pad)).adjusted(0.5, 0.5, -0.5, -0.5);
    p->setPen(QPen(CorTema(QStringLiteral("separator")), 1));
    p->setBrush(CorTema(QStringLiteral("inputBackground")));
    p->drawRoundedRect(cartao, 12, 12);
    DesenharFoco(p, opcao, cartao, 12);

    const QFont quantia = FonteQuantia(opcao.font), italica = FonteItalica(opcao.font);
    const int alturaTopo = std::max(AlturaDeLinha(quantia, kAmostraQuantia), AlturaDeLinha(italica, kAmostraTexto));
    const QRect dentro = opcao.rect.adjusted(pad, pad, -pad, -2 * pad);
    const QRect topo(dentro.left(), dentro.top(), dentro.width(), alturaTopo);
    const QRect detalhes(dentro.left(), topo.bottom() + 1 + pad, dentro.width(), dentro.bottom() - topo.bottom() - pad);
    const QColor texto = opcao.palette.color(QPalette::WindowText);

    const QString legenda = Q(linha.legenda);
    p->setFont(italica);
    p->setPen(texto);
    const int larguraLegenda = QFontMetrics(italica).horizontalAdvance(legenda);
    p->drawText(topo, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, legenda);

    p->setFont(quantia);
    p->setPen(QColor(linha.cor.r, linha.cor.g, linha.cor.b, linha.cor.a));
    const QRect areaQuantia = topo.adjusted(0, 0, -(larguraLegenda + pad), 0);
    p->drawText(areaQuantia, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                QFontMetrics(quantia).elidedText(Q(linha.quantia), Qt::ElideRight, areaQuantia.width()));

    p->setFont(opcao.font);
    p->setPen(texto);
    p->drawText(detalhes, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                opcao.fontMetrics.elidedText(Q(linha.detalhes), Qt::ElideRight, detalhes.width()));
    p->restore();
}

// ---- text rows ------------------------------------------------------------------------------

QSize DelegadoTexto::sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex&) const {
    QFont negrito = opcao.font;
    negrito.setBold(true);
    const int linha = std::max(AlturaDeLinha(opcao.font, kAmostraTexto), AlturaDeLinha(negrito, kAmostraTexto));
    return {opcao.rect.width(), linha + Padding()};
}

void DelegadoTexto::paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const {
    QFont fonte = opcao.font;
    const QVariant propria = i.data(Qt::FontRole);
    if (propria.isValid()) fonte = qvariant_cast<QFont>(propria).resolve(fonte);
    const QRect linha = opcao.rect.adjusted(0, 0, 0, -Padding());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    DesenharFoco(p, opcao, QRectF(linha), 4);
    p->setFont(fonte);
    p->setPen(opcao.palette.color(QPalette::WindowText));
    p->drawText(linha, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                QFontMetrics(fonte).elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, linha.width()));
    p->restore();
}

}  // namespace zorvan::ui
