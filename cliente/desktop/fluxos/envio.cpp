/*
 * Carries a transfer from typed text to the node in two steps. The review checks the input, then
 * fetches the account and the fee and keeps them with the amount in an EnvioRevisado. The
 * confirmation text and the signing both read that same object, so the user approves the values
 * that get signed. Sending therefore has to follow a successful review.
 */
#include "cliente/desktop/fluxos/envio.h"

#include <limits>

#include <fmt/format.h>

#include "cliente/desktop/fluxos/moeda.h"
#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/wallet/transferencia.h"
#include "core/bloco/quantia.h"

namespace zorvan::fluxos {

Resultado<EnvioRevisado> RevisarEnvio(std::string_view origem, std::string_view destino, std::string_view quantia) {
    EnvioRevisado e;
    e.origem = std::string(origem);
    e.destino = std::string(wallet::ApararEspacos(destino));
    if (!wallet::EnderecoValido(e.destino)) return {{}, Erro(std::string(kDestinoInvalido))};
    if (e.destino == e.origem) return {{}, Erro(std::string(kDestinoProprio))};
    const auto lida = bloco::LerQuantia(quantia);
    if (lida.erro) return {{}, lida.erro};
    e.quantia = lida.valor.moedas;
    e.valor = lida.valor.zorvit;

    // The account is asked for only once the typed fields have passed, so bad input costs no
    // request.
    auto conta = network::ObterConta(e.origem);
    if (conta.erro) return {{}, Erro::Envolvendo(std::string(kPrefixoFalhaConta), conta.erro)};
    e.conta = std::move(conta.valor);
    e.taxa = network::ObterTaxaRede().valor;  // on failure, the default fee

    // Compared by subtraction because valor + taxa could wrap around to a small number and pass
    // the balance test below. A sum exactly equal to the balance is accepted.
    const bool estoura = e.valor > std::numeric_limits<std::uint64_t>::max() - e.taxa;
    if (estoura || e.valor + e.taxa > e.conta.Saldo)
        return {{},
                Erro(fmt::format("Saldo insuficiente! Você possui {} (Necessário: {:.4f} com taxa).",
                                 TextoZVX(e.conta.SaldoKuvra),
                                 (static_cast<double>(e.valor) + static_cast<double>(e.taxa)) / bloco::kZorvitPorZVX))};
    return {std::move(e), {}};
}

std::string TextoConfirmacao(const EnvioRevisado& e) {
    return fmt::format(
        "Detalhes da Transação:\n\n• Origem: {}...\n• Destino: {}\n• Quantia: {:.8f} ZVX\n• Taxa da Rede: {} zorvit\n"
        "• Nonce da Conta: #{}\n\nDeseja assinar digitalmente com ECDSA secp256k1 e transmitir agora?",
        std::string_view(e.origem).substr(0, 12), e.destino, e.quantia, e.taxa, e.conta.Nonce);
}

Resultado<bloco::Transacao> TransmitirEnvio(const EnvioRevisado& e, const wallet::ChavePrivada& chave) {
    // Uses the nonce read during the review; nothing is fetched again here.
    bloco::Transacao tx = wallet::AssinarTransferencia(chave, e.origem, e.destino, e.valor, e.taxa, e.conta.Nonce);
    // An empty signature means signing failed: the node must never see an unsigned transfer.
    if (tx.Assinatura.empty()) return {{}, Erro(std::string(kFalhaAssinatura))};
    if (Erro erro = network::EnviarTransacaoObjeto(tx))
        return {{}, Erro::Envolvendo(std::string(kPrefixoFalhaTransmitir), erro)};
    return {std::move(tx), {}};
}

std::string MensagemEnvioTransmitido(std::uint64_t nonce) {
    return fmt::format("Transação (Nonce #{}) transmitida e incluída na mempool da rede!", nonce);
}

std::optional<std::string> QuantiaMaxima(std::string_view origem) {
    auto conta = network::ObterConta(origem);
    const std::uint64_t taxa = network::ObterTaxaRede().valor;
    // A balance equal to the fee leaves nothing to send and also gives nullopt. The test keeps the
    // subtraction below from wrapping: Saldo 5000 with taxa 1000 leaves 4000 zorvit, while Saldo
    // 900 stops here.
    if (conta.erro || taxa >= conta.valor.Saldo) return std::nullopt;
    return fmt::format("{:.8f}", bloco::EmMoedas(conta.valor.Saldo - taxa));
}

}  // namespace zorvan::fluxos
