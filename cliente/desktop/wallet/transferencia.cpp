/*
 * Fills in a plain transfer and signs the payload derived from it, returning the transaction
 * complete.
 */
#include "cliente/desktop/wallet/transferencia.h"

namespace zorvan::wallet {

bloco::Transacao AssinarTransferencia(const ChavePrivada& chave, std::string_view de, std::string_view para,
                                      std::uint64_t valor, std::uint64_t taxa, std::uint64_t nonce) {
    bloco::Transacao tx;
    tx.ChainID = bloco::kChainIDPadrao;
    tx.Tipo = 0;
    tx.De = std::string(de);
    tx.Para = std::string(para);
    tx.Valor = valor;
    tx.Taxa = taxa;
    tx.Nonce = nonce;
    // The payload is built from tx as it stands here, so the fields above must be set first.
    tx.Assinatura = AssinarTransacao(chave, bloco::PayloadAssinatura(tx));
    return tx;
}

}  // namespace zorvan::wallet
