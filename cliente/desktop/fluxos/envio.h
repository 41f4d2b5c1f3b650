#pragma once
// Sending coins (the send view's review and confirmation, zorvan-cli enviar): the checks from
// the destination to the balance in their order with their messages, the values the
// confirmation shows, then signing and submitting.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cliente/desktop/network/registros.h"
#include "cliente/desktop/wallet/chaves.h"
#include "core/base/erro.h"
#include "core/bloco/bloco.h"
#include "core/bloco/quantia.h"

namespace zorvan::fluxos {

inline constexpr std::string_view kDestinoInvalido =
    "Endereço de destino inválido! Deve possuir 66 caracteres hexadecimais.";
inline constexpr std::string_view kDestinoProprio = "O destinatário não pode ser o seu próprio endereço.";
inline constexpr std::string_view kQuantiaInvalida = bloco::kErroQuantiaInvalida;
inline constexpr std::string_view kPrefixoFalhaConta = "Falha ao consultar estado da conta no nó: ";
inline constexpr std::string_view kPrefixoFalhaTransmitir = "Falha ao transmitir transação: ";
inline constexpr std::string_view kFalhaAssinatura = "Falha ao assinar transação.";
inline constexpr std::string_view kTituloConfirmacao = "Confirmar Envio";
inline constexpr std::string_view kTituloSucessoEnvio = "Sucesso!";

// A reviewed payment, waiting for the user's confirmation: everything the confirmation text and
// the transaction need, read once (the form is not read again).
struct EnvioRevisado {
    std::string origem;        // the wallet's address
    std::string destino;       // trimmed, an address as typed (letter case kept)
    double quantia = 0;        // the amount as typed, in ZVX
    std::uint64_t valor = 0;   // the amount in zorvit
    std::uint64_t taxa = 0;    // the node's fee, or kTaxaPadrao
    network::InfoConta conta;  // the node's answer for `origem` (its Nonce goes into the transaction)
};

// Reviews a payment from the wallet `origem` to the typed `destino` of the typed `quantia` (ZVX).
// Stops at the first failure, in this order; nothing reaches the node before step 4:
//   1. destination, white space trimmed (ApararEspacos), not an address (wallet::EnderecoValido:
//      66 hex characters in either case, a compressed point of the curve) -> kDestinoInvalido;
//   2. destination equal to `origem`, byte for byte                  -> kDestinoProprio;
//   3. amount not accepted by bloco::LerQuantia (a finite decimal number above zero, nothing
//      around it, "," read as ".", its zorvit within 64 bits)       -> kQuantiaInvalida;
//   4. ObterConta(origem) fails                                      -> kPrefixoFalhaConta + its message;
//   5. the fee: ObterTaxaRede's value (kTaxaPadrao on any failure, which is not an error);
//   6. valor + taxa beyond Saldo (a sum past 64 bits always is)      -> "Saldo insuficiente! Você
//      possui %.4f ZVX (Necessário: %.4f com taxa)." of SaldoKuvra and (valor + taxa) / 10^8.
// Blocks for up to two node requests (5 s each at most).
[[nodiscard]] Resultado<EnvioRevisado> RevisarEnvio(std::string_view origem, std::string_view destino,
                                                    std::string_view quantia);

// The confirmation dialog's message for the reviewed payment (title kTituloConfirmacao).
std::string TextoConfirmacao(const EnvioRevisado& envio);

// After the user confirms: builds and signs the transfer (AssinarTransferencia with the
// reviewed values and the account's Nonce) and submits it with EnviarTransacaoObjeto.
// Returns the signed transaction as submitted (its hash is bloco::CalcularHash of it).
// Errors: kFalhaAssinatura when signing fails (nothing is submitted), or
// kPrefixoFalhaTransmitir + the node client's message (kept as the cause).
[[nodiscard]] Resultado<bloco::Transacao> TransmitirEnvio(const EnvioRevisado& envio, const wallet::ChavePrivada& chave);

// The success dialog's message (title kTituloSucessoEnvio) for a transaction with this nonce.
std::string MensagemEnvioTransmitido(std::uint64_t nonce);

// The "Máximo" button: the balance of `origem` less the network fee, as "%.8f" ZVX. nullopt, to
// leave the amount as it is, when the account cannot be read or the fee is not below the balance.
std::optional<std::string> QuantiaMaxima(std::string_view origem);

}  // namespace zorvan::fluxos
