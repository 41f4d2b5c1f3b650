/*
 * Ties each member of the two ledger records to its JSON key, in compile-time tuples that the
 * codec finds through the record's type.
 */
#pragma once
// The JSON descriptions of the ledger records, for the codec.
#include "core/base/codec.h"
#include "core/bloco/bloco.h"

namespace zorvan::codec {
using zorvan::bloco::Transacao;
using zorvan::bloco::TransacaoHistorico;

template <>
struct Descricao<Transacao> {
    // Four entries carry Omitir::QuandoVazio, yet PayloadAssinatura writes those same fields even
    // when empty or zero. ChainID is bound as stored: a 0 here is still signed as 1337.
    static constexpr auto campos = std::make_tuple(
        campo("chain_id", &Transacao::ChainID), campo("tipo", &Transacao::Tipo), campo("de", &Transacao::De),
        campo("para", &Transacao::Para), campo("valor", &Transacao::Valor), campo("taxa", &Transacao::Taxa),
        campo("nonce", &Transacao::Nonce), campo("contrato", &Transacao::Contrato, Omitir::QuandoVazio),
        campo("dados_contrato", &Transacao::DadosContrato, Omitir::QuandoVazio),
        campo("contas_gravaveis", &Transacao::ContasGravaveis, Omitir::QuandoVazio),
        campo("gas_limit", &Transacao::GasLimit, Omitir::QuandoVazio), campo("assinatura", &Transacao::Assinatura));
};

template <>
struct Descricao<TransacaoHistorico> {
    // These fields lack the chain id, type, contract data and gas limit, so the signed text cannot
    // be rebuilt from a history entry alone.
    static constexpr auto campos = std::make_tuple(
        campo("de", &TransacaoHistorico::De), campo("para", &TransacaoHistorico::Para),
        campo("valor", &TransacaoHistorico::Valor), campo("taxa", &TransacaoHistorico::Taxa),
        campo("nonce", &TransacaoHistorico::Nonce), campo("assinatura", &TransacaoHistorico::Assinatura),
        campo("bloco_altura", &TransacaoHistorico::BlocoAltura), campo("timestamp", &TransacaoHistorico::Timestamp),
        campo("bloco_hash", &TransacaoHistorico::BlocoHash), campo("confirmada", &TransacaoHistorico::Confirmada));
};
}  // namespace zorvan::codec
