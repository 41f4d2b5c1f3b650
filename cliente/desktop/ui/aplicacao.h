#pragma once
// The start-up sequence, shared by the program and its start-up benchmark.
#include <QApplication>
#include <QMainWindow>

#include <memory>

namespace zorvan::ui {

// True when a display can be reached: DISPLAY or WAYLAND_DISPLAY is set, or QT_QPA_PLATFORM
// names a platform explicitly (offscreen, for one).
bool TelaDisponivel();

// Standard dialog buttons in Portuguese ("Sim", "Não") whatever the system's language: Qt's
// own translation, installed on the application.
void InstalarTraducoes(QApplication& app);

// Everything after the application object exists: the saved theme, the optional "icon.png" of
// the working folder, the main window (title, 1020 × 680, centred) and the first screen.
// The caller shows the window and runs the event loop.
std::unique_ptr<QMainWindow> IniciarJanela(QApplication& app);

// The program: word list, application, IniciarJanela, event loop; stops the dashboards'
// background tasks when the loop ends. Command-line arguments are ignored.
int ExecutarPrograma(char* nomePrograma);

}  // namespace zorvan::ui
