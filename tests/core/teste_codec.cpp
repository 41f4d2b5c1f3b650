// The record codec: one set of JSON rules for every record the system reads or writes.
#include <gtest/gtest.h>

#include "core/base/codec.h"
#include "core/base/hexa.h"

namespace zorvan::teste {
struct Interno {
    std::string Nome;
    bool Ativo = false;
    bool operator==(const Interno&) const = default;
};
struct Amostra {
    std::uint64_t U = 0;
    std::uint8_t Byte = 0;
    std::int64_t S = 0;
    double D = 0;
    std::string Texto;
    std::vector<std::string> Lista;
    std::vector<Interno> Itens;
    std::uint64_t Opcional = 0;
    std::string TextoOpcional;
    bool operator==(const Amostra&) const = default;
};
}  // namespace zorvan::teste

namespace zorvan::codec {
template <>
struct Descricao<teste::Interno> {
    static constexpr auto campos =
        std::make_tuple(campo("nome", &teste::Interno::Nome), campo("ativo", &teste::Interno::Ativo));
};
template <>
struct Descricao<teste::Amostra> {
    using A = teste::Amostra;
    static constexpr auto campos = std::make_tuple(
        campo("u", &A::U), campo("byte", &A::Byte), campo("s", &A::S), campo("d", &A::D), campo("texto", &A::Texto),
        campo("lista", &A::Lista), campo("itens", &A::Itens), campo("opcional", &A::Opcional, Omitir::QuandoVazio),
        campo("texto_opcional", &A::TextoOpcional, Omitir::QuandoVazio));
};
}  // namespace zorvan::codec

namespace zorvan::teste {
namespace {

TEST(Codec, CodificaEmOrdemDosCamposEOmiteVazios) {
    Amostra a{18446744073709551615ull, 255, -7, 0.5, "x\"y", {"a", "b"}, {{"n", true}}, 0, ""};
    EXPECT_EQ(codec::Compacto(a),
              R"({"u":18446744073709551615,"byte":255,"s":-7,"d":0.5,"texto":"x\"y","lista":["a","b"],)"
              R"("itens":[{"nome":"n","ativo":true}]})");
    a.Opcional = 3;
    a.TextoOpcional = "t";
    a.Lista.clear();
    EXPECT_EQ(codec::Compacto(a).substr(codec::Compacto(a).find("\"lista\"")),
              R"("lista":[],"itens":[{"nome":"n","ativo":true}],"opcional":3,"texto_opcional":"t"})");
}

TEST(Codec, IndentadoComDoisEspacosSemQuebraFinal) {
    std::vector<Interno> v{{"a", false}};
    EXPECT_EQ(codec::Indentado(v), "[\n  {\n    \"nome\": \"a\",\n    \"ativo\": false\n  }\n]");
}

TEST(Codec, IdaEVoltaPreservaTudo) {
    Amostra a{42, 7, -9000000000, -1.25, "ç é 😀", {"x"}, {{"p", true}, {"q", false}}, 5, "o"};
    auto r = codec::Decodificar<Amostra>(codec::Compacto(a));
    ASSERT_TRUE(r.ok()) << r.erro.Mensagem();
    EXPECT_EQ(r.valor, a);
}

TEST(Codec, RegrasDeLeitura) {
    // Unknown keys ignored, absent and null fields zero, case-insensitive fallback, exact key wins,
    // and whatever follows the first JSON value is ignored.
    auto r = codec::Decodificar<Amostra>(
        R"({"extra":{"z":[1,2]},"U":5,"texto":null,"LISTA":["k"],"byte":1,"BYTE":9,"itens":[null,{"Nome":"m"}]} lixo {)");
    ASSERT_TRUE(r.ok()) << r.erro.Mensagem();
    EXPECT_EQ(r.valor.U, 5u);
    EXPECT_EQ(r.valor.Byte, 1);
    EXPECT_EQ(r.valor.Texto, "");
    EXPECT_EQ(r.valor.Lista, std::vector<std::string>{"k"});
    ASSERT_EQ(r.valor.Itens.size(), 2u);
    EXPECT_EQ(r.valor.Itens[0], Interno{});
    EXPECT_EQ(r.valor.Itens[1].Nome, "m");
    EXPECT_EQ(r.valor.S, 0);
}

// The decoder for secrets reads with wiped buffers but must follow exactly the same rules.
TEST(Codec, DecodificadorDeSegredosSegueAsMesmasRegras) {
    const char* textos[] = {
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one text in two pieces
        R"({"extra":{"z":[1,2]},"U":5,"texto":"segredo longo o bastante","LISTA":["k"],"byte":1,"BYTE":9,)"
        R"("itens":[null,{"Nome":"m"}]} lixo {)",
        "",
        "{\"u\":-1}",
        "{\"u\":1.5}",
        "{\"byte\":256}",
        "{\"texto\":5}",
        "{\"itens\":[{\"ativo\":\"sim\"}]}",
        "[1,2]",
        "null",
    };
    for (const char* t : textos) {
        auto comum = codec::Decodificar<Amostra>(t);
        auto secreto = codec::DecodificarSecreto<Amostra>(t);
        EXPECT_EQ(secreto.valor, comum.valor) << t;
        EXPECT_EQ(secreto.erro.Mensagem(), comum.erro.Mensagem()) << t;
    }
    EXPECT_EQ(codec::DecodificarSecreto<Amostra>(textos[0]).valor.Texto, "segredo longo o bastante");
}

TEST(Codec, ErrosDeDecodificacaoDeixamOValorZero) {
    const char* ruins[] = {
        "",                                   // empty body
        "   \n",                              // only blanks
        "{\"u\":",                            // truncated
        "{\"u\":-1}",                         // negative for unsigned
        "{\"u\":1.5}",                        // fraction for integer
        "{\"u\":18446744073709551616}",       // beyond 64 bits
        "{\"byte\":256}",                     // beyond 8 bits
        "{\"s\":9223372036854775808}",        // beyond signed 64 bits
        "{\"u\":\"5\"}",                      // text for number
        "{\"texto\":5}",                      // number for text
        "{\"d\":true}",                       // boolean for number
        "{\"lista\":{}}",                     // object for list
        "{\"lista\":[1]}",                    // number inside a list of texts
        "{\"itens\":[{\"ativo\":\"sim\"}]}",  // text for boolean, nested
        "[1,2]",                              // array where an object is expected
        "\"texto\"",
    };
    for (const char* t : ruins) {
        auto r = codec::Decodificar<Amostra>(t);
        EXPECT_FALSE(r.ok()) << t;
        EXPECT_FALSE(r.erro.Mensagem().empty()) << t;
        EXPECT_EQ(r.valor, Amostra{}) << t;
    }
}

// A hostile text may not make reading build a tree far larger than itself: nesting has a limit
// (also under keys that are ignored), and so has the tree's size per byte of text, while
// records of ordinary shape and size pass.
TEST(Codec, LeituraLimitadaEmProfundidadeEEmTamanho) {
    auto aninhado = [](int niveis) {
        std::string t = R"({"extra":)";
        for (int i = 1; i < niveis; ++i) t += R"({"a":)";
        t += "0";
        for (int i = 1; i < niveis; ++i) t += "}";
        return t + R"(,"u":7})";
    };
    auto lista = [](std::size_t elementos, const std::string& elemento) {
        std::string t = R"({"u":7,"extra":[)";
        for (std::size_t i = 0; i < elementos; ++i) t += (i ? "," : "") + elemento;
        return t + "]}";
    };
    struct Caso {
        std::string nome;
        std::string texto;
        std::string erro;  // empty: decodes, with u = 7
    };
    const std::vector<Caso> casos = {
        {"32 niveis", aninhado(32), ""},  // the record itself is the first level
        {"33 niveis", aninhado(33), "json invalido: aninhamento acima do limite"},
        {"listas a fundo", std::string(100000, '['), "json invalido: aninhamento acima do limite"},
        {"registros comuns", lista(5000, R"({"nome":"validador 0001","ativo":true,"stake":1000000})"), ""},
        {"textos longos", lista(5000, "\"" + std::string(66, 'a') + "\""), ""},
        {"zeros", lista(100000, "0"), "json invalido: estrutura grande demais para o tamanho do texto"},
        {"vazios", lista(100000, "{}"), "json invalido: estrutura grande demais para o tamanho do texto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        for (int secreto = 0; secreto < 2; ++secreto) {
            auto r = secreto ? codec::DecodificarSecreto<Amostra>(c.texto) : codec::Decodificar<Amostra>(c.texto);
            EXPECT_EQ(r.erro.Mensagem(), c.erro);
            EXPECT_EQ(r.valor.U, c.erro.empty() ? 7u : 0u);
        }
    }
}

// A list read one element at a time decodes to exactly what the whole list decodes to, with
// the same error, for every rule: unknown and case-insensitive keys, null elements and fields,
// wrong types inside any element, the text around the list, and the reading bounds.
TEST(Codec, ListaElementoAElementoSegueAsMesmasRegras) {
    auto muitos = [](std::size_t n, const std::string& elemento) {
        std::string t = "[";
        for (std::size_t i = 0; i < n; ++i) t += (i ? "," : "") + elemento;
        return t + "]";
    };
    const std::vector<std::string> textos = {
        R"([{"U":5,"texto":"a","TEXTO":"b","extra":{"z":[1,{"y":2}]},"itens":[null,{"Nome":"m"}]},null,{}] lixo {)",
        "[]",
        "null",
        "  [ ]  ",
        "",
        "  \n",
        "[",
        R"([{"u":1},)",
        R"([{"u":1}{"u":2}])",
        R"([{"u":1},{"u":-1}])",
        R"([{"u":1},{"u":1.5}])",
        R"([{"byte":256}])",
        R"([{},{},{"itens":[{"ativo":"sim"}]}])",
        "[1]",
        R"([{"u":1},"texto"])",
        "[[]]",
        "[true]",
        R"({"u":1})",
        "5",
        "-5",
        "1.5",
        "true",
        R"("texto")",
        R"({"u":1,)",
        "[null]",
        std::string(40, '[') + std::string(40, ']'),
        "[" + std::string(40, '{') + "]",
        muitos(100000, "0"),
        muitos(100000, "{}"),
        muitos(2000, R"({"texto":"validador 0001","u":7,"lista":["x"]})"),
    };
    for (const std::string& t : textos) {
        SCOPED_TRACE(t.substr(0, 80));
        const auto inteira = codec::Decodificar<std::vector<Amostra>>(t);
        std::vector<Amostra> lidos;
        const Erro erro = codec::DecodificarCadaElemento<Amostra>(t, [&](Amostra&& a) { lidos.push_back(std::move(a)); });
        EXPECT_EQ(erro.Mensagem(), inteira.erro.Mensagem());
        if (!erro) {
            EXPECT_EQ(lidos, inteira.valor);
        }
    }
}

// Each element is handed over as soon as it is read: those before a fault arrive, in order, and
// the fault is the answer; an element's error names its place.
TEST(Codec, ListaEntregaCadaElementoAoSerLido) {
    std::vector<std::uint64_t> vistos;
    auto anotar = [&](Amostra&& a) { vistos.push_back(a.U); };
    Erro e = codec::DecodificarCadaElemento<Amostra>(R"([{"u":1},{"u":2},{"u":"tres"},{"u":4}])", anotar);
    EXPECT_EQ(vistos, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(e.Mensagem(), "json: campo \"[2].u\" espera numero inteiro, recebeu texto");
    vistos.clear();
    e = codec::DecodificarCadaElemento<Amostra>(R"([{"u":1},{"u":2} {"u":3}])", anotar);
    EXPECT_EQ(vistos, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_NE(e.Mensagem().find("json invalido na posicao"), std::string::npos) << e.Mensagem();
}

// A reader that returns an error stops the reading there: no later element is handed over, and
// the rest of the text is not even scanned (a syntax error after it goes unreported).
TEST(Codec, ListaParaQuandoOLeitorDevolveErro) {
    std::vector<std::uint64_t> vistos;
    auto ateODois = [&](Amostra&& a) {
        vistos.push_back(a.U);
        return a.U == 2 ? Erro("basta") : Erro();
    };
    Erro e = codec::DecodificarCadaElemento<Amostra>(R"([{"u":1},{"u":2},{"u":3}] lixo)", ateODois);
    EXPECT_EQ(vistos, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(e.Mensagem(), "basta");
    vistos.clear();
    e = codec::DecodificarCadaElemento<Amostra>(R"([{"u":1},{"u":2},{"u":3} {)", ateODois);
    EXPECT_EQ(vistos, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(e.Mensagem(), "basta");
    // A reader that never stops reads the whole list, as one returning nothing would.
    vistos.clear();
    e = codec::DecodificarCadaElemento<Amostra>(R"([{"u":1},{"u":5},{"u":3}])", ateODois);
    EXPECT_TRUE(e.ok()) << e.Mensagem();
    EXPECT_EQ(vistos, (std::vector<std::uint64_t>{1, 5, 3}));
}

TEST(Codec, NuloNaRaiz) {
    auto zero = codec::Decodificar<Amostra>("null");
    EXPECT_TRUE(zero.ok());
    EXPECT_EQ(zero.valor, Amostra{});
    auto lista = codec::Decodificar<std::vector<Interno>>("null");
    EXPECT_TRUE(lista.ok());
    EXPECT_TRUE(lista.valor.empty());
    EXPECT_FALSE(codec::Decodificar<Amostra>("null", codec::Raiz::ExigeValor).ok());
    EXPECT_TRUE(codec::Decodificar<Amostra>("{}", codec::Raiz::ExigeValor).ok());
}

TEST(Codec, LimitesNumericosAceitos) {
    auto r = codec::Decodificar<Amostra>(R"({"u":18446744073709551615,"s":-9223372036854775808,"byte":0,"d":1e300})");
    ASSERT_TRUE(r.ok()) << r.erro.Mensagem();
    EXPECT_EQ(r.valor.U, 18446744073709551615ull);
    EXPECT_EQ(r.valor.S, INT64_MIN);
    EXPECT_EQ(r.valor.D, 1e300);
}

TEST(Codec, TextoInvalidoEmUtf8NaoDerrubaOCodificador) {
    // Each ill-formed byte becomes U+FFFD (EF BF BD); the record stays whole and reads back.
    Interno i{std::string("a\xff\xfe", 3), true};
    const std::string json = codec::Compacto(i);
    EXPECT_EQ(json, "{\"nome\":\"a\xEF\xBF\xBD\xEF\xBF\xBD\",\"ativo\":true}");
    auto volta = codec::Decodificar<Interno>(json);
    ASSERT_TRUE(volta.ok()) << volta.erro.Mensagem();
    EXPECT_EQ(volta.valor, (Interno{"a\xEF\xBF\xBD\xEF\xBF\xBD", true}));
}

TEST(Codec, EntradaProfundamenteAninhadaNaoDerruba) {
    std::string fundo(200000, '[');
    EXPECT_FALSE(codec::Decodificar<Amostra>(fundo).ok());
    fundo += std::string(200000, ']');
    EXPECT_FALSE(codec::Decodificar<Amostra>(fundo).ok());
}

TEST(Hexa, IdaEVoltaEEntradasRecusadas) {
    std::vector<std::uint8_t> b{0x00, 0xab, 0xff};
    EXPECT_EQ(hexa::Codificar(b), "00abff");
    EXPECT_EQ(hexa::Decodificar("00ABff"), b);
    for (const char* ruim : {"0", "0g", " 00", "00\n", "0x00"}) EXPECT_FALSE(hexa::Decodificar(ruim)) << ruim;
    EXPECT_TRUE(hexa::Decodificar("")->empty());
}

}  // namespace
}  // namespace zorvan::teste
