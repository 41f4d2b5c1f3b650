// Wallet files and the contact catalogue: formats, every refusal, listing, folders, and that
// nothing the user had is ever lost (torn writes, overwrites, unreadable catalogues).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cliente/desktop/wallet/arquivos.h"
#include "cliente/desktop/wallet/storage.h"
#include "core/base/hexa.h"
#include "core/base/sha256.h"
#include "suporte/carteira_teste.h"
#include "suporte/suporte.h"

namespace zorvan::wallet {
namespace {

using teste::kMnemonicTeste;

namespace fs = std::filesystem;
using teste::EscreverArquivo;
using teste::LerArquivo;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// ---- fixtures built independently of the code under test, straight with OpenSSL ----------

std::vector<std::uint8_t> scrypt(std::string_view senha, const std::vector<std::uint8_t>& salt, std::uint64_t n,
                                 std::uint64_t r, std::uint64_t p) {
    // 32 bytes is the key size AES-256 takes, so the result goes straight to gcm or abrirGcm.
    std::vector<std::uint8_t> chave(32);
    // The cap of 64u << 20 bytes (64 MiB) bounds which parameters a fixture can use. scrypt needs
    // about 128 * n * r bytes: with n = 32768 and r = 8 that is 32 MiB and passes, while n = 1 <<
    // 20 with r = 8 would need 1 GiB, so OpenSSL would refuse and this expectation would fail.
    EXPECT_EQ(EVP_PBE_scrypt(senha.data(), senha.size(), salt.data(), salt.size(), n, r, p, 64u << 20, chave.data(),
                             chave.size()),
              1);
    return chave;
}

// AES-256-GCM: ciphertext then tag. With `abrir` it opens instead (text = ciphertext + tag).
std::vector<std::uint8_t> gcm(const std::vector<std::uint8_t>& chave, const std::vector<std::uint8_t>& nonce,
                              std::string_view texto) {
    // The cipher is chosen first without key or nonce, since the nonce length can be set only once
    // the context knows its cipher, and must be set before the nonce is handed over. This lets a
    // test seal under a 16-byte nonce, which differs from GCM's default of 12.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr);
    EVP_EncryptInit_ex(ctx, nullptr, nullptr, chave.data(), nonce.data());
    // GCM does not pad, so the ciphertext is as long as the text; the 16 extra bytes are room for
    // the tag.
    std::vector<std::uint8_t> saida(texto.size() + 16);
    int n1 = 0, n2 = 0;
    EVP_EncryptUpdate(ctx, saida.data(), &n1, reinterpret_cast<const unsigned char*>(texto.data()),
                      static_cast<int>(texto.size()));
    // Final must run before the tag is asked for, as the tag is complete only then. In GCM it adds
    // no bytes, so n2 stays 0 and the tag lands right after the ciphertext.
    EVP_EncryptFinal_ex(ctx, saida.data() + n1, &n2);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, saida.data() + n1 + n2);
    EVP_CIPHER_CTX_free(ctx);
    return saida;
}

// Takes the sealed bytes by value because it cuts the tag off its own copy. The caller must pass
// at least the 16 tag bytes and a 12-byte nonce, since no other nonce length is set here.
std::string abrirGcm(const std::vector<std::uint8_t>& chave, const std::vector<std::uint8_t>& nonce,
                     std::vector<std::uint8_t> selado) {
    std::vector<std::uint8_t> tag(selado.end() - 16, selado.end());
    selado.resize(selado.size() - 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, chave.data(), nonce.data());
    std::string texto(selado.size(), '\0');
    int n1 = 0, n2 = 0;
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(texto.data()), &n1, selado.data(),
                      static_cast<int>(selado.size()));
    // The expected tag has to be in the context before Final, which is the call that compares it.
    // Update already hands out decrypted text, so only ok == 1 says that the key, nonce and
    // ciphertext belong together.
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
    int ok = EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(texto.data()) + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    EXPECT_EQ(ok, 1);
    return texto;
}

// Constant bytes in place of random ones make a fixture repeatable: the same V2 fields give the
// same document each time.
std::vector<std::uint8_t> bytes(std::size_t n, std::uint8_t v) { return std::vector<std::uint8_t>(n, v); }

// A legacy wallet: hex(nonce || GCM(mnemonic)) under scrypt with the fixed salt.
std::string legado(std::string_view senha, std::string_view mnemonic) {
    // The salt is the 32-byte digest of a fixed string, so a legacy key depends on the password
    // alone and the file has no salt to carry.
    const Digest32 d = Sha256("cofre_chave_pimen_v3");
    auto chave = scrypt(senha, std::vector<std::uint8_t>(d.begin(), d.end()), 32768, 8, 1);
    auto nonce = bytes(12, 0x42);
    auto selado = gcm(chave, nonce, mnemonic);
    // The nonce goes in front and the whole is hex-encoded as one string. For kMnemonic that is 12
    // + 94 + 16 = 122 bytes, or 244 hex digits, with no JSON around them.
    nonce.insert(nonce.end(), selado.begin(), selado.end());
    return hexa::Codificar(nonce);
}

// A version 2 document around the given plaintext. Cheap scrypt parameters by default, so
// the many format cases cost nothing; `campos` overrides or removes (null) keys afterwards.
struct V2 {
    std::string senha = "senha-v2";
    std::string texto = std::string(R"({"mnemonic":")") + kMnemonicTeste + R"(","criado_em":1})";
    std::uint64_t n = 16, r = 1, p = 1;
    std::size_t tamanhoNonce = 12, tamanhoSalt = 32;
    nlohmann::ordered_json campos = nlohmann::ordered_json::object();

    // Derives the key from the fields, seals texto, lays out the keys in order and only then
    // applies campos. Overriding "n" therefore gives a document whose declared n differs from the
    // one its ciphertext was made with, which is what the refusal cases want.
    std::string documento() const {
        auto salt = bytes(tamanhoSalt, 7);
        auto nonce = bytes(tamanhoNonce, 9);
        auto chave = scrypt(senha, salt, n, r, p);
        nlohmann::ordered_json j = {{"versao", 2},
                                    {"algoritmo", "scrypt-aes256gcm"},
                                    {"salt", hexa::Codificar(salt)},
                                    {"nonce", hexa::Codificar(nonce)},
                                    {"ciphertext", hexa::Codificar(gcm(chave, nonce, texto))},
                                    {"n", n},
                                    {"r", r},
                                    {"p", p}};
        // A null value means "remove this key", so a document holding a literal JSON null cannot
        // be built this way. A key not yet present is added at the end.
        for (const auto& [k, v] : campos.items()) {
            if (v.is_null()) j.erase(k);
            else j[k] = v;
        }
        return j.dump(2);
    }
};

const std::string kEndA = "02" + std::string(64, 'a');
// Differs from kEndA in every digit but the first, so a swapped address shows at once. Saving does
// not check the format: other tests store "e4" as an address.
const std::string kEndB = "03" + std::string(64, 'b');

// Keeps the permission bits together with setuid, setgid and sticky, and drops the file type. If
// stat fails, the test is marked as failed and the zeroed structure yields mode 0.
mode_t modo(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// The entries of a folder, but for the wallet folder's lock file, which saving leaves behind.
std::vector<std::string> nomesEm(const fs::path& pasta) {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta))
        if (e.path().filename() != interno::kArquivoTrava) nomes.push_back(e.path().filename().string());
    // Directory iteration has no set order; sorting lets callers compare whole vectors and index
    // into the result.
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

// Folds success and failure into one string, so a test needs a single comparison: the opened text
// as it is, or "ERRO " followed by the message.
std::string carregar(std::string_view ref, std::string_view senha) {
    auto r = CarregarCarteira(ref, senha);
    return r.erro ? "ERRO " + r.erro.Mensagem() : std::string(r.valor.vista());
}

class Storage : public ::testing::Test {
protected:
    teste::PastaTemporaria tmp;
    fs::path pastaCarteiras() const { return tmp.caminho() / "config" / "kuvra_wallet"; }
    void TearDown() override {
        arquivos::DefinirFuncaoEscrita({});
        arquivos::DefinirFuncaoSincronizacao({});
        interno::DefinirFonteAleatoria({});
    }
};

// ---- version 2: the written layout and the round trip ---------------------------------------

TEST_F(Storage, SalvaNoLayoutV2ExatoEAbreDeVolta) {
    ::umask(022);
    ASSERT_FALSE(SalvarCarteira("carteira_02ab3f.dat", kMnemonicTeste, "senha forte"));
    const fs::path arquivo = pastaCarteiras() / "carteira_02ab3f.dat";
    EXPECT_EQ(modo(pastaCarteiras()), 0700u);
    EXPECT_EQ(modo(arquivo), 0600u);
    EXPECT_EQ(nomesEm(pastaCarteiras()), std::vector<std::string>{"carteira_02ab3f.dat"});  // no temporary left

    const std::string doc = LerArquivo(arquivo);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(doc, m,
                                 std::regex("\\{\n"
                                            "  \"versao\": 2,\n"
                                            "  \"algoritmo\": \"scrypt-aes256gcm\",\n"
                                            "  \"salt\": \"([0-9a-f]{64})\",\n"
                                            "  \"nonce\": \"([0-9a-f]{24})\",\n"
                                            "  \"ciphertext\": \"([0-9a-f]+)\",\n"
                                            "  \"n\": 32768,\n"
                                            "  \"r\": 8,\n"
                                            "  \"p\": 1\n"
                                            "\\}")))
        << doc;

    // The sealed payload is compact JSON with the mnemonic and the creation time, no nickname.
    auto chave = scrypt("senha forte", *hexa::Decodificar(m[1].str()), 32768, 8, 1);
    const std::string texto = abrirGcm(chave, *hexa::Decodificar(m[2].str()), *hexa::Decodificar(m[3].str()));
    const long long agora = static_cast<long long>(std::time(nullptr));
    std::smatch p;
    ASSERT_TRUE(std::regex_match(
        texto, p, std::regex(std::string(R"(\{"mnemonic":")") + kMnemonicTeste + R"(","criado_em":(\d+)\})")))
        << texto;
    EXPECT_LE(std::abs(std::stoll(p[1].str()) - agora), 60);

    EXPECT_EQ(carregar("carteira_02ab3f.dat", "senha forte"), kMnemonicTeste);
    EXPECT_EQ(carregar(arquivo.string(), "senha errada"), "ERRO senha incorreta");
}

TEST_F(Storage, V2SemNRPUsaOsPadroes) {
    V2 v;
    v.n = 32768, v.r = 8, v.p = 1;
    v.campos = {{"n", nullptr}, {"r", nullptr}, {"p", nullptr}};
    EscreverArquivo("carteira_sem.dat", v.documento());
    EXPECT_EQ(carregar("carteira_sem.dat", v.senha), kMnemonicTeste);

    v.campos = {{"n", 0}, {"r", 0}, {"p", 0}};
    EscreverArquivo("carteira_zero.dat", v.documento());
    EXPECT_EQ(carregar("carteira_zero.dat", v.senha), kMnemonicTeste);
}

// Once the seal opens, a payload that yields no mnemonic is not an error: the whole decrypted text
// comes back. An empty mnemonic counts as none, unknown keys are ignored and the key name matches
// in any letter case.
TEST_F(Storage, PayloadQueNaoDaMnemonicDevolveOTextoAberto) {
    struct Caso {
        std::string texto, esperado;
    } casos[] = {
        {"palavras soltas sem json", "palavras soltas sem json"},
        {R"({"mnemonic":"","criado_em":5})", R"({"mnemonic":"","criado_em":5})"},
        {"null", "null"},
        {R"({"mnemonic":"um dois","apelido":"x","extra":[1]})", "um dois"},
        {R"({"MNEMONIC":"maiusculas"})", "maiusculas"},
    };
    for (const auto& c : casos) {
        V2 v;
        v.texto = c.texto;
        EscreverArquivo("carteira_p.dat", v.documento());
        EXPECT_EQ(carregar("carteira_p.dat", v.senha), c.esperado) << c.texto;
    }
}

TEST_F(Storage, SaltDeQualquerTamanhoESenhaVazia) {
    for (std::size_t tamanho : {0u, 5u, 64u}) {
        for (const char* senha : {"", "s"}) {
            V2 v;
            v.tamanhoSalt = tamanho;
            v.senha = senha;
            EscreverArquivo("carteira_s.dat", v.documento());
            EXPECT_EQ(carregar("carteira_s.dat", senha), kMnemonicTeste) << tamanho << " '" << senha << "'";
        }
    }
}

// ---- legacy ---------------------------------------------------------------------------------

TEST_F(Storage, LegadoAbreEmQualquerCaixaERecusaSenhaErrada) {
    std::string hex = legado("senha antiga", kMnemonicTeste);
    for (char& ch : hex) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EscreverArquivo("carteira.dat", hex);
    EXPECT_EQ(carregar("carteira.dat", "senha antiga"), kMnemonicTeste);
    EXPECT_EQ(carregar("carteira.dat", "outra senha"), "ERRO senha incorreta");
}

// ---- every refusal of CarregarCarteira -------------------------------------------------------

TEST_F(Storage, CadaErroDeLeituraTemSuaMensagem) {
    auto v2 = [](auto ajustar) {
        V2 v;
        ajustar(v);
        return v.documento();
    };
    struct Caso {
        const char* nome;
        std::string conteudo;
        std::string esperado;  // exact, or a prefix when it ends with ": "
    } casos[] = {
        {"versao 1 vai para o legado", R"({"versao": 1})", "formato de carteira nao reconhecido"},
        {"versao de tipo errado vai para o legado", R"({"versao": "2", "salt": "00"})",
         "formato de carteira nao reconhecido"},
        {"legado com quebra de linha", std::string(40, 'a') + "\n", "formato de carteira nao reconhecido"},
        {"legado vazio", "", "arquivo corrompido"},
        {"legado de 11 bytes", std::string(22, 'b'), "arquivo corrompido"},
        {"salt nao hexadecimal", v2([](V2& v) {
             v.campos = {{"salt", "zz"}};
         }),
         "salt invalido no arquivo"},
        {"nonce nao hexadecimal", v2([](V2& v) {
             v.campos = {{"nonce", "abc"}};
         }),
         "nonce invalido"},
        {"ciphertext nao hexadecimal", v2([](V2& v) {
             v.campos = {{"ciphertext", "g0"}};
         }),
         "ciphertext corrompido"},
        {"nonce de 16 bytes", v2([](V2& v) { v.tamanhoNonce = 16; }), "nonce invalido: "},
        {"nonce vazio", v2([](V2& v) {
             v.campos = {{"nonce", ""}};
         }),
         "nonce invalido: "},
        {"senha errada", v2([](V2& v) { v.senha = "outra"; }), "senha incorreta"},
        {"selo adulterado", v2([](V2& v) {
             v.campos = {{"ciphertext", "00112233445566778899aabbccddeeff00"}};
         }),
         "senha incorreta"},
        {"selo mais curto que a etiqueta", v2([](V2& v) {
             v.campos = {{"ciphertext", "0011"}};
         }),
         "senha incorreta"},
    };
    for (const auto& c : casos) {
        EscreverArquivo("carteira_e.dat", c.conteudo);
        const std::string obtido = carregar("carteira_e.dat", "senha-v2");
        const std::string esperado = "ERRO " + c.esperado;
        if (esperado.size() >= 2 && esperado.substr(esperado.size() - 2) == ": ") {
            EXPECT_THAT(obtido, StartsWith(esperado)) << c.nome;
            EXPECT_GT(obtido.size(), esperado.size()) << c.nome << ": the cause's own text follows";
        } else {
            EXPECT_EQ(obtido, esperado) << c.nome;
        }
    }
}

TEST_F(Storage, ArquivoQueNaoSeLeEhCarteiraNaoEncontrada) {
    // The message gives the path that was tried. A bare name absent from the working folder
    // resolves to the wallet folder, while the directory below exists in the working folder and so
    // keeps its relative name.
    EXPECT_THAT(carregar("carteira_nada.dat", "x"),
                StartsWith("ERRO carteira nao encontrada: " + (pastaCarteiras() / "carteira_nada.dat").string()));
    fs::create_directory("carteira_pasta.dat");
    EXPECT_THAT(carregar("carteira_pasta.dat", "x"), StartsWith("ERRO carteira nao encontrada: carteira_pasta.dat: "));
    // A huge file is refused before it is read into memory.
    EscreverArquivo("carteira_grande.dat", std::string(arquivos::kTamanhoMaximoLeitura + 1, '0'));
    // One byte over the limit is enough to be refused, and it is reported like any other file that
    // cannot be read.
    EXPECT_THAT(carregar("carteira_grande.dat", "x"), StartsWith("ERRO carteira nao encontrada: "));
}

// The bounds on the scrypt parameters, one table checked twice: straight, and through a wallet
// file, where a refusal must come before any derivation (scrypt takes no memory cap of its own),
// so its message names our bound, and an accepted cheap set opens the file.
TEST_F(Storage, LimitesDoScryptDiretoEPeloArquivo) {
    struct Caso {
        std::uint64_t n, r, p;
        const char* motivo;  // nullptr: accepted
        bool pelaCarteira;   // also through a file (n 0 there means the default; big ones cost seconds)
    } casos[] = {
        {32768, 8, 1, nullptr, true},
        {2, 1, 1, nullptr, true},
        {1u << 20, 8, 1, nullptr, false},
        {1u << 15, 8, 16, nullptr, false},
        {0, 8, 1, "potencia de dois", false},
        {1, 8, 1, "potencia de dois", true},
        {1000, 8, 1, "potencia de dois", true},
        {32768, 8, 17, "p acima do limite", true},
        {1u << 24, 8, 1u << 20, "p acima do limite", true},
        {1u << 21, 8, 1, "memoria ou tempo demais", true},
        {1u << 20, 8, 2, "memoria ou tempo demais", true},
        {1u << 24, 8, 1, "memoria ou tempo demais", true},
        {2, 1u << 20, 16, "memoria ou tempo demais", true},
        {2, 1ull << 40, 1, "memoria ou tempo demais", true},
        {1ull << 62, 1ull << 62, 16, "memoria ou tempo demais", true},
    };
    for (const auto& c : casos) {
        const std::string rotulo = std::to_string(c.n) + " " + std::to_string(c.r) + " " + std::to_string(c.p);
        const Erro direto = interno::validarParametrosScrypt(c.n, c.r, c.p);
        if (c.motivo == nullptr) EXPECT_TRUE(direto.ok()) << rotulo << ": " << direto.Mensagem();
        else EXPECT_THAT(direto.Mensagem(), HasSubstr(c.motivo)) << rotulo;
        if (!c.pelaCarteira) continue;

        V2 v;
        if (c.motivo == nullptr) v.n = c.n, v.r = c.r, v.p = c.p;  // sealed under these parameters
        else v.campos = {{"n", c.n}, {"r", c.r}, {"p", c.p}};
        EscreverArquivo("carteira_h.dat", v.documento());
        const std::string obtido = carregar("carteira_h.dat", v.senha);
        if (c.motivo == nullptr) {
            EXPECT_EQ(obtido, kMnemonicTeste) << rotulo;
        } else {
            EXPECT_THAT(obtido, StartsWith("ERRO erro na chave scrypt: ")) << rotulo;
            EXPECT_THAT(obtido, HasSubstr(c.motivo)) << rotulo;
        }
    }
}

// ---- folders, references and listing --------------------------------------------------------

TEST_F(Storage, PastaDasCarteirasSegueOAmbiente) {
    const fs::path raiz = tmp.caminho();
    struct Caso {
        const char* nome;
        // nullopt stands for a variable that is not set and "" for one set to nothing; the cases
        // check that both fall through to the next choice. The order is XDG_CONFIG_HOME, HOME with
        // .config, FILESDIR, then the working folder.
        std::optional<std::string> xdg, home, filesdir, appdata;
        std::string esperado;  // "." or a path under raiz
    } casos[] = {
        {"XDG_CONFIG_HOME", (raiz / "x").string(), (raiz / "h").string(), (raiz / "f").string(), std::nullopt,
         (raiz / "x" / "kuvra_wallet").string()},
        {"XDG vazio: HOME/.config", "", (raiz / "h").string(), std::nullopt, std::nullopt,
         (raiz / "h" / ".config" / "kuvra_wallet").string()},
        {"XDG relativo vale como esta", "relativo", (raiz / "h2").string(), std::nullopt, std::nullopt,
         "relativo/kuvra_wallet"},
        {"sem pasta de configuracao: FILESDIR", std::nullopt, std::nullopt, (raiz / "f").string(), std::nullopt,
         (raiz / "f" / "kuvra_wallet").string()},
        {"HOME vazio conta como ausente", std::nullopt, "", (raiz / "f2").string(), std::nullopt,
         (raiz / "f2" / "kuvra_wallet").string()},
        {"nada: a pasta de trabalho", std::nullopt, std::nullopt, "", std::nullopt, "."},
        {"AppData nao vale fora do Windows", std::nullopt, std::nullopt, std::nullopt, (raiz / "a").string(), "."},
    };
    for (const auto& c : casos) {
        // All four variables are set for each case, so none carries over from the one before.
        tmp.definirAmbiente("XDG_CONFIG_HOME", c.xdg);
        tmp.definirAmbiente("HOME", c.home);
        tmp.definirAmbiente("FILESDIR", c.filesdir);
        tmp.definirAmbiente("AppData", c.appdata);
        // Taken before the call, because asking for the folder also creates it; only the "."
        // answer must leave the tree as it was.
        const auto antes = nomesEm(raiz);
        EXPECT_EQ(ObterDiretorioCarteiras(), c.esperado) << c.nome;
        if (c.esperado == ".") {
            EXPECT_EQ(nomesEm(raiz), antes) << c.nome << ": nothing is created";
        } else {
            EXPECT_TRUE(fs::is_directory(c.esperado)) << c.nome;
            EXPECT_EQ(modo(c.esperado), 0700u) << c.nome;
        }
    }
}

TEST_F(Storage, ReferenciaViraCaminho) {
    // Resolution depends on what exists: an absolute path stays as it is, a name found in the
    // working folder stays relative, and any other goes to the wallet folder. Without this file
    // the second check would give a path under config.
    EscreverArquivo("carteira_aqui.dat", "x");
    EXPECT_EQ(interno::resolverCaminhoArquivo("/abs/carteira_x.dat"), "/abs/carteira_x.dat");
    EXPECT_EQ(interno::resolverCaminhoArquivo("carteira_aqui.dat"), "carteira_aqui.dat");
    EXPECT_EQ(interno::resolverCaminhoArquivo("carteira_la.dat"), (pastaCarteiras() / "carteira_la.dat").string());
    // With no configuration folder there is nowhere else to look, so a bare name stays bare, and
    // the contacts file falls back to the working folder too.
    tmp.definirAmbiente("XDG_CONFIG_HOME", std::nullopt);
    tmp.definirAmbiente("HOME", std::nullopt);
    EXPECT_EQ(interno::resolverCaminhoArquivo("carteira_la.dat"), "carteira_la.dat");
    EXPECT_EQ(interno::caminhoContatos(), "contatos.json");
}

TEST_F(Storage, ListaPastaDeTrabalhoPrimeiroSemRepetir) {
    // Decoys surround the real names: another letter case, backups, a temporary and unrelated
    // files, none of which may be listed. "carteira_a.dat" and "carteira.dat" exist in both
    // folders and must appear once, as the working folder's.
    fs::create_directories(pastaCarteiras());
    for (const char* n : {"carteira_b.dat", "carteira_a.dat", "Carteira_a.dat", "carteira.dat", "carteira_.dat",
                          "carteira_a.dat.bak-1700000000", ".carteira_a.dat.tmp-00", "carteira_a.DAT", "outro.dat"})
        EscreverArquivo(n, "x");
    for (const char* n : {"carteira_c.dat", "carteira_a.dat", "carteira.dat", "carteira_c.dat.bak-1", "contatos.json"})
        EscreverArquivo(pastaCarteiras() / n, "x");
    const std::string c = (pastaCarteiras() / "carteira_c.dat").string();
    // carteira.dat comes after the carteira_ names although "." sorts before "_" in ASCII, so this
    // is not one plain sort. Wallets from the wallet folder follow, with their full path.
    EXPECT_EQ(ListarCarteiras(),
              (std::vector<std::string>{"carteira_.dat", "carteira_a.dat", "carteira_b.dat", "carteira.dat", c}));

    // With no wallet folder only the working folder counts.
    tmp.definirAmbiente("XDG_CONFIG_HOME", std::nullopt);
    tmp.definirAmbiente("HOME", std::nullopt);
    EXPECT_EQ(ListarCarteiras(),
              (std::vector<std::string>{"carteira_.dat", "carteira_a.dat", "carteira_b.dat", "carteira.dat"}));
}

TEST_F(Storage, ListaVaziaSemCarteiras) { EXPECT_TRUE(ListarCarteiras().empty()); }

// ---- nothing is lost: backups, torn writes, failing sources ----------------------------------

TEST_F(Storage, SalvarPorCimaGuardaOConteudoAnterior) {
    V2 antiga;
    const std::string bytesAntigos = antiga.documento();
    fs::create_directories(pastaCarteiras());
    const fs::path alvo = pastaCarteiras() / "carteira_02ab3f.dat";
    EscreverArquivo(alvo, bytesAntigos);
    ::chmod(alvo.c_str(), 0644);

    ASSERT_FALSE(SalvarCarteira("carteira_02ab3f.dat", "outra carteira", "senha nova 1"));
    ASSERT_FALSE(SalvarCarteira("carteira_02ab3f.dat", kMnemonicTeste, "senha nova 2"));

    std::vector<std::string> copias;
    for (const auto& n : nomesEm(pastaCarteiras()))
        if (n != "carteira_02ab3f.dat") copias.push_back(n);
    ASSERT_EQ(copias.size(), 2u);
    for (const auto& n : copias) {
        EXPECT_TRUE(std::regex_match(n, std::regex(R"(carteira_02ab3f\.dat\.bak-\d+(-\d+)?)"))) << n;
        EXPECT_EQ(modo(pastaCarteiras() / n), 0600u) << n;
    }
    // One copy holds the original bytes, the other the first save; the first copy was not
    // overwritten by the second.
    std::vector<std::string> conteudos{LerArquivo(pastaCarteiras() / copias[0]),
                                       LerArquivo(pastaCarteiras() / copias[1])};
    EXPECT_THAT(conteudos, ::testing::Contains(bytesAntigos));
    EXPECT_NE(conteudos[0], conteudos[1]);
    EXPECT_TRUE(carregar((pastaCarteiras() / copias[0]).string(), antiga.senha) == kMnemonicTeste ||
                carregar((pastaCarteiras() / copias[1]).string(), antiga.senha) == kMnemonicTeste);
    EXPECT_EQ(modo(alvo), 0600u);
    EXPECT_EQ(carregar("carteira_02ab3f.dat", "senha nova 2"), kMnemonicTeste);
    EXPECT_EQ(ListarCarteiras(), std::vector<std::string>{alvo.string()});
}

// A writer that lets `inteiras` writes through, then writes half of the next and fails.
arquivos::FuncaoEscrita escritaQueFalha(int inteiras) {
    // The counter is shared because std::function may copy the lambda; with a plain captured int
    // each copy would count on its own.
    auto chamadas = std::make_shared<int>(0);
    return [=](int fd, const void* dados, std::size_t n) -> ssize_t {
        if ((*chamadas)++ < inteiras) return ::write(fd, dados, n);
        // Leaves a torn file behind, as a full disk would: of 4096 bytes, 2048 are really written.
        // errno is set after this write so that the write cannot change it.
        if (n > 1 && ::write(fd, dados, n / 2) < 0) return -1;
        errno = ENOSPC;
        return -1;
    };
}

TEST_F(Storage, EscritaQueFalhaNoMeioDeixaOArquivoAnterior) {
    V2 antiga;
    const std::string bytesAntigos = antiga.documento();
    EscreverArquivo("carteira_x.dat", bytesAntigos);

    // 0: the copy of the old file fails; 1: the new file itself fails half-way.
    for (int inteiras : {0, 1}) {
        arquivos::DefinirFuncaoEscrita(escritaQueFalha(inteiras));
        Erro erro = SalvarCarteira("carteira_x.dat", kMnemonicTeste, "nova senha");
        arquivos::DefinirFuncaoEscrita({});
        ASSERT_TRUE(erro) << inteiras;
        EXPECT_THAT(erro.Mensagem(), HasSubstr(std::strerror(ENOSPC))) << inteiras;
        EXPECT_EQ(LerArquivo("carteira_x.dat"), bytesAntigos) << inteiras;
        EXPECT_EQ(carregar("carteira_x.dat", antiga.senha), kMnemonicTeste) << inteiras;
        for (const auto& n : nomesEm(tmp.caminho())) {
            EXPECT_EQ(n.find(".tmp"), std::string::npos) << "temporary left behind: " << n;
            if (inteiras == 0) {
                EXPECT_EQ(n.find(".bak"), std::string::npos) << "partial copy left behind: " << n;
            }
        }
    }
}

// A save that failed after keeping its copy, then saves that succeed: a copy is made only when
// the newest one does not already hold the bytes being replaced, and no copy is ever removed.
TEST_F(Storage, CopiaIgualAMaisRecenteNaoSeRepete) {
    V2 antiga;
    const std::string bytesAntigos = antiga.documento();
    fs::create_directories(pastaCarteiras());
    const fs::path alvo = pastaCarteiras() / "carteira_x.dat";
    EscreverArquivo(alvo, bytesAntigos);
    auto copias = [&] {
        std::vector<std::string> c;
        for (const auto& n : nomesEm(pastaCarteiras()))
            if (n.rfind("carteira_x.dat.bak-", 0) == 0) c.push_back(LerArquivo(pastaCarteiras() / n));
        return c;
    };

    arquivos::DefinirFuncaoEscrita(escritaQueFalha(1));  // the copy is written, the new file is not
    ASSERT_TRUE(SalvarCarteira("carteira_x.dat", kMnemonicTeste, "nova senha"));
    arquivos::DefinirFuncaoEscrita({});
    ASSERT_EQ(copias(), std::vector<std::string>{bytesAntigos});

    ASSERT_FALSE(SalvarCarteira("carteira_x.dat", kMnemonicTeste, "nova senha"));
    EXPECT_EQ(copias(), std::vector<std::string>{bytesAntigos});  // the same bytes: no second copy
    const std::string primeiraNova = LerArquivo(alvo);

    ASSERT_FALSE(SalvarCarteira("carteira_x.dat", kMnemonicTeste, "outra senha"));
    auto duas = copias();
    std::sort(duas.begin(), duas.end());
    std::vector<std::string> esperadas{bytesAntigos, primeiraNova};
    std::sort(esperadas.begin(), esperadas.end());
    EXPECT_EQ(duas, esperadas);
    EXPECT_EQ(carregar("carteira_x.dat", "outra senha"), kMnemonicTeste);

    // Only the newest copy counts: the file back to the old bytes (restored by hand) is copied
    // again, since the newest copy holds the first new bytes.
    EscreverArquivo(alvo, bytesAntigos);
    ASSERT_FALSE(SalvarCarteira("carteira_x.dat", kMnemonicTeste, "senha 3"));
    EXPECT_EQ(copias().size(), 3u);
}

// Interrupted saves leave hidden temporary files; the next save of the same file, holding the
// folder's lock, removes those nobody holds, and only those of its own file.
TEST_F(Storage, SalvarRemoveTemporariosAbandonadosDoProprioArquivo) {
    fs::create_directories(pastaCarteiras());
    const fs::path p = pastaCarteiras();
    const std::string abandonadoContatos = ".contatos.json.tmp-0123456789abcdef";
    const std::string abandonadoCarteira = ".carteira_x.dat.tmp-00112233445566ff";
    const std::string vivo = ".contatos.json.tmp-fedcba9876543210";  // a writer that is still at it
    const std::vector<std::string> semelhantes = {
        ".contatos.json.tmp-0123456789abcde",    // 15 hex
        ".contatos.json.tmp-0123456789abcdef0",  // 17 hex
        ".contatos.json.tmp-0123456789ABCDEF",   // not the writer's lower case
        "contatos.json.tmp-0123456789abcdef",    // not hidden
        ".contatos.json.bak.tmp-0123456789abcdef", ".carteira_x.dat.bak-1.tmp-0123456789abcdef",
    };
    for (const auto& n : semelhantes) EscreverArquivo(p / n, "x");
    EscreverArquivo(p / abandonadoContatos, "[");
    EscreverArquivo(p / abandonadoCarteira, "{");
    EscreverArquivo(p / vivo, "[");
    fs::create_directories(p / ".contatos.json.tmp-aaaaaaaaaaaaaaaa");  // a folder is not a file we wrote
    const int fdVivo = ::open((p / vivo).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fdVivo, 0);
    ASSERT_EQ(::flock(fdVivo, LOCK_EX), 0);

    ASSERT_FALSE(SalvarContato("Ana", kEndA));
    EXPECT_FALSE(fs::exists(p / abandonadoContatos));
    EXPECT_TRUE(fs::exists(p / abandonadoCarteira));  // another file's: left for its own save
    EXPECT_TRUE(fs::exists(p / vivo));
    EXPECT_TRUE(fs::is_directory(p / ".contatos.json.tmp-aaaaaaaaaaaaaaaa"));
    for (const auto& n : semelhantes) EXPECT_TRUE(fs::exists(p / n)) << n;

    ASSERT_FALSE(SalvarCarteira("carteira_x.dat", kMnemonicTeste, "senha"));
    EXPECT_FALSE(fs::exists(p / abandonadoCarteira));
    EXPECT_TRUE(fs::exists(p / vivo));

    ::close(fdVivo);  // its writer is gone: now it is stale
    ASSERT_FALSE(SalvarContato("Bia", kEndA));
    EXPECT_FALSE(fs::exists(p / vivo));
    for (const auto& n : semelhantes) EXPECT_TRUE(fs::exists(p / n)) << n;
    EXPECT_EQ(ListarContatos(), (std::vector<Contato>{{"Ana", kEndA}, {"Bia", kEndA}}));
}

// The real writer, in a child process stopped half-way through writing the catalogue: while it
// lives its temporary file is kept (even by a save that does not share its lock); once it is
// killed, the next save removes it.
TEST_F(Storage, TemporarioDeUmEscritorVivoFicaEDeUmMortoSai) {
    fs::create_directories(pastaCarteiras());
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        ::close(canal[0]);
        arquivos::DefinirFuncaoEscrita([&](int, const void*, std::size_t) -> ssize_t {
            [[maybe_unused]] auto n = ::write(canal[1], "1", 1);
            for (;;) ::pause();
        });
        // Straight to the writer, without the folder's lock: only the file's own lock marks it.
        [[maybe_unused]] Erro e = arquivos::EscreverArquivoAtomico(interno::caminhoContatos(), "[]", 0600);
        ::_exit(0);
    }
    ::close(canal[1]);
    char c = 0;
    ASSERT_EQ(::read(canal[0], &c, 1), 1);  // the child is inside its write
    ::close(canal[0]);
    auto temporarios = [&] {
        int n = 0;
        for (const auto& nome : nomesEm(pastaCarteiras())) n += nome.rfind(".contatos.json.tmp-", 0) == 0;
        return n;
    };
    ASSERT_EQ(temporarios(), 1);

    ASSERT_FALSE(SalvarContato("Ana", kEndA));
    EXPECT_EQ(temporarios(), 1);

    ::kill(filho, SIGKILL);
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    ASSERT_FALSE(SalvarContato("Bia", kEndA));
    EXPECT_EQ(temporarios(), 0);
    EXPECT_EQ(ListarContatos(), (std::vector<Contato>{{"Ana", kEndA}, {"Bia", kEndA}}));
}

TEST_F(Storage, FonteAleatoriaQueFalha) {
    auto chamadas = std::make_shared<int>(0);
    auto falharNa = [&](int qual) {
        *chamadas = 0;
        interno::DefinirFonteAleatoria([=](std::uint8_t* d, std::size_t n) -> Erro {
            if (++*chamadas == qual) return Erro("entropia esgotada");
            std::fill(d, d + n, 1);
            return {};
        });
    };
    falharNa(1);
    EXPECT_EQ(SalvarCarteira("carteira_r.dat", kMnemonicTeste, "senha123").Mensagem(),
              "falha ao gerar salt seguro: entropia esgotada");
    falharNa(2);
    EXPECT_EQ(SalvarCarteira("carteira_r.dat", kMnemonicTeste, "senha123").Mensagem(), "entropia esgotada");
    EXPECT_FALSE(fs::exists(pastaCarteiras() / "carteira_r.dat"));
}

// A wallet folder that cannot be made is what the saves report, naming the folder and the
// system's reason, not the lock file that is then missing in it.
TEST_F(Storage, PastaQueNaoSePodeCriarEhOErroDosSalvamentos) {
    const fs::path config = tmp.caminho() / "config";
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        fs::path falhou;
        int motivo;
    };
    std::vector<Caso> casos = {
        {"arquivo no lugar da pasta de configuracao", [&] { EscreverArquivo(config, "x"); }, pastaCarteiras(), ENOTDIR},
        {"arquivo no lugar da pasta de carteiras",
         [&] {
             fs::create_directories(config);
             EscreverArquivo(pastaCarteiras(), "x");
         },
         pastaCarteiras(), ENOTDIR},
        {"pai que falta sob um arquivo",
         [&] {
             EscreverArquivo(tmp.caminho() / "f", "x");
             tmp.definirAmbiente("XDG_CONFIG_HOME", (tmp.caminho() / "f" / "cfg").string());
         },
         tmp.caminho() / "f" / "cfg", ENOTDIR},
    };
    if (::geteuid() != 0)  // the owner of a read-only folder cannot write in it (root can)
        casos.push_back({"pasta de configuracao so de leitura",
                         [&] {
                             fs::create_directories(config);
                             fs::permissions(config, fs::perms::owner_read | fs::perms::owner_exec);
                         },
                         pastaCarteiras(), EACCES});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        const std::string esperado =
            "falha ao criar a pasta de carteiras: " + c.falhou.string() + ": " + std::strerror(c.motivo);
        EXPECT_EQ(SalvarCarteira("carteira_z.dat", kMnemonicTeste, "senha123").Mensagem(), esperado);
        EXPECT_EQ(SalvarContato("Ana", "e1").Mensagem(), esperado);
        EXPECT_EQ(CriarDiretorioCarteiras().erro.Mensagem(), esperado);
        if (fs::exists(config)) fs::permissions(config, fs::perms::owner_all);
        fs::remove_all(config);
        fs::remove_all(tmp.caminho() / "f");
        tmp.definirAmbiente("XDG_CONFIG_HOME", config.string());
    }
    // A folder that can be made is made, and is no error.
    auto criada = CriarDiretorioCarteiras();
    EXPECT_EQ(criada.valor, pastaCarteiras().string());
    EXPECT_TRUE(criada.ok()) << criada.erro.Mensagem();
    EXPECT_TRUE(fs::is_directory(pastaCarteiras()));
}

TEST_F(Storage, ErroDeEscritaVoltaComoEstaNaSalvarCarteira) {
    EscreverArquivo("um_arquivo", "x");  // a file where a folder is needed: fails even as root
    const std::string ref = (tmp.caminho() / "um_arquivo" / "carteira_w.dat").string();
    Erro erro = SalvarCarteira(ref, kMnemonicTeste, "senha123");
    EXPECT_EQ(erro.Mensagem(), ref + ": " + std::string(std::strerror(ENOTDIR)));
}

// A flush to disk that fails is a failed save: the file is renamed into place only once its bytes
// are on the disk, so a crash right after can never leave the wallet empty or torn.
TEST_F(Storage, SincronizacaoQueFalhaDeixaOArquivoAnterior) {
    V2 antiga;
    const std::string bytesAntigos = antiga.documento();
    EscreverArquivo("carteira_x.dat", bytesAntigos);

    // 1: the flush of the copy of the old file fails; 2: the flush of the new file itself.
    for (int falha : {1, 2}) {
        SCOPED_TRACE(falha);
        auto chamadas = std::make_shared<int>(0);
        arquivos::DefinirFuncaoSincronizacao([=](int fd) {
            if (++*chamadas < falha) return ::fsync(fd);
            errno = EIO;
            return -1;
        });
        Erro erro = SalvarCarteira("carteira_x.dat", kMnemonicTeste, "nova senha");
        arquivos::DefinirFuncaoSincronizacao({});
        EXPECT_EQ(*chamadas, falha);
        ASSERT_TRUE(erro);
        EXPECT_THAT(erro.Mensagem(), HasSubstr(std::strerror(EIO)));
        EXPECT_EQ(LerArquivo("carteira_x.dat"), bytesAntigos);
        EXPECT_EQ(carregar("carteira_x.dat", antiga.senha), kMnemonicTeste);
        for (const auto& n : nomesEm(tmp.caminho())) {
            EXPECT_EQ(n.find(".tmp"), std::string::npos) << "temporary left behind: " << n;
            if (falha == 1) {
                EXPECT_EQ(n.find(".bak"), std::string::npos) << "unflushed copy left behind: " << n;
            }
        }
    }
}

// ---- the atomic writer and the reader themselves ---------------------------------------------

TEST_F(Storage, EscritaAtomicaTemOModoDesdeOPrimeiroByte) {
    // A umask of 077 would turn a requested 0644 into 0600, so seeing 0644 shows that the mode is
    // applied regardless of it. The second write then shows that replacing a file takes the new
    // mode, not the old one.
    const mode_t anterior = ::umask(077);
    ASSERT_FALSE(arquivos::EscreverArquivoAtomico("tx.signedtx", "um", 0644));
    EXPECT_EQ(modo("tx.signedtx"), 0644u);
    ASSERT_FALSE(arquivos::EscreverArquivoAtomico("tx.signedtx", "dois", 0600));
    ::umask(anterior);
    EXPECT_EQ(modo("tx.signedtx"), 0600u);
    EXPECT_EQ(LerArquivo("tx.signedtx"), "dois");

    arquivos::DefinirFuncaoEscrita(escritaQueFalha(0));
    EXPECT_TRUE(arquivos::EscreverArquivoAtomico("tx.signedtx", std::string(4096, 'z'), 0600));
    arquivos::DefinirFuncaoEscrita({});
    EXPECT_EQ(LerArquivo("tx.signedtx"), "dois");
    // "home" belongs to the temporary folder's own set-up. Nothing else beside the target means
    // that the failed write removed its temporary.
    EXPECT_EQ(nomesEm(tmp.caminho()), (std::vector<std::string>{"home", "tx.signedtx"}));

    // Creating exclusively and renaming never replace what exists.
    EXPECT_TRUE(arquivos::CriarArquivoExclusivo("tx.signedtx", "tres", 0600));
    EXPECT_FALSE(arquivos::CriarArquivoExclusivo("novo", "tres", 0600));
    // Must fail and leave "novo" in place, since the next rename moves that same file to a free
    // name.
    EXPECT_TRUE(arquivos::RenomearSemSubstituir("novo", "tx.signedtx"));
    EXPECT_EQ(LerArquivo("tx.signedtx"), "dois");
    EXPECT_FALSE(arquivos::RenomearSemSubstituir("novo", "outro"));
    EXPECT_FALSE(fs::exists("novo"));
    EXPECT_EQ(LerArquivo("outro"), "tres");
}

TEST_F(Storage, LeituraComLimite) {
    EscreverArquivo("f", std::string(100, 'a'));
    // The limit is inclusive: 100 bytes pass with a limit of 100 and are refused with 99.
    EXPECT_EQ(arquivos::LerArquivo("f", 100).valor, std::string(100, 'a'));
    EXPECT_THAT(arquivos::LerArquivo("f", 99).erro.Mensagem(), HasSubstr("grande demais"));
    EXPECT_TRUE(arquivos::LerArquivo(".").erro);
    EXPECT_TRUE(arquivos::LerArquivo("nao-existe").erro);
}

// ---- contacts -------------------------------------------------------------------------------

TEST_F(Storage, ContatosPrimeiroSalvarSubstituirEOrdem) {
    EXPECT_TRUE(ListarContatos().empty());
    ASSERT_FALSE(SalvarContato("Ana", kEndA));
    const fs::path arquivo = pastaCarteiras() / "contatos.json";
    EXPECT_EQ(LerArquivo(arquivo), "[\n  {\n    \"nome\": \"Ana\",\n    \"endereco\": \"" + kEndA + "\"\n  }\n]");
    EXPECT_EQ(modo(arquivo), 0600u);

    ASSERT_FALSE(SalvarContato("Bruno", kEndB));
    ASSERT_FALSE(SalvarContato("Ana", kEndB));  // same name: address replaced in place
    ASSERT_FALSE(SalvarContato("ana", kEndA));  // other case: a new contact
    EXPECT_EQ(ListarContatos(), (std::vector<Contato>{{"Ana", kEndB}, {"Bruno", kEndB}, {"ana", kEndA}}));
}

TEST_F(Storage, ContatosToleramChavesExtrasNomesRepetidosENulo) {
    fs::create_directories(pastaCarteiras());
    const fs::path arquivo = pastaCarteiras() / "contatos.json";
    // A JSON null is an empty catalogue and not an unreadable one, so nothing is set aside for it.
    EscreverArquivo(arquivo, "null");
    EXPECT_TRUE(ListarContatos().empty());

    // A missing nome reads as an empty string and repeated names are all kept. Unknown keys are
    // accepted on reading but dropped at the next save, which rewrites the whole file from nome
    // and endereco.
    EscreverArquivo(arquivo, R"([{"nome":"Ana","endereco":"e1","nota":"x"},{"endereco":"e2"},)"
                             R"({"nome":"Ana","endereco":"e3"}])");
    EXPECT_EQ(ListarContatos(), (std::vector<Contato>{{"Ana", "e1"}, {"", "e2"}, {"Ana", "e3"}}));
    ASSERT_FALSE(SalvarContato("Ana", "e4"));  // only the first of the same name changes
    EXPECT_EQ(ListarContatos(), (std::vector<Contato>{{"Ana", "e4"}, {"", "e2"}, {"Ana", "e3"}}));
    EXPECT_THAT(LerArquivo(arquivo), ::testing::Not(HasSubstr("nota")));
    EXPECT_EQ(nomesEm(pastaCarteiras()), std::vector<std::string>{"contatos.json"});  // nothing set aside
}

TEST_F(Storage, CatalogoIlegivelEhSeparadoIntactoAntesDeSalvar) {
    fs::create_directories(pastaCarteiras());
    const fs::path arquivo = pastaCarteiras() / "contatos.json";
    for (const std::string& ilegivel :
         {std::string("[{\"nome\": \"Ana\", "), std::string(R"({"nome":"objeto"})"), std::string(R"([{"nome": 5}])")}) {
        fs::remove_all(pastaCarteiras());
        fs::create_directories(pastaCarteiras());
        EscreverArquivo(arquivo, ilegivel);
        EXPECT_TRUE(ListarContatos().empty()) << ilegivel;
        ASSERT_FALSE(SalvarContato("Bia", kEndA)) << ilegivel;
        EXPECT_EQ(ListarContatos(), (std::vector<Contato>{{"Bia", kEndA}}));
        auto nomes = nomesEm(pastaCarteiras());
        ASSERT_EQ(nomes.size(), 2u) << ilegivel;
        EXPECT_TRUE(std::regex_match(nomes[1], std::regex(R"(contatos\.json\.ilegivel-\d+)"))) << nomes[1];
        EXPECT_EQ(LerArquivo(pastaCarteiras() / nomes[1]), ilegivel);
    }
    // A second unreadable catalogue in the same second does not replace the first one set aside.
    EscreverArquivo(arquivo, "{quebrado 2");
    ASSERT_FALSE(SalvarContato("Caio", kEndB));
    EXPECT_EQ(nomesEm(pastaCarteiras()).size(), 3u);
}

// What a save writes, the listing reads: a catalogue just under the reading bound takes no
// contact that would carry it past, stays byte for byte as it was and lists whole.
TEST_F(Storage, CatalogoNoLimiteRecusaOQueNaoSeLeria) {
    fs::create_directories(pastaCarteiras());
    const fs::path arquivo = pastaCarteiras() / "contatos.json";
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    std::vector<Contato> esperados;
    for (int i = 0; i < 8000; ++i) {
        esperados.push_back({"Contato " + std::to_string(i), kEndA});
        lista.push_back({{"nome", esperados.back().Nome}, {"endereco", kEndA}});
    }
    // The last name takes up the rest, leaving 40 bytes below the bound.
    const std::size_t falta = arquivos::kTamanhoMaximoLeitura - 40 - lista.dump(2).size();
    esperados.back().Nome += std::string(falta, 'x');
    lista.back()["nome"] = esperados.back().Nome;
    const std::string documento = lista.dump(2);
    ASSERT_EQ(documento.size(), arquivos::kTamanhoMaximoLeitura - 40);
    EscreverArquivo(arquivo, documento);
    ASSERT_EQ(ListarContatos().size(), 8000u);

    Erro erro = SalvarContato("Novo", kEndB);
    ASSERT_TRUE(erro);
    EXPECT_THAT(erro.Mensagem(), StartsWith("catalogo de contatos cheio: "));
    for (unsigned char ch : erro.Mensagem()) EXPECT_TRUE(ch < 0x80 && !std::isupper(ch)) << erro.Mensagem();
    EXPECT_EQ(LerArquivo(arquivo), documento);
    EXPECT_EQ(ListarContatos(), esperados);
    EXPECT_EQ(nomesEm(pastaCarteiras()), std::vector<std::string>{"contatos.json"});

    // A new address of the same length for a contact keeps the size: still written.
    ASSERT_FALSE(SalvarContato("Contato 0", kEndB));
    esperados.front().Endereco = kEndB;
    EXPECT_EQ(ListarContatos(), esperados);
}

// A catalogue past the bound (written by another program, or by hand) lists as empty, but a save
// never sets it aside for a list of one: it fails and leaves it where it is.
TEST_F(Storage, CatalogoGrandeDemaisNaoEhSeparado) {
    fs::create_directories(pastaCarteiras());
    const fs::path arquivo = pastaCarteiras() / "contatos.json";
    const std::string grande =
        "[{\"nome\": \"" + std::string(arquivos::kTamanhoMaximoLeitura, 'a') + "\", \"endereco\": \"" + kEndA + "\"}]";
    EscreverArquivo(arquivo, grande);
    EXPECT_TRUE(ListarContatos().empty());
    for (int i = 0; i < 2; ++i) {
        Erro erro = SalvarContato("Ana", kEndA);
        ASSERT_TRUE(erro);
        EXPECT_THAT(erro.Mensagem(), StartsWith("catalogo de contatos grande demais para ler, nada foi alterado: "));
        EXPECT_EQ(LerArquivo(arquivo), grande);
        EXPECT_EQ(nomesEm(pastaCarteiras()), std::vector<std::string>{"contatos.json"});
    }
}

// A folder where the catalogue should be is not an unreadable catalogue: it is left where it is,
// with what it holds, and the save fails with the reason.
TEST_F(Storage, PastaNoLugarDoCatalogoFazOSalvarFalhar) {
    const fs::path arquivo = pastaCarteiras() / "contatos.json";
    fs::create_directories(arquivo);
    EscreverArquivo(arquivo / "dentro.txt", "dado");
    EXPECT_EQ(SalvarContato("Ana", kEndA).Mensagem(), arquivo.string() + ": " + std::strerror(EISDIR));
    EXPECT_EQ(LerArquivo(arquivo / "dentro.txt"), "dado");
    EXPECT_EQ(nomesEm(pastaCarteiras()), std::vector<std::string>{"contatos.json"});  // nothing set aside
    // Listing has no way to report an error, so a folder in place of the catalogue reads as no
    // contacts.
    EXPECT_TRUE(ListarContatos().empty());
}

TEST_F(Storage, ErroDeEscritaDoCatalogoVoltaComoEsta) {
    // Both variables must go, or they would win over FILESDIR and the save would reach a usable
    // folder.
    tmp.definirAmbiente("XDG_CONFIG_HOME", std::nullopt);
    tmp.definirAmbiente("HOME", std::nullopt);
    EscreverArquivo("arquivo", "x");
    tmp.definirAmbiente("FILESDIR", (tmp.caminho() / "arquivo").string());  // a file, not a folder
    Erro erro = SalvarContato("Ana", kEndA);
    ASSERT_TRUE(erro);
    EXPECT_THAT(erro.Mensagem(), HasSubstr(std::strerror(ENOTDIR)));
}

}  // namespace
}  // namespace zorvan::wallet
