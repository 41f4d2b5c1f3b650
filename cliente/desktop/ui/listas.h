#pragma once
// Lists that grow with the user's data (the history, the validators): one model holding the rows
// that fluxos describes, a QListView with uniform row heights and a delegate painting each row,
// so that only the rows on screen cost anything, however long the list. (One widget tree per
// row made Qt lay the whole list out again for every row added: 10,000 rows took minutes.)
#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <vector>

#include "cliente/desktop/fluxos/historico.h"
#include "cliente/desktop/fluxos/validador.h"
#include "cliente/desktop/ui/tarefas.h"

namespace zorvan::ui {

// What a row gives the view for a role: its whole text for the display and accessible roles
// (a screen reader reads a painted row as the card's labels would read), its font and colour.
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
        if (!i.isValid() || i.row() >= rowCount()) return {};
        return DadoDaLinha(linhas_[static_cast<std::size_t>(i.row())], papel);
    }
    const Linha& linha(int i) const { return linhas_[static_cast<std::size_t>(i)]; }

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

// The list view of a dashboard view: no frame of its own, the card's background showing through,
// reached with Tab and walked with the arrows. Its preferred height is its rows' (so a few rows
// sit in the card as the cards did), at most about a window's height: a long list scrolls inside
// itself, and the rows off screen are never laid out.
class ListaLinhas : public QListView {
public:
    // Takes the model and the delegate as its own; `nome` is its object name, `nomeAcessivel`
    // what a screen reader calls it. Hidden until the view has rows to show.
    ListaLinhas(QAbstractItemModel* modelo, QAbstractItemDelegate* delegado, const QString& nome,
                const QString& nomeAcessivel);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int alturaLinha() const;
    int alturaConteudo(int maximoLinhas) const;
};

// A history row as the card it replaces: the amount line (size 16, bold, the direction's colour)
// with the caption (italic) on the trailing edge, then the details line, in a card of the
// theme's input background with the separator outline and radius 12, the rows one theme
// padding apart.
class DelegadoHistorico : public QStyledItemDelegate {
public:
    explicit DelegadoHistorico(const ModeloHistorico* modelo, QObject* pai = nullptr);
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& i) const override;

private:
    const ModeloHistorico* modelo_;
};

// A row of text as a label would show it (bold when the row asks), on one line, the rows one
// theme padding apart; too long a row is cut with "…" at the trailing edge, never wrapped.
class DelegadoTexto : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& i) const override;
};

}  // namespace zorvan::ui
