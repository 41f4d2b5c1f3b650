#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/dashboard.h"

namespace zorvan::ui {

QWidget* criarAbaConfig(const Estado& estado) { return AbaEmConstrucao(estado, "config"); }

}  // namespace zorvan::ui
