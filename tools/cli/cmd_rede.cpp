// testar, conta, taxa, historico, info, estatisticas, lider, validadores, enviar: the node client
// from the command line. Each query prints its record as one compact JSON object with every key,
// zero values included; `enviar` does what the send view does once the user confirms.
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "cli.h"
#include "cliente/desktop/fluxos/envio.h"
#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/network/registros_codec.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"
#include "core/bloco/bloco_codec.h"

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
// `info` prints ObterInfoRede's result, the tick as text (the node's wire form has a number).
template <>
struct Descricao<network::InfoRede> {
    static constexpr auto campos =
        std::make_tuple(campo("poh_tick", &network::InfoRede::PoHTick), campo("poh_hash", &network::InfoRede::PoHHash),
                        campo("bloco_altura", &network::InfoRede::BlocoAltura));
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

Registro rTestar(Comando{.nome = "testar",
                         .uso = "testar URL",
                         .resumo = "mede a latência do nó em URL, em ms: {\"latencia_ms\":N}",
                         .minPosicionais = 1,
                         .maxPosicionais = 1,
                         .executar = [](const Argumentos& a) {
                             auto r = network::TestarConexao(a.posicionais[0]);
                             if (r.erro) return Falhar(r.erro);
                             return Imprimir(codec::Compacto(SaidaLatencia{r.valor.count() / 1000000}));
                         }});

Registro rConta(Comando{
    .nome = "conta",
    .uso = "conta ENDEREÇO",
    .resumo = "o saldo e o nonce da conta",
    .minPosicionais = 1,
    .maxPosicionais = 1,
    .executar = [](const Argumentos& a) { return imprimirOuFalhar(network::ObterConta(a.posicionais[0])); }});

// The fee always has a value (the default when the node offers none); an error only says why.
Registro rTaxa(Comando{.nome = "taxa",
                       .uso = "taxa",
                       .resumo = "a taxa da rede em zorvit (a taxa padrão, e saída 1, quando o nó não dá nenhuma)",
                       .executar = [](const Argumentos&) {
                           auto r = network::ObterTaxaRede();
                           Imprimir(codec::Compacto(network::RespostaTaxa{r.valor}));
                           if (r.erro) return Falhar(r.erro);
                           return kSucesso;
                       }});

Registro rHistorico(Comando{.nome = "historico",
                            .uso = "historico ENDEREÇO",
                            .resumo = "as transações da conta",
                            .minPosicionais = 1,
                            .maxPosicionais = 1,
                            .executar = [](const Argumentos& a) {
                                auto r = network::ObterHistorico(a.posicionais[0]);
                                if (r.erro) return Falhar(r.erro);
                                return Imprimir(codec::Compacto(SaidaHistorico{std::move(r.valor)}));
                            }});

Registro rInfo(Comando{.nome = "info",
                       .uso = "info",
                       .resumo = "o estado do nó: tick e hash da prova de história, altura do bloco",
                       .executar = [](const Argumentos&) { return imprimirOuFalhar(network::ObterInfoRede()); }});

Registro rEstatisticas(Comando{
    .nome = "estatisticas", .uso = "estatisticas", .resumo = "as estatísticas da rede", .executar = [](const Argumentos&) {
        return imprimirOuFalhar(network::ObterEstatisticasRede());
    }});

Registro rLider(Comando{.nome = "lider", .uso = "lider", .resumo = "o líder atual", .executar = [](const Argumentos&) {
                            return imprimirOuFalhar(network::ObterInfoLider());
                        }});

Registro rValidadores(Comando{
    .nome = "validadores", .uso = "validadores", .resumo = "os validadores", .executar = [](const Argumentos&) {
        auto r = network::ObterListaValidadores();
        if (r.erro) return Falhar(r.erro);
        return Imprimir(codec::Compacto(network::RespostaValidadores{std::move(r.valor)}));
    }});

// ---------------------------------------------------------------------------------------------
// enviar

int enviar(const Argumentos& a) {
    const auto para = a.valor("--para");
    const auto quantia = a.valor("--quantia");
    if (!para) throw ErroDeUso{"falta --para ENDEREÇO"};
    if (!quantia) throw ErroDeUso{"falta --quantia ZVX"};

    // The unlocked wallet: what the dashboard already holds when the send view opens.
    auto chave = ChaveDaCarteira(a.posicionais[0]);
    if (chave.erro) return Falhar(chave.erro);

    // The send view's review, then what its confirmation does.
    auto envio = fluxos::RevisarEnvio(wallet::ObterEnderecoHexString(chave.valor), *para, *quantia);
    if (envio.erro) return Falhar(envio.erro);
    auto tx = fluxos::TransmitirEnvio(envio.valor, chave.valor);
    if (tx.erro) return Falhar(tx.erro);
    return Imprimir(bloco::CalcularHash(tx.valor));
}

Registro rEnviar(Comando{
    .nome = "enviar",
    .uso = "enviar CARTEIRA --para ENDEREÇO --quantia ZVX",
    .resumo = "paga ZVX da carteira CARTEIRA, como a visão de envio depois de confirmar, e imprime o hash",
    .detalhes = "Entrada padrão: a senha da carteira.\n"
                "  --para ENDEREÇO   o destino\n"
                "  --quantia ZVX     a quantia, com \",\" ou \".\" decimal (a taxa é a da rede)",
    .minPosicionais = 1,
    .maxPosicionais = 1,
    .opcoesComValor = {"--para", "--quantia"},
    .executar = enviar});

}  // namespace
}  // namespace zorvan::cli
