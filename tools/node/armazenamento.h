#pragma once
// The node's durable state in SQLite (WAL, one connection, one writer): accounts, validators,
// blocks, transactions and a few counters. Every change of state is one SQL transaction, so a
// stop at any moment leaves a consistent ledger. Not thread-safe: the ledger serialises calls.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/erro.h"
#include "core/base/sha256.h"
#include "core/bloco/bloco.h"
#include "tools/node/registros.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zorvan::node {

struct EstadoConta {
    std::uint64_t saldo = 0;
    std::uint64_t nonce = 0;
};

// An account as stored: rows are keyed by a small integer id, and the address is written once,
// with the account's first row.
struct ContaGravada {
    std::int64_t id = 0;
    std::string endereco;  // lower case; needed only when `nova`
    EstadoConta estado;
    bool nova = false;
};

struct EstadoValidador {
    std::string endereco;
    std::uint64_t stake = 0;
    bool ativo = true;
    std::uint64_t blocos = 0;
};

// One accepted transaction as it is stored. Only what an account's history shows is kept.
struct TransacaoAceita {
    std::int64_t seq = 0;  // its place in acceptance order (from 1), the row's key
    Digest32 hash{};
    std::int64_t de = 0;  // account ids
    std::int64_t para = 0;
    std::uint64_t valor = 0;
    std::uint64_t taxa = 0;
    std::uint64_t nonce = 0;
    std::array<std::uint8_t, 64> assinatura{};
    std::int64_t aceitaEm = 0;
};

// A sealed block as it is stored: the record, and the range of transactions it seals (by
// sequence number; empty when `seqFim < seqInicio`), whose history index it writes.
struct BlocoGravado {
    Bloco bloco;
    std::int64_t seqInicio = 1;
    std::int64_t seqFim = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> indice;  // (account id, seq) of each party
};

// One change of the ledger, as it is written: an accepted transaction, or a sealed block.
struct Mudanca {
    std::optional<TransacaoAceita> aceita;
    std::optional<BlocoGravado> bloco;
    std::vector<ContaGravada> contas;      // state after the change
    std::optional<EstadoValidador> lider;  // with a block
};

// A transaction accepted and not yet sealed.
struct Pendente {
    std::int64_t seq = 0;
    std::string hash;  // hexadecimal
    std::int64_t de = 0;
    std::int64_t para = 0;
};

// What a previous run left behind.
struct EstadoSalvo {
    bool vazio = true;  // no genesis was ever written
    std::map<std::string, std::string> meta;
    std::vector<ContaGravada> contas;
    std::vector<EstadoValidador> validadores;
    std::vector<Digest32> hashes;     // every accepted transaction
    std::vector<Pendente> pendentes;  // accepted and not yet sealed, in acceptance order
    std::int64_t ultimoSeq = 0;       // of the last accepted transaction (0: none)
    Bloco ultimo;
    std::int64_t seqSelado = 0;  // of the last sealed transaction (0: none)
};

class Armazenamento {
public:
    // Opens (creating) the database at `caminho`, or a private in-memory one when it is empty.
    [[nodiscard]] static Resultado<std::unique_ptr<Armazenamento>> Abrir(const std::string& caminho);
    virtual ~Armazenamento();
    Armazenamento(const Armazenamento&) = delete;
    Armazenamento& operator=(const Armazenamento&) = delete;

    [[nodiscard]] Resultado<EstadoSalvo> Carregar();

    // Writes the genesis: counters, accounts (new ones), validators and block 0, all or nothing.
    [[nodiscard]] Erro GravarGenesis(const std::map<std::string, std::string>& meta,
                                     const std::vector<ContaGravada>& contas,
                                     const std::vector<EstadoValidador>& validadores, const Bloco& bloco0);

    // Records, in order and in one SQL transaction, a batch of changes: accepted transactions
    // with the state of the accounts they touched, and sealed blocks with their leader's
    // account and validator row. `meta` holds the counters after the last change.
    // Virtual so a test can stand a storage that fails on purpose in its place.
    [[nodiscard]] virtual Erro GravarLote(const std::vector<Mudanca>& lote,
                                          const std::map<std::string, std::string>& meta);

    [[nodiscard]] Erro GravarMeta(const std::map<std::string, std::string>& meta);

    // Transactions sent or received by the account, oldest first: the sealed ones through the
    // index their blocks wrote, then the pending ones.
    [[nodiscard]] Resultado<std::vector<bloco::TransacaoHistorico>> Historico(std::int64_t conta);

    [[nodiscard]] Resultado<std::optional<Bloco>> ObterBloco(std::uint64_t altura);

protected:
    Armazenamento() = default;
    // Opens the database at `caminho` ("" = in memory) into a fresh object; Abrir's work.
    [[nodiscard]] Erro abrir(const std::string& caminho);

private:
    Erro executar(const char* sql);
    Erro comando(const char* sql);  // a statement without rows, prepared once
    Resultado<sqlite3_stmt*> preparar(const char* sql);
    Erro erroDb(const char* onde);
    Erro gravarContas(const std::vector<ContaGravada>& contas);
    Erro gravarMetaSemTransacao(const std::map<std::string, std::string>& meta);
    Erro inserirTransacao(const TransacaoAceita& t);
    Erro inserirBloco(const BlocoGravado& b);
    Erro conferirVersao();
    Erro gravarValidador(const EstadoValidador& v);
    Erro emTransacao(const std::function<Erro()>& corpo);

    sqlite3* db_ = nullptr;
    std::int64_t seqSelado_ = 0;  // the last sealed transaction: those after it are pending
    std::map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace zorvan::node
