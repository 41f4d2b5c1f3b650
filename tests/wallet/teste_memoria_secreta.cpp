// Nothing of a wallet's mnemonic may stay behind in freed memory when its payload is decoded,
// whether decoding succeeds or fails. This program replaces the global allocation functions:
// every block comes zero-filled, so a block holds only what its owner wrote into it, and while
// a test watches, every block freed is scanned for the mnemonic.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"
#include "cliente/desktop/wallet/storage_codec.h"
#include "core/base/codec.h"
#include "core/base/segredo.h"
#include "suporte/memoria.h"
#include "suporte/suporte.h"

namespace {

// What the hook looks for while `vigiando`, and how many freed blocks held it. Tests run on one
// thread; nothing else allocates while a window is open.
bool vigiando = false;
std::vector<std::string>* agulhas = nullptr;
int blocosComSegredo = 0;

void examinar(void* p) {
    if (!vigiando || p == nullptr) return;
    vigiando = false;  // the scan itself must not be scanned
    const std::size_t n = malloc_usable_size(p);
    for (const auto& a : *agulhas)
        if (memmem(p, n, a.data(), a.size()) != nullptr) {
            ++blocosComSegredo;
            break;
        }
    vigiando = true;
}

// A reused block may still hold what an earlier owner freed unwiped (this file's own copies of
// the mnemonic, say); zero-filled, it can only show what its new owner wrote.
void* zerado(void* p) noexcept {
    // The whole usable block is more than was asked for: hide the pointer from the fortified
    // memset's view of the requested size.
    asm volatile("" : "+r"(p));
    if (p != nullptr) std::memset(p, 0, malloc_usable_size(p));
    return p;
}
void* alocarOuNulo(std::size_t n) noexcept { return zerado(std::malloc(n ? n : 1)); }
void* alocar(std::size_t n) {
    if (void* p = alocarOuNulo(n)) return p;
    throw std::bad_alloc();
}
void* alocarAlinhadoOuNulo(std::size_t n, std::align_val_t a) noexcept {
    const auto al = static_cast<std::size_t>(a);
    return zerado(std::aligned_alloc(al, (n + al - 1) / al * al + (n ? 0 : al)));
}
void* alocarAlinhado(std::size_t n, std::align_val_t a) {
    if (void* p = alocarAlinhadoOuNulo(n, a)) return p;
    throw std::bad_alloc();
}
void liberar(void* p) noexcept {
    examinar(p);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return alocar(n); }
void* operator new[](std::size_t n) { return alocar(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return alocarOuNulo(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return alocarOuNulo(n); }
void* operator new(std::size_t n, std::align_val_t a) { return alocarAlinhado(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return alocarAlinhado(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return alocarAlinhadoOuNulo(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return alocarAlinhadoOuNulo(n, a);
}
void operator delete(void* p) noexcept { liberar(p); }
void operator delete[](void* p) noexcept { liberar(p); }
void operator delete(void* p, std::size_t) noexcept { liberar(p); }
void operator delete[](void* p, std::size_t) noexcept { liberar(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { liberar(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { liberar(p); }
void operator delete(void* p, std::align_val_t) noexcept { liberar(p); }
void operator delete[](void* p, std::align_val_t) noexcept { liberar(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { liberar(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { liberar(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { liberar(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { liberar(p); }

namespace zorvan::wallet {
namespace {

class MemoriaSecreta : public ::testing::Test {
protected:
    void SetUp() override {
        auto m = GerarMnemonicComTamanho(12);
        ASSERT_TRUE(m.ok());
        mnemonic = std::string(m.valor.vista());
        // Pieces as well as the whole: a buffer that grew keeps a prefix in the block it left.
        procurados = {mnemonic, mnemonic.substr(0, 12), mnemonic.substr(mnemonic.size() - 12)};
        agulhas = &procurados;
    }
    void TearDown() override {
        LimparMemoria(mnemonic.data(), mnemonic.size());
        for (auto& a : procurados) LimparMemoria(a.data(), a.size());
    }

    // Runs `f` with the hook watching; returns how many freed blocks held the mnemonic.
    template <class F>
    int blocosLiberadosComOMnemonic(F f) {
        blocosComSegredo = 0;
        vigiando = true;
        f();
        vigiando = false;
        return blocosComSegredo;
    }

    std::string mnemonic;
    std::vector<std::string> procurados;
};

// The hook does see a secret freed from plain memory: the tests below can fail.
TEST_F(MemoriaSecreta, OGanchoVeUmTextoComumLiberado) {
    const int blocos = blocosLiberadosComOMnemonic([&] {
        std::string copia = "x" + mnemonic;
        asm volatile("" : : "r"(copia.data()) : "memory");  // the copy must really be made
    });
    EXPECT_GE(blocos, 1);
}

// The payload decoded, and what the wallet does with the record it receives: it wipes the
// mnemonic (CarregarCarteira below does the same).
template <class T>
bool decodificarELimpar(std::string_view texto) {
    auto r = codec::DecodificarSecreto<T>(texto);
    codec::detalhe::limpar(r.valor);
    return r.ok();
}

TEST_F(MemoriaSecreta, PayloadDecodificadoComSucessoOuErroNaoDeixaOMnemonic) {
    const std::string m = R"({"mnemonic":")" + mnemonic + R"(")";
    struct Caso {
        const char* nome;
        std::string texto;
        std::function<bool(std::string_view)> decodificar;
        bool ok;
    };
    const std::vector<Caso> casos = {
        {"valido", m + R"(,"criado_em":1700000000})", decodificarELimpar<PayloadCarteira>, true},
        {"campo seguinte com tipo errado", m + R"(,"criado_em":"ontem"})", decodificarELimpar<PayloadCarteira>, false},
        {"interrompido depois do mnemonic", m + R"(,"criado_em":)", decodificarELimpar<PayloadCarteira>, false},
        // Syntax errors: the lexer's record of the tokens it last read holds the mnemonic.
        {"virgula antes do fim", m + ",}", decodificarELimpar<PayloadCarteira>, false},
        {"caractere de controle no mnemonic", m.substr(0, m.size() - 1) + "\x01\"}",
         decodificarELimpar<PayloadCarteira>, false},
        {"lista com erro no segundo", "[" + m + "}," + m + R"(,"criado_em":-1.5}])",
         decodificarELimpar<std::vector<PayloadCarteira>>, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TextoSecreto payload(c.texto);  // as the seal opens it: in wiped memory
        bool ok = !c.ok;
        const int blocos = blocosLiberadosComOMnemonic([&] { ok = c.decodificar(payload.vista()); });
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(blocos, 0);
    }
}

TEST_F(MemoriaSecreta, CarregarCarteiraNaoDeixaOMnemonic) {
    teste::PastaTemporaria tmp;
    ASSERT_FALSE(SalvarCarteira("carteira_m.dat", mnemonic, "senha 123"));
    bool aberta = false;
    const int blocos = blocosLiberadosComOMnemonic([&] {
        auto r = CarregarCarteira("carteira_m.dat", "senha 123");
        aberta = r.ok() && r.valor.vista() == mnemonic;
    });
    EXPECT_TRUE(aberta);
    EXPECT_EQ(blocos, 0);
}

// Past 1024 live guarded blocks a secret goes to ordinary heap memory, which must be wiped when
// released as a guarded block is: the hook sees each block before it goes back to the heap.
TEST_F(MemoriaSecreta, MemoriaComumAlemDosBlocosGuardadosEhApagadaAoLiberar) {
    std::vector<BlocoSecreto> ocupados;
    ocupados.reserve(1024);
    for (int i = 0; i < 1024; ++i) ocupados.emplace_back(16);
    // Each case keeps the mnemonic in a secret container, says whether the fallback took it
    // (the container is not in guarded pages) and drops it while the hook watches.
    struct Caso {
        const char* nome;
        void (*guardarESoltar)(const std::string& m, bool& comum);
    };
    static const auto comumEm = [](const void* p) {
        const bool antes = vigiando;
        vigiando = false;  // reading the mappings frees nothing secret, but keep it out
        const bool comum = !teste::MapeamentoDe(p).tem("dd");
        vigiando = antes;
        return comum;
    };
    const Caso casos[] = {
        {"bloco",
         [](const std::string& m, bool& comum) {
             BlocoSecreto b(m.size());
             std::copy(m.begin(), m.end(), b.data());
             comum = comumEm(b.data());
         }},
        {"bytes",
         [](const std::string& m, bool& comum) {
             BytesSecretos v(m.begin(), m.end());
             comum = comumEm(v.data());
         }},
        // Growing letter by letter leaves the first characters in each smaller block it leaves.
        {"texto que cresce",
         [](const std::string& m, bool& comum) {
             TextoSecreto t;
             comum = comumEm(t.data());
             for (char c : m) t.push_back(c);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        bool comum = false;
        const int blocos = blocosLiberadosComOMnemonic([&] { c.guardarESoltar(mnemonic, comum); });
        EXPECT_TRUE(comum) << "the secret went to guarded pages: the fallback was not reached";
        EXPECT_EQ(blocos, 0);
    }
}

}  // namespace
}  // namespace zorvan::wallet
