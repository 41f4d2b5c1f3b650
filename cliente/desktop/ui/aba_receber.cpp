// Receive: the address as a QR code and as text, and a button that copies it.
#include <QClipboard>
#include <QGuiApplication>
#include <QLayout>
#include <QScrollArea>

#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/dialogos.h"
#include "cliente/desktop/ui/qrcode.h"
#include "cliente/desktop/ui/theme.h"

namespace zorvan::ui {

// The address is copied out of the state before anything is built, so the copy button never has to
// reach back into the dashboard. The card starts as a fixed top part (title, hint, separator), and
// the rest is appended to its layout in reading order, because the QR code may be missing.
QWidget* criarAbaReceber(const Estado& estado) {
    const std::string endereco = estado->endereco;
    // A QPointer turns null when the window is destroyed, so the copy lambda cannot be left with a
    // dangling window pointer.
    QPointer<QMainWindow> janela = estado->janela;

    // Without a QR code the view still shows the address and the copy button.
    QWidget* qr = nullptr;
    // The image is generated at 240 and displayed at 220. On failure qr stays null and no message
    // is shown.
    if (auto recurso = GerarQRCodeResource(endereco, 240); recurso.ok())
        qr = Centralizado(CriarImagem(recurso.valor, 220, QStringLiteral("QR Code do endereço público")));

    QWidget* caixa = CaixaVertical({RotuloCentrado(QStringLiteral("↙️  Receber Zorvan"), true),
                                    Rotulo(QStringLiteral("Apresente o QR Code ou compartilhe seu endereço "
                                                          "público para receber kuvras"),
                                           {.italico = true, .alinhamento = Qt::AlignCenter, .quebrarQualquer = true}),
                                    Separador()});
    QLayout* coluna = caixa->layout();
    // Must come before the key's label: addWidget appends, so this call's position puts the code
    // between the separator and the address.
    if (qr) coluna->addWidget(qr);
    coluna->addWidget(Rotulo(QStringLiteral("Sua Chave Pública Canônica:")));
    coluna->addWidget(
        Rotulo(Q(endereco), {.negrito = true, .mono = true, .alinhamento = Qt::AlignCenter, .quebrarQualquer = true}));
    coluna->addWidget(RotuloVazio());
    coluna->addWidget(Botao(QStringLiteral("📋  Copiar Endereço Completo"), Importancia::Alta, [endereco, janela] {
        QGuiApplication::clipboard()->setText(Q(endereco));
        MostrarInformacao(janela, QStringLiteral("Copiado!"),
                          QStringLiteral("Endereço copiado para a área de transferência."));
    }));
    return RolagemVertical(Centralizado(Acolchoado(CriarCardCustomizado(caixa, CorCartao()))));
}

}  // namespace zorvan::ui
