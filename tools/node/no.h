#pragma once
// The development node assembled: storage, ledger, proof-of-history clock, block producer,
// faucet and the HTTP server that answers the node API.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/base/erro.h"
#include "tools/node/cadeia.h"
#include "tools/node/chaves_no.h"
#include "tools/node/poh.h"
#include "tools/node/servidor_http.h"

namespace zorvan::node {

struct OpcoesNo {
    std::string host = "127.0.0.1";
    int porta = 8080;                              // 0: an ephemeral port
    std::optional<std::filesystem::path> dados;    // none: state in memory only
    std::optional<std::filesystem::path> genesis;  // none: three validators of fresh keys
    int blocoMs = 400;
    std::uint64_t taxaMinima = kTaxaMinimaPadrao;
    std::uint64_t recompensa = kRecompensaPadrao;
    bool faucet = true;
    Registro log;             // one line per transaction verdict and non-empty block; none: silent
    std::size_t threads = 0;  // worker threads (verification, storage reads); 0: one per core
    LimitesHttp limites;
};

// A faucet grant's outcome: the ledger's verdict, and on acceptance the transaction made.
struct ResultadoFaucet {
    Veredito veredito;
    ReciboTransacao resposta;
};

class No {
public:
    // Opens (or creates) the state, the keys and the genesis. Nothing listens yet.
    [[nodiscard]] static Resultado<std::unique_ptr<No>> Criar(const OpcoesNo& opcoes);
    ~No();
    No(const No&) = delete;
    No& operator=(const No&) = delete;

    // Binds the listening socket; returns the port (the chosen one when 0 was asked).
    [[nodiscard]] Resultado<int> Ligar();
    // Starts the clock and the block producer and serves requests until Parar. Blocks.
    void Servir();
    // Makes Servir return. Thread-safe, never blocks; may come before Servir.
    void Parar();
    // After Servir: stops producing, seals the transactions still pending and saves the clock.
    // After a storage failure it writes nothing and returns that failure.
    [[nodiscard]] Erro Encerrar();
    // The storage's failure that stopped the node (none while it works): the program then
    // exits with status 1 rather than serve a state the disk does not hold.
    Erro FalhaDeGravacao() const { return cadeia_ ? cadeia_->Falha() : Erro(); }

    // The faucet: credits `valor` zorvit to the address through an ordinary signed transaction.
    ResultadoFaucet Faucet(const PedidoFaucet& pedido);
    // The same without waiting for the disk: `pronto` is called once, maybe from another thread.
    void FaucetAssincrono(const PedidoFaucet& pedido, std::function<void(ResultadoFaucet)> pronto);

    Cadeia& cadeia() { return *cadeia_; }
    const std::string& EnderecoFaucet() const { return faucet_ ? faucet_->endereco : vazio_; }

private:
    explicit No(const OpcoesNo& opcoes);
    void tratar(PedidoHttp&& pedido, Responder responder);
    void submeter(const std::string& corpo, Responder responder);
    void produzir();
    void pararPorFalha(const Erro& e);

    OpcoesNo opcoes_;
    // Before the ledger, so it outlives it: the ledger's writer answers requests through it.
    std::unique_ptr<ServidorHttp> http_;
    std::unique_ptr<Cadeia> cadeia_;
    std::unique_ptr<RelogioPoH> poh_;
    std::unique_ptr<ChaveNo> faucet_;
    std::mutex faucetMu_;  // one grant at a time: each takes the faucet's next nonce
    std::thread produtor_;
    std::mutex produtorMu_;
    std::condition_variable produtorCv_;
    bool parando_ = false;
    std::atomic<bool> encerrado_{false};
    const std::string vazio_;
};

}  // namespace zorvan::node
