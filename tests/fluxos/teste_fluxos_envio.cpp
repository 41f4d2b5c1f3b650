// The send review against a stand-in node: each check with its message and whether the node was
// asked at all, the values handed to the confirmation, and what signing and submitting send.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "../network/no_falso.h"
#include "cliente/desktop/fluxos/envio.h"
#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/wallet/chaves.h"
#include "core/base/texto.h"
#include "core/bloco/bloco_codec.h"
#include "suporte/carteira_teste.h"
#include "suporte/destinos.h"
#include "suporte/transporte_falso.h"

namespace zorvan::fluxos {
namespace {

using teste::kEnderecoTeste;
using teste::kMnemonicTeste;

using ::testing::StartsWith;

const std::string kDestino = teste::kDestinoValido;

// A node holding one account for kEnderecoTeste; any of its answers can be changed per test.
class Envio : public ::testing::Test {
protected:
    Envio() {
        no.Responder([this](const teste::TrocaRecebida& t) -> teste::RespostaFalsa {
            if (t.caminho == "/conta/" + kEnderecoTeste) return {statusConta, conta};
            if (t.caminho == "/taxa") return {200, taxa};
            if (t.caminho == "/transacao") return {statusEnvio, respostaEnvio};
            return {404, {}};
        });
    }

    teste::TransporteFalso no;
    int statusConta = 200;
    // 1 ZVX plus the default fee, exactly.
    std::string conta = R"({"endereco":")" + kEnderecoTeste + R"(","saldo":100010000,"saldo_kuvra":1.0001,"nonce":7})";
    std::string taxa = R"({"taxa_minima":10000})";
    int statusEnvio = 200;
    std::string respostaEnvio = "{}";
};

// The cast to unsigned char matters because std::toupper is undefined for a negative char. Applied
// to kOrigem it gives the same hex digits in different bytes.
std::string maiusculas(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

TEST_F(Envio, ChecaNaOrdemEPerguntaAoNoSoDepoisDoFormulario) {
    struct Caso {
        std::string destino, quantia;
        std::string mensagem;     // empty: reviewed
        std::uint64_t valor = 0;  // when reviewed
        bool perguntaAoNo = true;
    };
    const std::string destinoInvalido(kDestinoInvalido), proprio(kDestinoProprio), quantia(kQuantiaInvalida);
    const Caso casos[] = {
        {kDestino, "1", "", 100000000},  // valor + fee equal to the balance passes
        {" \t" + kDestino + "\n", "1", "", 100000000},
        {kDestino, "1,5", "Saldo insuficiente! Você possui 1.0001 ZVX (Necessário: 1.5001 com taxa)."},
        {kDestino, "1.00000001", "Saldo insuficiente! Você possui 1.0001 ZVX (Necessário: 1.0001 com taxa)."},
        {kDestino, "0.000000025", "", 3},   // halves away from zero
        {kDestino, "0.0000000049", "", 0},  // positive as typed, nothing in zorvit
        {kDestino, "+5e-1", "", 50000000},
        {maiusculas(kEnderecoTeste), "1", "", 100000000},                 // not recognised as the own address
        {std::string(66, 'x'), "1", destinoInvalido, 0, false},           // 66 characters, no address
        {"03" + std::string(64, 'b'), "abc", destinoInvalido, 0, false},  // before the amount
        {kDestino.substr(1), "1", destinoInvalido, 0, false},
        {kDestino + "0", "1", destinoInvalido, 0, false},
        {"", "", destinoInvalido, 0, false},  // the destination before the amount
        {kEnderecoTeste, "abc", proprio, 0, false},
        {"\u00a0" + kEnderecoTeste + "\u3000", "abc", proprio, 0, false},  // Unicode white space trimmed too
        {kDestino, "0", quantia, 0, false},
        {kDestino, "-1", quantia, 0, false},
        {kDestino, "NaN", quantia, 0, false},
        {kDestino, "Inf", quantia, 0, false},
        {kDestino, " 1.5", quantia, 0, false},  // nothing trimmed
        {kDestino, "1.5 ", quantia, 0, false},
        {kDestino, "", quantia, 0, false},
        {kDestino, "1e300", quantia, 0, false},  // beyond 64 bits of zorvit
    };
    for (const Caso& c : casos) {
        const auto antes = no.Trocas().size();
        auto r = RevisarEnvio(kEnderecoTeste, c.destino, c.quantia);
        EXPECT_EQ(r.erro.Mensagem(), c.mensagem) << "[" << c.destino << "] [" << c.quantia << "]";
        EXPECT_EQ(no.Trocas().size() > antes, c.perguntaAoNo) << "[" << c.destino << "] [" << c.quantia << "]";
        if (c.mensagem.empty() && r.ok()) {
            EXPECT_EQ(r.valor.valor, c.valor) << c.quantia;
            EXPECT_EQ(r.valor.taxa, 10000u);
            EXPECT_EQ(r.valor.conta.Nonce, 7u);
            EXPECT_EQ(r.valor.destino, std::string(Aparar(c.destino)));
        }
    }
}

// Only an address is a destination; one that is refused never reaches the node, and one that is
// taken goes into the transaction as typed (letter case kept), trimmed.
TEST_F(Envio, DestinoSoUmEndereco) {
    for (const auto& c : teste::CasosDeDestino()) {
        const auto antes = no.Trocas().size();
        auto r = RevisarEnvio(kEnderecoTeste, c.texto, "1");
        EXPECT_EQ(r.erro.Mensagem(), c.endereco ? "" : std::string(kDestinoInvalido)) << c.descricao;
        EXPECT_EQ(no.Trocas().size() > antes, c.endereco) << c.descricao;
        if (r.ok()) {
            EXPECT_EQ(r.valor.destino, std::string(wallet::ApararEspacos(c.texto))) << c.descricao;
        }
    }
}

TEST_F(Envio, SomaAlemDe64BitsEhSaldoInsuficiente) {
    conta = R"({"saldo":18446744073709551615,"saldo_kuvra":1.5})";
    // About 2^64 - 2048 zorvit: fits alone, not with the fee.
    auto r = RevisarEnvio(kEnderecoTeste, kDestino, "184467440737.0955");
    EXPECT_THAT(r.erro.Mensagem(), StartsWith("Saldo insuficiente! Você possui 1.5000 ZVX (Necessário: 184467440737.09"));
}

TEST_F(Envio, FalhasDoNo) {
    statusConta = 500;
    auto r = RevisarEnvio(kEnderecoTeste, kDestino, "1");
    EXPECT_EQ(r.erro.Mensagem(), std::string(kPrefixoFalhaConta) + "erro do servidor: 500");
    EXPECT_EQ(r.erro.Causa().Mensagem(), "erro do servidor: 500");

    // A fee the node cannot give is the default fee, not an error.
    statusConta = 200;
    taxa = "<html>erro</html>";
    auto semTaxa = RevisarEnvio(kEnderecoTeste, kDestino, "1");
    ASSERT_TRUE(semTaxa.ok()) << semTaxa.erro.Mensagem();
    EXPECT_EQ(semTaxa.valor.taxa, network::kTaxaPadrao);
    taxa = R"({"taxa_minima":20000})";
    EXPECT_EQ(RevisarEnvio(kEnderecoTeste, kDestino, "1").erro.Mensagem(),
              "Saldo insuficiente! Você possui 1.0001 ZVX (Necessário: 1.0002 com taxa).");

    network::SetNodeURL(teste::UrlSemServidor());
    EXPECT_THAT(RevisarEnvio(kEnderecoTeste, kDestino, "1").erro.Mensagem(),
                StartsWith(std::string(kPrefixoFalhaConta) + "GET "));
}

TEST_F(Envio, TextoDeConfirmacao) {
    auto r = RevisarEnvio(kEnderecoTeste, kDestino, "0,5");
    ASSERT_TRUE(r.ok()) << r.erro.Mensagem();
    EXPECT_EQ(TextoConfirmacao(r.valor), "Detalhes da Transação:\n\n"
                                         "• Origem: 03286448b3c2...\n"
                                         "• Destino: 02aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n"
                                         "• Quantia: 0.50000000 ZVX\n"
                                         "• Taxa da Rede: 10000 zorvit\n"
                                         "• Nonce da Conta: #7\n\n"
                                         "Deseja assinar digitalmente com ECDSA secp256k1 e transmitir agora?");
    EXPECT_EQ(MensagemEnvioTransmitido(7), "Transação (Nonce #7) transmitida e incluída na mempool da rede!");

    // The amount as typed, not its zorvit: 0.000000025 ZVX is 3 zorvit but reads 0.00000002.
    auto fina = RevisarEnvio(kEnderecoTeste, kDestino, "0.000000025");
    ASSERT_TRUE(fina.ok()) << fina.erro.Mensagem();
    EXPECT_EQ(fina.valor.valor, 3u);
    EXPECT_THAT(TextoConfirmacao(fina.valor), ::testing::HasSubstr("\n• Quantia: 0.00000002 ZVX\n"));
}

TEST_F(Envio, TransmitirAssinaOsValoresRevisadosEEnvia) {
    auto chave = wallet::MnemonicParaChavePrivada(kMnemonicTeste);
    ASSERT_TRUE(chave.ok());
    auto r = RevisarEnvio(kEnderecoTeste, kDestino, "0.25");
    ASSERT_TRUE(r.ok()) << r.erro.Mensagem();

    auto tx = TransmitirEnvio(r.valor, chave.valor);
    ASSERT_TRUE(tx.ok()) << tx.erro.Mensagem();
    // The payload, written out by hand: chain:de:para:valor:taxa:nonce:tipo:contrato:dados:gas:contas.
    const std::string payload = "1337:" + kEnderecoTeste + ":" + kDestino + ":25000000:10000:7:0:::0:";
    EXPECT_EQ(bloco::PayloadAssinatura(tx.valor), payload);
    EXPECT_TRUE(wallet::VerificarAssinatura(kEnderecoTeste, payload, tx.valor.Assinatura));
    const auto pedidos = no.Trocas();
    ASSERT_FALSE(pedidos.empty());
    EXPECT_EQ(pedidos.back().metodo, "POST");
    EXPECT_EQ(pedidos.back().caminho, "/transacao");
    EXPECT_EQ(pedidos.back().tipoConteudo, "application/json");
    EXPECT_EQ(pedidos.back().corpo, R"({"chain_id":1337,"tipo":0,"de":")" + kEnderecoTeste + R"(","para":")" +
                                        kDestino + R"(","valor":25000000,"taxa":10000,"nonce":7,"assinatura":")" +
                                        tx.valor.Assinatura + R"("})");

    statusEnvio = 400;
    respostaEnvio = "nonce invalido\n";
    auto recusada = TransmitirEnvio(r.valor, chave.valor);
    EXPECT_EQ(recusada.erro.Mensagem(), std::string(kPrefixoFalhaTransmitir) + "rejeitada pelo nó: nonce invalido");
}

TEST_F(Envio, QuantiaMaxima) {
    struct Caso {
        int status;
        std::string conta;
        std::optional<std::string> esperado;
    };
    for (const Caso& c : {
             Caso{200, R"({"saldo":100010000})", "1.00000000"}, Caso{200, R"({"saldo":10001})", "0.00000001"},
             Caso{200, R"({"saldo":10000})", std::nullopt},  // the fee is not below the balance
             Caso{200, R"({"saldo":0})", std::nullopt},
             Caso{500, R"({"saldo":100010000})", std::nullopt},  // a failed request is silent
         }) {
        statusConta = c.status;
        conta = c.conta;
        EXPECT_EQ(QuantiaMaxima(kEnderecoTeste), c.esperado) << c.conta;
    }
}

}  // namespace
}  // namespace zorvan::fluxos
