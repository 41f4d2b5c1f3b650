#pragma once
// The proof-of-history clock: a SHA-256 hash chain advanced by its own thread. Every tick is a
// fixed number of chained hashes; ticks are paced so the clock costs a few percent of one core
// instead of all of it. Events (a block's contents) are mixed into the chain, which fixes
// their place in time.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "core/base/sha256.h"

namespace zorvan::node {

class RelogioPoH {
public:
    struct Marca {
        std::int64_t tick = 0;
        std::string hash;  // 64 lower-case hexadecimal characters
    };

    // Continues the chain from `hash` at `tick` (a restart resumes where the last run stopped).
    RelogioPoH(const Digest32& hash, std::int64_t tick, int hashesPorTick = 1000,
               std::chrono::microseconds periodo = std::chrono::milliseconds(10));
    ~RelogioPoH();
    RelogioPoH(const RelogioPoH&) = delete;
    RelogioPoH& operator=(const RelogioPoH&) = delete;

    // Starts the clock's thread; Parar stops and joins it. Both may be called more than once.
    void Iniciar();
    void Parar();

    // The current tick and hash.
    Marca Atual() const;

    // Mixes `dados` into the chain (hash = SHA-256(hash || dados)) and returns the new mark.
    Marca Registrar(std::string_view dados);

private:
    void laco();

    const int hashesPorTick_;
    const std::chrono::microseconds periodo_;
    mutable std::mutex mu_;
    Digest32 hash_;
    std::int64_t tick_;
    std::uint64_t geracao_ = 0;  // grows when an event is mixed in: a batch begun before is dropped
    std::condition_variable cv_;
    bool parar_ = false;
    std::thread thread_;
};

}  // namespace zorvan::node
