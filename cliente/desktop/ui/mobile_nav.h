#pragma once
// The compact navigation of phone-sized devices: a header with the status and the theme
// button, and a bottom bar with four fixed destinations.
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "cliente/desktop/ui/components.h"

namespace zorvan::ui {

// Whether the program runs on a mobile device: false on a desktop. Tests replace the question
// to build the mobile layout; an empty function restores the default.
bool DispositivoMovel();
void DefinirPerguntaDispositivoMovel(std::function<bool()> pergunta);

// The bottom bar's own four destinations, whatever the sidebar offers.
const std::vector<ItemSidebar>& ItensBarraInferior();

QWidget* CriarHeaderMobile(const QString& status, std::function<void()> aoTema);
QWidget* CriarBottomNavBar(const std::string& ativo, std::function<void(const std::string&)> aoSelecionar);

}  // namespace zorvan::ui
