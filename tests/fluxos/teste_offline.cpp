// The air-gapped form below the widgets: checks in order, the fee fallback, the signed document
// byte for byte, and its file in the wallet folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cliente/desktop/fluxos/offline.h"
#include "cliente/desktop/wallet/arquivos.h"
#include "suporte/carteira_teste.h"
#include "suporte/destinos.h"
#include "suporte/suporte.h"

namespace zorvan::fluxos {
namespace {

using teste::kEnderecoTeste;
using teste::kMnemonicTeste;

namespace fs = std::filesystem;

// "02" followed by 32 times "ab" gives 66 characters. The signing tests depend on it being a real
// curve point: "02" followed by 64 times 'b' has the same shape and is refused.
const std::string kOutro = [] {
    std::string s = "02";
    for (int i = 0; i < 32; ++i) s += "ab";
    return s;
}();
// Written out here instead of taken from a constant like the other messages, so changing the
// wording in the program also means changing this line.
constexpr const char* kQuantia = "Digite uma quantia válida maior que zero.";

// The key is derived from the mnemonic on the first call only; later calls return copies of the
// stored one. It belongs to kEnderecoTeste, which is why signatures made with it are verified
// against that address.
wallet::ChavePrivada chave() {
    static const wallet::ChavePrivada c = wallet::MnemonicParaChavePrivada(kMnemonicTeste).valor;
    return c;
}

// The fields are destination, amount, fee and nonce, in that order and all as typed text. The
// amount uses a decimal comma, so this form also covers that spelling.
FormularioOffline valido() { return {kOutro, "1,5", "10000", "3"}; }

// The cast to unsigned char is required: std::toupper is undefined for a negative char, which
// bytes above 127 can be. Digits are unchanged, so an address keeps its "02" or "03" prefix.
std::string maiusculas(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The order is destination, own address, amount, nonce. It is proved by forms with several faults:
// the own address with a bad amount, fee and nonce reports the own address, and amount "0" with an
// empty nonce reports the amount. Length is checked from both sides, with 65 and 67 characters.
// "2e11" fails because 2e11 times 100000000 is 2e19, above the 64-bit maximum of about 1.8e19.
TEST(Offline, ChecagensNaOrdemComSuasMensagens) {
    struct Caso {
        FormularioOffline f;
        std::string erro;  // empty: signed
    } casos[] = {
        {{"", "abc", "x", ""}, kErroDestinoOffline},  // everything wrong: the destination speaks first
        {{kOutro.substr(1), "1", "", "0"}, kErroDestinoOffline},
        {{kOutro + "a", "1", "", "0"}, kErroDestinoOffline},
        {{kOutro.substr(0, 64) + "\xff\xfe", "1", "", "0"}, kErroDestinoOffline},  // 66 bytes, not UTF-8
        {{"  " + kOutro + "\t\n", "1", "", "0"}, ""},                              // trimmed
        {{"\u00a0" + kOutro + "\u2003", "1", "", "0"}, ""},                        // Unicode white space too
        {{kEnderecoTeste, "abc", "x", ""}, kErroDestinoProprioOffline},
        {{std::string(" ").append(kEnderecoTeste).append(" "), "1", "", "0"}, kErroDestinoProprioOffline},
        {{maiusculas(kEnderecoTeste), "1", "", "0"}, ""},                      // compared byte for byte
        {{std::string(66, 'z'), "1", "", "0"}, kErroDestinoOffline},           // 66 characters, no address
        {{"02" + std::string(64, 'b'), "abc", "x", ""}, kErroDestinoOffline},  // not on the curve: first
        {{kOutro, "0", "", ""}, kQuantia},
        {{kOutro, " 1", "", "0"}, kQuantia},  // the amount is not trimmed
        {{kOutro, "NaN", "", "0"}, kQuantia},
        {{kOutro, "Inf", "", "0"}, kQuantia},
        {{kOutro, "2e11", "", "0"}, kQuantia},          // its zorvit do not fit in 64 bits
        {{kOutro, "1", "abc", ""}, kErroNonceOffline},  // the fee never refuses
        {{kOutro, "1", "", "-1"}, kErroNonceOffline},
        {{kOutro, "1", "", "+1"}, kErroNonceOffline},
        {{kOutro, "1", "", "1.0"}, kErroNonceOffline},
        {{kOutro, "1", "", "0x1"}, kErroNonceOffline},
        {{kOutro, "1", "", "18446744073709551616"}, kErroNonceOffline},
        {{kOutro, "1", "", "   "}, kErroNonceOffline},
        {{kOutro, "1", "", "0"}, ""},
        {{kOutro, "1", "", " 18446744073709551615\n"}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE("'" + c.f.destino + "' '" + c.f.quantia + "' '" + c.f.taxa + "' '" + c.f.nonce + "'");
        auto r = AssinarOffline(chave(), c.f, 1);
        // A successful result has an empty message, so one comparison covers both outcomes.
        EXPECT_EQ(r.erro.Mensagem(), c.erro);
        // The document text must be present exactly when no error is expected; a refused form may
        // not leave a partial document behind.
        EXPECT_EQ(r.valor.texto.empty(), !c.erro.empty());
    }
}

TEST(Offline, ValoresLidosDoFormulario) {
    struct Caso {
        std::string quantia, taxa, nonce;
        std::uint64_t valor, taxaUsada, nonceUsado;
    } casos[] = {
        {"1,5", "10000", "3", 150000000, 10000, 3},
        {"10,5", "", "0", 1050000000, 10000, 0},  // emptied fee: the default, not the placeholder's 100
        {"0.000000025", "0", "7", 3, 10000, 7},   // 2.5 zorvit rounds away from zero
        {"0.000000004", "-5", "1", 0, 10000, 1},  // worth no zorvit: still signed
        {"1", " 250 ", " 12 ", 100000000, 250, 12},
        {"1", "\u00a0250\u3000", "\u200312\u00a0", 100000000, 250, 12},
        {"1", "abc", "1", 100000000, 10000, 1},
        {"1", "00", "1", 100000000, 10000, 1},
        {"1", "18446744073709551616", "1", 100000000, 10000, 1},
        {"1", "18446744073709551615", "1", 100000000, 18446744073709551615u, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quantia + " / '" + c.taxa + "' / '" + c.nonce + "'");
        auto r = AssinarOffline(chave(), {kOutro, c.quantia, c.taxa, c.nonce}, 1);
        // Stops at the first refusal, since the fields read below mean nothing without a signed
        // document.
        ASSERT_TRUE(r.ok()) << r.erro.Mensagem();
        const TransacaoOffline& t = r.valor.transacao;
        EXPECT_EQ(t.Valor, c.valor);
        EXPECT_EQ(t.Taxa, c.taxaUsada);
        EXPECT_EQ(t.Nonce, c.nonceUsado);
        // The signed payload is sender, destination, amount, fee and nonce joined by colons. It
        // uses the values after conversion and fallback, not the typed text, so a form with fee
        // "abc" is signed with 10000.
        EXPECT_EQ(r.valor.payload, std::string(kEnderecoTeste) + ":" + kOutro + ":" + std::to_string(c.valor) + ":" +
                                       std::to_string(c.taxaUsada) + ":" + std::to_string(c.nonceUsado));
        // The address serves as the public key here, so verification needs nothing beyond what the
        // document carries.
        EXPECT_TRUE(wallet::VerificarAssinatura(kEnderecoTeste, r.valor.payload, t.Assinatura));
    }
}

TEST(Offline, DocumentoAssinadoByteAByte) {
    auto r = AssinarOffline(chave(), valido(), 1700000000);
    ASSERT_TRUE(r.ok()) << r.erro.Mensagem();
    const DocumentoOffline& d = r.valor;
    EXPECT_EQ(d.payload, std::string(kEnderecoTeste) + ":" + kOutro + ":150000000:10000:3");
    ASSERT_EQ(d.transacao.Assinatura.size(), 128u);
    EXPECT_TRUE(wallet::VerificarAssinatura(kEnderecoTeste, d.payload, d.transacao.Assinatura));
    // The extra "0" turns nonce 3 into 30, so this shows that the signature covers the payload
    // right up to its last field.
    EXPECT_FALSE(wallet::VerificarAssinatura(kEnderecoTeste, d.payload + "0", d.transacao.Assinatura));
    // SHA-256 of the payload alone, computed elsewhere.
    EXPECT_EQ(d.transacao.TxHash, "4d486c4798dfa45c18bd3ab9e509f5871ab05781d23dbbeecceb7c39c4d88c20");

    // The expected text fixes the layout: keys in alphabetical order, two spaces of indentation,
    // numbers without quotes and no line break at the end. The signature is spliced in from the
    // result because it is checked by verification above, not against a stored value.
    const std::string esperado = "{\n"
                                 "  \"assinatura\": \"" +
                                 d.transacao.Assinatura +
                                 "\",\n"
                                 "  \"de\": \"" +
                                 kEnderecoTeste +
                                 "\",\n"
                                 "  \"gerado_em\": 1700000000,\n"
                                 "  \"nonce\": 3,\n"
                                 "  \"para\": \"" +
                                 kOutro +
                                 "\",\n"
                                 "  \"taxa\": 10000,\n"
                                 "  \"tx_hash\": \"4d486c4798dfa45c18bd3ab9e509f5871ab05781d23dbbeecceb7c39c4d88c20\",\n"
                                 "  \"valor\": 150000000\n"
                                 "}";
    EXPECT_EQ(d.texto, esperado);

    // Deterministic: the same form signs to the same signature; only "gerado_em" follows the clock.
    auto outra = AssinarOffline(chave(), valido(), 1700000005);
    // The second call is five seconds later, so an equal signature shows that neither the clock
    // nor random data enters the signing.
    EXPECT_EQ(outra.valor.transacao.Assinatura, d.transacao.Assinatura);
    EXPECT_NE(outra.valor.texto, d.texto);

    // The message shows only the first 16 characters of the hash, followed by "...".
    EXPECT_EQ(TextoTransacaoAssinada(d.transacao),
              "Sua transação (Nonce #3) foi assinada offline de forma determinística e segura!\n\n"
              "Hash da TX: 4d486c4798dfa45c...\n\n"
              "Você pode ler o QR Code com a câmera do smartphone ou copiar o payload para transmitir.");
}

// Only an address is signed for, in the letter case typed (the document and the payload carry it
// as typed); 66 bytes that need JSON escaping or are not ASCII are no address.
TEST(Offline, DestinoSoUmEnderecoComoDigitado) {
    // The shared table marks each text as an address or not. Refused texts are checked for the
    // message and skipped; accepted ones go on to the document checks.
    for (const auto& c : teste::CasosDeDestino()) {
        auto r = AssinarOffline(chave(), {c.texto, "2", "", "9"}, 5);
        EXPECT_EQ(r.erro.Mensagem(), c.endereco ? "" : kErroDestinoOffline) << c.descricao;
        if (!r.ok()) continue;
        // Surrounding white space is the one thing that may differ from the typed text; the letter
        // case must survive.
        const std::string destino(wallet::ApararEspacos(c.texto));
        // ordered_json keeps the keys in the order they stand in the text. The default json type
        // would sort them, and the key order check below could then never fail.
        const auto j = nlohmann::ordered_json::parse(r.valor.texto);
        EXPECT_EQ(j.at("para").get<std::string>(), destino) << c.descricao;
        EXPECT_EQ(r.valor.payload, std::string(kEnderecoTeste) + ":" + destino + ":200000000:10000:9") << c.descricao;
        std::vector<std::string> chaves;
        for (const auto& [k, v] : j.items()) chaves.push_back(k);
        EXPECT_EQ(chaves, (std::vector<std::string>{"assinatura", "de", "gerado_em", "nonce", "para", "taxa", "tx_hash",
                                                    "valor"}));
    }
    // Each text is exactly 66 bytes: 30 + 10 + 26 with characters JSON must escape, 44 plus eleven
    // two-byte letters, and one four-byte symbol plus 62. The pieces are joined with + because a
    // 'b' written straight after \x1f would be read as part of the hex escape.
    const std::string naoEnderecos[] = {
        std::string(30, 'a') + "\"\\/\b\f\n\r\t\x01\x1f" + std::string(26, 'b'),
        std::string(44, 'a') + "ççççççççççç",
        "\xF0\x9F\x94\x90" + std::string(62, 'a'),
    };
    for (const auto& destino : naoEnderecos) {
        // Guards the table itself: with the wrong length the text would be refused for its size,
        // and the check on its content would prove nothing.
        ASSERT_EQ(destino.size(), 66u);
        auto r = AssinarOffline(chave(), {destino, "2", "", "9"}, 5);
        EXPECT_EQ(r.erro.Mensagem(), kErroDestinoOffline);
        EXPECT_TRUE(r.valor.texto.empty());
    }
}

// gtest builds a new fixture for every test, so each one starts with its own temporary folder and
// no files from another. The folder also stands in for the configuration and working directories,
// which the tests rely on when they look for results below it.
class OfflineArquivo : public ::testing::Test {
protected:
    teste::PastaTemporaria tmp;
    fs::path pasta() const { return tmp.caminho() / "config" / "kuvra_wallet"; }
    // Masking with 07777 drops the file type and keeps the permission bits. A failed stat gives 0,
    // which cannot be mistaken for the expected 0644.
    static unsigned modo(const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    static std::vector<std::string> nomes(const fs::path& p) {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(p)) n.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared.
        std::sort(n.begin(), n.end());
        return n;
    }
};

TEST_F(OfflineArquivo, GravaNaPastaDasCarteirasComModo0644ESubstituiNoMesmoSegundo) {
    EXPECT_EQ(NomeArquivoOffline(kEnderecoTeste, 1700000000), "tx_assinada_03286448_1700000000.signedtx");
    // With this mask an ordinary file creation asking for 0644 would end up as 0600. The mode
    // check below therefore passes only if the permissions are set regardless of the mask.
    const mode_t anterior = ::umask(077);
    auto um = SalvarTransacaoOffline("{\n  \"a\": 1\n}", kEnderecoTeste, 1700000000);
    auto dois = SalvarTransacaoOffline("{\n  \"b\": 2\n}", kEnderecoTeste, 1700000000);
    ::umask(anterior);
    // The mask belongs to the whole process and is restored before this line, so a failed
    // assertion cannot leave it changed for later tests.
    ASSERT_TRUE(um.ok() && dois.ok()) << um.erro.Mensagem() << dois.erro.Mensagem();
    const fs::path esperado = pasta() / "tx_assinada_03286448_1700000000.signedtx";
    EXPECT_EQ(um.valor, esperado.string());
    EXPECT_EQ(dois.valor, esperado.string());
    // A single name shows both that the second save replaced the first and that no temporary file
    // remained.
    EXPECT_EQ(nomes(pasta()), (std::vector<std::string>{"tx_assinada_03286448_1700000000.signedtx"}));
    EXPECT_EQ(teste::LerArquivo(esperado), "{\n  \"b\": 2\n}");  // the whole text, no line break added
    EXPECT_EQ(modo(esperado), 0644u);
    EXPECT_EQ(TextoArquivoSalvo(dois.valor), "Arquivo gravado com sucesso em:\n" + esperado.string());

    // The name contains the time in seconds, so a save one second later creates a second file
    // instead of replacing the first.
    ASSERT_TRUE(SalvarTransacaoOffline("x", kEnderecoTeste, 1700000001).ok());
    EXPECT_EQ(nomes(pasta()).size(), 2u);
}

TEST_F(OfflineArquivo, SemPastaDeConfiguracaoGravaNaPastaDeTrabalho) {
    // Both variables have to go: removing only one would leave the other as a way to find a
    // configuration folder.
    tmp.definirAmbiente("XDG_CONFIG_HOME", std::nullopt);
    tmp.definirAmbiente("HOME", std::nullopt);
    auto r = SalvarTransacaoOffline("x", kEnderecoTeste, 7);
    ASSERT_TRUE(r.ok()) << r.erro.Mensagem();
    // The returned path is relative, just the file name, so it is resolved against the temporary
    // folder to read it back.
    EXPECT_EQ(r.valor, "tx_assinada_03286448_7.signedtx");
    EXPECT_EQ(teste::LerArquivo(tmp.caminho() / r.valor), "x");
}

TEST_F(OfflineArquivo, FalhaDeEscritaDeixaOArquivoAnteriorInteiro) {
    ASSERT_TRUE(SalvarTransacaoOffline("anterior", kEnderecoTeste, 9).ok());
    // A write that stops half-way.
    auto antiga = wallet::arquivos::DefinirFuncaoEscrita([](int fd, const void* dados, std::size_t n) -> ssize_t {
        // Accepts four bytes at a time, so the caller has to continue after short writes. The
        // 23-byte text gets through five calls, 20 bytes, and the remaining three then fail with a
        // full disk. The failure thus comes when part of the text is already written.
        if (n > 4) return ::write(fd, dados, 4);
        errno = ENOSPC;
        return -1;
    });
    auto r = SalvarTransacaoOffline("um texto bem mais longo", kEnderecoTeste, 9);
    // The write function is shared, so it is put back before any check and before the later save
    // in this test.
    wallet::arquivos::DefinirFuncaoEscrita(antiga);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.erro.Mensagem().rfind("Falha ao salvar arquivo: ", 0), 0u) << r.erro.Mensagem();
    // Compared through strerror because the wording of a system error depends on the platform.
    EXPECT_NE(r.erro.Mensagem().find(std::strerror(ENOSPC)), std::string::npos) << r.erro.Mensagem();
    EXPECT_EQ(r.valor, "");
    // The old content survives only if the new text is written elsewhere and takes the name once
    // it is complete.
    EXPECT_EQ(teste::LerArquivo(pasta() / NomeArquivoOffline(kEnderecoTeste, 9)), "anterior");
    EXPECT_EQ(nomes(pasta()).size(), 1u);  // no temporary file left behind

    // A wallet folder that cannot exist: a file stands where it should be. The cause is the
    // folder, not the file that could not be written in it.
    fs::remove_all(pasta());
    // A regular file at the folder's own path makes creating it fail with ENOTDIR, without
    // depending on permissions, which would not stop a test run as root.
    teste::EscreverArquivo(pasta(), "um arquivo");
    auto sem = SalvarTransacaoOffline("x", kEnderecoTeste, 9);
    EXPECT_EQ(sem.erro.Mensagem(), "Falha ao salvar arquivo: falha ao criar a pasta de carteiras: " + pasta().string() +
                                       ": " + std::strerror(ENOTDIR));
}

}  // namespace
}  // namespace zorvan::fluxos
