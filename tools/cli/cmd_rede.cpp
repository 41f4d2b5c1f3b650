// testar, conta, taxa, historico, info, estatisticas, lider, validadores, enviar: the node client
// from the command line. Each query prints its record as one compact JSON object with every key,
// zero values included; `enviar` does what the send view does once the user confirms.
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "cli.h"
#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"
#include "core/base/texto.h"
#include "core/bloco/bloco.h"
#include "core/bloco/quantia.h"

namespace zorvan::cli {

// Output wrappers of the commands whose answer is a bare value or a list.
struct SaidaLatencia {
    std::int64_t LatenciaMs = 0;
};
struct SaidaHistorico {
    std::vector<bloco::TransacaoHistorico> Transacoes;
};

}  // namespace zorvan::cli

namespace zorvan::codec {
template <>
struct Descricao<cli::SaidaLatencia> {
    static constexpr auto campos = std::make_tuple(campo("latencia_ms", &cli::SaidaLatencia::LatenciaMs));
};
template <>
struct Descricao<cli::SaidaHistorico> {
    static constexpr auto campos = std::make_tuple(campo("transacoes", &cli::SaidaHistorico::Transacoes));
};
}  // namespace zorvan::codec

namespace zorvan::cli {
namespace {

template <class T>
int imprimirOuFalhar(const Resultado<T>& r) {
    if (r.erro) return Falhar(r.erro);
    return Imprimir(codec::Compacto(r.valor));
}

template <class T>
int imprimirOuFalhar(const Resultado<std::optional<T>>& r) {
    if (r.erro) return Falhar(r.erro);
    return Imprimir(codec::Compacto(r.valor.value_or(T{})));
}

Registro rTestar(Comando{"testar", "testar URL   (latencia do no em URL, em ms)", 1, 1, {}, {},
                         [](const Argumentos& a) {
                             auto r = network::TestarConexao(a.posicionais[0]);
                             if (r.erro) return Falhar(r.erro);
                             return Imprimir(codec::Compacto(SaidaLatencia{r.valor.count() / 1000000}));
                         }});

Registro rConta(Comando{"conta", "conta ENDERECO", 1, 1, {}, {},
                        [](const Argumentos& a) { return imprimirOuFalhar(network::ObterConta(a.posicionais[0])); }});

// The fee always has a value (the default when the node offers none); an error only says why.
Registro rTaxa(Comando{"taxa", "taxa", 0, 0, {}, {}, [](const Argumentos&) {
                           auto r = network::ObterTaxaRede();
                           Imprimir(codec::Compacto(network::RespostaTaxa{r.valor}));
                           if (r.erro) return Falhar(r.erro);
                           return kSucesso;
                       }});

Registro rHistorico(Comando{"historico", "historico ENDERECO", 1, 1, {}, {}, [](const Argumentos& a) {
                                auto r = network::ObterHistorico(a.posicionais[0]);
                                if (r.erro) return Falhar(r.erro);
                                return Imprimir(codec::Compacto(SaidaHistorico{std::move(r.valor)}));
                            }});

Registro rInfo(Comando{"info", "info", 0, 0, {}, {},
                       [](const Argumentos&) { return imprimirOuFalhar(network::ObterInfoRede()); }});

Registro rEstatisticas(Comando{"estatisticas", "estatisticas", 0, 0, {}, {},
                               [](const Argumentos&) { return imprimirOuFalhar(network::ObterEstatisticasRede()); }});

Registro rLider(Comando{"lider", "lider", 0, 0, {}, {},
                        [](const Argumentos&) { return imprimirOuFalhar(network::ObterInfoLider()); }});

Registro rValidadores(Comando{"validadores", "validadores", 0, 0, {}, {}, [](const Argumentos&) {
                                  auto r = network::ObterListaValidadores();
                                  if (r.erro) return Falhar(r.erro);
                                  return Imprimir(codec::Compacto(network::RespostaValidadores{std::move(r.valor)}));
                              }});

// ---------------------------------------------------------------------------------------------
// enviar

int enviar(const Argumentos& a) {
    const auto para = a.valor("--para");
    const auto quantiaTexto = a.valor("--quantia");
    if (!para || !quantiaTexto) throw ErroDeUso{"enviar precisa de --para e --quantia"};

    // The unlocked wallet: what the dashboard already holds when the send view opens.
    TextoSecreto senha = LerLinhaSecreta(std::cin);
    auto mnemonic = wallet::CarregarCarteira(a.posicionais[0], senha.vista());
    if (mnemonic.erro) return Falhar(mnemonic.erro);
    auto chave = wallet::MnemonicParaChavePrivada(mnemonic.valor.vista());
    if (chave.erro) return Falhar(chave.erro);
    const std::string endereco = wallet::ObterEnderecoHexString(chave.valor);

    // The send view's checks, in its order; nothing reaches the node before they pass.
    const std::string destino(Aparar(*para));
    if (destino.size() != 66) return Falhar("Endereço de destino inválido! Deve possuir 66 caracteres hexadecimais.");
    if (destino == endereco) return Falhar("O destinatário não pode ser o seu próprio endereço.");
    const auto quantia = bloco::LerQuantia(*quantiaTexto);
    if (quantia.erro) return Falhar(quantia.erro);
    const std::uint64_t valor = quantia.valor.zorvit;

    auto conta = network::ObterConta(endereco);
    if (conta.erro) return Falhar("Falha ao consultar estado da conta no nó: " + conta.erro.Mensagem());
    const std::uint64_t taxa = network::ObterTaxaRede().valor;  // on failure, the default fee
    const bool estoura = valor > std::numeric_limits<std::uint64_t>::max() - taxa;
    if (estoura || valor + taxa > conta.valor.Saldo)
        return Falhar(fmt::format("Saldo insuficiente! Você possui {:.4f} ZVX (Necessário: {:.4f} com taxa).",
                                  conta.valor.SaldoKuvra,
                                  (static_cast<double>(valor) + static_cast<double>(taxa)) / bloco::kZorvitPorZVX));

    bloco::Transacao tx;
    tx.ChainID = bloco::kChainIDPadrao;
    tx.Tipo = 0;
    tx.De = endereco;
    tx.Para = destino;
    tx.Valor = valor;
    tx.Taxa = taxa;
    tx.Nonce = conta.valor.Nonce;  // the node's next nonce, as reported
    tx.Assinatura = wallet::AssinarTransacao(chave.valor, bloco::PayloadAssinatura(tx));

    if (Erro e = network::EnviarTransacaoObjeto(tx)) return Falhar("Falha ao transmitir transação: " + e.Mensagem());
    return Imprimir(bloco::CalcularHash(tx));
}

Registro rEnviar(Comando{"enviar",
                         "enviar CARTEIRA --para ENDERECO --quantia ZVX   (stdin: a senha da carteira)",
                         1,
                         1,
                         {"--para", "--quantia"},
                         {},
                         enviar});

}  // namespace
}  // namespace zorvan::cli
