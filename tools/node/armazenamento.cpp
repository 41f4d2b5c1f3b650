#include "tools/node/armazenamento.h"

#include <sqlite3.h>

namespace zorvan::node {
namespace {

constexpr const char* kEsquema = R"(
CREATE TABLE IF NOT EXISTS meta(chave TEXT PRIMARY KEY, valor TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS contas(endereco TEXT PRIMARY KEY, saldo INTEGER NOT NULL, nonce INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS validadores(endereco TEXT PRIMARY KEY, stake INTEGER NOT NULL,
  ativo INTEGER NOT NULL, blocos_produzidos INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS blocos(altura INTEGER PRIMARY KEY, hash TEXT NOT NULL, hash_anterior TEXT NOT NULL,
  lider TEXT NOT NULL, timestamp INTEGER NOT NULL, poh_tick INTEGER NOT NULL, poh_hash TEXT NOT NULL,
  raiz_transacoes TEXT NOT NULL, recompensa INTEGER NOT NULL, assinatura TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS transacoes(seq INTEGER PRIMARY KEY, hash TEXT NOT NULL,
  de_chave TEXT NOT NULL, para_chave TEXT NOT NULL, json TEXT NOT NULL, aceita_em INTEGER NOT NULL,
  bloco_altura INTEGER);
CREATE INDEX IF NOT EXISTS transacoes_de ON transacoes(de_chave);
CREATE INDEX IF NOT EXISTS transacoes_para ON transacoes(para_chave);
CREATE INDEX IF NOT EXISTS transacoes_bloco ON transacoes(bloco_altura);
)";

// SQLite integers are signed 64-bit; amounts are unsigned 64-bit and go in bit for bit.
std::int64_t comoInteiro(std::uint64_t v) { return static_cast<std::int64_t>(v); }
std::uint64_t comoNatural(std::int64_t v) { return static_cast<std::uint64_t>(v); }

std::string texto(sqlite3_stmt* s, int col) {
    const unsigned char* t = sqlite3_column_text(s, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
             : std::string();
}

void ligarTexto(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// Resets a cached statement however the scope is left.
struct Uso {
    sqlite3_stmt* s;
    ~Uso() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

}  // namespace

Resultado<std::unique_ptr<Armazenamento>> Armazenamento::Abrir(const std::string& caminho) {
    std::unique_ptr<Armazenamento> a(new Armazenamento());
    if (Erro e = a->abrir(caminho)) return {nullptr, e};
    return {std::move(a), {}};
}

Erro Armazenamento::abrir(const std::string& caminho) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(caminho.empty() ? ":memory:" : caminho.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK)
        return Erro(std::string("nao foi possivel abrir o banco de dados: ") +
                    (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
    sqlite3_busy_timeout(db_, 5000);
    // WAL with synchronous=NORMAL: a commit survives a crash of the process without an fsync.
    if (!caminho.empty()) {
        if (Erro e = executar("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=4000;"))
            return e;
    }
    if (Erro e = executar("PRAGMA cache_size=-16384;")) return e;
    return executar(kEsquema);
}

Armazenamento::~Armazenamento() {
    for (auto& [sql, s] : cache_) sqlite3_finalize(s);
    sqlite3_close(db_);
}

Erro Armazenamento::erroDb(const char* onde) {
    return Erro(std::string("erro no banco de dados (") + onde + "): " + sqlite3_errmsg(db_));
}

Erro Armazenamento::executar(const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        Erro e(std::string("erro no banco de dados: ") + (msg ? msg : "desconhecido"));
        sqlite3_free(msg);
        return e;
    }
    return {};
}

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
    if (sqlite3_step(s.valor) != SQLITE_DONE) return erroDb(sql);
    return {};
}

Erro Armazenamento::emTransacao(const std::function<Erro()>& corpo) {
    if (Erro e = comando("BEGIN IMMEDIATE")) return e;
    Erro e = corpo();
    if (!e) e = comando("COMMIT");
    if (e) {
        if (!sqlite3_get_autocommit(db_)) (void)executar("ROLLBACK");
        return e;
    }
    return {};
}

Erro Armazenamento::gravarContas(const std::vector<std::pair<std::string, EstadoConta>>& contas) {
    auto s = preparar(
        "INSERT INTO contas(endereco, saldo, nonce) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(endereco) DO UPDATE SET saldo = excluded.saldo, nonce = excluded.nonce");
    if (s.erro) return s.erro;
    for (const auto& [endereco, c] : contas) {
        Uso u{s.valor};
        ligarTexto(s.valor, 1, endereco);
        sqlite3_bind_int64(s.valor, 2, comoInteiro(c.saldo));
        sqlite3_bind_int64(s.valor, 3, comoInteiro(c.nonce));
        if (sqlite3_step(s.valor) != SQLITE_DONE) return erroDb("contas");
    }
    return {};
}

Erro Armazenamento::gravarMetaSemTransacao(const std::map<std::string, std::string>& meta) {
    auto s = preparar(
        "INSERT INTO meta(chave, valor) VALUES(?1, ?2) ON CONFLICT(chave) DO UPDATE SET valor = excluded.valor");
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

Resultado<EstadoSalvo> Armazenamento::Carregar() {
    EstadoSalvo e;
    auto passo = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& linha) -> Erro {
        auto s = preparar(sql);
        if (s.erro) return s.erro;
        Uso u{s.valor};
        int rc;
        while ((rc = sqlite3_step(s.valor)) == SQLITE_ROW) linha(s.valor);
        return rc == SQLITE_DONE ? Erro() : erroDb("carregar");
    };
    Erro erro = passo("SELECT chave, valor FROM meta", [&](sqlite3_stmt* s) { e.meta[texto(s, 0)] = texto(s, 1); });
    if (!erro)
        erro = passo("SELECT endereco, saldo, nonce FROM contas", [&](sqlite3_stmt* s) {
            e.contas.push_back({texto(s, 0), {comoNatural(sqlite3_column_int64(s, 1)), comoNatural(sqlite3_column_int64(s, 2))}});
        });
    if (!erro)
        erro = passo("SELECT endereco, stake, ativo, blocos_produzidos FROM validadores ORDER BY endereco",
                     [&](sqlite3_stmt* s) {
                         e.validadores.push_back({texto(s, 0), comoNatural(sqlite3_column_int64(s, 1)),
                                                  sqlite3_column_int64(s, 2) != 0,
                                                  comoNatural(sqlite3_column_int64(s, 3))});
                     });
    if (!erro)
        erro = passo("SELECT hash, bloco_altura IS NULL FROM transacoes ORDER BY seq", [&](sqlite3_stmt* s) {
            e.hashes.push_back(texto(s, 0));
            if (sqlite3_column_int(s, 1)) e.pendentes.push_back(texto(s, 0));
        });
    if (erro) return {{}, erro};
    auto maxima = [&]() -> Resultado<std::optional<std::uint64_t>> {
        auto s = preparar("SELECT MAX(altura) FROM blocos");
        if (s.erro) return {{}, s.erro};
        Uso u{s.valor};
        if (sqlite3_step(s.valor) != SQLITE_ROW) return {{}, erroDb("carregar")};
        if (sqlite3_column_type(s.valor, 0) == SQLITE_NULL) return {std::nullopt, {}};
        return {comoNatural(sqlite3_column_int64(s.valor, 0)), {}};
    }();
    if (maxima.erro) return {{}, maxima.erro};
    if (!maxima.valor) return {std::move(e), {}};
    auto ultimo = ObterBloco(*maxima.valor);
    if (ultimo.erro) return {{}, ultimo.erro};
    e.ultimo = std::move(*ultimo.valor);
    e.vazio = false;
    return {std::move(e), {}};
}

Erro Armazenamento::GravarGenesis(const std::map<std::string, std::string>& meta,
                                  const std::vector<std::pair<std::string, EstadoConta>>& contas,
                                  const std::vector<EstadoValidador>& validadores, const Bloco& bloco0) {
    return emTransacao([&]() -> Erro {
        if (Erro e = gravarMetaSemTransacao(meta)) return e;
        if (Erro e = gravarContas(contas)) return e;
        for (const auto& v : validadores)
            if (Erro e = gravarValidador(v)) return e;
        return inserirBloco(bloco0);
    });
}

Erro Armazenamento::inserirTransacao(const TransacaoAceita& t) {
    auto s = preparar(
        "INSERT INTO transacoes(hash, de_chave, para_chave, json, aceita_em, bloco_altura) "
        "VALUES(?1, ?2, ?3, ?4, ?5, NULL)");
    if (s.erro) return s.erro;
    Uso u{s.valor};
    ligarTexto(s.valor, 1, t.hash);
    ligarTexto(s.valor, 2, t.deChave);
    ligarTexto(s.valor, 3, t.paraChave);
    ligarTexto(s.valor, 4, t.json);
    sqlite3_bind_int64(s.valor, 5, t.aceitaEm);
    if (sqlite3_step(s.valor) != SQLITE_DONE) return erroDb("transacoes");
    return {};
}

Erro Armazenamento::inserirBloco(const Bloco& b) {
    auto s = preparar(
        "INSERT INTO blocos(altura, hash, hash_anterior, lider, timestamp, poh_tick, poh_hash, raiz_transacoes, "
        "recompensa, assinatura) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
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
        if (sqlite3_step(s.valor) != SQLITE_DONE) return erroDb("blocos");
    }
    if (b.Transacoes.empty()) return {};
    // Changes are stored in the ledger's order, so the rows still without a block are exactly
    // this block's transactions. (Uniqueness of hashes is the ledger's job: no index on them,
    // whose random pages would dominate each commit.)
    auto m = preparar("UPDATE transacoes SET bloco_altura = ?1 WHERE bloco_altura IS NULL");
    if (m.erro) return m.erro;
    Uso u{m.valor};
    sqlite3_bind_int64(m.valor, 1, comoInteiro(b.Altura));
    if (sqlite3_step(m.valor) != SQLITE_DONE) return erroDb("transacoes");
    if (static_cast<std::size_t>(sqlite3_changes(db_)) != b.Transacoes.size())
        return Erro("erro no banco de dados: transacoes pendentes nao conferem com o bloco");
    return {};
}

Erro Armazenamento::gravarValidador(const EstadoValidador& v) {
    auto s = preparar(
        "INSERT INTO validadores(endereco, stake, ativo, blocos_produzidos) VALUES(?1, ?2, ?3, ?4) "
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
    return emTransacao([&]() -> Erro {
        // An account touched many times in the batch is written once, with its last state.
        std::map<std::string, EstadoConta> contas;
        for (const auto& m : lote) {
            if (m.aceita)
                if (Erro e = inserirTransacao(*m.aceita)) return e;
            if (m.bloco)
                if (Erro e = inserirBloco(*m.bloco)) return e;
            if (m.lider)
                if (Erro e = gravarValidador(*m.lider)) return e;
            for (const auto& [k, c] : m.contas) contas[k] = c;
        }
        if (Erro e = gravarContas({contas.begin(), contas.end()})) return e;
        return gravarMetaSemTransacao(meta);
    });
}

Resultado<std::vector<bloco::TransacaoHistorico>> Armazenamento::Historico(const std::string& chave) {
    auto s = preparar(
        "SELECT t.json, t.aceita_em, t.bloco_altura, b.timestamp, b.hash FROM transacoes t "
        "LEFT JOIN blocos b ON b.altura = t.bloco_altura "
        "WHERE t.de_chave = ?1 OR t.para_chave = ?1 ORDER BY t.seq");
    if (s.erro) return {{}, s.erro};
    Uso u{s.valor};
    ligarTexto(s.valor, 1, chave);
    std::vector<bloco::TransacaoHistorico> lista;
    int rc;
    while ((rc = sqlite3_step(s.valor)) == SQLITE_ROW) {
        auto tx = codec::Decodificar<bloco::Transacao>(texto(s.valor, 0), codec::Raiz::ExigeValor);
        if (tx.erro) return {{}, Erro::Envolvendo("transacao gravada ilegivel: ", tx.erro)};
        bloco::TransacaoHistorico h;
        h.De = tx.valor.De;
        h.Para = tx.valor.Para;
        h.Valor = tx.valor.Valor;
        h.Taxa = tx.valor.Taxa;
        h.Nonce = tx.valor.Nonce;
        h.Assinatura = tx.valor.Assinatura;
        h.Confirmada = sqlite3_column_type(s.valor, 2) != SQLITE_NULL;
        if (h.Confirmada) {
            h.BlocoAltura = comoNatural(sqlite3_column_int64(s.valor, 2));
            h.Timestamp = sqlite3_column_int64(s.valor, 3);
            h.BlocoHash = texto(s.valor, 4);
        } else {
            h.Timestamp = sqlite3_column_int64(s.valor, 1);
        }
        lista.push_back(std::move(h));
    }
    if (rc != SQLITE_DONE) return {{}, erroDb("historico")};
    return {std::move(lista), {}};
}

Resultado<std::optional<Bloco>> Armazenamento::ObterBloco(std::uint64_t altura) {
    auto s = preparar(
        "SELECT altura, hash, hash_anterior, lider, timestamp, poh_tick, poh_hash, raiz_transacoes, recompensa, "
        "assinatura FROM blocos WHERE altura = ?1");
    if (s.erro) return {{}, s.erro};
    Bloco b;
    {
        Uso u{s.valor};
        sqlite3_bind_int64(s.valor, 1, comoInteiro(altura));
        int rc = sqlite3_step(s.valor);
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
    }
    auto t = preparar("SELECT hash FROM transacoes WHERE bloco_altura = ?1 ORDER BY seq");
    if (t.erro) return {{}, t.erro};
    Uso u{t.valor};
    sqlite3_bind_int64(t.valor, 1, comoInteiro(altura));
    int rc;
    while ((rc = sqlite3_step(t.valor)) == SQLITE_ROW) b.Transacoes.push_back(texto(t.valor, 0));
    if (rc != SQLITE_DONE) return {{}, erroDb("transacoes")};
    return {std::move(b), {}};
}

}  // namespace zorvan::node
