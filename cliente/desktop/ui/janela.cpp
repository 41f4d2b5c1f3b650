#include "cliente/desktop/ui/janela.h"

#include <QVBoxLayout>

namespace zorvan::ui {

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
}

Area::Area(QWidget* pai) : QWidget(pai) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
}

void Area::Substituir(QWidget* filho) {
    QWidget* antigo = filho_;
    filho_ = filho;
    if (filho) layout()->addWidget(filho);
    Descartar(antigo);
}

}  // namespace zorvan::ui
