// The wallet flows the screens and the CLI share: unlock, the backup quiz's save, restore and
// the contact check, each as a table of what is typed against the message or the file written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "cliente/desktop/fluxos/contato.h"
#include "cliente/desktop/fluxos/login.h"
#include "cliente/desktop/fluxos/nova_carteira.h"
#include "cliente/desktop/fluxos/restaurar.h"
#include "cliente/desktop/wallet/storage.h"
#include "core/base/hexa.h"
#include "suporte/carteira_teste.h"
#include "suporte/destinos.h"
#include "suporte/suporte.h"

namespace zorvan::fluxos {
namespace {

using teste::kEnderecoTeste;
using teste::kMnemonicTeste;

namespace fs = std::filesystem;
using ::testing::StartsWith;

// Its key's address (a public vector of the wallet tests), so the file name is carteira_032864.dat.
constexpr const char* kArquivo = "carteira_032864.dat";
// "02" plus 64 digits gives the 66 characters of an address, and the value differs from
// kEnderecoTeste, so a contact never coincides with the test wallet's own address.
const std::string kOutroEndereco = "02" + std::string(64, 'a');

// GoogleTest builds a new fixture for each test, so each one starts with no wallets and no
// contacts. The empty-list checks below depend on that.
class Fluxos : public ::testing::Test {
protected:
    // The tests also need this folder to be the current directory: they create entries by relative
    // name ("sub", kArquivo) and then reach them through tmp.caminho() or a bare reference.
    teste::PastaTemporaria tmp;
    // Where a bare reference ends up when nothing of that name is in the current directory.
    // Expected paths and messages are built from this text, so its spelling has to match exactly.
    std::string pasta() const { return (tmp.caminho() / "config" / "kuvra_wallet").string(); }
    // Folds both outcomes into one string, so a single EXPECT_EQ can expect either the stored
    // words or "erro: " plus the message. The text is copied out because m ends with the call.
    std::string mnemonicDe(const std::string& ref, const std::string& senha) {
        auto m = wallet::CarregarCarteira(ref, senha);
        return m.erro ? "erro: " + m.erro.Mensagem() : std::string(m.valor.vista());
    }
};

// ---- unlock ---------------------------------------------------------------------------------

TEST_F(Fluxos, DesbloquearChecaNaOrdemEDevolveAChave) {
    // SalvarCarteira returns an error that converts to true on failure, so ASSERT_FALSE means the
    // file was written.
    ASSERT_FALSE(wallet::SalvarCarteira("carteira_a.dat", kMnemonicTeste, "senha123"));
    // Saving does not check the words, which makes a file that decrypts with the right password
    // and still yields no key. That is the last row below, whose message carries no opening
    // prefix.
    ASSERT_FALSE(wallet::SalvarCarteira("carteira_b.dat", "isto nao e um mnemonico", "senha123"));
    struct Caso {
        std::string ref, senha, mensagem;
    };
    const std::string abrir(kPrefixoFalhaAbrir);
    // Rows that break two rules at once show which check comes first: with neither a selection nor
    // a password, the message is about the selection.
    for (const Caso& c : {
             Caso{"", "senha123", std::string(kSelecioneCarteira)},
             Caso{"", "", std::string(kSelecioneCarteira)},  // selection first
             Caso{"carteira_a.dat", "", std::string(kDigiteSenha)},
             Caso{"carteira_nenhuma.dat", "", std::string(kDigiteSenha)},  // the file is not read
             Caso{"carteira_a.dat", "senha12", abrir + "senha incorreta"},
             Caso{"carteira_a.dat", " senha123", abrir + "senha incorreta"},  // taken as typed
             Caso{"carteira_b.dat", "senha123", wallet::kErroMnemonicInvalido},
         }) {
        auto r = DesbloquearCarteira(c.ref, c.senha);
        EXPECT_EQ(r.erro.Mensagem(), c.mensagem) << c.ref << " / " << c.senha;
        EXPECT_EQ(r.valor, wallet::ChavePrivada{}) << "no key on failure";
    }
    // The same missing file as in the table, now with a password, so the flow gets as far as
    // reading it.
    auto falta = DesbloquearCarteira("carteira_nenhuma.dat", "x");
    // Only the start is compared, since what follows the path is the reason given by the system.
    EXPECT_THAT(falta.erro.Mensagem(),
                StartsWith(abrir + "carteira nao encontrada: " + pasta() + "/carteira_nenhuma.dat: "));
    // The cause is the storage error without the prefix that the flow puts in front for the
    // screen.
    EXPECT_THAT(falta.erro.Causa().Mensagem(), StartsWith("carteira nao encontrada: "));

    // A full path opens the same wallet that the rows above named by its bare file name.
    auto ok = DesbloquearCarteira(pasta() + "/carteira_a.dat", "senha123");
    ASSERT_TRUE(ok.ok()) << ok.erro.Mensagem();
    EXPECT_EQ(wallet::ObterEnderecoHexString(ok.valor), kEnderecoTeste);
}

// ---- the backup quiz ------------------------------------------------------------------------

TEST_F(Fluxos, PosicoesDoQuizUmaDeCadaMetadeEReprodutiveis) {
    std::set<int> primeiras, segundas;
    // The seeds are fixed, from 1 to 1999 * 7919 + 1 = 15830082, so the outcome is the same on
    // every run. With six positions per half, 2000 draws leave ample room for each to turn up.
    for (std::uint64_t semente = 0; semente < 2000; ++semente) {
        const PosicoesQuiz p = SortearPosicoesQuiz(semente * 7919 + 1);
        // Positions count from 1, as the user sees the words. ASSERT stops at the first bad seed
        // instead of repeating the failure up to 2000 times.
        ASSERT_GE(p.primeira, 1);
        ASSERT_LE(p.primeira, 6);
        ASSERT_GE(p.segunda, 7);
        ASSERT_LE(p.segunda, 12);
        primeiras.insert(p.primeira);
        segundas.insert(p.segunda);
    }
    EXPECT_EQ(primeiras, (std::set<int>{1, 2, 3, 4, 5, 6})) << "every position of the first half is drawn";
    EXPECT_EQ(segundas, (std::set<int>{7, 8, 9, 10, 11, 12}));
    // The seed alone decides the pair, with no state kept between calls.
    EXPECT_EQ(SortearPosicoesQuiz(42), SortearPosicoesQuiz(42));
}

// Needs no fixture, since no file is touched. The result is a list of string_views, which own no
// text, so whatever they point into must outlive them.
TEST(PalavrasDoMnemonic, SeparaEmQualquerEspacoUnicode) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(PalavrasDoMnemonic(""), V{});
    // Blanks alone give no words at all, not one empty word.
    EXPECT_EQ(PalavrasDoMnemonic(" \t\n"), V{});
    EXPECT_EQ(PalavrasDoMnemonic("um dois"), (V{"um", "dois"}));
    EXPECT_EQ(PalavrasDoMnemonic("  um\t\tdois\r\ntrês  "), (V{"um", "dois", "três"}));
    // U+00A0 and U+3000 are white space too; "é" (two bytes) is part of a word.
    EXPECT_EQ(PalavrasDoMnemonic("\xC2\xA0"
                                 "maçã\xE3\x80\x80"
                                 "pé"),
              (V{"maçã", "pé"}));
    EXPECT_EQ(PalavrasDoMnemonic(kMnemonicTeste).size(), 12u);
}

// The order is quiz words, password length, password match, and only then the key and the file.
// The table pins the first three, the calls after it a complete save.
TEST_F(Fluxos, SalvarNovaCarteiraChecaNaOrdem) {
    // Position 2 holds "abacate", position 12 "abater".
    const PosicoesQuiz pos{2, 12};
    struct Caso {
        std::string p1, p2, senha, confirmacao, mensagem;  // empty mensagem: saved
    };
    const std::string incorretas(kPalavrasIncorretas), curta(kSenhaCurtaNova), diferentes(kSenhasDiferentes);
    // "12345" against "12346" is both too short and different, and reports the length. "abacate
    // abacate" fails because the whole answer is compared, not just its first word.
    for (const Caso& c : {
             Caso{"abacate", "abacate", "senha1", "senha1", incorretas},
             Caso{"abater", "abater", "123", "123", incorretas},  // the words before the password
             Caso{"", "abater", "senha1", "senha1", incorretas},
             Caso{"abacate abacate", "abater", "senha1", "senha1", incorretas},
             Caso{"abacate", "abater", "12345", "12345", curta},  // 5 bytes
             Caso{"abacate", "abater", "", "", curta},
             Caso{"abacate", "abater", "12345", "12346", curta},  // the length before the match
             Caso{"abacate", "abater", "senha1", "senha2", diferentes},
             Caso{"abacate", "abater", "senha1", "senha1 ", diferentes},  // nothing trimmed
             Caso{"abacate", "abater", " senha", "senha", diferentes},
         }) {
        auto r = SalvarNovaCarteira(kMnemonicTeste, pos, c.p1, c.p2, c.senha, c.confirmacao);
        EXPECT_EQ(r.erro.Mensagem(), c.mensagem) << c.p1 << " / " << c.p2 << " / " << c.senha;
    }
    // One look after the loop covers all the rows, as a file written by any of them would still be
    // listed.
    EXPECT_TRUE(wallet::ListarCarteiras().empty()) << "nothing is written while a check fails";

    // Words typed with blanks and capitals; three two-byte letters are 6 bytes.
    auto ok = SalvarNovaCarteira(kMnemonicTeste, pos, "  ABACATE\t", "Abater\n", "ééé", "ééé");
    ASSERT_TRUE(ok.ok()) << ok.erro.Mensagem();
    // referencia is the bare name derived from the address, while caminho is the full path in the
    // wallet folder.
    EXPECT_EQ(ok.valor.referencia, kArquivo);
    EXPECT_EQ(ok.valor.caminho, pasta() + "/" + kArquivo);
    EXPECT_EQ(ok.valor.endereco, kEnderecoTeste);
    EXPECT_EQ(wallet::ObterEnderecoHexString(ok.valor.chave), kEnderecoTeste);
    EXPECT_EQ(wallet::ListarCarteiras(), std::vector<std::string>{ok.valor.caminho});
    // Reading the file back shows that the mnemonic was stored and that the password was used
    // exactly as typed, accents included.
    EXPECT_EQ(mnemonicDe(kArquivo, "ééé"), kMnemonicTeste);
}

TEST_F(Fluxos, SalvarNovaCarteiraRelataChaveESalvamento) {
    // Not a mnemonic of the list: the words match, the key cannot be derived.
    const std::string falso = "um dois tres quatro cinco seis sete oito nove dez onze doze";
    // Positions 1 and 12 are "um" and "doze" and the passwords agree, so every form check passes
    // and only the key derivation is left to fail.
    auto r = SalvarNovaCarteira(falso, PosicoesQuiz{1, 12}, "um", "doze", "senha1", "senha1");
    EXPECT_EQ(r.erro.Mensagem(), wallet::kErroMnemonicInvalido);

    // A folder where the file should go: the write fails and says so, with its cause.
    fs::create_directory(kArquivo);
    // Words 1 and 7 of the test mnemonic are both "abacate". The folder made above sits in the
    // current directory, where an existing entry of that name is taken before the wallet folder.
    auto s = SalvarNovaCarteira(kMnemonicTeste, PosicoesQuiz{1, 7}, "abacate", "abacate", "senha1", "senha1");
    EXPECT_THAT(s.erro.Mensagem(), StartsWith(std::string(kPrefixoErroSalvarNova) + kArquivo + ": "));
    EXPECT_FALSE(s.erro.Causa().ok());
}

// ---- restore --------------------------------------------------------------------------------

TEST_F(Fluxos, RestaurarChecaNaOrdem) {
    const std::string invalido(kMnemonicInvalido), curta(kSenhaCurtaRestaurar);
    // Cutting at the last blank drops the twelfth word and leaves eleven valid ones.
    const std::string onze = std::string(kMnemonicTeste).substr(0, std::string(kMnemonicTeste).rfind(' '));
    const std::string trocada = onze + " abalar";  // checksum fails
    struct Caso {
        std::string texto, senha, mensagem;
    };
    // Eleven words, twelve with a bad checksum and thirteen all give the same message. The
    // password is looked at only once the mnemonic is valid.
    for (const Caso& c : {
             Caso{"", "senha123", invalido},
             Caso{"", "", invalido},  // the mnemonic before the password
             Caso{onze, "senha123", invalido},
             Caso{trocada, "senha123", invalido},
             Caso{std::string(kMnemonicTeste) + " abacate", "senha123", invalido},
             Caso{kMnemonicTeste, "12345", curta},
             Caso{kMnemonicTeste, "", curta},
         }) {
        // With no third argument the file name is derived from the address, as for a new wallet.
        auto r = RestaurarCarteira(c.texto, c.senha);
        EXPECT_EQ(r.erro.Mensagem(), c.mensagem) << c.texto << " / " << c.senha;
    }
    EXPECT_TRUE(wallet::ListarCarteiras().empty());

    // Capitals, several lines and double blanks; stored normalised under the screens' name.
    auto ok = RestaurarCarteira("  ABACATE abacate  abacate\nabacate abacate abacate\tabacate abacate abacate abacate "
                                "abacate Abater\n",
                                "123456");
    ASSERT_TRUE(ok.ok()) << ok.erro.Mensagem();
    EXPECT_EQ(ok.valor.referencia, kArquivo);
    EXPECT_EQ(ok.valor.endereco, kEnderecoTeste);
    EXPECT_EQ(mnemonicDe(kArquivo, "123456"), kMnemonicTeste);
    EXPECT_TRUE(CarteiraListada(ok.valor.caminho));

    // Restoring again sets the new password; the old one no longer opens the file.
    ASSERT_TRUE(RestaurarCarteira(kMnemonicTeste, "outra senha").ok());
    // Both restores derive the same address and so the same file name: the second replaces the
    // first file instead of adding another.
    EXPECT_EQ(mnemonicDe(kArquivo, "123456"), "erro: senha incorreta");
    EXPECT_EQ(mnemonicDe(kArquivo, "outra senha"), kMnemonicTeste);
}

TEST_F(Fluxos, RestaurarComReferenciaDadaEQuandoEssaEhListada) {
    struct Caso {
        std::string referencia;
        std::string caminho;  // relative to the temporary folder
        bool listada;
    };
    // The folder has to exist before the last row saves into it.
    fs::create_directory("sub");
    for (const Caso& c : {
             Caso{"carteira_minha.dat", "config/kuvra_wallet/carteira_minha.dat", true},
             Caso{"minha.dat", "config/kuvra_wallet/minha.dat", false},  // not carteira_*.dat
             Caso{(tmp.caminho() / "carteira_aqui.dat").string(), "carteira_aqui.dat", true},
             Caso{(tmp.caminho() / "sub" / "carteira_y.dat").string(), "sub/carteira_y.dat", false},
         }) {
        auto r = RestaurarCarteira(kMnemonicTeste, "senha123", c.referencia);
        ASSERT_TRUE(r.ok()) << c.referencia << ": " << r.erro.Mensagem();
        EXPECT_EQ(r.valor.referencia, c.referencia);
        // Compares the files themselves, not the path text, so a symbolic link or another spelling
        // of the temporary folder does not matter. Both paths must exist.
        EXPECT_TRUE(fs::equivalent(r.valor.caminho, tmp.caminho() / c.caminho)) << r.valor.caminho;
        // A wallet is listed when its name fits carteira_*.dat and it lies directly in the wallet
        // folder or the current one. The last row has a fitting name but sits one level down.
        EXPECT_EQ(CarteiraListada(r.valor.caminho), c.listada) << c.referencia;
        // A wallet that is not listed still opens when its path is given.
        EXPECT_EQ(mnemonicDe(r.valor.caminho, "senha123"), kMnemonicTeste);
    }
}

TEST_F(Fluxos, RestaurarRelataFalhaAoSalvar) {
    const std::string dentroDeArquivo = (tmp.caminho() / "um_arquivo" / "carteira_w.dat").string();
    // A plain file stands where the path needs a folder, so the system refuses with "Not a
    // directory". Without it the failure would be a different one or none.
    teste::EscreverArquivo(tmp.caminho() / "um_arquivo", "x");
    auto r = RestaurarCarteira(kMnemonicTeste, "senha123", dentroDeArquivo);
    EXPECT_EQ(r.erro.Mensagem(), std::string(kPrefixoErroSalvarRestaurar) + dentroDeArquivo + ": Not a directory");
}

// ---- contacts -------------------------------------------------------------------------------

TEST_F(Fluxos, AdicionarContatoAparaEChecaNomeETamanho) {
    const std::string a = kOutroEndereco;
    const std::string invalido(kContatoInvalido);
    struct Caso {
        std::string nome, endereco;
        std::string mensagem;  // empty: saved as the trimmed pair
    };
    // Both measures must hold after trimming: 65 letters plus "é" are 66 characters but 67 bytes,
    // and 64 letters plus "é" are 66 bytes but 65 characters. Neither is an address.
    for (const Caso& c : {
             Caso{"  Ana Maria \t", " " + a + "\n", ""},
             Caso{"\u00a0Bia\u3000", "\u2003" + a + "\u00a0", ""},  // pasted: Unicode white space
             Caso{"Zé", std::string(66, 'z'), invalido},            // 66 characters, no address
             Caso{"Caio", std::string(65, 'a') + "é", invalido},    // 66 characters, 67 bytes
             Caso{"   ", a, invalido},
             Caso{"", a, invalido},
             Caso{"Caio", a.substr(1), invalido},
             Caso{"Caio", a + "0", invalido},
             Caso{"Caio", std::string(64, 'a') + "é", invalido},  // 66 bytes, 65 characters
             Caso{"Caio", "", invalido},
         }) {
        auto r = AdicionarContato(c.nome, c.endereco);
        EXPECT_EQ(r.erro.Mensagem(), c.mensagem) << c.nome << " / " << c.endereco;
    }
    // Only the first two rows were saved. They share one address, so contacts are told apart by
    // name and an address may repeat.
    EXPECT_EQ(wallet::ListarContatos(), (std::vector<wallet::Contato>{{"Ana Maria", a}, {"Bia", a}}));
    const std::string maiusculo = "03" + std::string(64, 'E');
    // A name already present gets the new address in place: the entry is still first in the list.
    auto troca = AdicionarContato("Ana Maria", maiusculo);
    ASSERT_TRUE(troca.ok());
    EXPECT_EQ(troca.valor, (wallet::Contato{"Ana Maria", maiusculo}));  // kept as typed
    EXPECT_EQ(wallet::ListarContatos().front().Endereco, maiusculo);
}

// Only an address is saved; a refused one leaves the catalogue as it was.
TEST_F(Fluxos, ContatoSoComEndereco) {
    int salvos = 0;
    for (const auto& c : teste::CasosDeDestino()) {
        // The name is the same for each case, so an accepted address replaces the previous one and
        // the list never grows past one entry.
        auto r = AdicionarContato("Dani", c.texto);
        EXPECT_EQ(r.erro.Mensagem(), c.endereco ? "" : std::string(kContatoInvalido)) << c.descricao;
        // Adds 1 for an accepted case and 0 for a refused one. The list is therefore expected
        // empty up to the first accepted address and to hold one contact from then on.
        salvos += c.endereco;
        const auto lista = wallet::ListarContatos();
        ASSERT_EQ(lista.size(), salvos > 0 ? 1u : 0u) << c.descricao;
        if (c.endereco) {
            EXPECT_EQ(lista.front().Endereco, std::string(wallet::ApararEspacos(c.texto))) << c.descricao;
        }
    }
}

}  // namespace
}  // namespace zorvan::fluxos
