// The validator view: the network's proof-of-history clock, stake, peers, the current leader and
// the registered validators, the wallet's own entry in bold. It only reads from the node; the
// queries and their texts live in fluxos/validador.
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

#include "cliente/desktop/fluxos/validador.h"
#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/dialogos.h"
#include "cliente/desktop/ui/janela.h"
#include "cliente/desktop/ui/listas.h"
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
    ListaLinhas* lista;
    ModeloValidadores* modelo;
    QLabel* vazio;  // the single line under the cards when there is no validator
};

void aplicarEstatisticas(const LinhasValidador& l, const fluxos::LinhasEstatisticas& e) {
    l.poh->setText(Q(e.linhaPoH));
    l.stake->setText(Q(e.linhaStake));
    l.peers->setText(Q(e.linhaPeers));
}

void aplicarLider(const LinhasValidador& l, const std::optional<std::string>& lider) {
    if (lider) l.lider->setText(Q(*lider));
}

// The list is replaced whole in one step, so two refreshes never show their rows together.
void aplicarLista(const LinhasValidador& l, std::vector<fluxos::LinhaValidador> linhas) {
    const bool nenhum = linhas.empty();
    l.modelo->Substituir(std::move(linhas));
    l.vazio->setVisible(nenhum);
}

// One refresh's texts, placed in one step.
void aplicar(const LinhasValidador& l, fluxos::PainelValidador p) {
    aplicarEstatisticas(l, p);
    aplicarLider(l, p.linhaLider);
    aplicarLista(l, std::move(p.lista));
}

}  // namespace

QWidget* CriarAbaValidador(const Estado& estado) {
    const std::string endereco = estado->endereco;
    auto* modelo = new ModeloValidadores;
    const LinhasValidador l{
        Rotulo(Q(fluxos::kLinhaPoHInicial), {.quebrarQualquer = true}),
        Rotulo(Q(fluxos::kLinhaLiderInicial), {.quebrarQualquer = true}),
        Rotulo(Q(fluxos::kLinhaStakeInicial), {.quebrarQualquer = true}),
        Rotulo(Q(fluxos::kLinhaPeersInicial), {.quebrarQualquer = true}),
        new ListaLinhas(modelo, new DelegadoTexto, QStringLiteral("listaValidadores"),
                        QStringLiteral("Validadores Registrados na Rede"), Qt::DisplayRole),
        modelo,
        Rotulo(Q(fluxos::kSemValidadores)),
    };
    l.vazio->hide();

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
        l.vazio,
    });

    // One vertical scroller for the whole view: the list, under which the cards above its rows
    // scroll away. (A list inside the page's scroll area made two, and End's row fell out of
    // sight.) A row wider than the list scrolls sideways, the cards staying where they are.
    auto* raiz = new ListaComCabecalho(Acolchoado(caixa), l.lista);
    raiz->setObjectName(QStringLiteral("validador"));
    // The first refresh in the background, each answer shown as soon as it comes; if the view
    // is left meanwhile, what is still to come is dropped.
    ExecutarEmEtapas(raiz, [l, endereco](const ContextoGui& gui) {
        gui.Executar([l, e = fluxos::TextosEstatisticas(network::ObterEstatisticasRede())] { aplicarEstatisticas(l, e); });
        gui.Executar([l, t = fluxos::TextoLider(network::ObterInfoLider(), endereco)] { aplicarLider(l, t); });
        auto linhas = std::make_shared<std::vector<fluxos::LinhaValidador>>(
            fluxos::ListaValidadores(network::ObterListaValidadores(), endereco));
        gui.Executar([l, linhas] { aplicarLista(l, std::move(*linhas)); });
    });
    return raiz;
}

}  // namespace zorvan::ui
