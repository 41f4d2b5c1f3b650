/*
 * Keeps accounts, validators and pending transactions in memory and passes changes to one writer
 * thread, which stores whatever has queued as one batch. A submission is checked first without and
 * then with the state lock, applied to memory, queued, and answered once its batch is stored.
 * Sealing turns the pending list into a block by the same route. Changes are queued while mu_ is
 * held, so the queue keeps the order in which memory changed. filaMu_ guards the queue and dbMu_
 * the database; where they nest with mu_, mu_ is taken first. The first failed batch stops the
 * ledger for good.
 */
#include "tools/node/cadeia.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <future>
#include <utility>

#include "core/base/hexa.h"
#include "core/base/sha256.h"

namespace zorvan::node {
namespace {

// Stands as the previous hash of block 0 and is as long as a SHA-256 in hexadecimal.
const std::string kHashZero(64, '0');

// The keys of the meta table, each named once: the genesis, the supply counters and the clock's
// last stored mark.
constexpr const char* kMetaGenesisHash = "genesis_hash";
// These names are stored in existing databases. A renamed key would not be found there and would
// read as 0 or as empty text.
constexpr const char* kMetaGenesisArquivo = "genesis_arquivo";
constexpr const char* kMetaTotalGenesis = "total_genesis";
constexpr const char* kMetaCunhado = "cunhado";
constexpr const char* kMetaQueimado = "queimado";
constexpr const char* kMetaTotalTransacoes = "total_transacoes";
constexpr const char* kMetaPoHTick = "poh_tick";
constexpr const char* kMetaPoHHash = "poh_hash";

// A missing key, text that is not a number and a value beyond 64 bits all give 0, because
// from_chars leaves `v` untouched when it fails.
std::uint64_t lerNumero(const std::map<std::string, std::string>& meta, const std::string& chave) {
    auto it = meta.find(chave);
    if (it == meta.end()) return 0;
    std::uint64_t v = 0;
    std::from_chars(it->second.data(), it->second.data() + it->second.size(), v);
    return v;
}

std::string lerTexto(const std::map<std::string, std::string>& meta, const std::string& chave) {
    auto it = meta.find(chave);
    return it == meta.end() ? std::string() : it->second;
}

// Adds only if the sum fits, and leaves the total unchanged otherwise. The test subtracts instead
// of adding because the addition itself would wrap: with a total of UINT64_MAX - 3, adding 3
// passes and adding 4 is refused.
bool somar(std::uint64_t& acumulado, std::uint64_t v) {
    if (acumulado > UINT64_MAX - v) return false;
    acumulado += v;
    return true;
}

std::string curto(std::string_view endereco) { return std::string(endereco.substr(0, 12)); }

// Hashes the transaction hashes joined by ':', so both the set and its order count: the same
// transactions in another order give another root.
std::string raizTransacoes(const std::vector<std::string>& hashes) {
    std::string junto;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        if (i) junto += ':';
        junto += hashes[i];
    }
    return Sha256Hex(junto);
}

// Covers the transactions through their root. The signature is left out because it is made over
// this hash. Changing a field, the order or the separator changes the hash of newly sealed blocks.
std::string hashBloco(const Bloco& b) {
    return Sha256Hex(fmt::format("{}:{}:{}:{}:{}:{}:{}:{}", b.Altura, b.HashAnterior, b.Lider, b.Timestamp, b.PoHTick,
                                 b.PoHHash, b.RaizTransacoes, b.Recompensa));
}

bool ehHex(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

}  // namespace

// The form in which accounts and validators are keyed, so an address typed in mixed case finds the
// same account. Only ASCII letters change, whatever the locale.
std::string ChaveDeEndereco(std::string_view endereco) {
    std::string s(endereco);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The thread starts in the body, when the members it uses are already built. It sleeps until
// something is queued, so Abrir can use db_ directly in the meantime.
Cadeia::Cadeia(std::unique_ptr<Armazenamento> db, const ConfigCadeia& config, Registro log)
    : config_(config), log_(std::move(log)), db_(std::move(db)) {
    gravador_ = std::thread([this] { gravar(); });
}

// Changes still queued are written and their callbacks run before the join returns, so whatever
// those callbacks use has to outlive this call.
Cadeia::~Cadeia() {
    {
        std::lock_guard<std::mutex> l(filaMu_);
        pararGravador_ = true;
    }
    filaCv_.notify_all();
    if (gravador_.joinable()) gravador_.join();  // after the queue is drained
}

// Commits as soon as it is free: whatever queued while the last commit ran goes in the next one.
// After a failure nothing more is written: a later batch stored after a lost one would leave
// the disk with a state that never existed.
void Cadeia::gravar() {
    std::unique_lock<std::mutex> l(filaMu_);
    for (;;) {
        // A stop request ends the loop only when the queue is empty; otherwise one more batch is
        // written first.
        filaCv_.wait(l, [this] { return pararGravador_ || !aberto_.mudancas.empty(); });
        if (aberto_.mudancas.empty()) return;
        // The batch and the counters are taken under the same lock, so the counters match the last
        // change in the batch. Changes that arrive during the write collect in the fresh batch.
        Lote lote = std::exchange(aberto_, Lote{});
        std::map<std::string, std::string> meta{{kMetaCunhado, std::to_string(contadoresFila_.cunhado)},
                                                {kMetaQueimado, std::to_string(contadoresFila_.queimado)},
                                                {kMetaTotalTransacoes, std::to_string(contadoresFila_.totalTransacoes)}};
        // Empty until the first block of this run is queued; until then batches leave the stored
        // clock mark alone.
        if (contadoresFila_.poh) {
            meta[kMetaPoHTick] = std::to_string(contadoresFila_.poh->tick);
            meta[kMetaPoHHash] = contadoresFila_.poh->hash;
        }
        Erro e = falha_;
        l.unlock();
        // After an earlier failure the write is skipped, but the callbacks below still run with
        // that error, so no caller is left waiting.
        if (!e) {
            std::lock_guard<std::mutex> d(dbMu_);
            e = db_->GravarLote(lote.mudancas, meta);
        }
        l.lock();
        std::function<void(const Erro&)> avisarFalha;
        // Only the first failure is kept, and the handler is called only for that one.
        if (e && !falha_) {
            falha_ = e;
            avisarFalha = aoFalhar_;
        }
        // Callbacks run with no lock held, so they may call back into the chain. They must not
        // wait for another write, though: this thread would be waiting for itself.
        l.unlock();
        for (auto& aviso : lote.avisos) aviso(e);
        if (avisarFalha) avisarFalha(e);
        l.lock();
    }
}

// The caller holds mu_, which protects the counters copied here and makes the queue order equal to
// the seq order. The writer therefore never reads the live counters.
void Cadeia::enfileirar(Mudanca m, AoGravar aviso) {
    std::lock_guard<std::mutex> l(filaMu_);
    contadoresFila_.cunhado = cunhado_;
    contadoresFila_.queimado = queimado_;
    contadoresFila_.totalTransacoes = totalTransacoes_;
    // Transactions leave the mark alone; only a sealed block brings a new one.
    if (m.bloco) contadoresFila_.poh = RelogioPoH::Marca{m.bloco->bloco.PoHTick, m.bloco->bloco.PoHHash};
    aberto_.mudancas.push_back(std::move(m));
    aberto_.avisos.push_back(std::move(aviso));
    filaCv_.notify_one();
}

// Runs on the writer thread. A handler set after the failure is not called for it; Falha still
// reports the error.
void Cadeia::AoFalhar(std::function<void(const Erro&)> aviso) {
    std::lock_guard<std::mutex> l(filaMu_);
    aoFalhar_ = std::move(aviso);
}

Erro Cadeia::Falha() const {
    std::lock_guard<std::mutex> l(filaMu_);
    return falha_;
}

// Loads the saved state, or writes the genesis first when nothing is stored. No other caller has
// the object yet, so mu_ is not needed. On error the new object is destroyed, which also stops its
// writer thread.
Resultado<std::unique_ptr<Cadeia>> Cadeia::Abrir(std::unique_ptr<Armazenamento> db, const FonteGenesis& fonte,
                                                 const std::optional<Genesis>& arquivoGenesis,
                                                 const std::optional<std::string>& faucet, std::uint64_t saldoFaucet,
                                                 const ConfigCadeia& config, Registro log) {
    std::unique_ptr<Cadeia> c(new Cadeia(std::move(db), config, std::move(log)));
    std::string hashArquivo = arquivoGenesis ? Sha256Hex(codec::Compacto(*arquivoGenesis)) : std::string();
    auto salvo = c->db_->Carregar();
    if (salvo.erro) return {nullptr, salvo.erro};
    if (salvo.valor.vazio) {
        auto g = fonte();
        if (g.erro) return {nullptr, g.erro};
        if (Erro e = c->escreverGenesis(g.valor, faucet, saldoFaucet, hashArquivo)) return {nullptr, e};
        // Read back from disk so that a fresh chain and a reopened one start through the same
        // path, with the ids as stored.
        salvo = c->db_->Carregar();
        if (salvo.erro) return {nullptr, salvo.erro};
    } else if (arquivoGenesis && lerTexto(salvo.valor.meta, kMetaGenesisArquivo) != hashArquivo) {
        // Checked only when a genesis file is given; without one the stored chain is opened as it
        // is.
        return {nullptr, Erro("o arquivo de genesis difere do que criou os dados existentes")};
    }
    if (Erro e = c->carregar(salvo.valor)) return {nullptr, e};
    return {std::move(c), {}};
}

// Validates everything before writing anything. Sums of balances and of stakes must fit in 64
// bits, which liderDe relies on when it adds up stakes.
Erro Cadeia::escreverGenesis(const Genesis& g, const std::optional<std::string>& faucet, std::uint64_t saldoFaucet,
                             const std::string& hashArquivo) {
    std::map<std::string, EstadoConta> contas;
    std::uint64_t total = 0;
    for (const auto& c : g.Contas) {
        if (!wallet::EnderecoValido(c.Endereco)) return Erro("genesis: endereco invalido: " + c.Endereco);
        std::string chave = ChaveDeEndereco(c.Endereco);
        // Compared in lower case, so the same address in two spellings counts as repeated.
        if (contas.count(chave)) return Erro("genesis: conta repetida: " + c.Endereco);
        if (!somar(total, c.Saldo)) return Erro("genesis: a soma dos saldos excede o limite");
        contas[chave].saldo = c.Saldo;
    }
    if (faucet) {
        // The faucet may already be a genesis account, in which case its amount is added on top.
        // The address is used as the key unchanged, so it has to arrive in lower case to be found
        // later.
        if (!somar(total, saldoFaucet) || !somar(contas[*faucet].saldo, saldoFaucet))
            return Erro("genesis: a soma dos saldos excede o limite");
    }
    std::map<std::string, EstadoValidador> validadores;
    for (const auto& v : g.Validadores) {
        if (!wallet::EnderecoValido(v.Endereco)) return Erro("genesis: validador invalido: " + v.Endereco);
        std::string chave = ChaveDeEndereco(v.Endereco);
        if (validadores.count(chave)) return Erro("genesis: validador repetido: " + v.Endereco);
        if (v.Stake == 0) return Erro("genesis: validador sem stake: " + v.Endereco);
        validadores[chave] = {chave, v.Stake, true, 0};
    }
    std::uint64_t stake = 0;
    for (const auto& [k, v] : validadores)
        if (!somar(stake, v.stake)) return Erro("genesis: a soma dos stakes excede o limite");
    if (validadores.empty()) return Erro("genesis: nenhum validador");

    // The genesis hash commits to everything the chain starts from.
    std::string descricao =
        "zorvan-genesis:" + codec::Compacto(g) + ":" + faucet.value_or("") + ":" + std::to_string(saldoFaucet);
    Bloco b0;
    b0.Altura = 0;
    b0.Hash = Sha256Hex(descricao);
    b0.HashAnterior = kHashZero;
    // Left out of the hash above, so nodes started at different times from the same genesis agree
    // on its hash.
    b0.Timestamp = std::time(nullptr);
    b0.PoHTick = 0;
    // The clock's chain starts from the genesis hash.
    b0.PoHHash = b0.Hash;
    b0.RaizTransacoes = raizTransacoes({});

    std::map<std::string, std::string> meta{{kMetaGenesisHash, b0.Hash},
                                            {kMetaGenesisArquivo, hashArquivo},
                                            {kMetaTotalGenesis, std::to_string(total)},
                                            {kMetaCunhado, "0"},
                                            {kMetaQueimado, "0"},
                                            {kMetaTotalTransacoes, "0"},
                                            {kMetaPoHTick, "0"},
                                            {kMetaPoHHash, b0.Hash},
                                            {"faucet", faucet.value_or("")}};
    std::vector<ContaGravada> linhas;
    // Ids run from 1 in address order, because the map is sorted by key.
    for (auto& [k, c] : contas) linhas.push_back({static_cast<std::int64_t>(linhas.size()) + 1, k, c, true});
    std::vector<EstadoValidador> vs;
    for (auto& [k, v] : validadores) vs.push_back(v);
    return db_->GravarGenesis(meta, linhas, vs, b0);
}

// Fills the memory state from the store. Apart from the missing genesis hash, which is an error,
// absent counters simply start at 0.
Erro Cadeia::carregar(const EstadoSalvo& e) {
    genesisHash_ = lerTexto(e.meta, kMetaGenesisHash);
    if (genesisHash_.empty()) return Erro("dados do no incompletos: falta a genesis");
    totalGenesis_ = lerNumero(e.meta, kMetaTotalGenesis);
    cunhado_ = lerNumero(e.meta, kMetaCunhado);
    queimado_ = lerNumero(e.meta, kMetaQueimado);
    totalTransacoes_ = lerNumero(e.meta, kMetaTotalTransacoes);
    pohSalvo_.tick = static_cast<std::int64_t>(lerNumero(e.meta, kMetaPoHTick));
    pohSalvo_.hash = lerTexto(e.meta, kMetaPoHHash);
    // The clock needs a full 64-digit hexadecimal hash to go on from; anything else falls back to
    // the genesis hash.
    if (pohSalvo_.hash.size() != 64 || !hexa::Decodificar(pohSalvo_.hash)) pohSalvo_.hash = genesisHash_;
    for (const auto& c : e.contas) {
        contas_[c.endereco] = {c.id, c.estado};
        // The highest id in use, so the next new account cannot collide with a stored one.
        ultimoIdConta_ = std::max(ultimoIdConta_, c.id);
    }
    ultimoSeq_ = e.ultimoSeq;
    validadores_ = e.validadores;
    // The order decides the leader draw, so it is fixed here instead of resting on the order of
    // the query.
    std::sort(validadores_.begin(), validadores_.end(),
              [](const EstadoValidador& a, const EstadoValidador& b) { return a.endereco < b.endereco; });
    // Holds the hash of each transaction ever accepted, so one that was sealed long ago is still
    // recognised as a repeat, also after a restart.
    hashes_.insert(e.hashes.begin(), e.hashes.end());
    pendentes_ = e.pendentes;
    ultimo_ = e.ultimo;
    return {};
}

RelogioPoH::Marca Cadeia::PoHSalvo() const {
    std::lock_guard<std::mutex> l(mu_);
    return pohSalvo_;
}

// Replaces the whole set. A block whose leader has no key here is sealed without a signature.
// Entries are looked up by the validator's lower-case address.
void Cadeia::DefinirChavesValidadores(std::map<std::string, wallet::ChavePrivada> chaves) {
    std::lock_guard<std::mutex> l(mu_);
    chaves_ = std::move(chaves);
}

void Cadeia::registrar(const std::string& linha) const {
    if (log_) log_(linha);
}

// The running clock when one is attached, otherwise the last saved mark. Callers hold mu_, since
// pohSalvo_ changes under it.
RelogioPoH::Marca Cadeia::marcaPoH() const { return poh_ ? poh_->Atual() : pohSalvo_; }

// Blocks until the verdict, which for an accepted transaction means until its batch is stored.
// Calling it from a verdict callback would deadlock, because those run on the writer thread.
Veredito Cadeia::Submeter(const bloco::Transacao& tx) {
    std::promise<Veredito> p;
    auto f = p.get_future();
    SubmeterAssincrono(tx, [&p](Veredito v) { p.set_value(std::move(v)); });
    return f.get();
}

// Calls `pronto` once: on the calling thread for a refusal made here, on the writer thread once
// the transaction has been queued. Refusals carry 400 for a bad transaction and 500 for a stopped
// ledger.
void Cadeia::SubmeterAssincrono(const bloco::Transacao& tx, AoDecidir pronto) {
    auto recusar = [this](std::string_view de, std::uint64_t nonce, std::string motivo, int status = 400) {
        if (log_) registrar(fmt::format("transacao rejeitada: {} (de {} nonce {})", motivo, curto(de), nonce));
        return Veredito{status, std::move(motivo), {}};
    };
    // A stopped ledger refuses everything alike.
    if (Erro e = Falha()) return pronto(recusar(tx.De, tx.Nonce, "erro interno: " + e.Mensagem(), 500));
    // Stateless checks first, then the signature, both without the lock: verifying is the
    // expensive step and runs in parallel on the calling threads.
    if (tx.ChainID != bloco::kChainIDPadrao)
        return pronto(recusar(tx.De, tx.Nonce, fmt::format("chain id invalido: esperado {}", bloco::kChainIDPadrao)));
    if (tx.Tipo != 0)
        return pronto(recusar(tx.De, tx.Nonce, fmt::format("tipo de transacao nao suportado: {}", unsigned(tx.Tipo))));
    // A signature that verifies proves the sender's key valid, so the sender is parsed once on
    // the accepted path; on failure the reasons keep their order (sender, recipient, signature).
    const std::string payload = bloco::PayloadAssinatura(tx);
    // A failure is not answered yet, because a bad sender or recipient address has to be reported
    // before a bad signature.
    const bool assinada = verificar(tx, payload);
    if (!assinada && !wallet::EnderecoValido(tx.De))
        return pronto(recusar(tx.De, tx.Nonce, "endereco de origem invalido"));
    if (!enderecoValido(tx.Para, assinada)) return pronto(recusar(tx.De, tx.Nonce, "endereco de destino invalido"));
    if (!assinada) return pronto(recusar(tx.De, tx.Nonce, "assinatura invalida"));

    // Everything the stored row needs is prepared here, in parallel, not by the one writer.
    TransacaoAceita t;
    // The signature is part of the hash, so the id stands for this signed transaction and not only
    // for its contents.
    t.hash = Sha256(payload + ":" + tx.Assinatura);
    const std::string hash = hexa::Codificar(t.hash.data(), t.hash.size());
    auto assinatura = hexa::Decodificar(tx.Assinatura);
    // verificar has already required 128 hexadecimal digits, so there are 64 bytes to copy and the
    // array is filled exactly.
    std::copy(assinatura->begin(), assinatura->end(), t.assinatura.begin());
    t.valor = tx.Valor;
    t.taxa = tx.Taxa;
    t.nonce = tx.Nonce;
    t.aceitaEm = std::time(nullptr);
    const std::string deChave = ChaveDeEndereco(tx.De), paraChave = ChaveDeEndereco(tx.Para);

    std::string motivo;
    int status = 400;
    {
        std::lock_guard<std::mutex> l(mu_);
        // Accounts without a row get the next ids (a sender may have none when fees are zero).
        std::int64_t proximoId = ultimoIdConta_;
        // Gives a copy, so nothing changes in memory if a later check refuses. New ids come from
        // the local counter: with 7 as the last id and both parties new, the sender gets 8 and the
        // recipient 9, and a refusal uses up neither.
        auto conta = [&](const std::string& chave, bool& nova) {
            auto it = contas_.find(chave);
            nova = it == contas_.end();
            return nova ? ContaMemoria{++proximoId, {}} : it->second;
        };
        bool deNova = false, paraNova = false;
        ContaMemoria de = conta(deChave, deNova);
        std::uint64_t total = tx.Valor;
        std::vector<ContaGravada> mudadas;
        // Tested before the nonce, so a resent transaction is told it was already processed
        // instead of getting a nonce error.
        if (hashes_.count(t.hash)) {
            motivo = "transacao ja processada";
        } else if (tx.Nonce != de.estado.nonce) {
            motivo = fmt::format("nonce invalido: esperado {}", de.estado.nonce);
        } else if (tx.Taxa < config_.taxaMinima) {
            // somar also refuses an amount plus fee that would wrap, which could otherwise look
            // like a small, affordable total.
            motivo = fmt::format("taxa abaixo do minimo: {}", config_.taxaMinima);
        } else if (!somar(total, tx.Taxa) || total > de.estado.saldo) {
            motivo = "saldo insuficiente";
        } else {
            ContaMemoria novoDe = de;
            // With a balance of 100, an amount of 60 and a fee of 5, the sender keeps 35 and its
            // nonce goes up by one.
            novoDe.estado = {de.estado.saldo - total, de.estado.nonce + 1};
            if (paraChave == deChave) {
                // In the same example a transfer to oneself ends with 95.
                novoDe.estado.saldo += tx.Valor;  // to oneself: only the fee leaves
                mudadas.push_back(gravavel(deChave, novoDe, deNova));
            } else {
                ContaMemoria para = conta(paraChave, paraNova);
                if (!somar(para.estado.saldo, tx.Valor)) {
                    motivo = "saldo do destinatario excederia o limite";
                } else {
                    mudadas.push_back(gravavel(deChave, novoDe, deNova));
                    mudadas.push_back(gravavel(paraChave, para, paraNova));
                }
            }
        }
        if (motivo.empty()) {
            // Asked again under the lock, because the writer may have failed since the first
            // check. Nothing in memory has changed yet, so refusing here leaves no trace.
            if (Erro e = Falha()) {
                status = 500;
                motivo = "erro interno: " + e.Mensagem();
            } else {
                for (const auto& c : mudadas) {
                    // Memory moves ahead of the disk here, so the sender's next transaction can be
                    // accepted without waiting for this one to be stored.
                    contas_[c.endereco] = {c.id, c.estado};
                    ultimoIdConta_ = std::max(ultimoIdConta_, c.id);
                }
                queimado_ += tx.Taxa;  // wraps like the other counters
                hashes_.insert(t.hash);
                t.seq = ++ultimoSeq_;
                // The sender's entry is always first and the recipient's last; for a transfer to
                // oneself they are the same single entry.
                t.de = mudadas.front().id;
                t.para = mudadas.back().id;
                pendentes_.push_back({t.seq, hash, t.de, t.para});
                Mudanca m;
                m.contas = std::move(mudadas);
                m.aceita = t;
                // Answered only once stored: an accepted transaction survives any stop after
                // the answer.
                enfileirar(std::move(m), [this, hash, deChave, paraChave, valor = tx.Valor, taxa = tx.Taxa,
                                          nonce = tx.Nonce, pronto = std::move(pronto)](const Erro& erro) {
                    if (erro) {
                        if (log_) registrar(fmt::format("transacao perdida: {} nao foi gravada", hash));
                        return pronto(Veredito{500, "erro interno: " + erro.Mensagem(), {}});
                    }
                    if (log_)
                        registrar(fmt::format("transacao aceita {} de {} para {} valor {} taxa {} nonce {}", hash,
                                              curto(deChave), curto(paraChave), valor, taxa, nonce));
                    pronto(Veredito{200, {}, hash});
                });
                return;
            }
        }
    }
    pronto(recusar(tx.De, tx.Nonce, std::move(motivo), status));
}

// The signature against the sender's key, parsed once per sender and kept once it has signed
// something valid (so only real senders take room).
bool Cadeia::verificar(const bloco::Transacao& tx, std::string_view payload) {
    // Checked before the cache and the key parse, so malformed signatures cost almost nothing.
    if (tx.Assinatura.size() != 128 || !ehHex(tx.Assinatura)) return false;
    wallet::ChavePublica chave;
    bool conhecida;
    {
        std::lock_guard<std::mutex> l(chavesMu_);
        auto it = chavesPublicas_.find(tx.De);
        conhecida = it != chavesPublicas_.end();
        if (conhecida) chave = it->second;
    }
    // Parsing and verifying happen outside the lock. Two threads may parse the same new key at
    // once; emplace then keeps the first copy and ignores the second.
    if (!conhecida && !wallet::LerChavePublica(tx.De, chave)) return false;
    if (!wallet::VerificarAssinatura(chave, payload, tx.Assinatura)) return false;
    if (!conhecida) {
        std::lock_guard<std::mutex> l(chavesMu_);
        chavesPublicas_.emplace(tx.De, chave);
    }
    return true;
}

// A recipient's key is a parse too: known keys answer at once, and a signed transaction's
// recipient is kept (a forged one's is not, so only signers can make the set grow).
bool Cadeia::enderecoValido(const std::string& endereco, bool guardar) {
    {
        std::lock_guard<std::mutex> l(chavesMu_);
        if (chavesPublicas_.count(endereco)) return true;
    }
    wallet::ChavePublica chave;
    if (!wallet::LerChavePublica(endereco, chave)) return false;
    if (guardar) {
        std::lock_guard<std::mutex> l(chavesMu_);
        chavesPublicas_.emplace(endereco, chave);
    }
    return true;
}

ContaGravada Cadeia::gravavel(const std::string& chave, const ContaMemoria& c, bool nova) const {
    return {c.id, chave, c.estado, nova};
}

// Picks an active validator with a chance proportional to its stake. The caller holds mu_. Without
// active stake the result is empty, and the block then has no leader and no reward.
std::string Cadeia::liderDe(std::uint64_t altura) const {
    std::uint64_t total = 0;
    for (const auto& v : validadores_)
        if (v.ativo) total += v.stake;
    if (total == 0) return {};
    // A deterministic draw per slot, seeded by the genesis: every node computes the same schedule.
    Digest32 d = Sha256(genesisHash_ + ":" + std::to_string(altura));
    std::uint64_t r = 0;
    for (int i = 0; i < 8; ++i) r = (r << 8) | d[static_cast<std::size_t>(i)];
    // Scales a 64-bit draw to the range 0 to total - 1; the 128-bit product keeps it from
    // overflowing. With stakes 30 and 70 and r = 2^63, alvo is 50: the first running sum, 30, is
    // not above it, the second, 100, is, so the second validator leads.
    auto alvo = static_cast<std::uint64_t>((static_cast<unsigned __int128>(r) * total) >> 64);
    std::uint64_t acumulado = 0;
    for (const auto& v : validadores_) {
        if (!v.ativo) continue;
        acumulado += v.stake;
        if (alvo < acumulado) return v.endereco;
    }
    return validadores_.back().endereco;
}

std::string Cadeia::LiderDe(std::uint64_t altura) const {
    std::lock_guard<std::mutex> l(mu_);
    return liderDe(altura);
}

// Seals the pending transactions, or none, into the next block and returns once it is stored. Like
// Submeter, it must not be called from a verdict callback, since it waits for the writer.
Resultado<Bloco> Cadeia::SelarBloco(std::int64_t agora) {
    Bloco b;
    std::size_t n = 0;
    std::promise<Erro> gravado;
    auto fimGravacao = gravado.get_future();
    {
        std::lock_guard<std::mutex> l(mu_);
        b.Altura = ultimo_.Altura + 1;
        b.HashAnterior = ultimo_.Hash;
        b.Lider = liderDe(b.Altura);
        b.Timestamp = agora;
        // Pending transactions are in acceptance order and without gaps, which is what lets the
        // block be stored as a single seq range.
        for (const auto& p : pendentes_) b.Transacoes.push_back(p.hash);
        b.RaizTransacoes = raizTransacoes(b.Transacoes);
        // The block's contents are mixed into the clock: its place in the hash chain is fixed.
        RelogioPoH::Marca marca = poh_ ? poh_->Registrar(b.RaizTransacoes) : pohSalvo_;
        b.PoHTick = marca.tick;
        b.PoHHash = marca.hash;

        EstadoValidador lider;
        auto itV = std::find_if(validadores_.begin(), validadores_.end(),
                                [&](const EstadoValidador& v) { return v.endereco == b.Lider; });
        if (itV != validadores_.end()) lider = *itV;
        auto itLider = contas_.find(b.Lider);
        const bool liderNovo = itLider == contas_.end();
        // A leader without an account gets one here. Its id is claimed only when ultimoIdConta_
        // moves further down.
        ContaMemoria contaLider = liderNovo ? ContaMemoria{ultimoIdConta_ + 1, {}} : itLider->second;
        std::uint64_t cunhado = cunhado_;
        b.Recompensa = 0;
        // A reward that would overflow the leader's balance is not minted: the block then carries
        // 0 and does not count towards the validator's total.
        if (!b.Lider.empty() && contaLider.estado.saldo <= UINT64_MAX - config_.recompensa) {
            b.Recompensa = config_.recompensa;
            contaLider.estado.saldo += b.Recompensa;
            cunhado += b.Recompensa;
            lider.blocos += 1;
        }
        // Needs the clock mark and the reward, so it comes after both; the signature is made over
        // the result.
        b.Hash = hashBloco(b);
        auto chave = chaves_.find(b.Lider);
        if (chave != chaves_.end()) b.Assinatura = wallet::AssinarTransacao(chave->second, b.Hash);

        // The last point at which the block can be refused with accounts, counters and the pending
        // list unchanged.
        if (Erro e = Falha()) return {{}, e};
        if (!b.Lider.empty()) {
            contas_[b.Lider] = contaLider;
            ultimoIdConta_ = std::max(ultimoIdConta_, contaLider.id);
        }
        if (itV != validadores_.end()) *itV = lider;
        cunhado_ = cunhado;
        totalTransacoes_ += b.Transacoes.size();
        BlocoGravado registro;
        // An empty block gets the range from ultimoSeq_ + 1 to ultimoSeq_, for example 13 to 12,
        // so its end still names the last sealed transaction.
        registro.seqInicio = pendentes_.empty() ? ultimoSeq_ + 1 : pendentes_.front().seq;
        registro.seqFim = pendentes_.empty() ? ultimoSeq_ : pendentes_.back().seq;
        for (const auto& p : pendentes_) {
            registro.indice.push_back({p.de, p.seq});
            // Skipped for a transfer to oneself, whose second row would repeat the key (conta,
            // seq).
            if (p.para != p.de) registro.indice.push_back({p.para, p.seq});
        }
        pendentes_.clear();
        pohSalvo_ = marca;
        ultimo_ = b;
        n = b.Transacoes.size();
        Mudanca m;
        registro.bloco = b;
        m.bloco = std::move(registro);
        if (!b.Lider.empty()) m.contas.push_back(gravavel(b.Lider, contaLider, liderNovo));
        if (itV != validadores_.end()) m.lider = lider;
        enfileirar(std::move(m), [&gravado](const Erro& e) { gravado.set_value(e); });
    }
    // Waited for after mu_ is released, so submissions go on while the block is written. `gravado`
    // lives on this stack, and the callback refers to it until this returns.
    if (Erro e = fimGravacao.get()) return {{}, e};
    if (n > 0)
        registrar(fmt::format("bloco {} {} lider {} transacoes {} poh_tick {}", b.Altura, b.Hash, curto(b.Lider), n,
                              b.PoHTick));
    return {std::move(b), {}};
}

// Stores the clock's current mark outside the queue, so the clock can go on from there without a
// block having been sealed. It holds mu_ before dbMu_, and pohSalvo_ changes only once the write
// has succeeded.
Erro Cadeia::SalvarPoH() {
    if (Erro e = Falha()) return e;
    std::lock_guard<std::mutex> l(mu_);
    std::lock_guard<std::mutex> d(dbMu_);
    RelogioPoH::Marca m = marcaPoH();
    if (Erro e = db_->GravarMeta({{kMetaPoHTick, std::to_string(m.tick)}, {kMetaPoHHash, m.hash}})) return e;
    pohSalvo_ = m;
    return {};
}

// Answers from memory, so accepted changes show before they reach the disk. An unknown address
// gives zero balance and nonce, not an error.
network::InfoConta Cadeia::Conta(std::string_view endereco) const {
    network::InfoConta info;
    info.Endereco = ChaveDeEndereco(endereco);
    std::lock_guard<std::mutex> l(mu_);
    auto it = contas_.find(info.Endereco);
    if (it != contas_.end()) {
        info.Saldo = it->second.estado.saldo;
        info.Nonce = it->second.estado.nonce;
    }
    // A double for display: above 2^53 subunits it may be rounded, while Saldo stays exact.
    info.SaldoKuvra = static_cast<double>(info.Saldo) / bloco::kZorvitPorZVX;
    return info;
}

// Takes the id under mu_ and releases it before the read, so a long history does not hold up
// submissions. The result shows what is stored, and a transaction still in the queue is not in it.
Resultado<std::vector<bloco::TransacaoHistorico>> Cadeia::Historico(std::string_view endereco) const {
    std::int64_t id;
    {
        std::lock_guard<std::mutex> l(mu_);
        auto it = contas_.find(ChaveDeEndereco(endereco));
        if (it == contas_.end()) return {{}, {}};  // never touched: nothing to read
        id = it->second.id;
    }
    std::lock_guard<std::mutex> d(dbMu_);
    return db_->Historico(id);
}

network::RespostaInfo Cadeia::Info() const {
    std::lock_guard<std::mutex> l(mu_);
    RelogioPoH::Marca m = marcaPoH();
    return {m.tick, m.hash, ultimo_.Altura};
}

network::EstatisticasRede Cadeia::Estatisticas() const {
    std::lock_guard<std::mutex> l(mu_);
    network::EstatisticasRede e;
    e.Altura = ultimo_.Altura;
    e.UltimoHash = ultimo_.Hash;
    e.TotalTransacoes = totalTransacoes_;
    for (const auto& v : validadores_) {
        if (!v.ativo) continue;
        e.TotalStake += v.stake;
        e.ValidadoresAtivos += 1;
    }
    e.PeersConectados = 0;  // a development node runs alone
    RelogioPoH::Marca m = marcaPoH();
    e.PoHTick = m.tick;
    e.PoHHash = m.hash;
    e.TaxaMinima = config_.taxaMinima;
    e.RecompensaBloco = config_.recompensa;
    e.SubunidadesKuvra = bloco::kZorvitEmUmZVX;
    return e;
}

// At height 10 with three future leaders, LiderAtual is the leader of block 11 and the list covers
// 12, 13 and 14. Without active stake the list is empty.
network::InfoLider Cadeia::Lider() const {
    std::lock_guard<std::mutex> l(mu_);
    network::InfoLider info;
    info.ProximaAltura = ultimo_.Altura + 1;
    info.LiderAtual = liderDe(info.ProximaAltura);
    for (std::size_t i = 1; i <= config_.lideresFuturos; ++i) {
        std::string proximo = liderDe(info.ProximaAltura + i);
        if (!proximo.empty()) info.EscalaLideres.push_back(std::move(proximo));
    }
    return info;
}

std::vector<network::InfoValidador> Cadeia::Validadores() const {
    std::lock_guard<std::mutex> l(mu_);
    std::vector<network::InfoValidador> lista;
    for (const auto& v : validadores_) lista.push_back({v.endereco, v.stake, v.ativo, v.blocos});
    return lista;
}

// Reads the database only, so a block that is still being stored is not found yet, although Info
// may already give its height.
Resultado<std::optional<Bloco>> Cadeia::ObterBloco(std::uint64_t altura) const {
    std::lock_guard<std::mutex> d(dbMu_);
    return db_->ObterBloco(altura);
}

std::size_t Cadeia::Pendentes() const {
    std::lock_guard<std::mutex> l(mu_);
    return pendentes_.size();
}

// Read under one lock, so the figures belong to the same moment and can be checked against each
// other: the balances add up to genesis plus minted minus burned. With 1000 at genesis, a reward
// of 50 and a fee of 5, somaSaldos is 1045.
Totais Cadeia::LerTotais() const {
    std::lock_guard<std::mutex> l(mu_);
    Totais t{totalGenesis_, cunhado_, queimado_, 0};
    for (const auto& [k, c] : contas_) t.somaSaldos += c.estado.saldo;
    return t;
}

}  // namespace zorvan::node
