#pragma once
// The ledger of the development node: accounts, validators, the pending transactions and the
// sealed blocks. It validates submitted transactions for real (chain id, kind, keys, signature,
// nonce, fee, balance), applies an accepted one at once, seals the pending ones into the next
// block, burns fees and mints the block reward to the slot leader, chosen by a stake-weighted
// schedule. Every public function is thread-safe; one lock serialises changes, and a change is
// answered only once the storage holds it. When the storage fails, the ledger stops: it accepts
// nothing more, writes nothing more, and says so through Falha and the failure callback, so that
// its owner stops serving a state the disk does not have.
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cliente/desktop/network/registros.h"
#include "cliente/desktop/wallet/chaves.h"
#include "core/base/erro.h"
#include "core/bloco/bloco.h"
#include "core/bloco/quantia.h"
#include "tools/node/armazenamento.h"
#include "tools/node/poh.h"
#include "tools/node/registros.h"

namespace zorvan::node {

inline constexpr std::uint64_t kTaxaMinimaPadrao = 10000;
inline constexpr std::uint64_t kRecompensaPadrao = bloco::kZorvitEmUmZVX;                // 1 ZVX per block
inline constexpr std::uint64_t kSaldoFaucetPadrao = 1000000000 * bloco::kZorvitEmUmZVX;  // 10^9 ZVX

struct ConfigCadeia {
    std::uint64_t taxaMinima = kTaxaMinimaPadrao;
    std::uint64_t recompensa = kRecompensaPadrao;
    std::size_t lideresFuturos = 10;  // length of the published leader schedule
};

// The outcome of a submission: status 200 with the hash, or a 4xx/5xx with a short reason.
struct Veredito {
    int status = 200;
    std::string motivo;
    std::string hash;
    bool aceita() const { return status == 200; }
};

// Where the genesis comes from when the storage holds none: the genesis file, or validators of
// fresh keys. Called at most once, before anything is written.
using FonteGenesis = std::function<Resultado<Genesis>()>;
// One line of the node's log (accepted/rejected transactions, non-empty blocks).
using Registro = std::function<void(const std::string&)>;

// Supply counters: the sum of all balances always equals genesis + cunhado - queimado.
struct Totais {
    std::uint64_t genesis = 0;
    std::uint64_t cunhado = 0;
    std::uint64_t queimado = 0;
    std::uint64_t somaSaldos = 0;  // modulo 2^64, like the counters
};

class Cadeia {
public:
    // Loads the ledger from the storage, or writes the genesis given by `fonte` (plus the faucet
    // account, when `faucet` names one, funded with `saldoFaucet`) when the storage is empty.
    // `arquivoGenesis`, when set, is the genesis file of this run: a ledger that began from a
    // different one is refused.
    [[nodiscard]] static Resultado<std::unique_ptr<Cadeia>> Abrir(
        std::unique_ptr<Armazenamento> db, const FonteGenesis& fonte, const std::optional<Genesis>& arquivoGenesis,
        const std::optional<std::string>& faucet, std::uint64_t saldoFaucet, const ConfigCadeia& config, Registro log);

    // The proof-of-history mark the clock resumes from.
    RelogioPoH::Marca PoHSalvo() const;
    // The clock whose mark /info reports and each block records. Set once, before serving.
    void LigarPoH(RelogioPoH* poh) { poh_ = poh; }
    // Keys of validators this node holds: their blocks carry the leader's signature.
    void DefinirChavesValidadores(std::map<std::string, wallet::ChavePrivada> chaves);

    // Validates and, when valid, applies the transaction (200); otherwise 400 with the reason,
    // or 500 when the storage fails. Nothing changes unless it is accepted.
    Veredito Submeter(const bloco::Transacao& tx);
    // The same without waiting for the disk: `pronto` is called exactly once, at once for a
    // refusal, or from the writer thread once the commit that holds the change has ended. The
    // change is applied in memory before this returns (so a later submission sees its nonce).
    using AoDecidir = std::function<void(Veredito)>;
    void SubmeterAssincrono(const bloco::Transacao& tx, AoDecidir pronto);

    // The storage's first failure (none while it works). After it the ledger refuses every change.
    Erro Falha() const;
    // Called once, from the writer thread, when the storage fails (an empty function: no call).
    void AoFalhar(std::function<void(const Erro&)> aviso);

    // Seals the pending transactions (maybe none) into the next block, led by the slot's leader.
    [[nodiscard]] Resultado<Bloco> SelarBloco(std::int64_t agora);
    // Saves the clock's current mark, so a restart resumes the chain of hashes.
    [[nodiscard]] Erro SalvarPoH();

    // Queries. Addresses are matched in either case.
    network::InfoConta Conta(std::string_view endereco) const;
    [[nodiscard]] Resultado<std::vector<bloco::TransacaoHistorico>> Historico(std::string_view endereco) const;
    network::RespostaInfo Info() const;
    network::EstatisticasRede Estatisticas() const;
    network::InfoLider Lider() const;
    std::vector<network::InfoValidador> Validadores() const;
    [[nodiscard]] Resultado<std::optional<Bloco>> ObterBloco(std::uint64_t altura) const;
    std::uint64_t TaxaMinima() const { return config_.taxaMinima; }
    std::size_t Pendentes() const;
    Totais LerTotais() const;
    // The leader of the slot at `altura` (empty when no validator is active).
    std::string LiderDe(std::uint64_t altura) const;

private:
    Cadeia(std::unique_ptr<Armazenamento> db, const ConfigCadeia& config, Registro log);
    // One commit of the writer: the changes queued while the previous one was being stored,
    // and for each the call that answers it once the commit has ended.
    using AoGravar = std::function<void(const Erro&)>;
    struct Lote {
        std::vector<Mudanca> mudancas;
        std::vector<AoGravar> avisos;
    };
    // The counters stored with each commit: their values after the last queued change.
    struct Contadores {
        std::uint64_t cunhado = 0;
        std::uint64_t queimado = 0;
        std::uint64_t totalTransacoes = 0;
        std::optional<RelogioPoH::Marca> poh;  // from the last queued block
    };

    void enfileirar(Mudanca m, AoGravar aviso);  // under mu_, so the queue keeps the ledger's order
    void gravar();
    Erro escreverGenesis(const Genesis& g, const std::optional<std::string>& faucet, std::uint64_t saldoFaucet,
                         const std::string& hashArquivo);
    Erro carregar(const EstadoSalvo& e);
    std::string liderDe(std::uint64_t altura) const;  // without the lock
    bool verificar(const bloco::Transacao& tx, std::string_view payload);
    bool enderecoValido(const std::string& endereco, bool guardar);
    // The account's row, created (with the next id) when it has none; under mu_.
    struct ContaMemoria {
        std::int64_t id = 0;
        EstadoConta estado;
    };
    ContaGravada gravavel(const std::string& chave, const ContaMemoria& c, bool nova) const;
    RelogioPoH::Marca marcaPoH() const;
    void registrar(const std::string& linha) const;

public:
    ~Cadeia();
    Cadeia(const Cadeia&) = delete;
    Cadeia& operator=(const Cadeia&) = delete;

private:
    const ConfigCadeia config_;
    const Registro log_;
    mutable std::mutex mu_;
    std::unique_ptr<Armazenamento> db_;
    RelogioPoH* poh_ = nullptr;
    std::string genesisHash_;
    RelogioPoH::Marca pohSalvo_;
    std::unordered_map<std::string, ContaMemoria> contas_;  // by lower-case address
    std::int64_t ultimoIdConta_ = 0;
    std::int64_t ultimoSeq_ = 0;
    std::vector<EstadoValidador> validadores_;  // sorted by address
    std::map<std::string, wallet::ChavePrivada> chaves_;
    struct HashDigest {
        std::size_t operator()(const Digest32& d) const {
            std::size_t h;
            std::memcpy(&h, d.data(), sizeof h);  // already uniformly spread
            return h;
        }
    };
    std::unordered_set<Digest32, HashDigest> hashes_;
    std::vector<Pendente> pendentes_;
    // Public keys of senders and recipients, parsed once: parsing a compressed key costs a
    // square root.
    std::mutex chavesMu_;
    std::unordered_map<std::string, wallet::ChavePublica> chavesPublicas_;
    Bloco ultimo_;
    std::uint64_t totalGenesis_ = 0;
    std::uint64_t cunhado_ = 0;
    std::uint64_t queimado_ = 0;
    std::uint64_t totalTransacoes_ = 0;  // sealed

    // Group commit: changes are applied in memory under mu_ and queued in the same order; one
    // writer thread stores everything queued so far in one SQL transaction, and each caller
    // answers only once its change is stored.
    mutable std::mutex dbMu_;  // the one connection: the writer and the readers take turns
    mutable std::mutex filaMu_;
    std::condition_variable filaCv_;
    Lote aberto_;  // the batch being filled; the writer takes it whole
    Contadores contadoresFila_;
    Erro falha_;  // once the storage fails, the ledger stops accepting and writing changes
    std::function<void(const Erro&)> aoFalhar_;
    bool pararGravador_ = false;
    std::thread gravador_;
};

// Lower-case copy of an address (addresses are read in either case).
std::string ChaveDeEndereco(std::string_view endereco);

}  // namespace zorvan::node
