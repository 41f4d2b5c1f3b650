// History: the account's transactions as the node lists them, fetched in the background.
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <atomic>
#include <memory>

#include "cliente/desktop/fluxos/historico.h"
#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/listas.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/ui/theme.h"

namespace zorvan::ui {

namespace {

// The rows of the last answer, or its single line when there are none.
struct ListaHistorico {
    ListaLinhas* lista;
    ModeloHistorico* modelo;
    QLabel* vazio;
    QWidget* cabecalho;  // the title, the button and the single line, above the rows
};

// Replaces every row with the lines of one answer, in one step. The rows stand one padding
// below the header, which otherwise ends the card.
void MostrarLinhas(const ListaHistorico& h, std::vector<fluxos::LinhaHistorico> linhas) {
    const bool nenhuma = linhas.empty();
    h.modelo->Substituir(std::move(linhas));
    h.vazio->setVisible(nenhuma);
    const int pad = Padding();
    h.cabecalho->layout()->setContentsMargins(pad, 0, pad, nenhuma ? 0 : pad);
}

}  // namespace

QWidget* criarAbaHistorico(const Estado& estado) {
    auto* modelo = new ModeloHistorico;
    QLabel* vazio = Rotulo(Q(fluxos::kHistoricoVazio));
    vazio->hide();
    QPushButton* atualizar = Botao(QStringLiteral("🔄  Atualizar Histórico"), nullptr);
    const ListaHistorico h{
        new ListaLinhas(modelo, new DelegadoHistorico, QStringLiteral("listaHistorico"),
                        QStringLiteral("Histórico de Transações"), PapelDetalhes),
        modelo, vazio,
        CaixaVertical({RotuloNegrito(QStringLiteral("📜  Histórico de Transações")), atualizar, Separador(), vazio})};
    h.cabecalho->layout()->setContentsMargins(Padding(), 0, Padding(), 0);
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
    QObject::connect(atualizar, &QPushButton::clicked, atualizar, buscar);
    // One vertical scroller for the whole view: the list, under which the title and the button
    // scroll away, in the card the view always had. (A list inside the page's scroll area made
    // two, and the wheel moved one or the other by where the pointer was.)
    QWidget* vista = new ListaEmCartao(h.cabecalho, h.lista);
    buscar();
    return vista;
}

}  // namespace zorvan::ui
