#pragma once
// The start-up sequence, shared by the program and its start-up benchmark.
#include <QApplication>
#include <QMainWindow>

#include <memory>
#include <string>

namespace zorvan::ui {

// What the session offers for a window, read before the application exists (Qt aborts when no
// platform plugin can start).
struct AmbienteTela {
    bool display = false;              // DISPLAY set: an X server (or Xwayland)
    bool wayland = false;              // WAYLAND_DISPLAY set
    bool plataformaEscolhida = false;  // QT_QPA_PLATFORM names one (offscreen, for one)
    bool pluginWayland = false;        // Qt's Wayland platform plugin is installed
};
AmbienteTela LerAmbienteTela();

enum class DecisaoTela {
    Qt,                // Qt's own choice works
    X11,               // Wayland without its plugin but X is there: use X
    SemTela,           // no display at all
    WaylandSemPlugin,  // only Wayland, and Qt cannot speak it
};
DecisaoTela DecidirTela(const AmbienteTela& ambiente);

// Applies the decision for this process (choosing X when that is the way) and returns the one
// line to print before exiting 1 when no window can open, or empty.
std::string PrepararTela();

// Standard dialog buttons in Portuguese ("Sim", "Não") whatever the system's language: Qt's
// own translation, installed on the application.
void InstalarTraducoes(QApplication& app);

// Everything after the application object exists: the saved theme, the optional "icon.png" of
// the working folder (else the installed theme's icon of the application id), the main window
// (title, 1020 × 680, centred) and the first screen.
// The caller shows the window and runs the event loop.
std::unique_ptr<QMainWindow> IniciarJanela(QApplication& app);

// The program: word list, application, IniciarJanela, event loop; stops the dashboards'
// background tasks when the loop ends. Command-line arguments are ignored.
int ExecutarPrograma(char* nomePrograma);

}  // namespace zorvan::ui
