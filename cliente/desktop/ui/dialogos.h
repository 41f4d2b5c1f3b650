#pragma once
// Dialogs over the main window: window-modal QMessageBoxes opened with open(), so the caller
// goes on at once (a screen may be replaced under an open dialog, which stays above the new
// one) and tests can find, read and answer them. Each deletes itself when closed.
#include <QMessageBox>
#include <QString>

#include <functional>

namespace zorvan::ui {

// Error dialog titled "Erro" with the message. `janela` may be null (a top-level dialog).
QMessageBox* MostrarErro(QWidget* janela, const QString& mensagem);
// Information dialog with its title and message.
QMessageBox* MostrarInformacao(QWidget* janela, const QString& titulo, const QString& mensagem);
// Question with "Sim" and "Não"; `resposta` gets true for "Sim" and false for "Não" or a close.
QMessageBox* PerguntarConfirmacao(QWidget* janela, const QString& titulo, const QString& mensagem,
                                  std::function<void(bool)> resposta);

// Shows the wait cursor while the GUI thread does slow synchronous work (key derivation,
// sealing, signing); restores it when destroyed.
class CursorEspera {
public:
    CursorEspera();
    ~CursorEspera();
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

}  // namespace zorvan::ui
