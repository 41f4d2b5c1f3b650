#pragma once
// Lists that grow with the user's data (the history, the validators): one model holding the rows
// that fluxos describes, a QListView with uniform row heights and a delegate painting each row,
// so that only the rows on screen cost anything, however long the list. (One widget tree per
// row made Qt lay the whole list out again for every row added: 10,000 rows took minutes.)
// The delegates paint from the model's data roles alone, so a proxy model in front of a list
// still paints the right rows.
#include <QAbstractListModel>
#include <QFont>
#include <QListView>
#include <QStyledItemDelegate>

#include <vector>

#include "cliente/desktop/fluxos/historico.h"
#include "cliente/desktop/fluxos/validador.h"
#include "cliente/desktop/ui/tarefas.h"

namespace zorvan::ui {

// The roles a row answers besides Qt's display, accessible text, tooltip, font and colour.
enum PapelLinha : int {
    PapelQuantia = Qt::UserRole + 1,  // history: the amount line
    PapelLegenda,                     // history: the caption
    PapelDetalhes,                    // history: the details line
    PapelChave,                       // which entry the row shows (qulonglong), the same in every answer
};

// What a row gives the view for a role: its whole text for the display and accessible roles
// (a screen reader reads a painted row as the card's labels would read), its parts, font,
// colour and key.
QVariant DadoDaLinha(const fluxos::LinhaHistorico& linha, int papel);
QVariant DadoDaLinha(const fluxos::LinhaValidador& linha, int papel);

// Rows of one kind. Substituir replaces them all in one step (one model reset), so the view
// never shows the rows of two answers together, and costs the same at every refresh.
template <class Linha>
class ModeloLinhas : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& pai = {}) const override {
        return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
    }
    QVariant data(const QModelIndex& i, int papel) const override {
        if (!checkIndex(i, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
        return DadoDaLinha(linhas_[static_cast<std::size_t>(i.row())], papel);
    }

    void Substituir(std::vector<Linha> novas) {
        beginResetModel();
        linhas_.swap(novas);
        endResetModel();
        DescartarEmSegundoPlano(std::move(novas));  // the rows replaced
    }

private:
    std::vector<Linha> linhas_;
};

using ModeloHistorico = ModeloLinhas<fluxos::LinhaHistorico>;
using ModeloValidadores = ModeloLinhas<fluxos::LinhaValidador>;

// The widest text of a list in one font: its width and the width of its widest word (where a
// wrapped line may break), in pixels, never less than what the text takes when painted.
struct MedidaTextos {
    int largura = 0;
    int maiorPalavra = 0;
};

// The list view of a dashboard view: no frame of its own, the card's background showing through,
// reached with Tab and walked with the arrows. Its preferred height is its rows' (so a few rows
// sit in the card as the cards did), at most about a window's height. A refresh keeps the row
// the user is on (the same entry, found by its key, when the new answer still has it) and the
// scroll position.
class ListaLinhas : public QListView {
public:
    // Takes the model and the delegate as its own; `nome` is its object name, `nomeAcessivel`
    // what a screen reader calls it; `papelMedido` the role whose texts Medida measures.
    ListaLinhas(QAbstractItemModel* modelo, QAbstractItemDelegate* delegado, const QString& nome,
                const QString& nomeAcessivel, int papelMedido);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return alturaCabecalho_ < 0; }
    int heightForWidth(int largura) const override;

    // The widest text of the role `papelMedido` over every row, rows whose font role asks for
    // bold measured in bold: computed once per font and answer, not per painted row.
    MedidaTextos Medida(const QFont& fonte) const;
    // The width of the rows when the list is `largura` wide (-1: as it is now).
    int LarguraDasLinhas(int largura = -1) const;

    // Room above the first row for a header that scrolls with the rows (ListaComCabecalho):
    // the vertical scroll runs over the header first, then over the rows.
    void DefinirAlturaCabecalho(int altura);
    // The last row's gap past the bottom edge, as a list without a header has it, for a list
    // whose parent has room there (a card's padding); after DefinirAlturaCabecalho.
    void OcultarIntervaloFinal();

protected:
    int verticalOffset() const override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int alturaLinha(int largura) const;
    int alturaConteudo(int maximoLinhas, int largura) const;
    void guardarLugar();
    void restaurarLugar();

    int papelMedido_;
    int alturaCabecalho_ = -1;  // -1: no header, the list sized to its rows
    mutable int larguraPedida_ = -1;
    bool mostrandoBarra_ = false;
    mutable struct {
        bool valida = false;
        QFont fonte;
        MedidaTextos medida;
    } medida_;
    struct {
        int linha = -1;
        QVariant chave;
        int horizontal = 0, vertical = 0;
    } lugar_;
};

// A list whose rows scroll under a header (the view's title, cards and buttons): one vertical
// scroller for the whole view. The header moves up with the rows until it is out of sight, and
// keeps its place when the rows scroll sideways. Wheel turns over the header scroll the list.
class ListaComCabecalho : public QWidget {
public:
    // Takes both as its children; the header is laid out at the list's width.
    ListaComCabecalho(QWidget* cabecalho, ListaLinhas* lista);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void posicionar();
    void moverCabecalho();

    QWidget* cabecalho_;
    ListaLinhas* lista_;
    int alturaCabecalho_ = 0;
    bool posicionando_ = false;
};

// A list under its header in a card of the screen colour, framed as the other dashboard views
// are: while the rows fit, the card ends where the last row does and the room below stays empty;
// else the card fills the view and the rows (the list its one vertical scroller) scroll inside
// it, the header going up with them. The rows and the header's side margins (the header's own
// layout keeps the theme padding at its sides) stand where the card's padding would put them;
// the scroll bar at the card's edge. Wheel turns over the card's edge scroll the list too.
class ListaEmCartao : public QWidget {
public:
    // Takes both as its children.
    ListaEmCartao(QWidget* cabecalho, ListaLinhas* lista);

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    ListaLinhas* lista_;
};

// A history row as the card it replaces: the amount line (size 16, bold, the direction's colour)
// with the caption (italic) on the trailing edge, then the details line, in a card of the
// theme's input background with the separator outline and radius 12, the rows one theme
// padding apart. When the list's widest details line does not fit, every row shows its details
// on two lines (more only when two are not enough), so the rows keep one height.
class DelegadoHistorico : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& i) const override;

private:
    // The fonts and heights for one font, width and widest details: computed when one of them
    // changes, not for every painted row.
    struct Geometria {
        QFont base;
        int largura = -1, larguraDetalhes = -1;
        QFont quantia, italica;
        int alturaTopo = 0, alturaDetalhes = 0, linhasDetalhes = 1, altura = 0;
    };
    const Geometria& geometria(const QStyleOptionViewItem& opcao) const;
    mutable Geometria g_;
};

// A row of text as a label would show it (bold when the row's font role asks), on one line,
// the rows one theme padding apart, never wrapped nor cut: the rows are as wide as the list's
// widest, and the list scrolls sideways when that is wider than the list.
class DelegadoTexto : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& i) const override;

private:
    struct Geometria {
        QFont base, negrito;
        int altura = 0;
    };
    const Geometria& geometria(const QFont& base) const;
    mutable Geometria g_;
    mutable bool temGeometria_ = false;
};

}  // namespace zorvan::ui
