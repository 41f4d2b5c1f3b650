/*
 * Ties record members to their JSON keys by specialising Descricao, which the codec looks up by
 * type when api_cliente.cpp decodes an answer or writes a request body. Each specialisation is a
 * compile-time tuple of key and member pointer, with no state. It must be visible wherever the
 * codec is used with that record. The keys are the contract with the node: a member can be renamed
 * freely, a key cannot.
 */
#pragma once
// The JSON descriptions of the node API's records, for the codec.
#include "cliente/desktop/network/registros.h"
#include "core/base/codec.h"

namespace zorvan::codec {
namespace rede = zorvan::network;
template <>
struct Descricao<rede::InfoConta> {
    static constexpr auto campos =
        std::make_tuple(campo("endereco", &rede::InfoConta::Endereco), campo("saldo", &rede::InfoConta::Saldo),
                        campo("saldo_kuvra", &rede::InfoConta::SaldoKuvra), campo("nonce", &rede::InfoConta::Nonce));
};
// The tick is a number on the wire; ParaInfoRede turns it into text after decoding, so InfoRede
// needs no description here.
template <>
struct Descricao<rede::RespostaInfo> {
    static constexpr auto campos = std::make_tuple(campo("poh_tick", &rede::RespostaInfo::PoHTick),
                                                   campo("poh_hash", &rede::RespostaInfo::PoHHash),
                                                   campo("bloco_altura", &rede::RespostaInfo::BlocoAltura));
};
// A fee decoded as 0 counts as no fee: ObterTaxaRede then returns kTaxaPadrao, 10000.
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
// Used for the elements of the list in RespostaValidadores, not for an answer of its own.
template <>
struct Descricao<rede::InfoValidador> {
    static constexpr auto campos = std::make_tuple(
        campo("endereco", &rede::InfoValidador::Endereco), campo("stake", &rede::InfoValidador::Stake),
        campo("ativo", &rede::InfoValidador::Ativo), campo("blocos_produzidos", &rede::InfoValidador::BlocosProduzidos));
};
// Goes the other way: SolicitarFaucet encodes this record as its POST body.
template <>
struct Descricao<rede::PedidoFaucet> {
    static constexpr auto campos =
        std::make_tuple(campo("endereco", &rede::PedidoFaucet::Endereco), campo("valor", &rede::PedidoFaucet::Valor));
};
// SolicitarFaucet rejects a receipt whose "hash" ends up empty, so that key matters more than the
// others.
template <>
struct Descricao<rede::ReciboTransacao> {
    static constexpr auto campos =
        std::make_tuple(campo("hash", &rede::ReciboTransacao::Hash), campo("de", &rede::ReciboTransacao::De),
                        campo("para", &rede::ReciboTransacao::Para), campo("valor", &rede::ReciboTransacao::Valor),
                        campo("nonce", &rede::ReciboTransacao::Nonce));
};
// The list arrives wrapped in an object, as {"validadores": [...]}, and ObterListaValidadores
// moves it out for its caller.
template <>
struct Descricao<rede::RespostaValidadores> {
    static constexpr auto campos = std::make_tuple(campo("validadores", &rede::RespostaValidadores::Validadores));
};
}  // namespace zorvan::codec
