#pragma once
// What the list benchmark's two child programs share: waiting on the GUI thread while timing it,
// peak memory, the history's row texts, and reporting "name value" lines on stdout for the parent.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "partida_filho.h"

namespace zorvan::bench {

struct Espera {
    double ms = 0;            // until `pronto` held and the window was painted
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

// The peak resident memory (VmHWM) starts again from what is resident now. Memory the allocator
// kept from earlier work is given back first, so the peak counts what the next step touches.
inline void ZerarPico() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5" << std::flush;
}
inline double PicoMiB() { return CampoMemoriaKiB("VmHWM") / 1024.0; }

// Milliseconds from `desde` to now.
inline double MsDesde(std::chrono::steady_clock::time_point desde) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - desde).count();
}

// The counterparty of a history entry as the history view shows it: past 16 characters, its
// first 8, "..." and its last 8 (the texts here are ASCII).
inline std::string Encurtada(const std::string& s) {
    return s.size() <= 16 ? s : s.substr(0, 8) + "..." + s.substr(s.size() - 8);
}

// How many presses in a row the benchmark measures, and the pause between two of them.
inline constexpr int kToquesSeguidos = 15;
inline constexpr int kPausaEntreToquesMs = 50;

}  // namespace zorvan::bench
