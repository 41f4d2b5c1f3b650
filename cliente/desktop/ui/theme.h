#pragma once
// The two palettes (dark and light) and the sizes every screen uses, layered over Fusion's
// standard look. `temaAtual` names the palette in force; screens that pick colours of their own
// read it at build time, so callers rebuild the visible screen after switching.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>

class QApplication;

namespace zorvan::ui {

// The toolkit's numbering: dark is 0, light is 1.
enum class Variante { Escura = 0, Clara = 1 };

enum class EstiloTexto { Normal, Negrito, Italico, Mono };

// A theme: fifteen colours and ten sizes of its own; every other name is answered by the base
// theme (Fusion's standard palette in the theme's own variant). The variant a caller passes is
// ignored: a theme always answers in its own palette.
class ZorvanTheme {
public:
    explicit ZorvanTheme(Variante variante) : variante_(variante) {}

    Variante variante() const { return variante_; }
    QColor Color(const QString& nome, Variante pedida) const;
    QFont Font(EstiloTexto estilo) const;
    QIcon Icon(const QString& nome) const;
    double Size(const QString& nome) const;

    // What installing the theme sets on the application.
    QPalette Paleta() const;
    QString FolhaDeEstilo() const;

private:
    Variante variante_;
};

ZorvanTheme NovoZorvanTheme(Variante variante);

// The base theme the overrides sit on: Fusion's palette for the variant.
QColor CorBase(const QString& nome, Variante variante);
double TamanhoBase(const QString& nome);

// The name of the palette in force: "dark" at start; light exactly when it equals "light".
// Read and written on the GUI thread only.
extern QString temaAtual;
inline bool TemaClaro() { return temaAtual == QLatin1String("light"); }

// The theme installed last (dark until DefinirTema installs one).
const ZorvanTheme& TemaInstalado();
// Shortcut for a named colour of the installed theme.
QColor CorTema(const QString& nome);
// The installed theme's "padding", in whole pixels.
int Padding();

// Stores `nome` in temaAtual; with an application, also saves it under the preference "tema"
// and installs the light theme for "light", the dark one for anything else.
void DefinirTema(QApplication* app, const QString& nome);
// "dark" becomes "light"; anything else becomes "dark". Returns the new temaAtual.
QString AlternarTema(QApplication* app);

// A colour chosen by the palette in force at build time.
inline QColor PorTema(QColor claro, QColor escuro) { return TemaClaro() ? claro : escuro; }
// The fill of the cards of screens and views.
QColor CorCartao();

}  // namespace zorvan::ui
