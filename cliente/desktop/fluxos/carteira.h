#pragma once
// What the wallet-creating flows (new wallet after the quiz, restore) hand back, and the name a
// new wallet file gets.
#include <string>
#include <string_view>

#include "cliente/desktop/wallet/chaves.h"

namespace zorvan::fluxos {

// A wallet just sealed and written: its key (for the dashboard), its address, the reference it
// was saved under (what the dashboard shows) and the path that reference resolved to.
struct CarteiraSalva {
    wallet::ChavePrivada chave;
    std::string endereco;
    std::string referencia;
    std::string caminho;
};

// "carteira_" + the first six characters of the address + ".dat": the name the creation and
// restore screens give a new wallet file, and one the wallet list shows.
std::string NomeArquivoCarteira(std::string_view endereco);

// True when the wallet list (ListarCarteiras) has an entry naming the file at `caminho`, which
// must exist. A wallet saved under another name or folder cannot be picked on the login screen.
bool CarteiraListada(const std::string& caminho);

}  // namespace zorvan::fluxos
