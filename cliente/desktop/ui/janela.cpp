#include "cliente/desktop/ui/janela.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zorvan::ui {

namespace {

// What makes a control the same one after a rebuild: its object name, else its accessible name,
// else a button's caption.
QString Identidade(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    return {};
}

// A control Tab stops at; a scroll area only holds the controls, it is not one.
bool Focavel(const QWidget* w, const QWidget* raiz) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(raiz) &&
           !qobject_cast<const QScrollArea*>(w);
}

// The window's focus child when it lies under `raiz`.
QWidget* FocoSob(QWidget* raiz) {
    QWidget* foco = raiz ? raiz->window()->focusWidget() : nullptr;
    return foco && raiz->isAncestorOf(foco) ? foco : nullptr;
}

}  // namespace

void FocarPrimeiro(QWidget* raiz) {
    QWidget* janela = raiz->window();
    for (QWidget* w = janela->nextInFocusChain(); w && w != janela; w = w->nextInFocusChain()) {
        if (raiz->isAncestorOf(w) && Focavel(w, raiz)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void Descartar(QWidget* w) {
    if (!w) return;
    w->hide();
    if (QWidget* pai = w->parentWidget(); pai && pai->layout()) pai->layout()->removeWidget(w);
    w->deleteLater();
}

// QMainWindow::setCentralWidget hides the previous central widget and deletes it later, which
// is what a screen replacing itself from its own handler needs.
void DefinirConteudo(QMainWindow* janela, QWidget* tela) {
    if (!janela) {
        Descartar(tela);
        return;
    }
    janela->setCentralWidget(tela);
    FocarPrimeiro(tela);
}

void InstalarAtalhoSair(QMainWindow* janela) {
    auto* sair = new QAction(janela);
    sair->setObjectName(QStringLiteral("sair"));
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Application-wide, so it works whichever window is active; a window shadowed by a modal
    // dialog takes no shortcut, so the dialogs carry the action too.
    sair->setShortcutContext(Qt::ApplicationShortcut);
    // Closed as by its close button, then the event loop told to end even if a dialog is still up.
    QObject::connect(sair, &QAction::triggered, janela, [janela] {
        if (janela->close()) QCoreApplication::quit();
    });
    janela->addAction(sair);
}

Area::Area(QWidget* pai) : QWidget(pai) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
}

void Area::Substituir(QWidget* filho) {
    QWidget* antigo = filho_;
    QWidget* foco = FocoSob(antigo);
    const QString focado = foco ? Identidade(foco) : QString();
    filho_ = filho;
    if (filho) layout()->addWidget(filho);
    Descartar(antigo);
    if (!foco || !filho) return;
    // The keyboard stays where it was: on the same control of the new child, else on its first.
    if (!focado.isEmpty()) {
        for (QWidget* w : filho->findChildren<QWidget*>()) {
            if (Focavel(w, filho) && Identidade(w) == focado) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    FocarPrimeiro(filho);
}

}  // namespace zorvan::ui
