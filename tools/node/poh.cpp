#include "tools/node/poh.h"

#include <openssl/evp.h>

#include "core/base/hexa.h"

namespace zorvan::node {
namespace {

// The clock hashes without pause: one digest context, reused, instead of the one-shot call that
// looks the algorithm up and allocates a context for every hash. Same digest either way.
class Encadeador {
public:
    Encadeador() : md_(EVP_MD_fetch(nullptr, "SHA256", nullptr)), ctx_(EVP_MD_CTX_new()) {}
    ~Encadeador() {
        EVP_MD_CTX_free(ctx_);
        EVP_MD_free(md_);
    }
    Encadeador(const Encadeador&) = delete;
    Encadeador& operator=(const Encadeador&) = delete;

    // h = SHA-256(h), n times.
    void Avancar(Digest32& h, int n) {
        for (int i = 0; i < n; ++i) {
            Digest32 saida;
            unsigned int tamanho = 0;
            if (md_ != nullptr && ctx_ != nullptr && EVP_DigestInit_ex2(ctx_, md_, nullptr) == 1 &&
                EVP_DigestUpdate(ctx_, h.data(), h.size()) == 1 && EVP_DigestFinal_ex(ctx_, saida.data(), &tamanho) == 1)
                h = saida;
            else h = Sha256(h.data(), h.size());
        }
    }

private:
    EVP_MD* md_;
    EVP_MD_CTX* ctx_;
};

}  // namespace

RelogioPoH::RelogioPoH(const Digest32& hash, std::int64_t tick, int hashesPorTick, std::chrono::microseconds periodo)
    : hashesPorTick_(hashesPorTick < 1 ? 1 : hashesPorTick), periodo_(periodo), hash_(hash), tick_(tick) {}

RelogioPoH::~RelogioPoH() { Parar(); }

void RelogioPoH::Iniciar() {
    std::lock_guard<std::mutex> l(mu_);
    if (thread_.joinable()) return;
    parar_ = false;
    thread_ = std::thread([this] { laco(); });
}

void RelogioPoH::Parar() {
    {
        std::lock_guard<std::mutex> l(mu_);
        parar_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

RelogioPoH::Marca RelogioPoH::Atual() const {
    std::lock_guard<std::mutex> l(mu_);
    return {tick_, hexa::Codificar(hash_)};
}

RelogioPoH::Marca RelogioPoH::Registrar(std::string_view dados) {
    std::lock_guard<std::mutex> l(mu_);
    std::string entrada(reinterpret_cast<const char*>(hash_.data()), hash_.size());
    entrada.append(dados);
    hash_ = Sha256(entrada);
    ++geracao_;
    return {tick_, hexa::Codificar(hash_)};
}

void RelogioPoH::laco() {
    Encadeador encadeador;
    auto proximo = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> l(mu_);
    while (!parar_) {
        // The batch is hashed without the lock, so readers and Registrar never wait for it.
        Digest32 h = hash_;
        std::uint64_t geracao = geracao_;
        l.unlock();
        encadeador.Avancar(h, hashesPorTick_);
        l.lock();
        if (geracao == geracao_) {
            hash_ = h;
            ++tick_;
        } else {
            continue;  // an event was mixed in meanwhile: hash this tick again from it
        }
        proximo += periodo_;
        auto agora = std::chrono::steady_clock::now();
        if (proximo < agora - 10 * periodo_) proximo = agora;  // after a stall, do not race to catch up
        cv_.wait_until(l, proximo, [this] { return parar_; });
    }
}

}  // namespace zorvan::node
