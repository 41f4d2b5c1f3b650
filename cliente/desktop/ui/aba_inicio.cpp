#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/dashboard.h"

namespace zorvan::ui {

QWidget* criarAbaInicio(const Estado& estado) { return AbaEmConstrucao(estado, "dashboard"); }

}  // namespace zorvan::ui
