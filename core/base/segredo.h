#pragma once
// Buffers for secrets (mnemonic, password, seed, private key): their memory is wiped
// before it goes back to the allocator, and when the owner is destroyed. No OpenSSL header here:
// screens include this file.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorvan {

// Overwrites n bytes at p with zeros in a way the compiler may not leave out (OPENSSL_cleanse).
void LimparMemoria(void* p, std::size_t n) noexcept;

template <class T>
struct AlocadorLimpo {
    using value_type = T;
    AlocadorLimpo() noexcept = default;
    template <class U>
    AlocadorLimpo(const AlocadorLimpo<U>&) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept {
        LimparMemoria(p, n * sizeof(T));
        std::allocator<T>{}.deallocate(p, n);
    }
    template <class U>
    bool operator==(const AlocadorLimpo<U>&) const noexcept { return true; }
};

using BytesSecretos = std::vector<std::uint8_t, AlocadorLimpo<std::uint8_t>>;

// A string whose heap buffers are wiped when freed (its short-string buffer is not).
using StringLimpa = std::basic_string<char, std::char_traits<char>, AlocadorLimpo<char>>;

// Text whose characters are wiped on destruction, the short-string buffer included.
class TextoSecreto : public StringLimpa {
    using Base = StringLimpa;

public:
    using Base::Base;
    TextoSecreto() = default;
    explicit TextoSecreto(std::string_view s) : Base(s.data(), s.size()) {}
    TextoSecreto(const TextoSecreto&) = default;
    TextoSecreto(TextoSecreto&&) = default;
    TextoSecreto& operator=(const TextoSecreto&) = default;
    TextoSecreto& operator=(TextoSecreto&&) = default;
    ~TextoSecreto() { LimparMemoria(data(), capacity()); }
    std::string_view vista() const { return {data(), size()}; }
};

// Fixed-size secret (a private key, a derived AES key) wiped on destruction.
template <std::size_t N>
struct ArraySecreto {
    std::array<std::uint8_t, N> bytes{};
    ArraySecreto() = default;
    ArraySecreto(const ArraySecreto&) = default;
    ArraySecreto& operator=(const ArraySecreto&) = default;
    ~ArraySecreto() { LimparMemoria(bytes.data(), N); }
    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
    static constexpr std::size_t size() { return N; }
    bool operator==(const ArraySecreto& o) const { return bytes == o.bytes; }
};

}  // namespace zorvan
