#pragma once
// The node client: every request the wallet makes to its one node, over one shared HTTP client
// with a 5-second whole-request time-out. Any thread may call any function, several at once.
// On failure each function returns the zero value of its kind beside the error.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/codec.h"
#include "core/base/erro.h"
#include "core/bloco/bloco.h"

namespace zorvan::network {

inline constexpr const char* kNodeURLPadrao = "http://127.0.0.1:8080";
inline constexpr std::uint64_t kTaxaPadrao = 10000;

struct InfoConta {
    std::string Endereco;
    std::uint64_t Saldo = 0;
    double SaldoKuvra = 0;
    std::uint64_t Nonce = 0;
    bool operator==(const InfoConta&) const = default;
};

// ObterInfoRede's result: the tick as decimal text, the hash and the height.
struct InfoRede {
    std::string PoHTick;
    std::string PoHHash;
    std::uint64_t BlocoAltura = 0;
    bool operator==(const InfoRede&) const = default;
};

struct EstatisticasRede {
    std::uint64_t Altura = 0;
    std::string UltimoHash;
    std::uint64_t TotalTransacoes = 0;
    std::uint64_t TotalStake = 0;
    std::int64_t ValidadoresAtivos = 0;
    std::int64_t PeersConectados = 0;
    std::int64_t PoHTick = 0;
    std::string PoHHash;
    std::uint64_t TaxaMinima = 0;
    std::uint64_t RecompensaBloco = 0;
    std::uint64_t SubunidadesKuvra = 0;
    bool operator==(const EstatisticasRede&) const = default;
};

struct InfoLider {
    std::uint64_t ProximaAltura = 0;
    std::string LiderAtual;
    std::vector<std::string> EscalaLideres;
    bool operator==(const InfoLider&) const = default;
};

struct InfoValidador {
    std::string Endereco;
    std::uint64_t Stake = 0;
    bool Ativo = false;
    std::uint64_t BlocosProduzidos = 0;
    bool operator==(const InfoValidador&) const = default;
};

// Answers as the node writes them (the node encodes these same records).
struct RespostaInfo {
    std::int64_t PoHTick = 0;
    std::string PoHHash;
    std::uint64_t BlocoAltura = 0;
};
struct RespostaTaxa {
    std::uint64_t TaxaMinima = 0;
};
struct RespostaValidadores {
    std::vector<InfoValidador> Validadores;
};

// Development nodes only: POST /faucet asks the node's faucet account for coins.
struct PedidoFaucet {
    std::string Endereco;
    std::uint64_t Valor = 0;  // zorvit
};
// What a development node answers to an accepted transaction: its hash and its main fields.
struct ReciboTransacao {
    std::string Hash;
    std::string De;
    std::string Para;
    std::uint64_t Valor = 0;
    std::uint64_t Nonce = 0;
};

// Replaces the node address with url exactly as given (no trimming, no check). Cannot fail.
void SetNodeURL(std::string url);
// A copy of the node address; kNodeURLPadrao until SetNodeURL is called.
std::string GetNodeURL();

// GET url + "/info"; the latency runs to the arrival of the headers. Status other than 200:
// "status HTTP: %d". The stored node address is not used nor changed.
Resultado<std::chrono::nanoseconds> TestarConexao(std::string_view url);

// GET node + "/conta/" + endereco. Status error "erro do servidor: %d".
Resultado<InfoConta> ObterConta(std::string_view endereco);

// GET node + "/taxa", whatever the status. valor is kTaxaPadrao when no non-zero fee can be
// read; the error is set only when no response came.
Resultado<std::uint64_t> ObterTaxaRede();

// GET node + "/historico/" + endereco. Status error "erro HTTP: %d".
Resultado<std::vector<bloco::TransacaoHistorico>> ObterHistorico(std::string_view endereco);

// POST node + "/transacao" with the compact JSON of tx. No response:
// "erro de conexão com o nó (%s): %w"; other than 200: "rejeitada pelo nó: %s".
[[nodiscard]] Erro EnviarTransacaoObjeto(const bloco::Transacao& tx);

// GET node + "/info". Status error "erro: %d".
Resultado<InfoRede> ObterInfoRede();
// GET node + "/estatisticas", "/pos/lider", "/pos/validadores". Status error "status HTTP: %d".
Resultado<std::optional<EstatisticasRede>> ObterEstatisticasRede();
Resultado<std::optional<InfoLider>> ObterInfoLider();
Resultado<std::vector<InfoValidador>> ObterListaValidadores();

// POST node + "/faucet" with {"endereco","valor"} (development nodes only). No response: the
// client's error; other than 200: "faucet recusou: %s" with the node's reason; the answer is
// decoded as the receipt of the faucet's transaction.
Resultado<ReciboTransacao> SolicitarFaucet(std::string_view endereco, std::uint64_t valor);

}  // namespace zorvan::network

namespace zorvan::codec {
namespace rede = zorvan::network;
template <>
struct Descricao<rede::InfoConta> {
    static constexpr auto campos =
        std::make_tuple(campo("endereco", &rede::InfoConta::Endereco), campo("saldo", &rede::InfoConta::Saldo),
                        campo("saldo_kuvra", &rede::InfoConta::SaldoKuvra), campo("nonce", &rede::InfoConta::Nonce));
};
template <>
struct Descricao<rede::InfoRede> {
    static constexpr auto campos =
        std::make_tuple(campo("poh_tick", &rede::InfoRede::PoHTick), campo("poh_hash", &rede::InfoRede::PoHHash),
                        campo("bloco_altura", &rede::InfoRede::BlocoAltura));
};
template <>
struct Descricao<rede::RespostaInfo> {
    static constexpr auto campos =
        std::make_tuple(campo("poh_tick", &rede::RespostaInfo::PoHTick), campo("poh_hash", &rede::RespostaInfo::PoHHash),
                        campo("bloco_altura", &rede::RespostaInfo::BlocoAltura));
};
template <>
struct Descricao<rede::RespostaTaxa> {
    static constexpr auto campos = std::make_tuple(campo("taxa_minima", &rede::RespostaTaxa::TaxaMinima));
};
template <>
struct Descricao<rede::EstatisticasRede> {
    using E = rede::EstatisticasRede;
    static constexpr auto campos = std::make_tuple(
        campo("altura", &E::Altura), campo("ultimo_hash", &E::UltimoHash),
        campo("total_transacoes", &E::TotalTransacoes), campo("total_stake", &E::TotalStake),
        campo("validadores_ativos", &E::ValidadoresAtivos), campo("peers_conectados", &E::PeersConectados),
        campo("poh_tick", &E::PoHTick), campo("poh_hash", &E::PoHHash), campo("taxa_minima", &E::TaxaMinima),
        campo("recompensa_bloco", &E::RecompensaBloco), campo("subunidades_kuvra", &E::SubunidadesKuvra));
};
template <>
struct Descricao<rede::InfoLider> {
    static constexpr auto campos = std::make_tuple(campo("proxima_altura", &rede::InfoLider::ProximaAltura),
                                                   campo("lider_atual", &rede::InfoLider::LiderAtual),
                                                   campo("escala_lideres", &rede::InfoLider::EscalaLideres));
};
template <>
struct Descricao<rede::InfoValidador> {
    static constexpr auto campos = std::make_tuple(
        campo("endereco", &rede::InfoValidador::Endereco), campo("stake", &rede::InfoValidador::Stake),
        campo("ativo", &rede::InfoValidador::Ativo), campo("blocos_produzidos", &rede::InfoValidador::BlocosProduzidos));
};
template <>
struct Descricao<rede::PedidoFaucet> {
    static constexpr auto campos =
        std::make_tuple(campo("endereco", &rede::PedidoFaucet::Endereco), campo("valor", &rede::PedidoFaucet::Valor));
};
template <>
struct Descricao<rede::ReciboTransacao> {
    static constexpr auto campos = std::make_tuple(
        campo("hash", &rede::ReciboTransacao::Hash), campo("de", &rede::ReciboTransacao::De),
        campo("para", &rede::ReciboTransacao::Para), campo("valor", &rede::ReciboTransacao::Valor),
        campo("nonce", &rede::ReciboTransacao::Nonce));
};
template <>
struct Descricao<rede::RespostaValidadores> {
    static constexpr auto campos = std::make_tuple(campo("validadores", &rede::RespostaValidadores::Validadores));
};
}  // namespace zorvan::codec
