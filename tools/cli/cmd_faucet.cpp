// faucet: coins for a new wallet from a development node's faucet account.
#include "cli.h"
#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/wallet/chaves.h"
#include "core/bloco/quantia.h"

namespace zorvan::cli {
namespace {

// Address and amount are both checked before SolicitarFaucet, so a mistyped argument costs no
// request. The first failure ends the command, with the address judged first.
int faucet(const Argumentos& a) {
    const std::string& endereco = a.posicionais[0];
    if (!wallet::EnderecoValido(endereco)) return Falhar("endereco invalido: " + endereco);
    const auto quantia = bloco::LerQuantia(a.posicionais[1]);
    if (quantia.erro) return Falhar(quantia.erro);
    // The user types ZVX, but the request carries the zorvit field of the parsed amount; passing
    // the typed figure would change the unit.
    auto recibo = network::SolicitarFaucet(endereco, quantia.valor.zorvit);
    if (recibo.erro) return Falhar(recibo.erro);
    return Imprimir(recibo.valor.Hash);
}

Registro r(Comando{.nome = "faucet",
                   .uso = "faucet ENDEREÇO QUANTIA",
                   .resumo = "pede QUANTIA ZVX ao faucet de um nó de desenvolvimento e imprime o hash da transação",
                   .minPosicionais = 2,
                   .maxPosicionais = 2,
                   .executar = faucet});

}  // namespace
}  // namespace zorvan::cli
