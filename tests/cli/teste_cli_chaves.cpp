// zorvan-cli mnemonico, endereco, assinar, normalizar: exit codes, exact outputs, bad input.
#include <gtest/gtest.h>

#include <openssl/sha.h>
#include <secp256k1.h>

#include <set>
#include <sstream>

#include "cliente/desktop/wallet/chaves.h"
#include "core/base/hexa.h"
#include "suporte/carteira_teste.h"
#include "suporte/suporte.h"

namespace zorvan {
namespace {

using teste::kEnderecoTeste;
using teste::kMnemonicTeste;

using teste::Cli;

// Expected output of assinar for payload() under the test mnemonic: 128 hex digits, the 64-byte
// compact form. Comparing it as fixed text works only because signing is deterministic.
constexpr const char* kAssinatura =
    "f89aa62de73f989087d1be4ce308b5bbbbf3feece252f043adcdc14432ae27211a752e909a5853ad31947ad2fed7a3b47b1a6dc946e363e1c25858228e0b7ef2";
const std::string kInvalido = std::string(wallet::kErroMnemonicInvalido) + "\n";

// Extraction skips any run of whitespace, so the trailing line break adds no word, but doubled
// blanks would go unnoticed too.
std::size_t contarPalavras(const std::string& s) {
    std::istringstream in(s);
    std::size_t n = 0;
    for (std::string p; in >> p;) ++n;
    return n;
}

// The same address fills both address fields. kAssinatura covers exactly these bytes, so changing
// any character here requires a new signature there.
std::string payload() { return std::string("1337:") + kEnderecoTeste + ":" + kEnderecoTeste + ":5:1:7:0:::0:"; }

TEST(CliMnemonico, GeraOTamanhoPedidoEUmMnemonicUtilizavel) {
    struct Caso {
        std::vector<std::string> args;
        std::size_t palavras;
    };
    // The first case passes no option and so pins the default of 12 words.
    for (const Caso& c :
         {Caso{{"mnemonico"}, 12}, {{"mnemonico", "--palavras", "24"}, 24}, {{"mnemonico", "--palavras", "12"}, 12}}) {
        auto s = Cli(c.args);
        ASSERT_EQ(s.codigo, 0) << c.args.back() << s.err;
        EXPECT_EQ(s.err, "");
        // Stops here on empty output, since back() on an empty string is undefined.
        ASSERT_FALSE(s.out.empty());
        EXPECT_EQ(s.out.back(), '\n');
        EXPECT_EQ(s.out.find('\n'), s.out.size() - 1) << "one line";
        EXPECT_EQ(contarPalavras(s.out), c.palavras) << c.args.back();
        // The printed line is a mnemonic the other commands accept as it is.
        auto e = Cli({"endereco"}, s.out);
        EXPECT_EQ(e.codigo, 0) << e.err;
        // 66 hex digits of a 33-byte compressed public key, plus the line break.
        EXPECT_EQ(e.out.size(), 67u);
    }
}

// Usage errors exit with 2 and print the usage on stderr, whereas a mnemonic that is refused exits
// with 1. The values cover text, an empty value, trailing letters, a leading blank, a number too
// large for 64 bits and a missing value.
TEST(CliMnemonico, UsoIncorretoSai2ComOUso) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"mnemonico", "--palavras", "x"},
                                                 {"mnemonico", "--palavras", ""},
                                                 {"mnemonico", "--palavras", "1.5"},
                                                 {"mnemonico", "--palavras", "24abc"},
                                                 {"mnemonico", "--palavras"},
                                                 // 12 and 24 words only: no other size is quietly turned into 12
                                                 {"mnemonico", "--palavras", "18"},
                                                 {"mnemonico", "--palavras", "0"},
                                                 {"mnemonico", "--palavras", "-5"},
                                                 {"mnemonico", "--palavras", "99999999999999999999"},
                                                 {"mnemonico", "--palavras", " 24"},
                                                 {"mnemonico", "--tamanho", "24"},
                                                 {"mnemonico", "extra"}}) {
        auto s = Cli(args);
        EXPECT_EQ(s.codigo, 2) << args.back();
        EXPECT_EQ(s.out, "");
        EXPECT_NE(s.err.find("uso:"), std::string::npos) << s.err;
    }
}

TEST(CliChaves, VetorPublicoPelaLinhaDeComando) {
    // The mnemonic line may end in LF, CRLF or at end of input; each must give the same key, so no
    // terminator may leak into the derivation.
    for (const std::string fim : {"\n", "\r\n", ""}) {
        auto e = Cli({"endereco"}, kMnemonicTeste + fim);
        EXPECT_EQ(e.codigo, 0) << e.err;
        EXPECT_EQ(e.out, std::string(kEnderecoTeste) + "\n");
        EXPECT_EQ(e.err, "");
        auto a = Cli({"assinar", payload()}, kMnemonicTeste + fim);
        EXPECT_EQ(a.codigo, 0) << a.err;
        EXPECT_EQ(a.out, std::string(kAssinatura) + "\n");
        EXPECT_EQ(a.err, "");
    }
    // Only the first line is the mnemonic.
    EXPECT_EQ(Cli({"endereco"}, std::string(kMnemonicTeste) + "\nlixo\n").out, std::string(kEnderecoTeste) + "\n");
}

// The signature line is checked against libsecp256k1 and OpenSSL's SHA-256 used straight (not
// through the wallet's code): valid for exactly this payload under the vector's key, low S.
bool assinaturaValidaDireto(const std::string& payload, const std::string& linha) {
    // Static, so every call shares one context instead of creating a new one.
    static secp256k1_context* const ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    // 128 hex digits and the line break make 129. This check must come first: the compact parser
    // below takes no length and reads 64 bytes, which is what 128 digits decode to.
    if (linha.size() != 129 || linha.back() != '\n') return false;
    auto pub = hexa::Decodificar(kEnderecoTeste);
    auto sig = hexa::Decodificar(linha.substr(0, 128));
    if (!pub || !sig) return false;
    secp256k1_pubkey chave;
    secp256k1_ecdsa_signature assinatura;
    if (!secp256k1_ec_pubkey_parse(ctx, &chave, pub->data(), pub->size())) return false;
    if (!secp256k1_ecdsa_signature_parse_compact(ctx, &assinatura, sig->data())) return false;
    // With a null output nothing is rewritten; the call only reports whether S was in the upper
    // half, returning 1 in that case.
    if (secp256k1_ecdsa_signature_normalize(ctx, nullptr, &assinatura)) return false;  // high S
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // The verifier takes a 32-byte digest rather than the message, so the payload is hashed here.
    // The explicit size lets an empty payload be hashed as well.
    SHA256(reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), digest);
    return secp256k1_ecdsa_verify(ctx, &assinatura, digest, &chave) == 1;
}

TEST(CliChaves, AssinarPayloadVazioEPayloadComHifens) {
    struct Caso {
        std::vector<std::string> args;
        std::string payload;  // what must have been signed
    };
    std::set<std::string> assinaturas;
    // A payload beginning with a hyphen must not be taken for an option: "--" ends option parsing
    // and is not itself signed, while "-5" is accepted with or without it.
    for (const Caso& c : {Caso{{"assinar", ""}, ""}, Caso{{"assinar", "--", "--x"}, "--x"},
                          Caso{{"assinar", "-5"}, "-5"}, Caso{{"assinar", "--", "-5"}, "-5"}}) {
        auto r = Cli(c.args, kMnemonicTeste);
        EXPECT_EQ(r.codigo, 0) << c.payload << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(assinaturaValidaDireto(c.payload, r.out)) << "[" << c.payload << "] " << r.out;
        // One extra blank must break the signature, which also shows that the helper can say no.
        EXPECT_FALSE(assinaturaValidaDireto(c.payload + " ", r.out)) << "[" << c.payload << "]";
        assinaturas.insert(r.out);
    }
    // Four cases but three distinct payloads, because "-5" is signed twice and the set keeps one
    // copy.
    EXPECT_EQ(assinaturas.size(), 3u) << "deterministic: the same payload twice, the same signature";

    // Both commands check the argument count before anything else matters: a valid mnemonic on
    // stdin still gives exit code 2.
    EXPECT_EQ(Cli({"assinar"}, kMnemonicTeste).codigo, 2);
    EXPECT_EQ(Cli({"assinar", "a", "b"}, kMnemonicTeste).codigo, 2);
    EXPECT_EQ(Cli({"endereco", "a"}, kMnemonicTeste).codigo, 2);
}

TEST(CliChaves, MnemonicEhUsadoComoVeioSemNormalizar) {
    // Double spaces pass validation but are another key.
    const std::string dobrado = "abacate  " + std::string(kMnemonicTeste).substr(8);
    auto e = Cli({"endereco"}, dobrado);
    EXPECT_EQ(e.codigo, 0) << e.err;
    EXPECT_NE(e.out, std::string(kEnderecoTeste) + "\n");

    std::string maiuscula = kMnemonicTeste;
    maiuscula[0] = 'A';
    // Cutting at the last blank leaves 11 words.
    std::string semUltima = std::string(kMnemonicTeste).substr(0, std::string(kMnemonicTeste).rfind(' '));
    // In order: a capital letter, 11 words, 13 words, empty input, and a blank first line, which
    // is refused because the mnemonic on the second line is not looked at.
    for (const std::string& m : {maiuscula, semUltima, std::string(kMnemonicTeste) + " abacate", std::string(),
                                 std::string("\n") + kMnemonicTeste}) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"endereco"}, {"assinar", "x"}}) {
            auto s = Cli(args, m);
            EXPECT_EQ(s.codigo, 1) << "[" << m << "]";
            EXPECT_EQ(s.out, "");
            EXPECT_EQ(s.err, kInvalido) << "[" << m << "]";
        }
    }
}

TEST(CliNormalizar, LeTodaAEntradaComQuebrasDeLinha) {
    struct Caso {
        std::string entrada, saida;
    };
    // Lowercasing reaches beyond ASCII (Ê becomes ê) and the no-break space and U+2028 count as
    // blanks. Empty or all-blank input gives just a line break. The last case has 13 words and
    // still succeeds, since this command does not check the mnemonic.
    for (const Caso& c :
         {Caso{"  Um\nDOIS\r\n\ttrÊs\u00a0quatro\n\n", "um dois três quatro\n"},
          {"", "\n"},
          {"\n\n \t", "\n"},
          {std::string("Abacate\u2028") + kMnemonicTeste, "abacate " + std::string(kMnemonicTeste) + "\n"}}) {
        auto s = Cli({"normalizar"}, c.entrada);
        EXPECT_EQ(s.codigo, 0) << s.err;
        EXPECT_EQ(s.out, c.saida) << "[" << c.entrada << "]";
        EXPECT_EQ(s.err, "");
    }
    // The normal form of a messy mnemonic gives the mnemonic's own address.
    auto n = Cli({"normalizar"}, std::string("\t") + "ABACATE  abacate abacate abacate abacate abacate\nabacate "
                                                     "abacate abacate abacate abacate Abater \n");
    ASSERT_EQ(n.codigo, 0);
    // The output is fed back with its line break, as a shell pipe would do.
    EXPECT_EQ(Cli({"endereco"}, n.out).out, std::string(kEnderecoTeste) + "\n");
}

TEST(CliChaves, EntradaVaziaEnormeOuBinariaNaoDerrubaNada) {
    std::string binario;
    // 7919 is odd, so each run of 256 steps yields every byte value once, NUL and line breaks
    // included; 4096 bytes repeat that cycle 16 times.
    for (int i = 0; i < 4096; ++i) binario.push_back(static_cast<char>(i * 7919 % 256));
    std::string enorme;
    for (int i = 0; i < 600000; ++i) enorme += "abacate ";  // ~4.8 MB on one line
    std::string semEspacos(5'000'000, 'a');
    // Pointers keep the list from copying strings of several megabytes.
    for (const std::string* entrada : {&binario, &enorme, &semEspacos}) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"endereco"}, {"assinar", "p"}}) {
            auto s = Cli(args, *entrada);
            EXPECT_EQ(s.codigo, 1);
            EXPECT_EQ(s.err, kInvalido);
        }
        auto n = Cli({"normalizar"}, *entrada);
        EXPECT_EQ(n.codigo, 0);
        EXPECT_EQ(n.out.back(), '\n');
    }
    // 600000 words of 7 letters with 599999 single blanks make 4799999 bytes; the final line break
    // brings the total to 4800000, the input's size.
    auto n = Cli({"normalizar"}, enorme);
    EXPECT_EQ(n.out.size(), enorme.size());  // trailing space dropped, line break added
}

}  // namespace
}  // namespace zorvan
