#pragma once
// The node API's records: the answers the node writes and the client reads, and the bodies the
// client sends. Plain C++; their JSON descriptions are in registros_codec.h. The development node
// encodes these same records, so the two sides cannot drift apart.
#include <cstdint>
#include <string>
#include <vector>

namespace zorvan::network {

// The fee used when the node offers none.
inline constexpr std::uint64_t kTaxaPadrao = 10000;

struct InfoConta {
    std::string Endereco;
    std::uint64_t Saldo = 0;
    double SaldoKuvra = 0;
    std::uint64_t Nonce = 0;
    bool operator==(const InfoConta&) const = default;
};

// ObterInfoRede's result: the tick as decimal text, the hash and the height (the wire form is
// RespostaInfo; ParaInfoRede converts).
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

// The /info answer as ObterInfoRede returns it: the tick written in decimal (a negative tick
// keeps its minus sign), hash and height unchanged. Cannot fail.
InfoRede ParaInfoRede(const RespostaInfo& resposta);

}  // namespace zorvan::network
