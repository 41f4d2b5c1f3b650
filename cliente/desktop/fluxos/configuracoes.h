#pragma once
// The settings view below the widgets: the connection test's label. The node entry's text goes
// to the test and to SetNodeURL exactly as typed.
#include <chrono>
#include <string>

#include "core/base/erro.h"

namespace zorvan::fluxos {

inline constexpr const char* kLatenciaInicial = "Latência: não testado";

// The latency label for a connection test's result: the latency in whole milliseconds
// (fractions dropped), or the failure with the error's text.
std::string TextoTesteConexao(const Resultado<std::chrono::nanoseconds>& teste);

}  // namespace zorvan::fluxos
