#pragma once
// The settings view below the widgets: the node entry and the connection test's label.
#include <chrono>
#include <string>
#include <string_view>

#include "core/base/erro.h"

namespace zorvan::fluxos {

inline constexpr const char* kLatenciaInicial = "Latência: não testado";

// The node entry's text as the connection test and the node switch take it: the white space
// around it removed (ApararEspacos), so an address pasted with a trailing no-break space works.
std::string EnderecoDoNo(std::string_view digitado);

// The latency label for a connection test's result: the latency in whole milliseconds
// (fractions dropped), or the failure with the error's text.
std::string TextoTesteConexao(const Resultado<std::chrono::nanoseconds>& teste);

}  // namespace zorvan::fluxos
