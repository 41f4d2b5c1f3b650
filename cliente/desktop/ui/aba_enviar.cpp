#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/dashboard.h"

namespace zorvan::ui {

QWidget* criarAbaEnviar(const Estado& estado) { return AbaEmConstrucao(estado, "enviar"); }

}  // namespace zorvan::ui
