// The validator view: the network's proof-of-history clock, stake, peers, the current leader and
// the registered validators, the wallet's own entry in bold. It only reads from the node; the
// queries and their texts live in fluxos/validador.
#include <QBoxLayout>
#include <QScrollArea>
#include <QLabel>
#include <QPointer>

#include "cliente/desktop/fluxos/validador.h"
#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/dialogos.h"
#include "cliente/desktop/ui/janela.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/ui/theme.h"

namespace zorvan::ui {
namespace {

QWidget* secao(std::initializer_list<QWidget*> filhos) { return Acolchoado(CaixaVertical(filhos)); }

// The view's lines and list, written only on the GUI thread.
struct LinhasValidador {
    QLabel* poh;
    QLabel* lider;
    QLabel* stake;
    QLabel* peers;
    Area* lista;
};

// One refresh's texts, placed in one step: the list is replaced whole, so two refreshes never
// show their rows together.
void aplicar(const LinhasValidador& l, const fluxos::PainelValidador& p) {
    l.poh->setText(Q(p.linhaPoH));
    l.stake->setText(Q(p.linhaStake));
    l.peers->setText(Q(p.linhaPeers));
    if (p.linhaLider) l.lider->setText(Q(*p.linhaLider));
    auto* linhas = CaixaVertical({});
    for (const auto& linha : p.lista) linhas->layout()->addWidget(Rotulo(Q(linha.texto), {.negrito = linha.negrito}));
    l.lista->Substituir(linhas);
    l.lista->update();
}

}  // namespace

QWidget* CriarAbaValidador(const Estado& estado) {
    const std::string endereco = estado->endereco;
    const LinhasValidador l{
        Rotulo(Q(fluxos::kLinhaPoHInicial), {.quebrarQualquer = true}),
        Rotulo(Q(fluxos::kLinhaLiderInicial), {.quebrarQualquer = true}),
        Rotulo(Q(fluxos::kLinhaStakeInicial), {.quebrarQualquer = true}),
        Rotulo(Q(fluxos::kLinhaPeersInicial), {.quebrarQualquer = true}),
        new Area,
    };
    l.lista->setObjectName(QStringLiteral("listaValidadores"));

    // The button's refresh runs here on the GUI thread, as the first one does not.
    auto atualizar = [l, endereco] {
        CursorEspera espera;
        aplicar(l, fluxos::MontarPainelValidador(fluxos::ConsultarValidador(), endereco));
    };

    auto* caixa = CaixaVertical({
        RotuloNegrito(QStringLiteral("🛡️ Painel de Controle do Validador")),
        Rotulo(QStringLiteral("Monitoramento de Proof of Stake (PoS), Proof of History (PoH) e Segurança Anti-Slashing."),
               {.quebrar = true}),
        Separador(),
        secao({RotuloNegrito(QStringLiteral("⏱️ Proof of History (PoH Clock Engine)")), l.poh}),
        Separador(),
        secao({RotuloNegrito(QStringLiteral("⚖️ Consenso Proof of Stake & Escala de Líderes")), l.lider, l.stake}),
        Separador(),
        secao({RotuloNegrito(QStringLiteral("🔒 Rede P2P & Integridade Anti-Slashing")), l.peers,
               Rotulo(Q(fluxos::kLinhaIntegridade), {.quebrar = true})}),
        Separador(),
        Botao(QStringLiteral("🔄 Atualizar Métricas Agora"), Importancia::Alta, atualizar),
        Separador(),
        RotuloNegrito(QStringLiteral("📋 Validadores Registrados na Rede")),
        l.lista,
    });
    static_cast<QBoxLayout*>(caixa->layout())->addStretch(1);

    auto* raiz = RolagemVertical(Acolchoado(caixa));
    raiz->setObjectName(QStringLiteral("validador"));
    // The first refresh in the background; if the view is left meanwhile, its result is dropped.
    ExecutarEmSegundoPlano(
        raiz, [] { return fluxos::ConsultarValidador(); },
        [l, endereco](fluxos::ConsultaValidador c) { aplicar(l, fluxos::MontarPainelValidador(c, endereco)); });
    return raiz;
}

}  // namespace zorvan::ui
