#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/dashboard.h"

namespace zorvan::ui {

QWidget* CriarAbaValidador(const Estado& estado) { return AbaEmConstrucao(estado, "validador"); }

}  // namespace zorvan::ui
