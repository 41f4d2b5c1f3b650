/*
 * Builds the two bars of the phone layout, a header and a bottom navigation bar, and holds the
 * replaceable question that tells whether the device is mobile. Both bars go through
 * FundoComLinha, which sets the content on a coloured background with a thin line on one side.
 * Colours, captions and the highlighted button are fixed when a bar is built, so a change of theme
 * or destination needs a new bar.
 */
#include "cliente/desktop/ui/mobile_nav.h"

#include <QBoxLayout>
#include <QGridLayout>

#include <memory>

#include "cliente/desktop/ui/theme.h"

namespace zorvan::ui {

namespace {

// Returned by reference, so DefinirPerguntaDispositivoMovel and DispositivoMovel share one
// function; it starts empty, which reads as "not mobile".
std::function<bool()>& Pergunta() {
    static std::function<bool()> p;
    return p;
}

// A background with a one-unit line in "separator" above or below the content.
Retangulo* FundoComLinha(QColor fundo, QWidget* conteudo, bool linhaEmCima) {
    auto* r = new Retangulo(fundo);
    auto* v = new QVBoxLayout(r);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* linha = new Retangulo(CorTema(QStringLiteral("separator")));
    linha->setFixedHeight(1);
    if (linhaEmCima) v->addWidget(linha);
    v->addWidget(conteudo);
    if (!linhaEmCima) v->addWidget(linha);
    return r;
}

}  // namespace

bool DispositivoMovel() { return Pergunta() ? Pergunta()() : false; }
void DefinirPerguntaDispositivoMovel(std::function<bool()> pergunta) { Pergunta() = std::move(pergunta); }

const std::vector<ItemSidebar>& ItensBarraInferior() {
    static const std::vector<ItemSidebar> itens{
        {"dashboard", "📊", "Início"},
        {"enviar", "↗️", "Enviar"},
        {"receber", "↙️", "Receber"},
        {"config", "⚙️", "Ajustes"},
    };
    return itens;
}

QWidget* CriarHeaderMobile(const QString& status, std::function<void()> aoTema) {
    auto* centro = new QWidget;
    auto* h = new QHBoxLayout(centro);
    h->setContentsMargins(Padding(), Padding(), Padding(), Padding());
    h->setSpacing(Padding());
    h->addWidget(CriarLogoZorvan(28));
    h->addWidget(RotuloNegrito(QStringLiteral("Zorvan")));
    h->addStretch(1);
    h->addWidget(
        Rotulo(status, {.mono = true, .alinhamento = Qt::AlignRight | Qt::AlignVCenter, .quebrarQualquer = true}));
    // The caption shows the theme a press leads to: the moon while the theme is light, the sun
    // while it is dark.
    QPushButton* tema = Botao(TemaClaro() ? QStringLiteral("🌙") : QStringLiteral("☀️"), std::move(aoTema));
    tema->setObjectName(QStringLiteral("alternarTema"));  // one control under both captions
    h->addWidget(tema);
    auto* fundo = FundoComLinha(PorTema(QColor(248, 250, 252, 255), QColor(8, 11, 22, 255)), centro, false);
    fundo->setObjectName(QStringLiteral("headerMobile"));
    return fundo;
}

QWidget* CriarBottomNavBar(const std::string& ativo, std::function<void(const std::string&)> aoSelecionar) {
    // One shared copy of the callback serves every button and lives as long as the last of them.
    auto selecionar = std::make_shared<std::function<void(const std::string&)>>(std::move(aoSelecionar));
    std::vector<QWidget*> botoes;
    for (const auto& item : ItensBarraInferior()) {
        // An `ativo` that matches no ID leaves every button at normal importance.
        botoes.push_back(Botao(Q(item.Icone + "\n" + item.Label),
                               item.ID == ativo ? Importancia::Alta : Importancia::Normal, [selecionar, id = item.ID] {
                                   if (*selecionar) (*selecionar)(id);
                               }));
    }
    // Four columns for the four destinations put them in a single row.
    auto* grade = Grade(botoes, 4);
    auto* fundo = FundoComLinha(PorTema(QColor(241, 245, 249, 255), QColor(10, 14, 26, 255)), Acolchoado(grade), true);
    fundo->setObjectName(QStringLiteral("bottomNavBar"));
    return fundo;
}

}  // namespace zorvan::ui
