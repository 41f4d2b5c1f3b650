#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/dashboard.h"

namespace zorvan::ui {

QWidget* criarAbaReceber(const Estado& estado) { return AbaEmConstrucao(estado, "receber"); }

}  // namespace zorvan::ui
