/*
 * Stores the ledger in SQLite through a single connection, using prepared statements cached by
 * their SQL text and reset by a scope guard after use. Opening checks the schema version before
 * creating tables. Loading rebuilds the saved state and sets the boundary between sealed and
 * pending transactions, so on existing data it has to run before batches or history reads. Changes
 * of state go through one wrapper that either commits the whole body or rolls it back. A block row
 * holds only a range of sequence numbers, and its transactions are found again through that range.
 */
#include "tools/node/armazenamento.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "core/base/hexa.h"

namespace zorvan::node {
namespace {

// Accounts are rows keyed by integer ids; transactions are kept in acceptance order with 32- and
// 64-byte blobs and no index of their own; each sealed block writes the history index of its
// transactions at once (account, seq), instead of every insert updating per-address indexes.
constexpr int kVersaoEsquema = 2;
// Runs on each open, hence IF NOT EXISTS throughout. The user_version at the end has to stay equal
// to kVersaoEsquema, or the next open would refuse the file this code has just created. The
// history table is WITHOUT ROWID, so its rows lie in (conta, seq) order and one account's history
// is a single contiguous read.
constexpr const char* kEsquema = R"(
CREATE TABLE IF NOT EXISTS meta(chave TEXT PRIMARY KEY, valor TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS contas(id INTEGER PRIMARY KEY, endereco TEXT NOT NULL UNIQUE,
  saldo INTEGER NOT NULL, nonce INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS validadores(endereco TEXT PRIMARY KEY, stake INTEGER NOT NULL,
  ativo INTEGER NOT NULL, blocos_produzidos INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS blocos(altura INTEGER PRIMARY KEY, hash TEXT NOT NULL, hash_anterior TEXT NOT NULL,
  lider TEXT NOT NULL, timestamp INTEGER NOT NULL, poh_tick INTEGER NOT NULL, poh_hash TEXT NOT NULL,
  raiz_transacoes TEXT NOT NULL, recompensa INTEGER NOT NULL, assinatura TEXT NOT NULL,
  seq_inicio INTEGER NOT NULL, seq_fim INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS transacoes(seq INTEGER PRIMARY KEY, hash BLOB NOT NULL, de INTEGER NOT NULL,
  para INTEGER NOT NULL, valor INTEGER NOT NULL, taxa INTEGER NOT NULL, nonce INTEGER NOT NULL,
  assinatura BLOB NOT NULL, aceita_em INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS historico(conta INTEGER NOT NULL, seq INTEGER NOT NULL, altura INTEGER NOT NULL,
  PRIMARY KEY(conta, seq)) WITHOUT ROWID;
PRAGMA user_version = 2;
)";

// SQLite integers are signed 64-bit; amounts are unsigned 64-bit and go in bit for bit.
std::int64_t comoInteiro(std::uint64_t v) { return static_cast<std::int64_t>(v); }
// The inverse of comoInteiro: UINT64_MAX is stored as -1 and comes back as UINT64_MAX. SQL itself
// sees values above 2^63-1 as negative, so sums and comparisons of amounts belong in C++, not in a
// query.
std::uint64_t comoNatural(std::int64_t v) { return static_cast<std::uint64_t>(v); }

// The bytes belong to SQLite and last only until the next step or reset, so they are copied out.
// The length is asked for after the text, which makes it the length of the UTF-8 form. NULL
// becomes an empty string.
std::string texto(sqlite3_stmt* s, int col) {
    const unsigned char* t = sqlite3_column_text(s, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
             : std::string();
}

// SQLITE_TRANSIENT makes SQLite take its own copy. An empty string still has a non-null data
// pointer, so it is bound as empty text and not as NULL, which the NOT NULL columns would reject;
// block 0, which has no leader, depends on this.
void ligarTexto(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// The statement lives until the step, so the bytes need no copy.
void ligarBytes(sqlite3_stmt* s, int i, const std::uint8_t* p, std::size_t n) {
    sqlite3_bind_blob(s, i, p, static_cast<int>(n), SQLITE_STATIC);
}

// SQLite gives a null pointer for a NULL or zero-length blob, and both become an empty string.
std::string hexaDaColuna(sqlite3_stmt* s, int col) {
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, col));
    return p ? hexa::Codificar(p, static_cast<std::size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// Resets a cached statement however the scope is left.
struct Uso {
    sqlite3_stmt* s;
    ~Uso() {
        // A SELECT left in the middle of its rows would keep its read transaction open, and the
        // next user of the cached statement would not start at the first row. Error results are
        // built before this destructor runs, so they still carry the message of the failed step.
        sqlite3_reset(s);
        // The cache outlives the caller's buffers, so pointers bound by ligarBytes must not stay
        // behind in the statement.
        sqlite3_clear_bindings(s);
    }
};

}  // namespace

// On failure the half-opened object is destroyed here, and its destructor closes whatever handle
// SQLite had returned.
Resultado<std::unique_ptr<Armazenamento>> Armazenamento::Abrir(const std::string& caminho) {
    // Plain new, because std::make_unique cannot reach the protected constructor.
    std::unique_ptr<Armazenamento> a(new Armazenamento());
    if (Erro e = a->abrir(caminho)) return {nullptr, e};
    return {std::move(a), {}};
}

Erro Armazenamento::abrir(const std::string& caminho) {
    // NOMUTEX turns off SQLite's own lock on the connection, so two threads must never use this
    // object at once; Cadeia guards it with dbMu_ once its writer has work.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(caminho.empty() ? ":memory:" : caminho.c_str(), &db_, flags, nullptr);
    // SQLite normally returns a handle even when opening fails, and the detailed message is read
    // from it. Without a handle only the generic text for the code is available.
    if (rc != SQLITE_OK)
        return Erro(std::string("nao foi possivel abrir o banco de dados: ") +
                    (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
    // Another process holding the lock is waited for up to 5 seconds before a call fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    // WAL with synchronous=NORMAL: a commit survives a crash of the process without an fsync.
    if (!caminho.empty()) {
        // The WAL is copied back into the main file once it reaches 4000 pages. An in-memory
        // database has no file to log for, so it skips this step.
        if (Erro e = executar("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=4000;"))
            return e;
    }
    // A negative cache size is counted in KiB: 16384 KiB is 16 MiB.
    if (Erro e = executar("PRAGMA cache_size=-16384;")) return e;
    // Must come before the schema is run, because the schema sets user_version and would stamp an
    // older file as current.
    if (Erro e = conferirVersao()) return e;
    return executar(kEsquema);
}

// Data written by the earlier layout (text keys, JSON rows) is refused with a clear word rather
// than misread.
Erro Armazenamento::conferirVersao() {
    // Reads the version and the number of tables in one row. A fresh file has version 0 too, so
    // the table count is what tells it from old data: 0 tables with version 0 passes, 4 tables
    // with version 1 is refused, and 4 tables with version 2 passes.
    auto s = preparar("SELECT (SELECT user_version FROM pragma_user_version), "
                      "(SELECT COUNT(*) FROM sqlite_master WHERE type = 'table')");
    if (s.erro) return s.erro;
    Uso u{s.valor};
    if (sqlite3_step(s.valor) != SQLITE_ROW) return erroDb("versao");
    const int versao = sqlite3_column_int(s.valor, 0), tabelas = sqlite3_column_int(s.valor, 1);
    if (tabelas > 0 && versao != kVersaoEsquema)
        return Erro("os dados foram gravados por outra versao do no (esquema " + std::to_string(versao) +
                    "); use outra pasta de dados ou apague esta");
    return {};
}

// Statements go first: sqlite3_close refuses to close a connection that still has prepared
// statements. A null handle is accepted, so an object that never opened can be destroyed as well.
Armazenamento::~Armazenamento() {
    for (auto& [sql, s] : cache_) sqlite3_finalize(s);
    sqlite3_close(db_);
}

// Reads the message of the connection's latest call, so it has to be called right after the
// failure, before any other SQLite call replaces the text.
Erro Armazenamento::erroDb(const char* onde) {
    return Erro(std::string("erro no banco de dados (") + onde + "): " + sqlite3_errmsg(db_));
}

Erro Armazenamento::executar(const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        Erro e(std::string("erro no banco de dados: ") + (msg ? msg : "desconhecido"));
        // The message was allocated by SQLite and has to be released with its own function.
        sqlite3_free(msg);
        return e;
    }
    return {};
}

// The cache owns the statement and callers must not finalize it. The same SQL text gives the same
// statement, so one query must not be started again while an earlier use of it is still stepping.
// A failed prepare is not cached.
Resultado<sqlite3_stmt*> Armazenamento::preparar(const char* sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) return {it->second, {}};
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) return {nullptr, erroDb("preparar")};
    cache_.emplace(sql, s);
    return {s, {}};
}

// BEGIN and COMMIT run once per commit of the writer: prepared once, like every statement.
Erro Armazenamento::comando(const char* sql) {
    auto s = preparar(sql);
    if (s.erro) return s.erro;
    Uso u{s.valor};
    // The SQL text itself serves as the place name in the error, for example "COMMIT".
    if (sqlite3_step(s.valor) != SQLITE_DONE) return erroDb(sql);
    return {};
}

// Runs the body between BEGIN and COMMIT. IMMEDIATE takes the write lock at the start, so a
// conflict with another writer shows before any work is done. It cannot be nested, since SQLite
// rejects a BEGIN inside a transaction; code already inside one calls the helpers directly.
Erro Armazenamento::emTransacao(const std::function<Erro()>& corpo) {
    if (Erro e = comando("BEGIN IMMEDIATE")) return e;
    Erro e = corpo();
    if (!e) e = comando("COMMIT");
    if (e) {
        // After some errors, such as a full disk, SQLite has already rolled back by itself, and a
        // second ROLLBACK would fail. The result is dropped so that the caller sees the first
        // error.
        if (!sqlite3_get_autocommit(db_)) (void)executar("ROLLBACK");
        return e;
    }
    return {};
}

// Inserts new accounts and updates known ones by id. An insert that repeats an id or an address
// fails on the table's constraints and so undoes the surrounding transaction.
Erro Armazenamento::gravarContas(const std::vector<ContaGravada>& contas) {
    auto nova = preparar("INSERT INTO contas(id, endereco, saldo, nonce) VALUES(?1, ?2, ?3, ?4)");
    if (nova.erro) return nova.erro;
    auto muda = preparar("UPDATE contas SET saldo = ?2, nonce = ?3 WHERE id = ?1");
    if (muda.erro) return muda.erro;
    for (const auto& c : contas) {
        sqlite3_stmt* s = c.nova ? nova.valor : muda.valor;
        Uso u{s};
        sqlite3_bind_int64(s, 1, c.id);
        if (c.nova) {
            ligarTexto(s, 2, c.endereco);
            sqlite3_bind_int64(s, 3, comoInteiro(c.estado.saldo));
            sqlite3_bind_int64(s, 4, comoInteiro(c.estado.nonce));
        } else {
            // The numbering differs from the insert: the UPDATE has no address, so balance and
            // nonce are parameters 2 and 3.
            sqlite3_bind_int64(s, 2, comoInteiro(c.estado.saldo));
            sqlite3_bind_int64(s, 3, comoInteiro(c.estado.nonce));
        }
        if (sqlite3_step(s) != SQLITE_DONE) return erroDb("contas");
        // An UPDATE that matches no row is not an error to SQLite. Without this check the new
        // balance would vanish silently.
        if (!c.nova && sqlite3_changes(db_) != 1)
            return Erro("erro no banco de dados: conta " + c.endereco + " ausente");
    }
    return {};
}

// Keys missing from the map keep their stored value, so a batch without a clock mark leaves the
// last one in place. The caller supplies the transaction.
Erro Armazenamento::gravarMetaSemTransacao(const std::map<std::string, std::string>& meta) {
    auto s =
        preparar("INSERT INTO meta(chave, valor) VALUES(?1, ?2) ON CONFLICT(chave) DO UPDATE SET valor = excluded.valor");
    if (s.erro) return s.erro;
    for (const auto& [k, v] : meta) {
        Uso u{s.valor};
        ligarTexto(s.valor, 1, k);
        ligarTexto(s.valor, 2, v);
        if (sqlite3_step(s.valor) != SQLITE_DONE) return erroDb("meta");
    }
    return {};
}

Erro Armazenamento::GravarMeta(const std::map<std::string, std::string>& meta) {
    return emTransacao([&] { return gravarMetaSemTransacao(meta); });
}

// Reads the tables one after another and stops at the first error. With no block stored it returns
// early with `vazio` still true, which is how Cadeia knows to write a genesis.
Resultado<EstadoSalvo> Armazenamento::Carregar() {
    EstadoSalvo e;
    auto passo = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& linha,
                     std::int64_t parametro = 0) -> Erro {
        auto s = preparar(sql);
        if (s.erro) return s.erro;
        Uso u{s.valor};
        sqlite3_bind_int64(s.valor, 1, parametro);
        int rc;
        while ((rc = sqlite3_step(s.valor)) == SQLITE_ROW) linha(s.valor);
        // The loop also ends when a step fails, so only SQLITE_DONE proves that all rows were
        // read.
        return rc == SQLITE_DONE ? Erro() : erroDb("carregar");
    };
    Erro erro = passo("SELECT chave, valor FROM meta", [&](sqlite3_stmt* s) { e.meta[texto(s, 0)] = texto(s, 1); });
    if (!erro)
        erro = passo("SELECT id, endereco, saldo, nonce FROM contas", [&](sqlite3_stmt* s) {
            // Marked as not new, since the row exists and later writes have to be updates.
            e.contas.push_back({sqlite3_column_int64(s, 0),
                                texto(s, 1),
                                {comoNatural(sqlite3_column_int64(s, 2)), comoNatural(sqlite3_column_int64(s, 3))},
                                false});
        });
    if (!erro)
        erro = passo(
            "SELECT endereco, stake, ativo, blocos_produzidos FROM validadores ORDER BY endereco", [&](sqlite3_stmt* s) {
                e.validadores.push_back({texto(s, 0), comoNatural(sqlite3_column_int64(s, 1)),
                                         sqlite3_column_int64(s, 2) != 0, comoNatural(sqlite3_column_int64(s, 3))});
            });
    // Has to run before the transactions are read, since their loop compares against seqSelado.
    // With a last seq_fim of 10, transactions 11 and 12 load as pending. An empty block repeats
    // the previous end, so the newest block is enough.
    if (!erro)
        erro = passo("SELECT seq_fim FROM blocos ORDER BY altura DESC LIMIT 1",
                     [&](sqlite3_stmt* s) { e.seqSelado = sqlite3_column_int64(s, 0); });
    if (!erro)
        erro = passo("SELECT seq, hash, de, para FROM transacoes ORDER BY seq", [&](sqlite3_stmt* s) {
            Digest32 h{};
            // Copies only a blob of exactly the digest's size, so a shorter one is not read past
            // its end.
            if (sqlite3_column_bytes(s, 1) == static_cast<int>(h.size()))
                std::memcpy(h.data(), sqlite3_column_blob(s, 1), h.size());
            e.hashes.push_back(h);
            e.ultimoSeq = sqlite3_column_int64(s, 0);
            if (e.ultimoSeq > e.seqSelado)
                e.pendentes.push_back({e.ultimoSeq, hexa::Codificar(h.data(), h.size()), sqlite3_column_int64(s, 2),
                                       sqlite3_column_int64(s, 3)});
        });
    if (erro) return {{}, erro};
    auto maxima = [&]() -> Resultado<std::optional<std::uint64_t>> {
        auto s = preparar("SELECT MAX(altura) FROM blocos");
        if (s.erro) return {{}, s.erro};
        Uso u{s.valor};
        if (sqlite3_step(s.valor) != SQLITE_ROW) return {{}, erroDb("carregar")};
        // MAX over an empty table still returns one row, holding NULL; this is the "no genesis
        // yet" case.
        if (sqlite3_column_type(s.valor, 0) == SQLITE_NULL) return {std::nullopt, {}};
        return {comoNatural(sqlite3_column_int64(s.valor, 0)), {}};
    }();
    if (maxima.erro) return {{}, maxima.erro};
    if (!maxima.valor) return {std::move(e), {}};
    auto ultimo = ObterBloco(*maxima.valor);
    if (ultimo.erro) return {{}, ultimo.erro};
    e.ultimo = std::move(*ultimo.valor);
    e.vazio = false;
    // From here on Historico can tell sealed from pending. Left at 0 on existing data, it would
    // list sealed transactions a second time as pending.
    seqSelado_ = e.seqSelado;
    return {std::move(e), {}};
}

Erro Armazenamento::GravarGenesis(const std::map<std::string, std::string>& meta, const std::vector<ContaGravada>& contas,
                                  const std::vector<EstadoValidador>& validadores, const Bloco& bloco0) {
    return emTransacao([&]() -> Erro {
        if (Erro e = gravarMetaSemTransacao(meta)) return e;
        if (Erro e = gravarContas(contas)) return e;
        for (const auto& v : validadores)
            if (Erro e = gravarValidador(v)) return e;
        // The range 1 to 0 is empty, so block 0 seals no transaction and the first accepted one
        // can take seq 1.
        return inserirBloco({bloco0, 1, 0, {}});
    });
}

// `t` has to stay alive until the step because its hash and signature are bound without a copy. A
// repeated seq breaks the primary key and fails the whole batch.
Erro Armazenamento::inserirTransacao(const TransacaoAceita& t) {
    auto s = preparar("INSERT INTO transacoes(seq, hash, de, para, valor, taxa, nonce, assinatura, aceita_em) "
                      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    if (s.erro) return s.erro;
    Uso u{s.valor};
    sqlite3_bind_int64(s.valor, 1, t.seq);
    ligarBytes(s.valor, 2, t.hash.data(), t.hash.size());
    sqlite3_bind_int64(s.valor, 3, t.de);
    sqlite3_bind_int64(s.valor, 4, t.para);
    sqlite3_bind_int64(s.valor, 5, comoInteiro(t.valor));
    sqlite3_bind_int64(s.valor, 6, comoInteiro(t.taxa));
    sqlite3_bind_int64(s.valor, 7, comoInteiro(t.nonce));
    ligarBytes(s.valor, 8, t.assinatura.data(), t.assinatura.size());
    sqlite3_bind_int64(s.valor, 9, t.aceitaEm);
    if (sqlite3_step(s.valor) != SQLITE_DONE) return erroDb("transacoes");
    return {};
}

// Writes the block row and then one history row per pair in `indice`. The transactions themselves
// are not touched: they are tied to the block by the seq range alone.
Erro Armazenamento::inserirBloco(const BlocoGravado& g) {
    const Bloco& b = g.bloco;
    auto s = preparar(
        "INSERT INTO blocos(altura, hash, hash_anterior, lider, timestamp, poh_tick, poh_hash, raiz_transacoes, "
        "recompensa, assinatura, seq_inicio, seq_fim) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    if (s.erro) return s.erro;
    {
        Uso u{s.valor};
        sqlite3_bind_int64(s.valor, 1, comoInteiro(b.Altura));
        ligarTexto(s.valor, 2, b.Hash);
        ligarTexto(s.valor, 3, b.HashAnterior);
        ligarTexto(s.valor, 4, b.Lider);
        sqlite3_bind_int64(s.valor, 5, b.Timestamp);
        sqlite3_bind_int64(s.valor, 6, b.PoHTick);
        ligarTexto(s.valor, 7, b.PoHHash);
        ligarTexto(s.valor, 8, b.RaizTransacoes);
        sqlite3_bind_int64(s.valor, 9, comoInteiro(b.Recompensa));
        ligarTexto(s.valor, 10, b.Assinatura);
        sqlite3_bind_int64(s.valor, 11, g.seqInicio);
        sqlite3_bind_int64(s.valor, 12, g.seqFim);
        if (sqlite3_step(s.valor) != SQLITE_DONE) return erroDb("blocos");
    }
    // The block's history index, sorted so its rows go into the index in key order.
    auto indice = g.indice;
    std::sort(indice.begin(), indice.end());
    auto h = preparar("INSERT INTO historico(conta, seq, altura) VALUES(?1, ?2, ?3)");
    if (h.erro) return h.erro;
    // A transfer with seq 7 from account 3 to account 9 gives the rows (3, 7) and (9, 7). A
    // transfer to oneself must appear once in the list, because a second equal pair would break
    // the primary key.
    for (const auto& [conta, seq] : indice) {
        Uso u{h.valor};
        sqlite3_bind_int64(h.valor, 1, conta);
        sqlite3_bind_int64(h.valor, 2, seq);
        sqlite3_bind_int64(h.valor, 3, comoInteiro(b.Altura));
        if (sqlite3_step(h.valor) != SQLITE_DONE) return erroDb("historico");
    }
    return {};
}

// Serves both the genesis, where the row is new, and later blocks, where the leader's row is
// replaced.
Erro Armazenamento::gravarValidador(const EstadoValidador& v) {
    auto s = preparar("INSERT INTO validadores(endereco, stake, ativo, blocos_produzidos) VALUES(?1, ?2, ?3, ?4) "
                      "ON CONFLICT(endereco) DO UPDATE SET stake = excluded.stake, ativo = excluded.ativo, "
                      "blocos_produzidos = excluded.blocos_produzidos");
    if (s.erro) return s.erro;
    Uso u{s.valor};
    ligarTexto(s.valor, 1, v.endereco);
    sqlite3_bind_int64(s.valor, 2, comoInteiro(v.stake));
    sqlite3_bind_int(s.valor, 3, v.ativo ? 1 : 0);
    sqlite3_bind_int64(s.valor, 4, comoInteiro(v.blocos));
    if (sqlite3_step(s.valor) != SQLITE_DONE) return erroDb("validadores");
    return {};
}

Erro Armazenamento::GravarLote(const std::vector<Mudanca>& lote, const std::map<std::string, std::string>& meta) {
    // Works on a copy, so a batch that is rolled back leaves the boundary where it was.
    std::int64_t seqSelado = seqSelado_;
    Erro erro = emTransacao([&]() -> Erro {
        // An account touched many times in the batch is written once, with its last state (and
        // inserted when any change of the batch created it).
        std::map<std::int64_t, ContaGravada> contas;
        for (const auto& m : lote) {
            if (m.aceita)
                if (Erro e = inserirTransacao(*m.aceita)) return e;
            if (m.bloco) {
                if (Erro e = inserirBloco(*m.bloco)) return e;
                seqSelado = std::max(seqSelado, m.bloco->seqFim);
            }
            if (m.lider)
                if (Erro e = gravarValidador(*m.lider)) return e;
            for (const auto& c : m.contas) {
                // Say change 1 creates an account with balance 10 and change 3 leaves it at 4: the
                // result is one INSERT with 4. If `nova` were lost in the merge, an UPDATE would
                // find no row and the batch would fail.
                auto [it, novo] = contas.try_emplace(c.id, c);
                if (!novo) {
                    it->second.estado = c.estado;
                    it->second.nova = it->second.nova || c.nova;
                    if (c.nova) it->second.endereco = c.endereco;
                }
            }
        }
        std::vector<ContaGravada> linhas;
        linhas.reserve(contas.size());
        // The map is ordered by id, so new rows are inserted in key order.
        for (auto& [id, c] : contas) linhas.push_back(std::move(c));
        if (Erro e = gravarContas(linhas)) return e;
        return gravarMetaSemTransacao(meta);
    });
    // Advanced only after the commit, so it never points past what is on disk.
    if (!erro) seqSelado_ = seqSelado;
    return erro;
}

// Joins two reads, sealed and then pending, which cannot overlap because the pending one starts
// after seqSelado_. Both are bounded to this account and return addresses in place of ids.
Resultado<std::vector<bloco::TransacaoHistorico>> Armazenamento::Historico(std::int64_t conta) {
    std::vector<bloco::TransacaoHistorico> lista;
    auto ler = [&](const char* sql, bool confirmadas) -> Erro {
        auto s = preparar(sql);
        if (s.erro) return s.erro;
        Uso u{s.valor};
        sqlite3_bind_int64(s.valor, 1, conta);
        sqlite3_bind_int64(s.valor, 2, seqSelado_);
        int rc;
        while ((rc = sqlite3_step(s.valor)) == SQLITE_ROW) {
            bloco::TransacaoHistorico h;
            h.De = texto(s.valor, 0);
            h.Para = texto(s.valor, 1);
            h.Valor = comoNatural(sqlite3_column_int64(s.valor, 2));
            h.Taxa = comoNatural(sqlite3_column_int64(s.valor, 3));
            h.Nonce = comoNatural(sqlite3_column_int64(s.valor, 4));
            h.Assinatura = hexaDaColuna(s.valor, 5);
            // Column 6 is the block's time for a sealed transaction and the acceptance time for a
            // pending one.
            h.Timestamp = sqlite3_column_int64(s.valor, 6);
            h.Confirmada = confirmadas;
            if (confirmadas) {
                // Only the sealed query has columns 7 and 8.
                h.BlocoAltura = comoNatural(sqlite3_column_int64(s.valor, 7));
                h.BlocoHash = texto(s.valor, 8);
            }
            lista.push_back(std::move(h));
        }
        return rc == SQLITE_DONE ? Erro() : erroDb("historico");
    };
    // Sealed ones first (their seqs are all below the pending ones'), each with its block.
    Erro e = ler("SELECT cd.endereco, cp.endereco, t.valor, t.taxa, t.nonce, t.assinatura, b.timestamp, b.altura, "
                 "b.hash FROM historico h JOIN transacoes t ON t.seq = h.seq JOIN blocos b ON b.altura = h.altura "
                 "JOIN contas cd ON cd.id = t.de JOIN contas cp ON cp.id = t.para "
                 "WHERE h.conta = ?1 ORDER BY h.seq",
                 true);
    // No index covers pending rows by account, but the condition on seq limits the scan to those
    // after the last sealed one. The OR returns a transfer to oneself once.
    if (!e)
        e = ler("SELECT cd.endereco, cp.endereco, t.valor, t.taxa, t.nonce, t.assinatura, t.aceita_em "
                "FROM transacoes t JOIN contas cd ON cd.id = t.de JOIN contas cp ON cp.id = t.para "
                "WHERE t.seq > ?2 AND (t.de = ?1 OR t.para = ?1) ORDER BY t.seq",
                false);
    if (e) return {{}, e};
    return {std::move(lista), {}};
}

// Reads the block row, then rebuilds its list of transaction hashes from the seq range, in
// acceptance order.
Resultado<std::optional<Bloco>> Armazenamento::ObterBloco(std::uint64_t altura) {
    auto s = preparar(
        "SELECT altura, hash, hash_anterior, lider, timestamp, poh_tick, poh_hash, raiz_transacoes, recompensa, "
        "assinatura, seq_inicio, seq_fim FROM blocos WHERE altura = ?1");
    if (s.erro) return {{}, s.erro};
    Bloco b;
    std::int64_t inicio = 0, fim = 0;
    {
        Uso u{s.valor};
        sqlite3_bind_int64(s.valor, 1, comoInteiro(altura));
        int rc = sqlite3_step(s.valor);
        // No row means there is no block at that height: an empty value without an error.
        if (rc == SQLITE_DONE) return {std::nullopt, {}};
        if (rc != SQLITE_ROW) return {{}, erroDb("blocos")};
        b.Altura = comoNatural(sqlite3_column_int64(s.valor, 0));
        b.Hash = texto(s.valor, 1);
        b.HashAnterior = texto(s.valor, 2);
        b.Lider = texto(s.valor, 3);
        b.Timestamp = sqlite3_column_int64(s.valor, 4);
        b.PoHTick = sqlite3_column_int64(s.valor, 5);
        b.PoHHash = texto(s.valor, 6);
        b.RaizTransacoes = texto(s.valor, 7);
        b.Recompensa = comoNatural(sqlite3_column_int64(s.valor, 8));
        b.Assinatura = texto(s.valor, 9);
        inicio = sqlite3_column_int64(s.valor, 10);
        fim = sqlite3_column_int64(s.valor, 11);
    }
    // For an empty block the end lies below the start, BETWEEN matches nothing, and the list stays
    // empty.
    auto t = preparar("SELECT hash FROM transacoes WHERE seq BETWEEN ?1 AND ?2 ORDER BY seq");
    if (t.erro) return {{}, t.erro};
    Uso u{t.valor};
    sqlite3_bind_int64(t.valor, 1, inicio);
    sqlite3_bind_int64(t.valor, 2, fim);
    int rc;
    while ((rc = sqlite3_step(t.valor)) == SQLITE_ROW) b.Transacoes.push_back(hexaDaColuna(t.valor, 0));
    if (rc != SQLITE_DONE) return {{}, erroDb("transacoes")};
    return {std::move(b), {}};
}

}  // namespace zorvan::node
