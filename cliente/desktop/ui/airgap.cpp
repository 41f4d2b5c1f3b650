#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/dashboard.h"

namespace zorvan::ui {

QWidget* CriarAbaAirGapped(const Estado& estado) { return AbaEmConstrucao(estado, "airgap"); }

}  // namespace zorvan::ui
