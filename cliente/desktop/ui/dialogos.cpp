/*
 * Shows message boxes without blocking the caller, and a wait cursor bound to a scope. The message
 * functions share Abrir, which returns while the box is still open, so an answer can only arrive
 * through the callback.
 */
#include "cliente/desktop/ui/dialogos.h"

#include <QGuiApplication>

namespace zorvan::ui {

namespace {

QMessageBox* Abrir(QWidget* janela, QMessageBox::Icon icone, const QString& titulo, const QString& mensagem,
                   QMessageBox::StandardButtons botoes) {
    auto* caixa = new QMessageBox(icone, titulo, mensagem, botoes, janela);
    // Markup in a message, such as "<b>", is shown as typed.
    caixa->setTextFormat(Qt::PlainText);
    // The box deletes itself on closing, so callers must not keep the returned pointer beyond
    // that.
    caixa->setAttribute(Qt::WA_DeleteOnClose);
    caixa->setWindowModality(janela ? Qt::WindowModal : Qt::ApplicationModal);
    if (janela) caixa->addActions(janela->actions());  // Ctrl+Q, which the modal dialog would block
    caixa->open();
    return caixa;
}

}  // namespace

QMessageBox* MostrarErro(QWidget* janela, const QString& mensagem) {
    return Abrir(janela, QMessageBox::Critical, QStringLiteral("Erro"), mensagem, QMessageBox::Ok);
}

QMessageBox* MostrarInformacao(QWidget* janela, const QString& titulo, const QString& mensagem) {
    return Abrir(janela, QMessageBox::Information, titulo, mensagem, QMessageBox::Ok);
}

QMessageBox* PerguntarConfirmacao(QWidget* janela, const QString& titulo, const QString& mensagem,
                                  std::function<void(bool)> resposta) {
    QMessageBox* caixa = Abrir(janela, QMessageBox::Question, titulo, mensagem, QMessageBox::Yes | QMessageBox::No);
    caixa->setDefaultButton(QMessageBox::No);
    caixa->setEscapeButton(QMessageBox::No);
    // Escape also ends here and counts as No; only a click on Yes gives true.
    QObject::connect(caixa, &QMessageBox::finished, caixa, [caixa, resposta = std::move(resposta)](int) {
        if (resposta) resposta(caixa->clickedButton() == caixa->button(QMessageBox::Yes));
    });
    return caixa;
}

// Qt stacks override cursors, so nested scopes restore correctly.
CursorEspera::CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
CursorEspera::~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace zorvan::ui
