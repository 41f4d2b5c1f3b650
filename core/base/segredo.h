#pragma once
// Memory for secrets (mnemonic, password, seed, private key, the opened wallet payload).
// Every byte of a secret lives in guarded memory from libsodium: pages locked in RAM (never
// swapped, where the memory-lock limit allows), left out of core dumps, fenced by inaccessible
// pages and wiped when released. No OpenSSL or libsodium header here: screens include this file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorvan {

// Overwrites n bytes at p with zeros in a way the compiler may not leave out.
void LimparMemoria(void* p, std::size_t n) noexcept;

// n bytes of guarded memory, zero-filled and aligned for any type. When the pages cannot be
// locked in RAM (RLIMIT_MEMLOCK too low) they stay unlocked but still guarded, not dumped and
// wiped on release, and the process says so once on stderr. Past 1024 live blocks (only a huge
// secret document gets there) or when none can be mapped: ordinary memory, wiped on release.
void* AlocarSegredo(std::size_t n);
// Wipes and releases what AlocarSegredo gave; p may be null.
void LiberarSegredo(void* p) noexcept;

// Closes the doors through which a secret leaves a running program: the process becomes
// non-dumpable (no core file; other processes of the same user can neither ptrace it nor read
// /proc/PID/mem) and its core-size limit drops to zero. Each program calls it first in main.
void ProtegerProcesso() noexcept;

// The one owner of a block of guarded memory: move-only, wiped and released on destruction.
// A moved-from block is empty (null, size 0).
class BlocoSecreto {
public:
    BlocoSecreto() noexcept = default;
    explicit BlocoSecreto(std::size_t n) : dados_(static_cast<std::uint8_t*>(AlocarSegredo(n))), tamanho_(n) {}
    ~BlocoSecreto() { LiberarSegredo(dados_); }
    BlocoSecreto(BlocoSecreto&& o) noexcept : dados_(o.dados_), tamanho_(o.tamanho_) {
        o.dados_ = nullptr;
        o.tamanho_ = 0;
    }
    BlocoSecreto& operator=(BlocoSecreto&& o) noexcept {
        if (this != &o) {
            LiberarSegredo(dados_);
            dados_ = o.dados_;
            tamanho_ = o.tamanho_;
            o.dados_ = nullptr;
            o.tamanho_ = 0;
        }
        return *this;
    }
    BlocoSecreto(const BlocoSecreto&) = delete;
    BlocoSecreto& operator=(const BlocoSecreto&) = delete;

    std::uint8_t* data() noexcept { return dados_; }
    const std::uint8_t* data() const noexcept { return dados_; }
    std::size_t size() const noexcept { return tamanho_; }

private:
    std::uint8_t* dados_ = nullptr;
    std::size_t tamanho_ = 0;
};

// Allocator of the secret containers: each buffer is a guarded block of its own.
template <class T>
struct AlocadorLimpo {
    using value_type = T;
    AlocadorLimpo() noexcept = default;
    template <class U>
    AlocadorLimpo(const AlocadorLimpo<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AlocarSegredo(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { LiberarSegredo(p); }
    template <class U>
    bool operator==(const AlocadorLimpo<U>&) const noexcept {
        return true;
    }
};

using BytesSecretos = std::vector<std::uint8_t, AlocadorLimpo<std::uint8_t>>;

// A string whose heap buffers are guarded blocks (its short-string buffer is not: see
// TextoSecreto for text that must never sit there).
using StringLimpa = std::basic_string<char, std::char_traits<char>, AlocadorLimpo<char>>;

// Secret text. Its characters never sit in the string's inline short-string buffer (which lives
// wherever the object does: on the stack, in an ordinary heap block): every constructor takes a
// guarded buffer before the first character is written, and a moved-from text takes a new one.
// The string is held, not inherited, and only what keeps that promise is offered: no call can
// shrink the buffer back into the object, and nothing can be moved out through the string.
class TextoSecreto {
    // More than the inline buffer holds, so the characters always go to a guarded block.
    static constexpr std::size_t kCapacidadeMinima = 32;
    StringLimpa s_;
    void garantirBloco() {
        if (s_.capacity() < kCapacidadeMinima) s_.reserve(kCapacidadeMinima);
    }

public:
    TextoSecreto() { garantirBloco(); }
    TextoSecreto(const char* s, std::size_t n) {
        s_.reserve(n < kCapacidadeMinima ? kCapacidadeMinima : n);
        s_.append(s, n);
    }
    explicit TextoSecreto(std::string_view s) : TextoSecreto(s.data(), s.size()) {}
    TextoSecreto(std::size_t n, char c) {
        s_.reserve(n < kCapacidadeMinima ? kCapacidadeMinima : n);
        s_.append(n, c);
    }
    TextoSecreto(const TextoSecreto& o) : TextoSecreto(o.data(), o.size()) {}
    TextoSecreto(TextoSecreto&& o) : s_(std::move(o.s_)) {
        garantirBloco();
        o.garantirBloco();  // NOLINT(bugprone-use-after-move): the moved-from text gets a block again
    }
    TextoSecreto& operator=(const TextoSecreto& o) {
        if (this != &o) s_.assign(o.data(), o.size());  // into this text's own guarded block
        return *this;
    }
    TextoSecreto& operator=(TextoSecreto&& o) {
        if (this != &o) {
            LimparMemoria(s_.data(), s_.capacity());  // the block this text gives up
            s_ = std::move(o.s_);
            garantirBloco();
            o.garantirBloco();
        }
        return *this;
    }
    ~TextoSecreto() { LimparMemoria(s_.data(), s_.capacity()); }

    std::string_view vista() const noexcept { return {s_.data(), s_.size()}; }
    // The characters, for a decoder or an encoder that writes them in place.
    char* data() noexcept { return s_.data(); }
    const char* data() const noexcept { return s_.data(); }
    std::size_t size() const noexcept { return s_.size(); }
    bool empty() const noexcept { return s_.empty(); }
    char back() const { return s_.back(); }

    // Growing moves the characters to a larger guarded block; the one left is wiped on release.
    // None of these ever makes the buffer smaller.
    void reserve(std::size_t n) { s_.reserve(n); }
    void push_back(char c) { s_.push_back(c); }
    void append(const char* s, std::size_t n) { s_.append(s, n); }
    void append(std::string_view s) { s_.append(s.data(), s.size()); }
    void pop_back() { s_.pop_back(); }
    // Shortening wipes the characters dropped; growing fills with '\0'.
    void resize(std::size_t n) {
        if (n < s_.size()) LimparMemoria(s_.data() + n, s_.size() - n);
        s_.resize(n);
    }
    void clear() noexcept { resize(0); }

    friend bool operator==(const TextoSecreto& a, const TextoSecreto& b) noexcept { return a.vista() == b.vista(); }
};

// Fixed-size secret (a private key, a derived AES key) in a guarded block of its own. A copy
// gets a guarded block of its own too; a move copies the bytes into this object's block and
// wipes the source, so neither side is ever left without memory.
template <std::size_t N>
class ArraySecreto {
    BlocoSecreto bloco_{N};

public:
    // The bytes, for indexing and iterating.
    std::span<std::uint8_t, N> bytes{bloco_.data(), N};

    ArraySecreto() = default;
    ArraySecreto(const ArraySecreto& o) { std::memcpy(data(), o.data(), N); }
    ArraySecreto(ArraySecreto&& o) { tomar(o); }
    ArraySecreto& operator=(const ArraySecreto& o) {
        if (this != &o) std::memcpy(data(), o.data(), N);
        return *this;
    }
    ArraySecreto& operator=(ArraySecreto&& o) {
        if (this != &o) tomar(o);
        return *this;
    }

    std::uint8_t* data() { return bloco_.data(); }
    const std::uint8_t* data() const { return bloco_.data(); }
    static constexpr std::size_t size() { return N; }
    bool operator==(const ArraySecreto& o) const { return std::memcmp(data(), o.data(), N) == 0; }

private:
    void tomar(ArraySecreto& o) {
        std::memcpy(data(), o.data(), N);
        LimparMemoria(o.data(), N);
    }
};

}  // namespace zorvan
