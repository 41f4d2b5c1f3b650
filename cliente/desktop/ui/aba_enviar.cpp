// Send: the form, the review below the widgets (fluxos/envio), the confirmation, then signing
// and submitting. The node requests run on the GUI thread, under the wait cursor.
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>

#include "cliente/desktop/fluxos/envio.h"
#include "cliente/desktop/fluxos/selecao_contato.h"
#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/dialogos.h"
#include "cliente/desktop/wallet/storage.h"

namespace zorvan::ui {

namespace {

// After the user confirms: sign with the dashboard's key and submit; on success, clear the
// entries. A dashboard that ended meanwhile (locked) has wiped its key: nothing is sent.
void Transmitir(const std::weak_ptr<EstadoDashboard>& fraco, const fluxos::EnvioRevisado& envio,
                const QPointer<QLineEdit>& destino, const QPointer<QLineEdit>& quantia) {
    auto e = fraco.lock();
    if (!e || e->Encerrado()) return;
    Resultado<bloco::Transacao> enviada;
    {
        CursorEspera espera;
        enviada = fluxos::TransmitirEnvio(envio, e->chave);
    }
    if (!enviada.ok()) {
        MostrarErro(e->janela, Q(enviada.erro.Mensagem()));
        return;
    }
    MostrarInformacao(e->janela, Q(fluxos::kTituloSucessoEnvio),
                      Q(fluxos::MensagemEnvioTransmitido(enviada.valor.Nonce)));
    if (quantia) quantia->clear();
    if (destino) destino->clear();
}

}  // namespace

QWidget* criarAbaEnviar(const Estado& estado) {
    std::weak_ptr<EstadoDashboard> fraco = estado;
    const std::string endereco = estado->endereco;

    const std::vector<wallet::Contato> contatos = wallet::ListarContatos();
    auto* selecao = new QComboBox;
    PrepararSelecao(selecao);
    for (const std::string& opcao : fluxos::OpcoesContatos(contatos)) selecao->addItem(Q(opcao));
    selecao->setAccessibleName(QStringLiteral("Selecionar Contato:"));
    QLineEdit* destino = CriarEntrada(QStringLiteral("Chave pública de destino (Hex de 66 caracteres)"));
    QLineEdit* quantia = CriarEntrada(QStringLiteral("0.00000000 ZVX"));
    // On the user's choice, not on a change of index: choosing the contact already selected
    // fills its address again over an edited destination.
    QObject::connect(selecao, &QComboBox::activated, destino, [contatos, destino](int indice) {
        if (auto e = fluxos::EnderecoDaOpcao(contatos, indice)) destino->setText(Q(*e));
    });

    QPushButton* maximo = Botao(QStringLiteral("Máximo"), [endereco, quantia] {
        std::optional<std::string> texto;
        {
            CursorEspera espera;
            texto = fluxos::QuantiaMaxima(endereco);
        }
        if (texto) quantia->setText(Q(*texto));  // otherwise silent, as typed
    });

    // The amount takes the row; "Máximo" keeps its own width on the right.
    auto* linhaQuantia = new QWidget;
    auto* lq = new QHBoxLayout(linhaQuantia);
    lq->setContentsMargins(0, 0, 0, 0);
    lq->addWidget(quantia, 1);
    lq->addWidget(maximo);

    QPointer<QLineEdit> pDestino(destino), pQuantia(quantia);
    QPushButton* revisar = Botao(
        QStringLiteral("Revisar e Transmitir Transação"), Importancia::Alta, [fraco, endereco, pDestino, pQuantia] {
            auto e = fraco.lock();
            if (!e || !pDestino || !pQuantia) return;
            Resultado<fluxos::EnvioRevisado> revisado;
            {
                CursorEspera espera;
                revisado = fluxos::RevisarEnvio(endereco, pDestino->text().toStdString(), pQuantia->text().toStdString());
            }
            if (!revisado.ok()) {
                MostrarErro(e->janela, Q(revisado.erro.Mensagem()));
                return;
            }
            // The reviewed values go with the question; the entries are not read again.
            PerguntarConfirmacao(e->janela, Q(fluxos::kTituloConfirmacao), Q(fluxos::TextoConfirmacao(revisado.valor)),
                                 [fraco, envio = revisado.valor, pDestino, pQuantia](bool sim) {
                                     if (sim) Transmitir(fraco, envio, pDestino, pQuantia);
                                 });
        });

    EnterAciona(revisar, {destino, quantia});

    return MolduraAba(CaixaVertical(
        {RotuloNegrito(QStringLiteral("↗️  Transferir Zorvan")), Separador(),
         Rotulo(QStringLiteral("Selecionar Contato:")), selecao,
         Rotulo(QStringLiteral("Endereço do Destinatário (Chave Pública Hex):")), destino,
         Rotulo(QStringLiteral("Quantia em ZVX:")), linhaQuantia,
         Rotulo(QStringLiteral("Taxa de Rede EIP-1559 Estimada: 10.000 zorvit (0.0001 ZVX)"), {.quebrarQualquer = true}),
         RotuloVazio(), revisar}));
}

}  // namespace zorvan::ui
