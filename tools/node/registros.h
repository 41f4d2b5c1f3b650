#pragma once
// Records of the development node that the wallet does not know: the genesis file and a sealed
// block. Their JSON form goes through the record codec. The faucet's request and answer are the
// node client's, which asks for them.
#include <cstdint>
#include <string>
#include <vector>

#include "cliente/desktop/network/registros_codec.h"
#include "core/base/codec.h"
#include "core/bloco/bloco_codec.h"

namespace zorvan::node {

struct ContaGenesis {
    std::string Endereco;
    std::uint64_t Saldo = 0;
};

struct ValidadorGenesis {
    std::string Endereco;
    std::uint64_t Stake = 0;
};

// The genesis file: {"contas":[{"endereco","saldo"}…],"validadores":[{"endereco","stake"}…]}.
struct Genesis {
    std::vector<ContaGenesis> Contas;
    std::vector<ValidadorGenesis> Validadores;
};

using network::PedidoFaucet;
using network::ReciboTransacao;

// A sealed block. Its hash commits to the parent, the leader, the time, the proof-of-history
// mark it was sealed at, its transactions (through `RaizTransacoes`) and the reward.
struct Bloco {
    std::uint64_t Altura = 0;
    std::string Hash;
    std::string HashAnterior;
    std::string Lider;
    std::int64_t Timestamp = 0;
    std::int64_t PoHTick = 0;
    std::string PoHHash;
    std::string RaizTransacoes;
    std::vector<std::string> Transacoes;  // transaction hashes, in the order they were accepted
    std::uint64_t Recompensa = 0;
    std::string Assinatura;  // the leader's signature of Hash, when the node holds its key
};

}  // namespace zorvan::node

namespace zorvan::codec {
template <>
struct Descricao<node::ContaGenesis> {
    static constexpr auto campos =
        std::make_tuple(campo("endereco", &node::ContaGenesis::Endereco), campo("saldo", &node::ContaGenesis::Saldo));
};
template <>
struct Descricao<node::ValidadorGenesis> {
    static constexpr auto campos = std::make_tuple(campo("endereco", &node::ValidadorGenesis::Endereco),
                                                   campo("stake", &node::ValidadorGenesis::Stake));
};
template <>
struct Descricao<node::Genesis> {
    static constexpr auto campos =
        std::make_tuple(campo("contas", &node::Genesis::Contas), campo("validadores", &node::Genesis::Validadores));
};
template <>
struct Descricao<node::Bloco> {
    using B = node::Bloco;
    static constexpr auto campos =
        std::make_tuple(campo("altura", &B::Altura), campo("hash", &B::Hash), campo("hash_anterior", &B::HashAnterior),
                        campo("lider", &B::Lider), campo("timestamp", &B::Timestamp), campo("poh_tick", &B::PoHTick),
                        campo("poh_hash", &B::PoHHash), campo("raiz_transacoes", &B::RaizTransacoes),
                        campo("transacoes", &B::Transacoes), campo("recompensa", &B::Recompensa),
                        campo("assinatura", &B::Assinatura, Omitir::QuandoVazio));
};
}  // namespace zorvan::codec
