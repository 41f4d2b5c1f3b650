// The air-gapped signing view: a transfer signed with no network at all, shown as JSON and as
// a QR code, copied or saved as a file for another device to broadcast. The checks, the
// document and the file live in fluxos/offline; this view only shows them.
#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextOption>

#include "cliente/desktop/fluxos/offline.h"
#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/dialogos.h"
#include "cliente/desktop/ui/janela.h"
#include "cliente/desktop/ui/qrcode.h"
#include "cliente/desktop/ui/theme.h"

namespace zorvan::ui {

// Builds the form and the result area, joined by three lambdas: signing fills the read-only box
// and the QR area, while copying and saving read the box back. The box is thus the only place the
// view keeps the signed document, and a redraw that builds a new view starts with it empty.
QWidget* CriarAbaAirGapped(const Estado& estado) {
    // The lambdas live as long as their buttons, so they hold the dashboard weakly. A strong
    // pointer would let a leftover button keep the dashboard and its key alive.
    std::weak_ptr<EstadoDashboard> fraco = estado;

    auto* destino = CriarEntrada(QStringLiteral("Endereço de destino (Chave Pública Hex de 66 caracteres)"));
    auto* quantia = CriarEntrada(QStringLiteral("Quantia em KUVRA (ex: 10.5)"));
    // An emptied fee means 10000 whatever this placeholder says.
    auto* taxa = CriarEntrada(QStringLiteral("Taxa em subunidades (padrão: 100)"));
    // Real text, not a hint: an untouched form signs with a fee of 10000 subunits.
    taxa->setText(QStringLiteral("10000"));
    auto* nonce = CriarEntrada(QStringLiteral("Nonce da sua conta (ex: 0 se for a 1ª transação)"));

    // Holds one child at a time: this hint first, then the image or the failure text of the latest
    // signing.
    auto* qr = new Area;
    qr->Substituir(Rotulo(QStringLiteral("O QR Code da transação assinada aparecerá aqui após a assinatura."),
                          {.quebrarQualquer = true}));
    auto* payload = new QPlainTextEdit;
    VistaSemFundo(payload);
    payload->setPlaceholderText(QStringLiteral("O JSON da transação assinada aparecerá aqui..."));
    payload->setWordWrapMode(QTextOption::WrapAnywhere);
    payload->setReadOnly(true);  // only the view writes here; the text stays legible and selectable
    payload->setAccessibleName(QStringLiteral("Payload JSON Assinado"));

    // The fields, qr and payload are captured as raw pointers. They sit in the same view as the
    // button, so they exist whenever a click runs this.
    auto assinar = [fraco, destino, quantia, taxa, nonce, qr, payload] {
        auto e = fraco.lock();
        // Only signing also tests Encerrado, because only it reads e->chave; copying and saving
        // need nothing but the text already signed.
        if (!e || e->Encerrado()) return;
        const fluxos::FormularioOffline formulario{destino->text().toStdString(), quantia->text().toStdString(),
                                                   taxa->text().toStdString(), nonce->text().toStdString()};
        // Declared outside the block so that the result outlives the wait cursor, which is gone
        // before any dialog opens.
        Resultado<fluxos::DocumentoOffline> documento;
        {
            CursorEspera espera;
            documento = fluxos::AssinarOffline(e->chave, formulario, fluxos::AgoraEmSegundos());
        }
        // Returns before touching the box or the QR area, so after a failed attempt the previous
        // document stays on screen and can still be copied or saved.
        if (documento.erro) {
            MostrarErro(e->janela, Q(documento.erro.Mensagem()));
            return;
        }
        payload->setPlainText(Q(documento.valor.texto));
        // Encodes the same string the box received. If this fails the signing still stands: only
        // the image is replaced by a text, and the JSON can be copied or saved.
        auto imagem = GerarQRCodeResource(documento.valor.texto, 240);
        if (imagem.ok())
            qr->Substituir(CriarImagem(imagem.valor, 240, QStringLiteral("QR Code da transação assinada")));
        else qr->Substituir(Rotulo(QStringLiteral("Erro ao gerar QR Code")));
        qr->update();
        MostrarInformacao(e->janela, QStringLiteral("Transação Assinada com Sucesso!"),
                          Q(fluxos::TextoTransacaoAssinada(documento.valor.transacao)));
    };

    // Copy and save act on what the box holds, not on the form.
    auto semTransacao = [payload](const std::shared_ptr<EstadoDashboard>& e) {
        // The placeholder is not part of toPlainText, so the box counts as empty until the first
        // successful signing. True means the user has been told and the caller must just return.
        if (!payload->toPlainText().isEmpty()) return false;
        MostrarInformacao(e->janela, QStringLiteral("Aviso"), Q(fluxos::kAvisoSemTransacaoOffline));
        return true;
    };
    auto copiar = [fraco, payload, semTransacao] {
        auto e = fraco.lock();
        // The null test has to come first, since semTransacao dereferences e to reach the window.
        if (!e || semTransacao(e)) return;
        QGuiApplication::clipboard()->setText(payload->toPlainText());
        MostrarInformacao(e->janela, QStringLiteral("Copiado!"),
                          QStringLiteral("Transação assinada copiada para a área de transferência."));
    };
    auto salvar = [fraco, payload, semTransacao] {
        auto e = fraco.lock();
        if (!e || semTransacao(e)) return;
        // Writes the text exactly as the box holds it, without signing again, so fields edited
        // since the signing do not change the file.
        auto caminho =
            fluxos::SalvarTransacaoOffline(payload->toPlainText().toStdString(), e->endereco, fluxos::AgoraEmSegundos());
        if (caminho.erro) {
            MostrarErro(e->janela, Q(caminho.erro.Mensagem()));
            return;
        }
        MostrarInformacao(e->janela, QStringLiteral("Arquivo Salvo!"), Q(fluxos::TextoArquivoSalvo(caminho.valor)));
    };

    QPushButton* botaoAssinar = Botao(QStringLiteral("🔐 Assinar Transação Offline Agora"), Importancia::Alta, assinar);
    // Enter in any of the four fields clicks the button, so keyboard and mouse take the same path
    // through assinar.
    EnterAciona(botaoAssinar, {destino, quantia, taxa, nonce});

    // Grade fills row by row: with 2 columns, index 0 goes to row 0, column 0 and index 1 to row
    // 0, column 1, so fee and nonce share one line at equal widths.
    auto* formulario = CaixaVertical({
        Rotulo(QStringLiteral("Destinatário (Chave Pública):")),
        destino,
        Rotulo(QStringLiteral("Quantia em KUVRA:")),
        quantia,
        Grade({CaixaVertical({Rotulo(QStringLiteral("Taxa (Subunidades):")), taxa}),
               CaixaVertical({Rotulo(QStringLiteral("Nonce Sequencial:")), nonce})},
              2),
        Separador(),
        botaoAssinar,
    });
    auto* resultado = CaixaVertical({
        RotuloNegrito(QStringLiteral("📦 Transação Assinada Pronta para Transmissão:")),
        Centralizado(qr),
        Rotulo(QStringLiteral("Payload JSON Assinado:")),
        payload,
        Grade({Botao(QStringLiteral("📋 Copiar Payload Assinado"), copiar),
               Botao(QStringLiteral("💾 Salvar Arquivo (.signedtx)"), salvar)},
              2),
    });
    auto* caixa = CaixaVertical({
        RotuloNegrito(QStringLiteral("📴 Assinador de Transações Offline (Air-Gapped)")),
        Rotulo(QStringLiteral("Assine transferências com isolamento total de rede (Cold Storage). "
                              "A chave privada nunca sai deste dispositivo."),
               {.quebrar = true}),
        Separador(),
        Acolchoado(formulario),
        Separador(),
        Acolchoado(resultado),
    });
    // CaixaVertical lays its widget out with a QVBoxLayout, which makes this cast valid. The
    // stretch takes the spare height, keeping the sections together at the top.
    static_cast<QBoxLayout*>(caixa->layout())->addStretch(1);
    auto* raiz = RolagemVertical(Acolchoado(caixa));
    raiz->setObjectName(QStringLiteral("airgap"));
    return raiz;
}

}  // namespace zorvan::ui
