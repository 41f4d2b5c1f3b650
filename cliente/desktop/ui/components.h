#pragma once
// The building blocks the screens share: painted shapes, labels and buttons in the house style,
// the logo, the rounded card, the balance card and the desktop sidebar. Builders return a new
// widget for the caller to place and keep no state of their own.
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class QAbstractScrollArea;
class QGridLayout;
class QLineEdit;
class QMainWindow;
class QStyleOptionComboBox;
class QScrollArea;

namespace zorvan::ui {

// ---- painted shapes -------------------------------------------------------------------------

// A rectangle with a fill, an outline and a corner radius; its children are laid out on top of
// it (so it is also the "stack" of a background and its content).
class Retangulo : public QWidget {
public:
    explicit Retangulo(QColor preenchimento, double raio = 0, QColor contorno = Qt::transparent,
                       double larguraContorno = 0, QWidget* pai = nullptr);
    QColor preenchimento() const { return preenchimento_; }
    QColor contorno() const { return contorno_; }
    double raio() const { return raio_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor preenchimento_, contorno_;
    double raio_, larguraContorno_;
};

// A filled circle of a fixed diameter.
class Circulo : public QWidget {
public:
    Circulo(QColor preenchimento, int diametro, QWidget* pai = nullptr);
    QColor preenchimento() const { return preenchimento_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor preenchimento_;
};

// ---- text and controls ----------------------------------------------------------------------

struct EstiloRotulo {
    bool negrito = false;
    bool italico = false;
    bool mono = false;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    bool quebrar = false;  // wrap at word boundaries
    // One line while it fits; narrower, wrap at word boundaries and inside words too long for
    // the line (addresses, paths, error texts), never widening what holds it.
    bool quebrarQualquer = false;
};

// A label in the theme's text colour and size.
QLabel* Rotulo(const QString& texto, EstiloRotulo estilo = {});
inline QLabel* RotuloNegrito(const QString& texto) { return Rotulo(texto, {.negrito = true}); }
inline QLabel* RotuloCentrado(const QString& texto, bool negrito = false, bool italico = false) {
    return Rotulo(texto, {.negrito = negrito, .italico = italico, .alinhamento = Qt::AlignCenter});
}
// Text in a colour and size of its own (pixels).
QLabel* TextoColorido(const QString& texto, QColor cor, int tamanho, bool negrito = false,
                      Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter);
// An empty row, for spacing.
QLabel* RotuloVazio();
// A horizontal line in the theme colour "separator".
QWidget* Separador();

enum class Importancia { Normal, Alta, Perigo };
// A push button whose text is exactly the caption; the action runs on the GUI thread.
QPushButton* Botao(const QString& legenda, Importancia importancia, std::function<void()> acao);
inline QPushButton* Botao(const QString& legenda, std::function<void()> acao) {
    return Botao(legenda, Importancia::Normal, std::move(acao));
}
Importancia ImportanciaDe(const QPushButton* botao);
// Enter (Return or the keypad's Enter) typed in any of the entries presses the button, as a
// click would: the form's main action. In a multi-line entry Shift+Enter still breaks the line.
void EnterAciona(QPushButton* botao, std::initializer_list<QWidget*> entradas);

// A select whose closed box shows a text too long for it elided in the middle, so that both
// ends stay visible (a path's folder and its file name). The open list (as wide as its longest
// entry, up to the screen), the tooltip, the accessible value and currentText keep the whole text.
class SelecaoElidida : public QComboBox {
public:
    using QComboBox::QComboBox;
    // The text the closed box shows now (the placeholder when nothing is selected).
    QString TextoExibido() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString TextoCabendo(const QStyleOptionComboBox& opcao) const;
};

// Every select of the screens goes through this once it is made, so that its open list's
// pop-up gives back what the application style sheet keeps for it when the select goes.
void PrepararSelecao(QComboBox* selecao);

// ---- containers -----------------------------------------------------------------------------

// A vertical box of the rows, in order, at the theme padding from each other.
QWidget* CaixaVertical(std::initializer_list<QWidget*> linhas);
// A single-line entry with its placeholder (also its accessible name); masked for passwords.
QLineEdit* CriarEntrada(const QString& placeholder, bool senha = false);
// The frame of a dashboard view: the box in a card of the screen colour, padded, in a vertical
// scroll area (the view's widget).
QScrollArea* MolduraAba(QWidget* caixa);

// A scroll area (or multi-line entry) whose viewport leaves its background to the style sheet.
// Left filled, the style sheet switches the fill off itself and keeps a note of the viewport
// that nothing ever removes: a few hundred bytes lost for every view rebuilt.
void VistaSemFundo(QAbstractScrollArea* area);

// Insets the child by the theme padding on every side.
QWidget* Acolchoado(QWidget* filho);
// Shows the child at its preferred size in the middle.
QWidget* Centralizado(QWidget* filho);
// A vertical scroll area (no horizontal bar) whose content follows its width.
QScrollArea* RolagemVertical(QWidget* conteudo);
// Equal cells, row by row, in `colunas` columns.
QWidget* Grade(const std::vector<QWidget*>& filhos, int colunas);
// `n` equal columns in landscape (always on a desktop), `n` rows when the screen stands upright.
QWidget* GradeAdaptativa(const std::vector<QWidget*>& filhos, int n);

// ---- the shared builders --------------------------------------------------------------------

struct ItemSidebar {
    std::string ID;
    std::string Icone;
    std::string Label;
    bool operator==(const ItemSidebar&) const = default;
};

// The square green logo with a dark "Z", `tamanho` units wide.
QWidget* CriarLogoZorvan(double tamanho);

// A card: the fill (the theme's "inputBackground" when absent), a 1-unit outline in
// "separator", corner radius 12, the content inset by the theme padding.
Retangulo* CriarCardCustomizado(QWidget* conteudo, std::optional<QColor> preenchimento = std::nullopt);

// The home view's balance card. The texts are copied at build time; "📋 Copiar" puts the whole
// address on the clipboard and confirms in a dialog over `janela`.
QWidget* CriarCryptoCard(const std::string& endereco, const QString& saldo, const QString& subunidades,
                         QMainWindow* janela, std::function<void()> aoEnviar, std::function<void()> aoReceber);

// The desktop navigation column. The button whose ID equals `ativo` is prominent.
QWidget* CriarSidebar(const std::vector<ItemSidebar>& itens, const std::string& ativo,
                      std::function<void(const std::string&)> aoSelecionar, std::function<void()> aoTema,
                      const QString& status);

// UTF-8 text to QString and back (every text below the widgets is UTF-8).
inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline QString Q(const char* s) { return QString::fromUtf8(s); }

}  // namespace zorvan::ui
