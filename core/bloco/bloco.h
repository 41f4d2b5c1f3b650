#pragma once
// Ledger records exchanged with the node: the transaction the wallet signs and posts, and one
// entry of an account's history. Their JSON keys are the node's, described for the codec in
// bloco_codec.h (kept apart so that screens include plain C++ only).
#include <cstdint>
#include <string>
#include <vector>

namespace zorvan::bloco {

inline constexpr std::uint64_t kChainIDPadrao = 1337;

struct Transacao {
    std::uint64_t ChainID = 0;
    std::uint8_t Tipo = 0;
    std::string De;
    std::string Para;
    std::uint64_t Valor = 0;
    std::uint64_t Taxa = 0;
    std::uint64_t Nonce = 0;
    std::string Contrato;
    std::string DadosContrato;
    std::vector<std::string> ContasGravaveis;
    std::uint64_t GasLimit = 0;
    std::string Assinatura;
    bool operator==(const Transacao&) const = default;
};

struct TransacaoHistorico {
    std::string De;
    std::string Para;
    std::uint64_t Valor = 0;
    std::uint64_t Taxa = 0;
    std::uint64_t Nonce = 0;
    std::string Assinatura;
    std::uint64_t BlocoAltura = 0;
    std::int64_t Timestamp = 0;
    std::string BlocoHash;
    bool Confirmada = false;
    bool operator==(const TransacaoHistorico&) const = default;
};

// The text that is signed: "%d:%s:%s:%d:%d:%d:%d:%s:%s:%d:%s" of chain id (0 reads as 1337),
// de, para, valor, taxa, nonce, tipo, contrato, dados_contrato, gas_limit and the accounts
// joined with ",". Texts go in unquoted. Cannot fail.
std::string PayloadAssinatura(const Transacao& tx);

// SHA-256 of PayloadAssinatura + ":" + Assinatura, as 64 lower-case hexadecimal characters.
std::string CalcularHash(const Transacao& tx);

}  // namespace zorvan::bloco
