/*
 * Formats coins with four rounded decimals: 1.23456 gives "1.2346 ZVX".
 */
#include "cliente/desktop/fluxos/moeda.h"

#include <fmt/format.h>

namespace zorvan::fluxos {

std::string TextoZVX(double moedas) { return fmt::format("{:.4f} ZVX", moedas); }

}  // namespace zorvan::fluxos
