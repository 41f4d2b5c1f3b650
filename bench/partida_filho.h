#pragma once
// What the start-up benchmark's two child programs share: report a line on stdout once the
// window is on screen, with the process's resident memory.
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <fstream>
#include <string>

namespace zorvan::bench {

// VmRSS of this process, in KiB.
inline long MemoriaResidenteKiB() {
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha))
        if (linha.rfind("VmRSS:", 0) == 0) return std::stol(linha.substr(6));
    return -1;
}

// Waits until the window is exposed and painted once.
inline void EsperarDesenho(QWidget& janela) {
    while (!janela.windowHandle() || !janela.windowHandle()->isExposed()) QCoreApplication::processEvents();
    janela.repaint();
    QCoreApplication::processEvents();
}

inline void Relatar(const char* marco) {
    std::printf("%s %ld\n", marco, MemoriaResidenteKiB());
    std::fflush(stdout);
}

}  // namespace zorvan::bench
