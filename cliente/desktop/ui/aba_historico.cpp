#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/dashboard.h"

namespace zorvan::ui {

QWidget* criarAbaHistorico(const Estado& estado) { return AbaEmConstrucao(estado, "historico"); }

}  // namespace zorvan::ui
