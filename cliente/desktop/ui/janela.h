#pragma once
// Replacing what the window (or an area of it) shows. The replaced widget is hidden and
// deleted later, never at once: the handler that asked for the swap usually belongs to it
// and is still running.
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

namespace zorvan::ui {

// Makes `tela` the window's whole content, with the keyboard focus on its first control.
void DefinirConteudo(QMainWindow* janela, QWidget* tela);

// Gives the keyboard focus to the first control under `raiz` in Tab order (the window's own
// focus when the window is not active). Nothing when it has none.
void FocarPrimeiro(QWidget* raiz);

// An area with one child that fills it; replacing the child discards the old one. When the old
// child held the focus, the new one gets it: on the control of the same name (object name,
// accessible name or caption), else on its first control.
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

// Ctrl+Q closes the window (which ends the program) from every screen, also with a dialog open
// (dialogs over the window take its shortcuts).
void InstalarAtalhoSair(QMainWindow* janela);

}  // namespace zorvan::ui
