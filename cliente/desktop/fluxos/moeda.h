#pragma once
// An amount of coins as every screen and message shows it.
#include <string>

namespace zorvan::fluxos {

// "%.4f ZVX": the balance on the dashboard, the history's amounts, the send form's messages.
std::string TextoZVX(double moedas);

}  // namespace zorvan::fluxos
