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

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
inline long CampoMemoriaKiB(const char* campo) {
    const std::string prefixo = std::string(campo) + ":";
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha))
        if (linha.rfind(prefixo, 0) == 0) return std::stol(linha.substr(prefixo.size()));
    return -1;
}

// VmRSS of this process, in KiB.
inline long MemoriaResidenteKiB() { return CampoMemoriaKiB("VmRSS"); }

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
