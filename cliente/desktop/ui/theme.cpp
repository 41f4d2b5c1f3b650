#include "cliente/desktop/ui/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyle>
#include <QStyleFactory>

#include <array>
#include <memory>

#include "cliente/desktop/ui/preferencias.h"

namespace zorvan::ui {

QString temaAtual = QStringLiteral("dark");

namespace {

struct CorNomeada {
    const char* nome;
    QColor escura;
    QColor clara;
};

// The colours this theme overrides (red, green, blue, alpha; not premultiplied). They reach the
// widgets through the palette and the style sheet below; "shadow" is the palette's role of that
// name (the edges the base style shades). "warning" and the sizes "headingText",
// "subHeadingText" and "helperText" have nothing to go to: no control or dialog of the wallet
// warns (its dialogs inform, ask or report an error), and no text is a heading, a sub-heading or
// an entry's helper line (titles are bold labels at the text size; the few other sizes belong
// to their own widgets). They are kept so that the theme answers every name it owns.
const std::array<CorNomeada, 15>& TabelaCores() {
    static const std::array<CorNomeada, 15> t{{
        {"background", QColor(6, 8, 16, 255), QColor(248, 250, 252, 255)},
        {"foreground", QColor(243, 244, 246, 255), QColor(15, 23, 42, 255)},
        {"primary", QColor(16, 185, 129, 255), QColor(5, 150, 105, 255)},
        {"success", QColor(16, 185, 129, 255), QColor(5, 150, 105, 255)},
        {"pressed", QColor(5, 150, 105, 255), QColor(4, 120, 87, 255)},
        {"hover", QColor(26, 35, 63, 255), QColor(226, 232, 240, 255)},
        {"button", QColor(18, 24, 46, 255), QColor(241, 245, 249, 255)},
        {"disabled", QColor(75, 85, 99, 255), QColor(148, 163, 184, 255)},
        {"separator", QColor(255, 255, 255, 20), QColor(226, 232, 240, 255)},
        {"shadow", QColor(0, 0, 0, 144), QColor(0, 0, 0, 20)},
        {"error", QColor(239, 68, 68, 255), QColor(220, 38, 38, 255)},
        {"warning", QColor(245, 158, 11, 255), QColor(217, 119, 6, 255)},
        {"inputBackground", QColor(12, 16, 32, 255), QColor(255, 255, 255, 255)},
        {"menuBackground", QColor(12, 16, 32, 248), QColor(255, 255, 255, 248)},
        {"overlayBackground", QColor(10, 14, 28, 250), QColor(255, 255, 255, 245)},
    }};
    return t;
}

struct TamanhoNomeado {
    const char* nome;
    double valor;
};

const std::array<TamanhoNomeado, 10> kTamanhos{{
    {"text", 13},
    {"headingText", 22},
    {"subHeadingText", 16},
    {"helperText", 11},
    {"padding", 10},
    {"innerPadding", 8},
    {"inputBorder", 1},
    {"inputRadius", 10},
    {"buttonRadius", 10},
    {"cardRadius", 10},
}};

// Fusion's standard palette is light; its dark counterpart is the usual inversion.
QPalette PaletaFusion(Variante v) {
    static const QPalette clara = [] {
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        return fusion ? fusion->standardPalette() : QPalette();
    }();
    if (v == Variante::Clara) return clara;
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, QColor(240, 240, 240));
    p.setColor(QPalette::Base, QColor(42, 42, 42));
    p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    p.setColor(QPalette::ToolTipBase, QColor(53, 53, 53));
    p.setColor(QPalette::ToolTipText, QColor(240, 240, 240));
    p.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    p.setColor(QPalette::Text, QColor(240, 240, 240));
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    p.setColor(QPalette::BrightText, QColor(255, 80, 80));
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(66, 66, 66));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(30, 30, 30));
    p.setColor(QPalette::Shadow, QColor(10, 10, 10));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::Link, QColor(90, 160, 240));
    p.setColor(QPalette::LinkVisited, QColor(160, 120, 220));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

std::unique_ptr<ZorvanTheme>& Instalado() {
    static std::unique_ptr<ZorvanTheme> t;
    return t;
}

QString Rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

}  // namespace

QColor CorBase(const QString& nome, Variante v) {
    const QPalette p = PaletaFusion(v);
    struct Papel {
        const char* nome;
        QPalette::ColorGroup grupo;
        QPalette::ColorRole papel;
    };
    static const Papel papeis[] = {
        {"background", QPalette::Active, QPalette::Window},
        {"foreground", QPalette::Active, QPalette::WindowText},
        {"button", QPalette::Active, QPalette::Button},
        {"disabled", QPalette::Disabled, QPalette::WindowText},
        {"disabledButton", QPalette::Disabled, QPalette::Button},
        {"primary", QPalette::Active, QPalette::Highlight},
        {"success", QPalette::Active, QPalette::Highlight},
        {"focus", QPalette::Active, QPalette::Highlight},
        {"selection", QPalette::Active, QPalette::Highlight},
        {"hover", QPalette::Active, QPalette::Midlight},
        {"pressed", QPalette::Active, QPalette::Dark},
        {"placeholder", QPalette::Active, QPalette::PlaceholderText},
        {"hyperlink", QPalette::Active, QPalette::Link},
        {"scrollBar", QPalette::Active, QPalette::Mid},
        {"inputBorder", QPalette::Active, QPalette::Mid},
        {"separator", QPalette::Active, QPalette::Mid},
        {"shadow", QPalette::Active, QPalette::Shadow},
        {"inputBackground", QPalette::Active, QPalette::Base},
        {"menuBackground", QPalette::Active, QPalette::Base},
        {"overlayBackground", QPalette::Active, QPalette::Window},
        {"headerBackground", QPalette::Active, QPalette::AlternateBase},
        {"error", QPalette::Active, QPalette::BrightText},
        {"warning", QPalette::Active, QPalette::BrightText},
    };
    for (const auto& r : papeis) {
        if (nome == QLatin1String(r.nome)) {
            QColor c = p.color(r.grupo, r.papel);
            if (nome == QLatin1String("selection")) c.setAlpha(64);
            return c;
        }
    }
    return QColor(Qt::transparent);
}

double TamanhoBase(const QString& nome) {
    const QStyle* estilo = QApplication::instance() ? QApplication::style() : nullptr;
    auto metrica = [&](QStyle::PixelMetric m, double padrao) {
        return estilo ? static_cast<double>(estilo->pixelMetric(m)) : padrao;
    };
    if (nome == QLatin1String("scrollBar")) return metrica(QStyle::PM_ScrollBarExtent, 16);
    if (nome == QLatin1String("scrollBarSmall")) return 3;
    if (nome == QLatin1String("separatorThickness")) return 1;
    if (nome == QLatin1String("inlineIcon")) return metrica(QStyle::PM_SmallIconSize, 16);
    if (nome == QLatin1String("lineSpacing")) return 4;
    if (nome == QLatin1String("selectionRadius")) return 3;
    if (nome == QLatin1String("inputRadius") || nome == QLatin1String("buttonRadius")) return 4;
    if (nome == QLatin1String("text")) return 14;
    if (nome == QLatin1String("padding")) return 4;
    return 0;
}

QColor ZorvanTheme::Color(const QString& nome, Variante /*pedida*/) const {
    for (const auto& c : TabelaCores())
        if (nome == QLatin1String(c.nome)) return variante_ == Variante::Clara ? c.clara : c.escura;
    return CorBase(nome, variante_);
}

double ZorvanTheme::Size(const QString& nome) const {
    for (const auto& t : kTamanhos)
        if (nome == QLatin1String(t.nome)) return t.valor;
    return TamanhoBase(nome);
}

QFont ZorvanTheme::Font(EstiloTexto estilo) const {
    QFont f = estilo == EstiloTexto::Mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    if (estilo == EstiloTexto::Negrito) f.setBold(true);
    if (estilo == EstiloTexto::Italico) f.setItalic(true);
    return f;
}

QIcon ZorvanTheme::Icon(const QString& nome) const {
    if (!QApplication::instance()) return QIcon::fromTheme(nome);
    struct Padrao {
        const char* nome;
        QStyle::StandardPixmap pixmap;
    };
    static const Padrao padroes[] = {
        {"confirm", QStyle::SP_DialogOkButton},         {"cancel", QStyle::SP_DialogCancelButton},
        {"error", QStyle::SP_MessageBoxCritical},       {"info", QStyle::SP_MessageBoxInformation},
        {"question", QStyle::SP_MessageBoxQuestion},    {"warning", QStyle::SP_MessageBoxWarning},
        {"document-save", QStyle::SP_DialogSaveButton}, {"content-copy", QStyle::SP_FileIcon},
    };
    for (const auto& p : padroes)
        if (nome == QLatin1String(p.nome)) return QApplication::style()->standardIcon(p.pixmap);
    return QIcon::fromTheme(nome);
}

QPalette ZorvanTheme::Paleta() const {
    QPalette p = PaletaFusion(variante_);
    auto cor = [&](const char* nome) { return Color(QLatin1String(nome), variante_); };
    const QColor fundo = cor("background"), texto = cor("foreground"), entrada = cor("inputBackground");
    for (auto grupo : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(grupo, QPalette::Window, fundo);
        p.setColor(grupo, QPalette::WindowText, texto);
        p.setColor(grupo, QPalette::Base, entrada);
        p.setColor(grupo, QPalette::AlternateBase, cor("hover"));
        p.setColor(grupo, QPalette::Text, texto);
        p.setColor(grupo, QPalette::Button, cor("button"));
        p.setColor(grupo, QPalette::ButtonText, texto);
        p.setColor(grupo, QPalette::Highlight, cor("primary"));
        p.setColor(grupo, QPalette::HighlightedText, QColor(255, 255, 255));
        p.setColor(grupo, QPalette::ToolTipBase, cor("menuBackground"));
        p.setColor(grupo, QPalette::ToolTipText, texto);
        p.setColor(grupo, QPalette::PlaceholderText, cor("placeholder"));
        p.setColor(grupo, QPalette::Shadow, cor("shadow"));
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, cor("disabled"));
    p.setColor(QPalette::Disabled, QPalette::Text, cor("disabled"));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, cor("disabled"));
    p.setColor(QPalette::Disabled, QPalette::Base, entrada);
    p.setColor(QPalette::Disabled, QPalette::Window, fundo);
    return p;
}

// Buttons carry their importance in the property "importancia" ("alta" for the prominent
// style, "perigo" for the danger style), navigation buttons "navegacao", separators
// "separador". Labels take their colour and font from the palette and the application font.
QString ZorvanTheme::FolhaDeEstilo() const {
    QString css = QStringLiteral(
        "QMainWindow { background-color: @background; }\n"
        // Dialogs and pop-ups stand above the screen in the overlay colour.
        "QMessageBox, QDialog { background-color: @overlayBackground; }\n"
        "QLabel { background: transparent; }\n"
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }\n"
        // No outline: the focus ring below is the only mark of the keyboard's place (the base
        // style would add its own square box inside the rounded button).
        "QPushButton { background-color: @button; color: @foreground; border: 1px solid @separator;"
        " border-radius: @buttonRadiuspx; padding: 7px 14px; outline: none; }\n"
        "QPushButton:hover { background-color: @hover; }\n"
        "QPushButton:pressed { background-color: @pressed; color: #ffffff; }\n"
        "QPushButton:disabled { color: @disabled; }\n"
        "QPushButton[navegacao=\"true\"] { text-align: left; }\n"
        "QPushButton[importancia=\"alta\"] { background-color: @primary; color: #ffffff; border: none;"
        " font-weight: bold; }\n"
        "QPushButton[importancia=\"alta\"]:hover { background-color: @pressed; }\n"
        "QPushButton[importancia=\"perigo\"] { background-color: @error; color: #ffffff; border: none;"
        " font-weight: bold; }\n"
        // The keyboard's place must show: a ring in the accent colour, or in the text colour on
        // the filled buttons; the padding gives back the ring's width, so nothing moves.
        "QPushButton:focus { border: 1px solid @primary; }\n"
        "QPushButton[importancia=\"alta\"]:focus, QPushButton[importancia=\"perigo\"]:focus {"
        " border: 2px solid @foreground; padding: 5px 12px; }\n"
        "QLineEdit, QPlainTextEdit, QComboBox { background-color: @inputBackground; color: @foreground;"
        " border: 1px solid @separator; border-radius: @inputRadiuspx; padding: 6px 8px; }\n"
        "QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 1px solid @primary; }\n"
        "QPlainTextEdit:disabled { color: @foreground; }\n"
        // The select's arrow is drawn from our own image: the base style's drop-down button
        // left a dark frame at the right edge inside our rounded border.
        "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 24px;"
        " border: none; background: transparent; }\n"
        "QComboBox::down-arrow { image: url(@setaCombo); width: 10px; height: 6px; }\n"
        // The open list is a pop-up: the overlay colour.
        "QComboBox QAbstractItemView { background-color: @overlayBackground; color: @foreground;"
        " selection-background-color: @hover; }\n"
        // Its rows are drawn as menu entries of the select, which would take the select's own
        // background for the current one too: that row is marked in the hover colour.
        "QComboBox::item:selected { background-color: @hover; color: @foreground; }\n"
        "QFrame[separador=\"true\"] { background-color: @separator; border: none; }\n"
        // Slim bars with a rounded handle and no arrow buttons; the base style's boxed bar stood
        // out against both themes.
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }\n"
        "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }\n"
        "QScrollBar::handle { background-color: @scrollBar; border-radius: 3px; margin: 2px; }\n"
        "QScrollBar::handle:hover { background-color: @disabled; }\n"
        "QScrollBar::handle:vertical { min-height: 24px; }\n"
        "QScrollBar::handle:horizontal { min-width: 24px; }\n"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }\n"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n");
    css.replace(QStringLiteral("@setaCombo"), variante_ == Variante::Clara ? QStringLiteral(":/zorvan/seta-clara.png")
                                                                           : QStringLiteral(":/zorvan/seta-escura.png"));
    // Longest names first, so "@button" never replaces the start of "@buttonRadius".
    for (const char* nome : {"buttonRadius", "inputRadius"})
        css.replace(QLatin1Char('@') + QLatin1String(nome), QString::number(static_cast<int>(Size(QLatin1String(nome)))));
    for (const char* nome : {"inputBackground", "overlayBackground", "background", "foreground", "scrollBar",
                             "separator", "disabled", "pressed", "primary", "button", "hover", "error"})
        css.replace(QLatin1Char('@') + QLatin1String(nome), Rgba(Color(QLatin1String(nome), variante_)));
    return css;
}

ZorvanTheme NovoZorvanTheme(Variante variante) { return ZorvanTheme(variante); }

const ZorvanTheme& TemaInstalado() {
    static const ZorvanTheme padrao(Variante::Escura);
    return Instalado() ? *Instalado() : padrao;
}

int Padding() { return static_cast<int>(TemaInstalado().Size(QStringLiteral("padding"))); }

QColor CorTema(const QString& nome) {
    const ZorvanTheme& t = TemaInstalado();
    return t.Color(nome, t.variante());
}

QColor CorCartao() { return PorTema(QColor(255, 255, 255, 255), QColor(12, 16, 34, 255)); }

void DefinirTema(QApplication* app, const QString& nome) {
    temaAtual = nome;
    if (!app) return;
    // Writing the store means a locked, synced file: skip it when it already holds the name.
    auto preferencias = AbrirPreferencias();
    if (preferencias->value(QStringLiteral("tema")).toString() != nome || !preferencias->contains(QStringLiteral("tema")))
        preferencias->setValue(QStringLiteral("tema"), nome);
    Instalado() = std::make_unique<ZorvanTheme>(nome == QLatin1String("light") ? Variante::Clara : Variante::Escura);
    if (!app->style() || app->style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont fonte = app->font();
    fonte.setPixelSize(static_cast<int>(Instalado()->Size(QStringLiteral("text"))));
    app->setFont(fonte);
    app->setPalette(Instalado()->Paleta());
    app->setStyleSheet(Instalado()->FolhaDeEstilo());
}

QString AlternarTema(QApplication* app) {
    DefinirTema(app, temaAtual == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark"));
    return temaAtual;
}

}  // namespace zorvan::ui
