// The baseline of the start-up benchmark: a Qt Widgets program that opens one empty window.
#include <QApplication>
#include <QMainWindow>

#include "partida_filho.h"

int main(int, char** argv) {
    int argc = 1;
    QApplication app(argc, argv);
    QMainWindow janela;
    janela.resize(1020, 680);
    janela.show();
    zorvan::bench::EsperarDesenho(janela);
    zorvan::bench::Relatar("pronto");
    return 0;
}
