// Keys, addresses and signatures, and the BIP-39 facility over the Portuguese list.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "cliente/desktop/wallet/bip39.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/transferencia.h"
#include "core/base/hexa.h"
#include "core/base/sha256.h"
#include "suporte/carteira_teste.h"
#include "suporte/destinos.h"
#include "suporte/suporte.h"

namespace zorvan::wallet::interno {
// Declared here by hand to reach the compiled-in list, so the type must match the definition. The
// bound is unknown in this file, so the text is read up to its terminating zero.
extern const char kPalavrasPortugues[];
// Works in place on 32 bytes, most significant first, as the hex vectors further down show.
void ReduzirModOrdem(std::uint8_t* x);
}  // namespace zorvan::wallet::interno

namespace zorvan::wallet {
namespace {

using teste::kEnderecoTeste;
using teste::kMnemonicTeste;

// SHA-256 of the whole list as text, each word followed by one newline, the last word included.
constexpr const char* kHashLista = "2685e9c194c82ae67e10ba59d9ea5345a23dc093e92276fc5361f6667d79cd3f";
// Key derived from kMnemonicTeste, the mnemonic of sixteen zero bytes of entropy; the key itself
// is not zero.
constexpr const char* kChaveZero = "5efe0385e7b23ae27e1b12eef639145814a742ac72fbc2d3c959a3a3dd4cbcc3";
// 128 hex digits: r in the first 64, s in the last 64. The tests below cut and alter it at that
// boundary.
constexpr const char* kAssinaturaZero =
    "f89aa62de73f989087d1be4ce308b5bbbbf3feece252f043adcdc14432ae27211a752e909a5853ad31947ad2fed7a3b47b1a6dc946e363e1c25858228e0b7ef2";

// n and n/2 of secp256k1, big-endian hex.
constexpr const char* kOrdem = "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141";
// n is odd, so this is n/2 rounded down. Equal-length, lower-case hex sorts as text in numeric
// order, which lets the tests compare s with it as strings.
constexpr const char* kMeiaOrdem = "7fffffffffffffffffffffffffffffff5d576e7357a4501ddfe92f46681b20a0";

// The text signed for the known transfer: chain 1337, the same address as sender and receiver,
// value 5, fee 1, nonce 7, then the fields a plain payment leaves at their defaults. It is written
// out by hand, so a change in PayloadAssinatura shows as a mismatch.
std::string payloadZero() { return std::string("1337:") + kEnderecoTeste + ":" + kEnderecoTeste + ":5:1:7:0:::0:"; }

// Splits on runs of white space, so it cannot notice doubled or outer blanks; tests that care
// about those check the text itself.
std::vector<std::string> palavrasDe(std::string_view texto) {
    std::istringstream in{std::string(texto)};
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Uses EXPECT because ASSERT cannot return from a function with a result. A bad mnemonic is
// therefore reported, and the caller goes on with whatever key the failed result holds.
ChavePrivada chaveDe(std::string_view mnemonic) {
    auto r = MnemonicParaChavePrivada(mnemonic);
    EXPECT_TRUE(r.ok()) << r.erro.Mensagem();
    return std::move(r.valor);
}

// Copies the text out while the TextoSecreto that owns it is still alive, as vista only refers to
// it.
std::string mnemonicDe(const std::vector<std::uint8_t>& entropia) {
    TextoSecreto m = EntropiaParaMnemonic(entropia.data(), entropia.size());
    return std::string(m.vista());
}

TEST(ListaPalavras, EhAListaPortuguesaCompiladaComOHashConhecido) {
    EXPECT_EQ(Sha256Hex(interno::kPalavrasPortugues), kHashLista);
    // Binary mode keeps line ends untouched; a translated newline would change the hash on some
    // platforms.
    std::ifstream arquivo(ZORVAN_LISTA_PALAVRAS, std::ios::binary);
    ASSERT_TRUE(arquivo) << ZORVAN_LISTA_PALAVRAS;
    std::string conteudo{std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
    EXPECT_EQ(Sha256Hex(conteudo), kHashLista);

    InstalarListaPalavras();
    InstalarListaPalavras();  // a second call changes nothing
    const auto& lista = ListaPalavras();
    // 2048 is 2^11, so one word encodes exactly 11 bits.
    ASSERT_EQ(lista.size(), 2048u);
    EXPECT_EQ(lista.front(), "abacate");
    EXPECT_EQ(lista.back(), "zumbido");
    std::string reconstruida;
    // Checks word to index as well as index to word. A duplicated word would fail here, since one
    // text cannot give two indexes. The rebuilt text then proves that order and separators match
    // the file.
    for (std::size_t i = 0; i < lista.size(); ++i) {
        EXPECT_EQ(IndicePalavra(lista[i]), static_cast<int>(i)) << lista[i];
        reconstruida.append(lista[i]).push_back('\n');
    }
    EXPECT_EQ(reconstruida, conteudo);
}

TEST(ListaPalavras, BuscaEhExataESensivelAMaiusculas) {
    EXPECT_EQ(IndicePalavra("abacate"), 0);
    EXPECT_EQ(IndicePalavra("abater"), 3);
    EXPECT_EQ(IndicePalavra("zumbido"), 2047);
    // A miss gives -1, never the nearest word: a prefix, a longer word, a stray blank and the
    // empty text all miss.
    for (std::string_view p : {"Abacate", "ABACATE", "abacate ", " abacate", "abacat", "abacatex", "", "abacate\n"})
        EXPECT_EQ(IndicePalavra(p), -1) << "[" << p << "]";
}

// The 128 zero bits give eleven words of index 0. The last word holds the 7 remaining zero bits
// and the 4 checksum bits, 0011, so it is index 3, "abater".
TEST(Bip39, VetorPublicoDeEntropiaZero) {
    std::vector<std::uint8_t> zero(16, 0);
    EXPECT_EQ(mnemonicDe(zero), kMnemonicTeste);
    auto e = MnemonicParaEntropia(kMnemonicTeste);
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(std::vector<std::uint8_t>(e.valor.begin(), e.valor.end()), zero);
}

TEST(Bip39, IdaEVoltaEmTodosOsTamanhos) {
    struct Caso {
        std::size_t bytes, palavras;
    };
    // The checksum is one bit per 32 bits of entropy: 16 bytes give 128 + 4 = 132 bits, or 12
    // words of 11; 32 bytes give 256 + 8 = 264 bits, or 24 words.
    for (Caso c : {Caso{16, 12}, {20, 15}, {24, 18}, {28, 21}, {32, 24}}) {
        for (std::uint8_t preenchimento : {0x00, 0xFF, 0x5A}) {
            std::vector<std::uint8_t> entropia(c.bytes, preenchimento);
            // Makes all bytes of a buffer different, so swapped or shifted bytes cannot survive
            // the round trip unnoticed. The product is cut to 8 bits: for i = 7, 259 becomes 3.
            for (std::size_t i = 0; i < entropia.size(); ++i) entropia[i] ^= static_cast<std::uint8_t>(i * 37);
            std::string m = mnemonicDe(entropia);
            EXPECT_EQ(palavrasDe(m).size(), c.palavras) << m;
            EXPECT_EQ(m.find("  "), std::string::npos);
            auto volta = MnemonicParaEntropia(m);
            ASSERT_TRUE(volta.ok()) << m;
            EXPECT_EQ(std::vector<std::uint8_t>(volta.valor.begin(), volta.valor.end()), entropia) << m;
            EXPECT_TRUE(MnemonicParaChavePrivada(m).ok()) << m;
        }
    }
    // All-ones entropy: every word but the last (which carries the checksum) is index 2047.
    std::vector<std::uint8_t> uns(32, 0xFF);
    // 256 one bits fill 23 words of 11 (253 bits); the 3 left over share the last word with the 8
    // checksum bits.
    auto palavras = palavrasDe(mnemonicDe(uns));
    for (std::size_t i = 0; i + 1 < palavras.size(); ++i) EXPECT_EQ(palavras[i], "zumbido");
}

TEST(Bip39, TamanhoDeEntropiaInvalidoDaTextoVazio) {
    // As long as the largest size tried, so that even a build that read all n bytes would stay
    // inside the buffer.
    std::vector<std::uint8_t> e(33, 1);
    // Accepted sizes are multiples of 4 from 16 to 32: 12 is a multiple but too short, 17 lies in
    // the range but is no multiple. The refusal is an empty text, which callers have to check.
    for (std::size_t n : {0u, 12u, 15u, 17u, 33u}) EXPECT_TRUE(EntropiaParaMnemonic(e.data(), n).empty()) << n;
}

// Follows the whole chain on fixed values, from mnemonic to key, address and signature. If several
// tests fail together, the first wrong line here shows which stage moved.
TEST(Chaves, VetorPublicoDeVerificacao) {
    ChavePrivada chave = chaveDe(kMnemonicTeste);
    EXPECT_EQ(hexa::Codificar(chave.bytes), kChaveZero);
    EXPECT_EQ(ObterEnderecoHexString(chave), kEnderecoTeste);
    EXPECT_EQ(AssinarTransacao(chave, payloadZero()), kAssinaturaZero);
    EXPECT_TRUE(VerificarAssinatura(kEnderecoTeste, payloadZero(), kAssinaturaZero));
}

// The one transfer builder: the fields a plain payment carries, and the known signature of its
// payload (the vector above), so the node, the CLI and the send view sign the same bytes.
TEST(Transferencia, CamposEAssinaturaDoVetorConhecido) {
    auto chave = MnemonicParaChavePrivada(kMnemonicTeste);
    ASSERT_TRUE(chave.ok());
    const bloco::Transacao tx = AssinarTransferencia(chave.valor, kEnderecoTeste, kEnderecoTeste, 5, 1, 7);
    // Fields not set below keep their defaults, so the comparison also covers what the builder
    // must leave alone.
    bloco::Transacao esperada;
    esperada.ChainID = 1337;
    esperada.De = esperada.Para = kEnderecoTeste;
    esperada.Valor = 5;
    esperada.Taxa = 1;
    esperada.Nonce = 7;
    esperada.Assinatura = kAssinaturaZero;
    EXPECT_EQ(tx, esperada);
    EXPECT_EQ(bloco::PayloadAssinatura(tx), payloadZero());
    // The hash covers the signature too: it is taken over the payload, a colon and the signature
    // in hex.
    EXPECT_EQ(bloco::CalcularHash(tx), Sha256Hex(payloadZero() + ":" + kAssinaturaZero));
}

TEST(Chaves, GeracaoRespeitaOTamanhoPedido) {
    struct Caso {
        int pedido;
        std::size_t palavras;
    };
    std::set<std::string> vistos;
    // Only 24 gives 24 words; any other request here falls back to 12 without an error, even 15
    // and 18, which are valid mnemonic lengths, and negative or huge values.
    for (Caso c : {Caso{24, 24}, {12, 12}, {0, 12}, {18, 12}, {15, 12}, {-24, 12}, {25, 12}, {INT_MAX, 12}}) {
        auto g = GerarMnemonicComTamanho(c.pedido);
        ASSERT_TRUE(g.ok()) << g.erro.Mensagem();
        std::string m(g.valor.vista());
        auto palavras = palavrasDe(m);
        EXPECT_EQ(palavras.size(), c.palavras) << c.pedido;
        for (const auto& p : palavras) EXPECT_GE(IndicePalavra(p), 0) << p;
        // Single ASCII spaces, nothing before or after.
        EXPECT_EQ(m, std::string(NormalizarMnemonic(m).vista()));
        // Usable unchanged, and the key is the same every time.
        ChavePrivada a = chaveDe(m), b = chaveDe(m);
        EXPECT_EQ(a, b);
        // The derivation must have filled the key: a zero-initialised one would also compare equal
        // to itself in the line above.
        EXPECT_FALSE(a == ChavePrivada{});
        vistos.insert(m);
    }
    // One text per case. With at least 128 random bits each, a repeat would mean reused entropy
    // and not chance.
    EXPECT_EQ(vistos.size(), 8u) << "fresh entropy each time";
}

TEST(Chaves, MnemonicsInvalidosSaoRecusados) {
    const std::string base = kMnemonicTeste;
    std::string umaMaiuscula = base;
    umaMaiuscula[0] = 'A';
    // Keeps the first eleven words and puts index 0 where the checksum calls for index 3, so every
    // word is known and only the checksum is wrong.
    std::string checksumErrado = base.substr(0, base.rfind(' ')) + " abacate";
    std::string palavraDesconhecida = "xyzzy" + base.substr(base.find(' '));
    // In the entry with a zero byte, the first two words are joined by it in place of the blank.
    // The explicit length 15 (7 + 1 + 7) is needed because the literal would otherwise end at that
    // byte, and the find from position 8 resumes after the second word.
    std::vector<std::string> casos = {
        "",
        "   \t\n ",
        base + " abacate",                // 13 words
        base.substr(0, base.rfind(' ')),  // 11 words
        checksumErrado,
        umaMaiuscula,
        palavraDesconhecida,
        base + " " + base.substr(0, base.rfind(' ')) + " abacate",  // 24 words, bad checksum
        base + " " + base + " abacate",                             // 25 words
        std::string("abacate\0abacate", 15) + base.substr(base.find(' ', 8)),
        "abacate\xff" + base.substr(7),
        "abacate\u200b" + base.substr(7),  // zero-width space is not white space
    };
    // All causes share one message and leave the key zeroed, so a caller can neither tell them
    // apart nor pick up a partly derived key.
    for (const auto& m : casos) {
        auto r = MnemonicParaChavePrivada(m);
        EXPECT_EQ(r.erro.Mensagem(), kErroMnemonicInvalido) << "[" << m << "]";
        EXPECT_EQ(r.valor, ChavePrivada{});
        EXPECT_EQ(MnemonicParaEntropia(m).erro.Mensagem(), kErroMnemonicInvalido) << "[" << m << "]";
    }
    // A word count that is not a multiple of three, even with a checksum-free prefix.
    std::string dezesseis = base + " abacate abacate abacate abacate";
    // 16 words make 176 bits, which do not divide into entropy plus one checksum bit per 32.
    EXPECT_FALSE(MnemonicParaChavePrivada(dezesseis).ok());
}

TEST(Chaves, EspacosValidamMasMudamAChaveAteNormalizar) {
    const std::string base = kMnemonicTeste;
    // Replaces every separator, so the words and the checksum stay right and only the bytes
    // between words change.
    auto trocarEspacos = [&](const std::string& por) {
        std::string s;
        for (char c : base) c == ' ' ? s += por : s += c;
        return s;
    };
    const ChavePrivada referencia = chaveDe(base);
    // Validation splits on any white space, but the key is derived from the exact text. A mnemonic
    // typed with doubled blanks is thus accepted and opens a different key, so input has to go
    // through NormalizarMnemonic first if it is to reach the usual one.
    for (const std::string& variante : {trocarEspacos("  "), trocarEspacos("\t"), trocarEspacos("\u00a0"),
                                        trocarEspacos("\u3000"), " " + base, base + "\n"}) {
        auto r = MnemonicParaChavePrivada(variante);
        ASSERT_TRUE(r.ok()) << "[" << variante << "]";
        EXPECT_FALSE(r.valor == referencia) << "the text is used byte for byte: [" << variante << "]";
        EXPECT_EQ(chaveDe(NormalizarMnemonic(variante).vista()), referencia) << "[" << variante << "]";
    }
}

TEST(Normalizacao, EspacosUnicodeEMinusculas) {
    struct Caso {
        std::string entrada, esperado;
    };
    // The literal with \xfe is split before "DEF" because D, E and F are hex digits and would be
    // read as part of the escape. The entry with an embedded zero byte gives its length, 3, so
    // that the text does not end there.
    const std::vector<Caso> casos = {
        {"", ""},
        {" \t\r\n\v\f", ""},
        {"abacate", "abacate"},
        {"  Abacate\tABACATE\nabaCATE  ", "abacate abacate abacate"},
        {"um\r\ndois", "um dois"},
        {"um\u00a0dois\u0085tres\u2028quatro\u3000cinco\u202f\u1680seis", "um dois tres quatro cinco seis"},
        {"\u00a0\u2003um   dois\u205f", "um dois"},
        {"ÁRVORE Ção ÊXITO", "árvore ção êxito"},
        {"ΣΟΦΙΑ", "σοφια"},        // the simple mapping: no final-sigma rule
        {"İ", "i"},                // simple mapping of U+0130
        {"a\u200bb", "a\u200bb"},  // zero-width space is not white space
        {"ABC\xff\xfe"
         "DEF",
         "abc\xff\xfe"
         "def"},                               // bytes that are not UTF-8 stay unchanged
        {"X \xc3", "x \xc3"},                  // truncated sequence at the end
        {"\xed\xa0\x80 Z", "\xed\xa0\x80 z"},  // an encoded surrogate is not UTF-8 either
        {std::string("A\0B", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : casos) {
        TextoSecreto n = NormalizarMnemonic(c.entrada);
        EXPECT_EQ(std::string(n.vista()), c.esperado) << "[" << c.entrada << "]";
        // A second pass must change nothing, so callers may normalise text that is already normal.
        EXPECT_EQ(std::string(NormalizarMnemonic(n.vista()).vista()), c.esperado) << "idempotent";
    }
}

// What the forms trim: the same white space as the mnemonic's, only around the text; what is
// inside, and what is not White_Space, stays byte for byte.
TEST(Normalizacao, ApararEspacosSoEmVolta) {
    struct Caso {
        std::string entrada, esperado;
    };
    const std::vector<Caso> casos = {
        {"", ""},
        {" \t\r\n\v\f\u00a0\u3000", ""},
        {"02ab\u00a0", "02ab"},                               // pasted from a web page
        {"\u2003\u0085 Ana Maria\u202f\u2028", "Ana Maria"},  // inner blank kept
        {"a\u00a0b", "a\u00a0b"},
        {"\u200bx\u200b", "\u200bx\u200b"},  // zero-width space is not white space
        {"\xff \xfe", "\xff \xfe"},          // bytes that are not UTF-8 are text
        {" \xc3", "\xc3"},                   // truncated sequence at the end
        {"\u00a0É\u00a0", "É"},
    };
    // Unlike NormalizarMnemonic, this neither lowers case nor joins inner blanks: " Ana Maria"
    // loses only what surrounds it.
    for (const auto& c : casos) EXPECT_EQ(ApararEspacos(c.entrada), c.esperado) << "[" << c.entrada << "]";
}

TEST(Assinatura, DeterministicaLowSEDoPayloadVazio) {
    const ChavePrivada chave = chaveDe(kMnemonicTeste);
    // The first and last of these differ only by content after a zero byte. A signer that stopped
    // at that byte would sign both as empty text, and the count of distinct signatures at the end
    // would fall short.
    std::vector<std::string> payloads = {std::string(), payloadZero(), std::string(100000, 'z'),
                                         std::string("\0\xff", 2)};
    for (int i = 0; i < 40; ++i) payloads.push_back("payload " + std::to_string(i));
    std::set<std::string> distintas;
    for (const auto& payload : payloads) {
        std::string a = AssinarTransacao(chave, payload);
        ASSERT_EQ(a.size(), 128u);
        EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
        // Signing the same bytes twice gives the same signature: the nonce comes from the inputs,
        // not from fresh randomness.
        EXPECT_EQ(a, AssinarTransacao(chave, payload));
        // The last 64 digits are s. Keeping it at or below n/2 is required, since
        // VerificarAssinatura refuses the high form.
        EXPECT_LE(a.substr(64), kMeiaOrdem) << "s above n/2";
        EXPECT_TRUE(VerificarAssinatura(kEnderecoTeste, payload, a));
        distintas.insert(a);
    }
    EXPECT_EQ(distintas.size(), payloads.size());
}

TEST(Assinatura, VerificacaoRecusaAdulteracoes) {
    const std::string payload = payloadZero();
    const std::string boa = kAssinaturaZero;
    auto g = GerarMnemonicComTamanho(12);
    ASSERT_TRUE(g.ok());
    const std::string outroEndereco = ObterEnderecoHexString(chaveDe(g.valor.vista()));

    std::string rAlterado = boa;
    // Picks whichever of '0' and '1' is not there already, so the digit really changes. Position 5
    // lies in r; position 100, used below, lies in s.
    rAlterado[5] = rAlterado[5] == '0' ? '1' : '0';
    std::string sAlterado = boa;
    sAlterado[100] = sAlterado[100] == '0' ? '1' : '0';
    // In ECDSA, n - s satisfies the same equation as s, so a high s would be a second signature
    // for the same payload. Refusing it leaves one accepted form; the assertion after this makes
    // sure the case really is a high one.
    const std::string sAlto = boa.substr(0, 64) + teste::ComplementoS(boa.substr(64));
    ASSERT_GT(sAlto.substr(64), kMeiaOrdem);

    struct Caso {
        std::string endereco, payload, assinatura;
    };
    // Each entry alters one argument of a call that would succeed, so a refusal can be traced to
    // that change. Malformed input (wrong length, a non-hex digit, an empty address) gives false
    // like a wrong signature does.
    const std::vector<Caso> recusadas = {
        {kEnderecoTeste, payload + " ", boa},
        {kEnderecoTeste, "", boa},
        {kEnderecoTeste, payload, rAlterado},
        {kEnderecoTeste, payload, sAlterado},
        {kEnderecoTeste, payload, sAlto},
        {outroEndereco, payload, boa},
        {kEnderecoTeste, payload, boa.substr(0, 126)},
        {kEnderecoTeste, payload, boa + "00"},
        {kEnderecoTeste, payload, ""},
        {kEnderecoTeste, payload, std::string(128, '0')},
        {kEnderecoTeste, payload, std::string(128, 'f')},  // r and s above n
        {kEnderecoTeste, payload, "zz" + boa.substr(2)},
        {kEnderecoTeste, payload, std::string(64, '0') + boa.substr(64)},
        {"", payload, boa},
        {"04" + std::string(kEnderecoTeste).substr(2), payload, boa},
    };
    for (const auto& c : recusadas)
        EXPECT_FALSE(VerificarAssinatura(c.endereco, c.payload, c.assinatura))
            << c.endereco << " [" << c.payload << "] " << c.assinatura;

    // Hexadecimal is read in either case.
    std::string maiuscula = boa, enderecoMaiusculo = kEnderecoTeste;
    // The cast to unsigned char is required, as toupper is undefined for negative values other
    // than EOF.
    for (char& ch : maiuscula) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (char& ch : enderecoMaiusculo) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Only the address argument and the signature change case. The payload contains the address as
    // well, but there it is signed text, and changing its case would break the signature.
    EXPECT_TRUE(VerificarAssinatura(enderecoMaiusculo, payload, maiuscula));
}

TEST(Endereco, FormaEValidade) {
    for (int i = 0; i < 10; ++i) {
        auto g = GerarMnemonicComTamanho(12);
        ASSERT_TRUE(g.ok());
        std::string e = ObterEnderecoHexString(chaveDe(g.valor.vista()));
        // 66 digits are a compressed public key: one prefix byte, 02 or 03 for the parity of Y,
        // and the 32 bytes of X.
        ASSERT_EQ(e.size(), 66u);
        EXPECT_TRUE(e.rfind("02", 0) == 0 || e.rfind("03", 0) == 0) << e;
        EXPECT_EQ(e.find_first_not_of("0123456789abcdef"), std::string::npos) << e;
        EXPECT_TRUE(EnderecoValido(e)) << e;
    }

    const std::string boa = kEnderecoTeste;
    std::string maiuscula = boa;
    for (char& ch : maiuscula) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    struct Caso {
        std::string endereco;
        bool valido;
    };
    // Most refused entries keep the length at 66, so that the prefix, the digits or the range of X
    // has to be what rejects them and not the size alone.
    const std::vector<Caso> casos = {
        {boa, true},
        {maiuscula, true},
        {"02" + boa.substr(2), true},  // the other Y of the same X is also a point
        {"", false},
        {boa.substr(0, 64), false},
        {boa + "0", false},
        {boa + "00", false},
        {"04" + boa.substr(2), false},
        {"00" + boa.substr(2), false},
        {"02" + std::string(64, 'f'), false},  // X not below the field prime
        {" " + boa.substr(1), false},
        {boa.substr(0, 65) + "g", false},
        {"0x" + boa.substr(2), false},
    };
    for (const auto& c : casos) EXPECT_EQ(EnderecoValido(c.endereco), c.valido) << "[" << c.endereco << "]";

    // The destinations the forms are given: the check itself trims nothing, the forms trim first.
    for (const auto& c : teste::CasosDeDestino()) {
        EXPECT_EQ(EnderecoValido(ApararEspacos(c.texto)), c.endereco) << c.descricao;
        // A different size means that blanks were removed, so the raw text must be refused even
        // where the trimmed one is valid.
        if (ApararEspacos(c.texto).size() != c.texto.size()) {
            EXPECT_FALSE(EnderecoValido(c.texto)) << c.descricao;
        }
    }
}

TEST(Chaves, DigestNaoAbaixoDaOrdemDaAVolta) {
    struct Caso {
        const char *entrada, *esperado;
    };
    const std::string zero(64, '0');
    // Values below n stay as they are, n gives 0 and n + 1 gives 1. One subtraction is enough,
    // because 2^256 is less than 2n. In the last case the low half is zero, so the subtraction
    // must borrow from the high half: without the borrow the high half would end as 1 and not 0.
    for (Caso c : {Caso{kChaveZero, kChaveZero},
                   {"0000000000000000000000000000000000000000000000000000000000000000", zero.c_str()},
                   {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140",
                    "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140"},
                   {kOrdem, zero.c_str()},
                   {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364142",
                    "0000000000000000000000000000000000000000000000000000000000000001"},
                   {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
                    "000000000000000000000000000000014551231950b75fc4402da1732fc9bebe"},
                   {"ffffffffffffffffffffffffffffffff00000000000000000000000000000000",
                    "000000000000000000000000000000004551231950b75fc4402da1732fc9bebf"}}) {
        // A copy of the decoded bytes, because the reduction overwrites its argument.
        auto x = *hexa::Decodificar(c.entrada);
        interno::ReduzirModOrdem(x.data());
        EXPECT_EQ(hexa::Codificar(x), c.esperado) << c.entrada;
    }
}

TEST(Chaves, ChaveNulaNaoDerrubaNada) {
    // No mnemonic yields the zero scalar in practice; a zero-initialised key must still be harmless.
    const ChavePrivada nula;
    // Failure shows as an empty text, not an exception, for both the address and the signature.
    EXPECT_EQ(ObterEnderecoHexString(nula), "");
    EXPECT_EQ(AssinarTransacao(nula, "x"), "");
}

TEST(Chaves, UsoConcorrenteDaODerivacaoEsperada) {
    // One slot per thread, and the vector is not resized once they run, so the writes need no
    // lock.
    std::vector<std::string> assinaturas(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < assinaturas.size(); ++i)
        threads.emplace_back([&, i] {
            // Each thread derives its own key, so derivation and signing both run concurrently. If
            // derivation fails the slot stays empty, and the comparison after the joins reports
            // it.
            auto r = MnemonicParaChavePrivada(kMnemonicTeste);
            if (r.ok()) assinaturas[i] = AssinarTransacao(r.valor, payloadZero());
        });
    // Every thread must have finished before the slots are read; the join also makes their writes
    // visible here.
    for (auto& t : threads) t.join();
    for (const auto& a : assinaturas) EXPECT_EQ(a, kAssinaturaZero);
}

}  // namespace
}  // namespace zorvan::wallet
