#pragma once
// The node's durable state in SQLite (WAL, one connection, one writer): accounts, validators,
// blocks, transactions and a few counters. Every change of state is one SQL transaction, so a
// stop at any moment leaves a consistent ledger. Not thread-safe: the ledger serialises calls.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/erro.h"
#include "core/bloco/bloco.h"
#include "tools/node/registros.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zorvan::node {

struct EstadoConta {
    std::uint64_t saldo = 0;
    std::uint64_t nonce = 0;
};

struct EstadoValidador {
    std::string endereco;
    std::uint64_t stake = 0;
    bool ativo = true;
    std::uint64_t blocos = 0;
};

// One accepted transaction as it is stored.
struct TransacaoAceita {
    std::string hash;
    std::string json;       // the transaction's compact JSON, encoded by the submitting thread
    std::string deChave;    // lower-case sender address, the account's key
    std::string paraChave;  // lower-case recipient address
    std::int64_t aceitaEm = 0;
};

// One change of the ledger, as it is written: an accepted transaction, or a sealed block.
struct Mudanca {
    std::optional<TransacaoAceita> aceita;
    std::optional<Bloco> bloco;
    std::vector<std::pair<std::string, EstadoConta>> contas;  // state after the change
    std::optional<EstadoValidador> lider;                      // with a block
};

// What a previous run left behind.
struct EstadoSalvo {
    bool vazio = true;  // no genesis was ever written
    std::map<std::string, std::string> meta;
    std::vector<std::pair<std::string, EstadoConta>> contas;
    std::vector<EstadoValidador> validadores;
    std::vector<std::string> hashes;     // every accepted transaction
    std::vector<std::string> pendentes;  // accepted and not yet sealed, in acceptance order
    Bloco ultimo;
};

class Armazenamento {
public:
    // Opens (creating) the database at `caminho`, or a private in-memory one when it is empty.
    [[nodiscard]] static Resultado<std::unique_ptr<Armazenamento>> Abrir(const std::string& caminho);
    virtual ~Armazenamento();
    Armazenamento(const Armazenamento&) = delete;
    Armazenamento& operator=(const Armazenamento&) = delete;

    [[nodiscard]] Resultado<EstadoSalvo> Carregar();

    // Writes the genesis: counters, accounts, validators and block 0, all or nothing.
    [[nodiscard]] Erro GravarGenesis(const std::map<std::string, std::string>& meta,
                                     const std::vector<std::pair<std::string, EstadoConta>>& contas,
                                     const std::vector<EstadoValidador>& validadores, const Bloco& bloco0);

    // Records, in order and in one SQL transaction, a batch of changes: accepted transactions
    // with the state of the accounts they touched, and sealed blocks with their leader's
    // account and validator row. `meta` holds the counters after the last change.
    // Virtual so a test can stand a storage that fails on purpose in its place.
    [[nodiscard]] virtual Erro GravarLote(const std::vector<Mudanca>& lote,
                                          const std::map<std::string, std::string>& meta);

    [[nodiscard]] Erro GravarMeta(const std::map<std::string, std::string>& meta);

    // Transactions sent or received by the account (lower-case key), oldest first.
    [[nodiscard]] Resultado<std::vector<bloco::TransacaoHistorico>> Historico(const std::string& chave);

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
    Erro gravarContas(const std::vector<std::pair<std::string, EstadoConta>>& contas);
    Erro gravarMetaSemTransacao(const std::map<std::string, std::string>& meta);
    Erro inserirTransacao(const TransacaoAceita& t);
    Erro inserirBloco(const Bloco& b);
    Erro gravarValidador(const EstadoValidador& v);
    Erro emTransacao(const std::function<Erro()>& corpo);

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace zorvan::node
