#pragma once
// Building a signed transfer: the one place where a plain payment becomes a Transacao. The send
// review, the CLI, the development node's faucet, the tests and the benchmarks all call it.
#include <cstdint>
#include <string_view>

#include "cliente/desktop/wallet/chaves.h"
#include "core/bloco/bloco.h"

namespace zorvan::wallet {

// A plain transfer of `valor` zorvit with fee `taxa` and the sender's next nonce `nonce`, from
// the account of `chave` (`de` must be that key's address, ObterEnderecoHexString(chave)) to
// `para`: ChainID kChainIDPadrao (1337), Tipo 0, no contract fields, and Assinatura =
// AssinarTransacao(chave, PayloadAssinatura(tx)). Its hash is bloco::CalcularHash of the result.
// Checks nothing and cannot fail.
bloco::Transacao AssinarTransferencia(const ChavePrivada& chave, std::string_view de, std::string_view para,
                                      std::uint64_t valor, std::uint64_t taxa, std::uint64_t nonce);

}  // namespace zorvan::wallet
