// History: the account's transactions as the node lists them, fetched in the background.
#include <QBoxLayout>
#include <QScrollArea>

#include "cliente/desktop/fluxos/historico.h"
#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/janela.h"
#include "cliente/desktop/ui/tarefas.h"

namespace zorvan::ui {

namespace {

QWidget* CartaoTransacao(const fluxos::LinhaHistorico& t) {
    auto* topo = new QWidget;
    auto* h = new QHBoxLayout(topo);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(TextoColorido(Q(t.quantia), QColor(t.cor.r, t.cor.g, t.cor.b, t.cor.a), 16, true));
    h->addStretch(1);
    h->addWidget(Rotulo(Q(t.legenda), {.italico = true, .alinhamento = Qt::AlignRight | Qt::AlignVCenter}));
    return CriarCardCustomizado(CaixaVertical({topo, Rotulo(Q(t.detalhes), {.quebrarQualquer = true})}));
}

// Replaces every row of the list with the lines of one answer.
void MostrarLinhas(QWidget* lista, const std::vector<fluxos::LinhaHistorico>& linhas) {
    QLayout* l = lista->layout();
    for (QWidget* antigo : lista->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) Descartar(antigo);
    if (linhas.empty()) l->addWidget(Rotulo(Q(fluxos::kHistoricoVazio)));
    for (const auto& t : linhas) l->addWidget(CartaoTransacao(t));
}

}  // namespace

QWidget* criarAbaHistorico(const Estado& estado) {
    QWidget* lista = CaixaVertical({});
    // The list is the context: an answer that arrives after the view is gone is dropped.
    auto buscar = [lista, endereco = estado->endereco] {
        ExecutarEmSegundoPlano(
            lista, [endereco] { return fluxos::LinhasHistorico(network::ObterHistorico(endereco), endereco); },
            [lista](const std::vector<fluxos::LinhaHistorico>& linhas) { MostrarLinhas(lista, linhas); });
    };
    QWidget* vista = MolduraAba(CaixaVertical({RotuloNegrito(QStringLiteral("📜  Histórico de Transações")),
                                              Botao(QStringLiteral("🔄  Atualizar Histórico"), buscar), Separador(),
                                              lista}));
    buscar();
    return vista;
}

}  // namespace zorvan::ui
