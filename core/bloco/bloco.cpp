/*
 * Joins a transaction's fields into the text to sign, then hashes that text with the signature, so
 * the hash changes once Assinatura is filled in.
 */
#include "core/bloco/bloco.h"

#include <fmt/format.h>

#include "core/base/sha256.h"

namespace zorvan::bloco {

std::string PayloadAssinatura(const Transacao& tx) {
    std::string contas;
    for (std::size_t i = 0; i < tx.ContasGravaveis.size(); ++i) {
        if (i) contas += ',';
        contas += tx.ContasGravaveis[i];
    }
    // Field order is part of what is signed; with no accounts the text ends in ":".
    return fmt::format("{}:{}:{}:{}:{}:{}:{}:{}:{}:{}:{}", tx.ChainID == 0 ? kChainIDPadrao : tx.ChainID, tx.De,
                       tx.Para, tx.Valor, tx.Taxa, tx.Nonce, static_cast<unsigned>(tx.Tipo), tx.Contrato,
                       tx.DadosContrato, tx.GasLimit, contas);
}

std::string CalcularHash(const Transacao& tx) { return Sha256Hex(PayloadAssinatura(tx) + ":" + tx.Assinatura); }

}  // namespace zorvan::bloco
