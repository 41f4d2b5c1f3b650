// Where an unlocked wallet's secrets sit in memory: the mnemonic and the private key may be
// found only in guarded pages (left out of core dumps, locked in RAM where the limit allows),
// and nowhere once they are dropped. The whole readable memory of the process is searched.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <type_traits>

#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"
#include "core/base/segredo.h"
#include "suporte/carteira_teste.h"
#include "suporte/memoria.h"
#include "suporte/suporte.h"

namespace zorvan::wallet {
namespace {

using teste::Mascarar;
using teste::ProcurarNaMemoria;

std::string descrever(const std::vector<teste::Ocorrencia>& achados) {
    std::string s;
    for (const auto& a : achados) {
        char linha[160];
        std::snprintf(linha, sizeof linha, "  em %#lx: %s %s [", static_cast<unsigned long>(a.endereco),
                      a.mapeamento.permissoes.c_str(), a.mapeamento.nome.c_str());
        s += linha;
        for (const auto& f : a.mapeamento.flags) s += f + " ";
        s += "]\n";
    }
    return s;
}

// The search is able to fail: a plain copy of a secret in ordinary memory is found, outside
// the guarded pages.
TEST(ProtecaoSegredos, UmaCopiaComumEhEncontradaForaDasPaginasProtegidas) {
    auto gerado = GerarMnemonicComTamanho(12);
    ASSERT_TRUE(gerado.ok());
    const auto procurado = Mascarar(gerado.valor.vista());
    auto* comum = new std::string(gerado.valor.vista());
    const auto achados = ProcurarNaMemoria(procurado);
    bool fora = false;
    for (const auto& a : achados) fora = fora || !a.mapeamento.tem("dd");
    LimparMemoria(comum->data(), comum->size());
    delete comum;
    EXPECT_TRUE(fora) << descrever(achados);
}

// Each guarded block is aligned for any type and starts zero-filled; writing up to its last
// byte is allowed (the guard page begins right after it).
TEST(ProtecaoSegredos, BlocosProtegidosAlinhadosEZerados) {
    for (std::size_t n : {1u, 15u, 16u, 17u, 32u, 100u, 4095u, 4096u, 5000u}) {
        SCOPED_TRACE(n);
        BlocoSecreto b(n);
        ASSERT_NE(b.data(), nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % 16, 0u);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(b.data()[i], 0) << i;
        b.data()[n - 1] = 0xff;
        const auto m = teste::MapeamentoDe(b.data());
        EXPECT_TRUE(m.tem("dd"));
    }
}

// Many live secret buffers at once (a huge secret document, hostile input) must not run the
// process out of kernel mappings: each guarded block costs several, and 20,000 of them would
// pass the usual limit of 65,530. Every buffer still works.
TEST(ProtecaoSegredos, MuitosBlocosVivosNaoEsgotamOsMapeamentos) {
    std::vector<BlocoSecreto> blocos;
    blocos.reserve(20000);
    for (int i = 0; i < 20000; ++i) {
        blocos.emplace_back(24);
        blocos.back().data()[23] = static_cast<std::uint8_t>(i);
    }
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(blocos[i].data()[23], static_cast<std::uint8_t>(i));
    blocos.clear();
    BlocoSecreto depois(32);  // guarded again once they are gone
    EXPECT_TRUE(teste::MapeamentoDe(depois.data()).tem("dd"));
}

// Text of any length, built in any way, keeps its characters in guarded pages: short texts
// included (a std::string would keep up to 15 characters inside the object itself).
TEST(ProtecaoSegredos, TextoSecretoNuncaGuardaCaracteresNoProprioObjeto) {
    struct Caso {
        const char* nome;
        TextoSecreto (*fazer)();
    };
    const Caso casos[] = {
        {"vazio", [] { return TextoSecreto(); }},
        {"curto", [] { return TextoSecreto(std::string_view("abc")); }},
        {"crescido letra a letra",
         [] {
             TextoSecreto t;
             for (char c : std::string_view("senha que cresce aos poucos ate passar de 32")) t.push_back(c);
             return t;
         }},
        {"copia",
         [] {
             const TextoSecreto a(std::string_view("xyz"));
             TextoSecreto b(a);
             return b;
         }},
        {"movido",
         [] {
             TextoSecreto a(std::string_view("xyz"));
             TextoSecreto b(std::move(a));
             // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move): what is checked
             a.append("depois");  // the moved-from text is usable and still guarded
             EXPECT_TRUE(teste::MapeamentoDe(a.data()).tem("dd"));
             return b;
         }},
        {"atribuido",
         [] {
             TextoSecreto a(std::string_view("xyz")), b;
             b = std::move(a);
             a = b;
             EXPECT_TRUE(teste::MapeamentoDe(a.data()).tem("dd"));
             return b;
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TextoSecreto t = c.fazer();
        EXPECT_TRUE(teste::MapeamentoDe(t.data()).tem("dd"));
        const auto* objeto = reinterpret_cast<const char*>(&t);
        EXPECT_FALSE(t.data() >= objeto && t.data() < objeto + sizeof t);
    }
}

// What would put a short secret back into the string's inline buffer does not compile: the
// buffer cannot be shrunk or swapped, and the text cannot be seen, converted or moved as the
// string it holds.
template <class T>
concept EncolheOBuffer = requires(T t) {
    t.shrink_to_fit();
};
template <class T>
concept TrocaOBuffer = requires(T a, StringLimpa b) {
    a.swap(b);
};
template <class T>
concept VistoComoString = requires(T t) {
    static_cast<StringLimpa&>(t);
};
static_assert(!EncolheOBuffer<TextoSecreto>);
static_assert(!TrocaOBuffer<TextoSecreto>);
static_assert(!VistoComoString<TextoSecreto>);
static_assert(!std::is_base_of_v<StringLimpa, TextoSecreto>);
static_assert(!std::is_constructible_v<StringLimpa, TextoSecreto&&>);
static_assert(!std::is_constructible_v<std::string, TextoSecreto&&>);
static_assert(!std::is_assignable_v<StringLimpa&, TextoSecreto&&>);
// The checks are able to fail: the string itself has every one of these.
static_assert(EncolheOBuffer<StringLimpa> && TrocaOBuffer<StringLimpa> && VistoComoString<StringLimpa>);

// Shortening and clearing wipe what they drop, and leave the block where it was (no smaller
// buffer, no inline one).
TEST(ProtecaoSegredos, TextoSecretoEncurtadoApagaOQueSaiESegueNoMesmoBloco) {
    TextoSecreto t(std::string_view("segredo de trinta e tantos caracteres"));
    const char* bloco = t.data();
    t.resize(7);
    EXPECT_EQ(t.vista(), "segredo");
    EXPECT_EQ(t.data(), bloco);
    for (std::size_t i = 7; i < 37; ++i) EXPECT_EQ(bloco[i], '\0') << i;
    t.clear();
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.data(), bloco);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(bloco[i], '\0') << i;
    t.append("ab");
    t.resize(4);
    EXPECT_EQ(t.vista(), std::string_view("ab\0\0", 4));
}

TEST(ProtecaoSegredos, ArraySecretoMovidoOuCopiadoFicaEmPaginasProtegidas) {
    ArraySecreto<32> a;
    for (std::size_t i = 0; i < a.size(); ++i) a.bytes[i] = static_cast<std::uint8_t>(i + 1);
    ArraySecreto<32> copia = a;
    EXPECT_TRUE(copia == a);
    EXPECT_NE(copia.data(), a.data());
    ArraySecreto<32> movido(std::move(a));
    EXPECT_TRUE(movido == copia);
    // NOLINTNEXTLINE(bugprone-use-after-move): what is checked
    for (auto b : a.bytes) EXPECT_EQ(b, 0);  // the source is wiped, and still has its memory
    for (const auto* p : {a.data(), copia.data(), movido.data()}) EXPECT_TRUE(teste::MapeamentoDe(p).tem("dd"));
}

// A wallet unlocked in this process: after unlocking, the mnemonic and the key are found only in
// guarded pages (and the key's pages are locked where the limit allows); after locking (the
// owners dropped), nowhere.
TEST(ProtecaoSegredos, DesbloqueioDeixaChaveEMnemonicSoEmPaginasProtegidas) {
    teste::PastaTemporaria tmp;
    std::vector<std::uint8_t> mnemonicMascarado, chaveMascarada;
    {
        auto gerado = GerarMnemonicComTamanho(12);
        ASSERT_TRUE(gerado.ok());
        mnemonicMascarado = Mascarar(gerado.valor.vista());
        ASSERT_FALSE(SalvarCarteira("carteira_p.dat", gerado.valor.vista(), "senha de teste"));
    }
    {
        auto mnemonic = CarregarCarteira("carteira_p.dat", "senha de teste");
        ASSERT_TRUE(mnemonic.ok()) << mnemonic.erro.Mensagem();
        auto chave = MnemonicParaChavePrivada(mnemonic.valor.vista());
        ASSERT_TRUE(chave.ok());
        chaveMascarada = Mascarar(chave.valor.data(), chave.valor.size());

        const auto paginasDaChave = teste::MapeamentoDe(chave.valor.data());
        EXPECT_TRUE(paginasDaChave.tem("dd"));
        if (teste::PodeTravarMemoria(1 << 20)) {
            EXPECT_TRUE(paginasDaChave.tem("lo"));
        }
        EXPECT_TRUE(teste::MapeamentoDe(mnemonic.valor.data()).tem("dd"));

        for (const auto* procurado : {&mnemonicMascarado, &chaveMascarada}) {
            SCOPED_TRACE(procurado == &chaveMascarada ? "chave" : "mnemonic");
            const auto achados = ProcurarNaMemoria(*procurado);
            EXPECT_FALSE(achados.empty());  // the owner's own copy
            for (const auto& a : achados) EXPECT_TRUE(a.mapeamento.tem("dd")) << descrever(achados);
        }
    }
    for (const auto* procurado : {&mnemonicMascarado, &chaveMascarada}) {
        SCOPED_TRACE(procurado == &chaveMascarada ? "chave depois de bloquear" : "mnemonic depois de bloquear");
        const auto achados = ProcurarNaMemoria(*procurado);
        EXPECT_TRUE(achados.empty()) << descrever(achados);
    }
}

// Without permission to lock memory (RLIMIT_MEMLOCK 0, no privilege) the secrets still work, in
// pages that are still left out of core dumps, and the program says so once on stderr.
TEST(ProtecaoSegredos, SemPermissaoDeTravarFuncionaEAvisaUmaVez) {
    const std::string mnemonic = teste::kMnemonicTeste;
    auto esperada = MnemonicParaChavePrivada(mnemonic);
    ASSERT_TRUE(esperada.ok());
    const std::string endereco = ObterEnderecoHexString(esperada.valor);

    int erros[2];
    ASSERT_EQ(::pipe(erros), 0);
    const int status = teste::EmProcessoFilho([&] {
        ::close(erros[0]);
        ::dup2(erros[1], STDERR_FILENO);
        const rlimit nada{0, 0};
        if (!teste::DeixarDeSerRoot() || ::setrlimit(RLIMIT_MEMLOCK, &nada) != 0) return 10;
        for (int i = 0; i < 3; ++i) {  // several unlocks: one notice
            auto chave = MnemonicParaChavePrivada(mnemonic);
            if (!chave.ok() || ObterEnderecoHexString(chave.valor) != endereco) return 11;
            const auto m = teste::MapeamentoDe(chave.valor.data());
            if (!m.tem("dd")) return 12;
            if (m.tem("lo")) return 13;
        }
        TextoSecreto t(std::string_view("uma senha"));
        t.append(" mais longa que o bloco inicial de trinta e dois");
        return t.vista() == "uma senha mais longa que o bloco inicial de trinta e dois" ? 0 : 14;
    });
    ::close(erros[1]);
    std::string saida;
    char buf[512];
    for (ssize_t n; (n = ::read(erros[0], buf, sizeof buf)) > 0;) saida.append(buf, static_cast<std::size_t>(n));
    ::close(erros[0]);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << saida;
    std::size_t avisos = 0;
    for (auto p = saida.find("RLIMIT_MEMLOCK"); p != std::string::npos; p = saida.find("RLIMIT_MEMLOCK", p + 1))
        ++avisos;
    EXPECT_EQ(avisos, 1u) << saida;
}

}  // namespace
}  // namespace zorvan::wallet
