#pragma once
// The dashboard of an unlocked wallet: a navigation area (sidebar on a desktop, header and
// bottom bar on a mobile device) and a content area showing one of seven views, plus the
// status poller that keeps four texts up to date.
//
// For the views (abas.h): a view builder gets the shared state and returns the widget that
// fills the content area. It is called anew at every redraw, on the GUI thread.
//  - Navigate with estado.Navegar("enviar"): sets telaAtual and redraws at once.
//  - Background work: ExecutarEmSegundoPlano(viewWidget, work, done) (tarefas.h), with the
//    view's own widget as context so a result for a replaced view is dropped. The work
//    captures values only (the address, texts), never the state or a binding. A result that
//    changes more than the view (the node address, the bindings) goes through
//    ExecutarParaDashboard instead, so it still applies after the view was left or rebuilt.
//  - Dialogs: MostrarErro / MostrarInformacao / PerguntarConfirmacao (dialogos.h) over
//    estado.janela; slow synchronous work (signing) under a CursorEspera.
//  - The key is valid while the dashboard lives; it is wiped when the dashboard is replaced.
#include <QMainWindow>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/janela.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/ui/vinculos.h"
#include "cliente/desktop/wallet/chaves.h"
#include "core/base/erro.h"

namespace zorvan::ui {

struct EstadoDashboard {
    QPointer<QMainWindow> janela;
    wallet::ChavePrivada chave;   // the unlocked key; wiped by Encerrar and on destruction
    std::string arquivoCarteira;  // the wallet reference that was opened or created
    std::string endereco;         // 66 lower-case hexadecimal characters

    VinculoTexto saldoTexto{QStringLiteral("0.00 ZVX")};
    VinculoTexto subunidadesTexto{QStringLiteral("0 zorvit")};
    VinculoTexto statusTexto{QStringLiteral("Conectando ao nó...")};
    VinculoTexto redeTexto{QStringLiteral("Sincronizando...")};

    std::string telaAtual = "dashboard";
    std::vector<ItemSidebar> itensNavegacao;
    bool movel = false;

    QPointer<Area> areaConteudo, areaLateral, areaTopo, areaRodape;
    QPointer<QWidget> frame;  // the dashboard's root widget; gone once the dashboard is replaced

    // The navigation cell: rebuilds the navigation and the content for telaAtual. Empty until
    // the frame is built and after the dashboard ends.
    std::function<void()> redesenhar;

    // telaAtual := id, then redraw.
    void Navegar(const std::string& id);
    // Ends the dashboard: stops its status poller (without waiting for it) and wipes the key.
    // Called when the frame is destroyed; safe to call twice.
    void Encerrar();
    bool Encerrado() const { return encerrado_; }
    // Whether the dashboard is still what the window shows: false once it was replaced (the
    // wallet was locked), even before its frame is deleted.
    bool Vivo() const;

    EstadoDashboard() = default;
    EstadoDashboard(const EstadoDashboard&) = delete;
    EstadoDashboard& operator=(const EstadoDashboard&) = delete;
    ~EstadoDashboard() { Encerrar(); }

private:
    friend void ExibirDashboard(QMainWindow*, const wallet::ChavePrivada&, const std::string&);
    std::shared_ptr<SinalParada> monitor_;
    bool encerrado_ = false;
};

// Background work whose result belongs to the dashboard rather than to the view that asked for
// it: `aoConcluir(estado, resultado)` runs on the GUI thread while the dashboard lives, whichever
// view is shown by then, and is dropped once the dashboard ended. It may write the state and
// the bindings; a write into the asking view's widgets must go through a QPointer, for that
// view may be gone.
template <class Trabalho, class Conclusao>
void ExecutarParaDashboard(const std::shared_ptr<EstadoDashboard>& estado, Trabalho trabalho, Conclusao aoConcluir) {
    std::weak_ptr<EstadoDashboard> fraco = estado;
    ExecutarEmSegundoPlano(estado->frame.data(), std::move(trabalho),
                           [fraco, aoConcluir = std::move(aoConcluir)](auto&& resultado) mutable {
                               auto e = fraco.lock();
                               if (e && e->Vivo()) aoConcluir(*e, std::forward<decltype(resultado)>(resultado));
                           });
}

// The seven navigation entries, in order.
const std::vector<ItemSidebar>& ItensNavegacaoPadrao();

// Opens the dashboard for the key (copied into the state) and the wallet reference in the
// window, draws it once and starts the status poller.
void ExibirDashboard(QMainWindow* janela, const wallet::ChavePrivada& chave, const std::string& arquivoCarteira);

// Ends every dashboard still open (their pollers told to stop, their keys wiped), whatever
// window holds it: the program's way out when it cannot destroy its window first (GUI thread).
void EncerrarDashboards();
// How many dashboards still exist whose key holds a byte that is not zero (GUI thread).
int ChavesNaoZeradas();

// The state of the dashboard the window shows, if any (tests and the views' tests use it).
std::shared_ptr<EstadoDashboard> EstadoDoDashboard(QMainWindow* janela);

// One poll's answers, handed by value to the GUI thread.
struct ResultadoStatus {
    bool contaOk = false;
    std::uint64_t saldo = 0;  // zorvit
    double saldoMoedas = 0;   // the node's own coin figure
    bool redeOk = false;
    std::string tick;
    std::string hash;
    std::uint64_t altura = 0;
};

// Writes the four texts from one poll (GUI thread).
void aplicarStatus(EstadoDashboard& estado, const ResultadoStatus& r);
// One poll: the account, then the network (any thread).
ResultadoStatus consultarStatus(const std::string& endereco);

// The pause between polls: 3 s. Tests shorten it.
std::chrono::milliseconds IntervaloStatus();
void DefinirIntervaloStatus(std::chrono::milliseconds intervalo);

}  // namespace zorvan::ui
