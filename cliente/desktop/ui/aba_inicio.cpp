// Home: the balance card as the balance texts read when the view is built, and the network
// telemetry card whose line follows redeTexto.
#include <QBoxLayout>
#include <QPushButton>
#include <QScrollArea>

#include "cliente/desktop/fluxos/moeda.h"
#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/ui/theme.h"

namespace zorvan::ui {

QWidget* criarAbaInicio(const Estado& estado) {
    std::weak_ptr<EstadoDashboard> fraco = estado;
    QWidget* cartaoSaldo = CriarCryptoCard(
        estado->endereco, estado->saldoTexto.Get(), estado->subunidadesTexto.Get(), estado->janela,
        [fraco] {
            if (auto e = fraco.lock()) e->Navegar("enviar");
        },
        [fraco] {
            if (auto e = fraco.lock()) e->Navegar("receber");
        });

    QLabel* telemetria = Rotulo(QString(), {.mono = true, .quebrarQualquer = true});
    VincularRotulo(telemetria, &estado->redeTexto);
    QPushButton* atualizar = Botao(QStringLiteral("🔄  Atualizar Agora"), nullptr);
    QWidget* cartaoRede = CriarCardCustomizado(
        CaixaVertical({RotuloNegrito(QStringLiteral("⚡ Telemetria da Rede em Tempo Real")), Separador(), telemetria,
                       Rotulo(QStringLiteral("Consenso: Proof of History (PoH) + Proof of Stake (PoS)"),
                              {.quebrarQualquer = true}),
                       Rotulo(QStringLiteral("Mecanismo de Taxa: EIP-1559 Dinâmico com Queima Deflacionária"),
                              {.quebrarQualquer = true}),
                       RotuloVazio(), atualizar}),
        CorCartao());

    QWidget* caixa = CaixaVertical({cartaoSaldo, RotuloVazio(), cartaoRede});
    static_cast<QVBoxLayout*>(caixa->layout())->addStretch(1);  // the cards keep their height, at the top
    QScrollArea* vista = RolagemVertical(Acolchoado(caixa));
    // The request runs in the background; its answer writes the dashboard's bindings, not this
    // view, so it applies even when the view was rebuilt meanwhile, and not once the wallet is locked.
    QObject::connect(atualizar, &QPushButton::clicked, vista, [fraco, endereco = estado->endereco] {
        auto e = fraco.lock();
        if (!e) return;
        ExecutarParaDashboard(
            e, [endereco] { return network::ObterConta(endereco); },
            [](EstadoDashboard& painel, const Resultado<network::InfoConta>& r) {
                if (!r.ok()) return;
                painel.saldoTexto.Set(Q(fluxos::TextoZVX(r.valor.SaldoKuvra)));
                painel.subunidadesTexto.Set(QStringLiteral("%1 zorvit (subunidades)").arg(r.valor.Saldo));
            });
    });
    return vista;
}

}  // namespace zorvan::ui
