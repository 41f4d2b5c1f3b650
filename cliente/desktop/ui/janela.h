#pragma once
// Replacing what the window (or an area of it) shows. The replaced widget is hidden and
// deleted later, never at once: the handler that asked for the swap usually belongs to it
// and is still running.
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

namespace zorvan::ui {

// Makes `tela` the window's whole content.
void DefinirConteudo(QMainWindow* janela, QWidget* tela);

// An area with one child that fills it; replacing the child discards the old one.
class Area : public QWidget {
public:
    explicit Area(QWidget* pai = nullptr);
    void Substituir(QWidget* filho);
    QWidget* filho() const { return filho_; }

private:
    QPointer<QWidget> filho_;
};

// Discards a widget safely from its own handlers: hidden and out of its layout now, deleted later.
void Descartar(QWidget* w);

}  // namespace zorvan::ui
