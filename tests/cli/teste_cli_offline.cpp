// zorvan-cli offline: the air-gapped view's document on stdout, its file with --salvar, its
// messages in its order, and no request to any node.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cliente/desktop/wallet/chaves.h"
#include "network/no_falso.h"
#include "suporte/carteira_teste.h"
#include "suporte/suporte.h"

namespace zorvan::teste {
namespace {

namespace fs = std::filesystem;

const std::string kMnemonic = std::string(kMnemonicTeste) + "\n";  // as typed, with its Enter
// The prefix and 64 digits make the 66 characters of an address. The digits matter too: with 'c'
// in place of 'e', the refusal test below expects the same length to be turned down as no point of
// the curve.
const std::string kDestino = "02" + std::string(64, 'e');

class CliOffline : public ::testing::Test {
protected:
    PastaTemporaria tmp;
    NoFalso no;  // every run points at it: the command must never reach it
    // The wallet folder as the program is expected to see it. Tests compare saved paths with it,
    // look for stray files in it, and one puts a plain file in its place.
    fs::path pasta() const { return tmp.caminho() / "config" / "kuvra_wallet"; }
    // The arguments come by value, so putting the three leading words in front leaves the caller's
    // vector, such as a row of a case table, as it was.
    Saida offline(std::vector<std::string> args, const std::string& entrada = kMnemonic) {
        args.insert(args.begin(), {"--node", no.url(), "offline"});
        return Cli(args, entrada);
    }
    // Runs after each test, even one that stopped at a failed ASSERT, so refusals and failed saves
    // are held to the no-request rule as well.
    void TearDown() override { EXPECT_TRUE(no.pedidos().empty()); }
};

TEST_F(CliOffline, ImprimeODocumentoAssinadoSemGravarNada) {
    // The clock is read on both sides of the run because gerado_em can't be known exactly; it only
    // has to fall between the two, in whole seconds.
    const std::int64_t antes = std::time(nullptr);
    auto r = offline({"--para", " " + kDestino + " ", "--quantia", "0,000000025", "--nonce", "0"});
    const std::int64_t depois = std::time(nullptr);
    ASSERT_EQ(r.codigo, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.out.back(), '\n');
    const std::string texto = r.out.substr(0, r.out.size() - 1);
    // The ordered form keeps the keys as the document has them. A plain json object would sort
    // them, and the check of their order below would pass whatever the program wrote.
    const auto j = nlohmann::ordered_json::parse(texto);
    EXPECT_EQ(j.dump(2), texto);  // the two-space form, no final line break in the document
    std::vector<std::string> chaves;
    for (const auto& [k, v] : j.items()) chaves.push_back(k);
    EXPECT_EQ(chaves,
              (std::vector<std::string>{"assinatura", "de", "gerado_em", "nonce", "para", "taxa", "tx_hash", "valor"}));
    // The signed text is sender, destination, value, fee and nonce joined by colons. The value is
    // already in zorvit (3, not 0,000000025) and the fee is 10000 because no --taxa was given.
    const std::string payload = std::string(kEnderecoTeste) + ":" + kDestino + ":3:10000:0";
    EXPECT_EQ(j.at("para"), kDestino);
    EXPECT_EQ(j.at("valor"), 3);  // 2.5 zorvit, away from zero
    EXPECT_EQ(j.at("taxa"), 10000);
    EXPECT_EQ(j.at("nonce"), 0);
    EXPECT_GE(j.at("gerado_em").get<std::int64_t>(), antes);
    EXPECT_LE(j.at("gerado_em").get<std::int64_t>(), depois);
    EXPECT_TRUE(wallet::VerificarAssinatura(kEnderecoTeste, payload, j.at("assinatura").get<std::string>()));
    // The folder may be missing or exist empty; only a file in it breaks the rule.
    EXPECT_FALSE(fs::exists(pasta()) && !fs::is_empty(pasta()));
}

TEST_F(CliOffline, SalvarGravaODocumentoSemQuebraFinalEImprimeOCaminhoNoStderr) {
    auto r = offline({"--para", kDestino, "--quantia", "12.5", "--taxa", "250", "--nonce", "4", "--salvar"});
    ASSERT_EQ(r.codigo, 0) << r.err;
    ASSERT_FALSE(r.err.empty());
    // With --salvar, stderr holds the path and a line break on success, so the break is cut before
    // the text is used as a path.
    const fs::path caminho = r.err.substr(0, r.err.size() - 1);
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(caminho.parent_path(), pasta());
    const std::string texto = r.out.substr(0, r.out.size() - 1);
    EXPECT_EQ(LerArquivo(caminho), texto);
    const auto j = nlohmann::ordered_json::parse(texto);
    EXPECT_EQ(j.at("valor"), 1250000000);
    EXPECT_EQ(j.at("taxa"), 250);
    // The number in the name is taken from the document, so both must come from the same reading
    // of the clock.
    EXPECT_EQ(caminho.filename().string(),
              "tx_assinada_03286448_" + std::to_string(j.at("gerado_em").get<std::int64_t>()) + ".signedtx");
    struct stat st {};
    ASSERT_EQ(::stat(caminho.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky,
    // so the mode must be exactly 0644.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Rows with two mistakes fix the order of the checks: amount "x" beside a bad destination reports
// the destination, beside the wallet's own address reports that, and fee -5 without a nonce
// reports the nonce. As for size, 2e11 becomes 2e19 zorvit, above the 64-bit limit of about
// 1.8e19.
TEST_F(CliOffline, RecusasComAsMensagensDaTelaNaOrdemDela) {
    const std::string destino = "Endereço de destino inválido! Deve conter exatamente 66 caracteres hexadecimais.\n";
    const std::string proprio = "O endereço de destino não pode ser o seu próprio endereço.\n";
    const std::string quantia = "Digite uma quantia válida maior que zero.\n";
    const std::string nonce = "Digite um Nonce sequencial numérico válido (ex: 0, 1, 2...).\n";
    struct Caso {
        std::vector<std::string> args;
        std::string entrada, erro;
    } casos[] = {
        {{"--para", kDestino, "--quantia", "1", "--nonce", "0"}, "abacate\n", "palavras de seguranca invalidas\n"},
        {{"--quantia", "x"}, kMnemonic, destino},  // no --para: an empty destination
        {{"--para", kDestino + "e", "--quantia", "1", "--nonce", "0"}, kMnemonic, destino},
        {{"--para", "02" + std::string(64, 'c'), "--quantia", "x"}, kMnemonic, destino},  // not on the curve
        {{"--para", kEnderecoTeste, "--quantia", "x"}, kMnemonic, proprio},
        {{"--para", kDestino, "--nonce", "0"}, kMnemonic, quantia},
        {{"--para", kDestino, "--quantia", "2e11", "--nonce", "0"}, kMnemonic, quantia},  // beyond 64 bits of zorvit
        {{"--para", kDestino, "--quantia", "NaN", "--nonce", "0"}, kMnemonic, quantia},
        {{"--para", kDestino, "--quantia", "1", "--taxa", "-5"}, kMnemonic, nonce},  // no --nonce
        {{"--para", kDestino, "--quantia", "1", "--nonce", "-1"}, kMnemonic, nonce},
    };
    for (const auto& c : casos) {
        auto r = offline(c.args, c.entrada);
        SCOPED_TRACE(c.erro);
        EXPECT_EQ(r.codigo, 1);
        EXPECT_EQ(r.err, c.erro);
        EXPECT_EQ(r.out, "");
    }
    // Mistakes in the command line itself (a stray word, an option it does not take, an option
    // without its value) end with status 2, apart from the 1 of a refused form.
    for (const auto& uso : {std::vector<std::string>{"x"}, {"--valor", "1"}, {"--nonce"}}) {
        auto r = offline(uso);
        EXPECT_EQ(r.codigo, 2) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists(pasta()) && !fs::is_empty(pasta()));
}

// With --carteira the key comes from the wallet file and stdin holds only its password, as an
// air-gapped machine needs it.
TEST_F(CliOffline, ChaveDeUmArquivoDeCarteira) {
    // Creating a wallet reads two lines, the mnemonic and then the password; kMnemonic already
    // brings the line break between them.
    ASSERT_EQ(Cli({"carteira-criar", "carteira_fria.dat"}, std::string(kMnemonic) + "senha fria\n").codigo, 0);
    auto r = offline({"--carteira", "carteira_fria.dat", "--para", kDestino, "--quantia", "1", "--nonce", "4"},
                     "senha fria\n");
    ASSERT_EQ(r.codigo, 0) << r.err;
    const auto j = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(j.at("de"), kEnderecoTeste);
    const std::string payload = std::string(kEnderecoTeste) + ":" + kDestino + ":100000000:10000:4";
    EXPECT_TRUE(wallet::VerificarAssinatura(kEnderecoTeste, payload, j.at("assinatura").get<std::string>()));

    // The file's errors, before any check of the form.
    struct Caso {
        std::string carteira, entrada, erro;
    } casos[] = {
        {"carteira_fria.dat", "senha errada\n", "senha incorreta\n"},
        {"carteira_fria.dat", kMnemonic, "senha incorreta\n"},  // a mnemonic is not its password
    };
    for (const auto& c : casos) {
        // The amount "x" is wrong in every row, so seeing the password's message shows that the
        // wallet is opened before the form is checked.
        auto f = offline({"--carteira", c.carteira, "--para", kDestino, "--quantia", "x", "--nonce", "4"}, c.entrada);
        EXPECT_EQ(f.codigo, 1);
        EXPECT_EQ(f.err, c.erro);
        EXPECT_EQ(f.out, "");
    }
    auto falta = offline({"--carteira", "carteira_nenhuma.dat", "--para", kDestino, "--quantia", "1", "--nonce", "4"},
                         "senha fria\n");
    EXPECT_EQ(falta.codigo, 1);
    // Only the start of the message is compared, since the rest depends on the temporary folder.
    EXPECT_EQ(falta.err.rfind("carteira nao encontrada: ", 0), 0u) << falta.err;
}

TEST_F(CliOffline, SalvarQueFalhaNaoImprimeODocumento) {
    fs::create_directories(pasta().parent_path());
    // Only the parent folder is made; a regular file then takes the wallet folder's name, so
    // creating the folder must fail with ENOTDIR.
    EscreverArquivo(pasta(), "um arquivo onde devia estar a pasta");
    auto r = offline({"--para", kDestino, "--quantia", "1", "--nonce", "1", "--salvar"});
    EXPECT_EQ(r.codigo, 1);
    // Stdout stays empty although the document could have been signed, so saving has to come
    // before printing.
    EXPECT_EQ(r.out, "");
    // The cause is the wallet folder that cannot be made, not the file that could not go in it.
    EXPECT_EQ(r.err, "Falha ao salvar arquivo: falha ao criar a pasta de carteiras: " + pasta().string() + ": " +
                         std::strerror(ENOTDIR) + "\n");
}

}  // namespace
}  // namespace zorvan::teste
