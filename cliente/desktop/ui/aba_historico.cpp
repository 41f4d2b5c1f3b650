// History: the account's transactions as the node lists them, fetched in the background.
#include <QBoxLayout>
#include <QScrollArea>

#include <atomic>
#include <memory>

#include "cliente/desktop/fluxos/historico.h"
#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/listas.h"
#include "cliente/desktop/ui/tarefas.h"

namespace zorvan::ui {

namespace {

// The rows of the last answer, or its single line when there are none.
struct ListaHistorico {
    ListaLinhas* lista;
    ModeloHistorico* modelo;
    QLabel* vazio;
};

// Replaces every row with the lines of one answer, in one step.
void MostrarLinhas(const ListaHistorico& h, std::vector<fluxos::LinhaHistorico> linhas) {
    const bool nenhuma = linhas.empty();
    h.modelo->Substituir(std::move(linhas));
    h.lista->setVisible(!nenhuma);
    h.vazio->setVisible(nenhuma);
}

}  // namespace

QWidget* criarAbaHistorico(const Estado& estado) {
    auto* modelo = new ModeloHistorico;
    const ListaHistorico h{new ListaLinhas(modelo, new DelegadoHistorico, QStringLiteral("listaHistorico"),
                                           QStringLiteral("Histórico de Transações"), PapelDetalhes),
                           modelo, Rotulo(Q(fluxos::kHistoricoVazio))};
    h.vazio->hide();
    // The newest fetch's stop signal (GUI thread only). A press supersedes the fetches still
    // running: their transfers stop and their answers are dropped, so however often the user
    // presses, one answer at a time is held. Leaving the view does not stop its fetch: its
    // answer is dropped with the view, and stopping it would only let the client put one more
    // request to a slow node still busy with this one.
    auto ultima = std::make_shared<std::shared_ptr<std::atomic<bool>>>();
    // The list is the context: an answer that arrives after the view is gone is dropped. The
    // lines are made where the answer is read; the GUI thread only swaps them in.
    auto buscar = [h, ultima, endereco = estado->endereco] {
        if (*ultima) (*ultima)->store(true);
        auto cancelada = std::make_shared<std::atomic<bool>>(false);
        *ultima = cancelada;
        ExecutarEmSegundoPlano(
            h.lista, [endereco, cancelada] { return fluxos::BuscarLinhasHistorico(endereco, cancelada.get()); },
            [h, cancelada](std::vector<fluxos::LinhaHistorico> linhas) {
                // Superseded while its answer was on its way here: never shown.
                if (cancelada->load()) {
                    DescartarEmSegundoPlano(std::move(linhas));
                    return;
                }
                MostrarLinhas(h, std::move(linhas));
            });
    };
    QWidget* vista = MolduraAba(
        CaixaVertical({RotuloNegrito(QStringLiteral("📜  Histórico de Transações")),
                       Botao(QStringLiteral("🔄  Atualizar Histórico"), buscar), Separador(), h.vazio, h.lista}));
    buscar();
    return vista;
}

}  // namespace zorvan::ui
