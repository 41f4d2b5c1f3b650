#pragma once
// What the list benchmark's two child programs share: waiting on the GUI thread while timing it,
// and reporting "name value" lines on stdout for the parent.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "partida_filho.h"

namespace zorvan::bench {

struct Espera {
    double ms = 0;          // until `pronto` held and the window was painted
    double maiorPausaMs = 0;  // the longest the GUI thread went without running a 1 ms timer
};

// Runs the event loop until `pronto` holds (at most 600 s), then paints the window once more.
inline Espera EsperarNaGui(QWidget& janela, const std::function<bool()>& pronto) {
    QElapsedTimer total, desdeUltimo;
    double maior = 0;
    QEventLoop laco;
    QTimer pulso;
    pulso.setInterval(1);
    QObject::connect(&pulso, &QTimer::timeout, [&] {
        maior = std::max(maior, desdeUltimo.nsecsElapsed() / 1e6);
        desdeUltimo.restart();
        if (pronto() || total.elapsed() > 600000) laco.quit();
    });
    total.start();
    desdeUltimo.start();
    pulso.start();
    laco.exec();
    janela.repaint();
    Espera e;
    maior = std::max(maior, desdeUltimo.nsecsElapsed() / 1e6);
    e.ms = total.nsecsElapsed() / 1e6;
    e.maiorPausaMs = maior;
    return e;
}

// Goes through the whole list in 200 steps, each step painted; the time per step in ms.
inline double RolarAteOFim(QListView& lista) {
    QScrollBar* barra = lista.verticalScrollBar();
    QElapsedTimer rolagem;
    rolagem.start();
    constexpr int kPassos = 200;
    for (int i = 1; i <= kPassos; ++i) {
        barra->setValue(static_cast<int>(static_cast<long long>(barra->maximum()) * i / kPassos));
        lista.viewport()->repaint();
    }
    return rolagem.nsecsElapsed() / 1e6 / kPassos;
}

inline void Valor(const char* nome, double v) {
    std::printf("%s %.3f\n", nome, v);
    std::fflush(stdout);
}

inline double MemoriaMiB() { return MemoriaResidenteKiB() / 1024.0; }

}  // namespace zorvan::bench
