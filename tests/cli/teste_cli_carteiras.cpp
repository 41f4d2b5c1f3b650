// zorvan-cli carteiras, carteira-criar, carteira-abrir, contatos, contato-salvar: outputs, the
// screens' messages and their order, exit codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"
#include "suporte/carteira_teste.h"
#include "suporte/suporte.h"

namespace zorvan {
namespace {

using teste::kMnemonicTeste;

using teste::Cli;
using ::testing::StartsWith;

const std::string kMnemonicInvalido = "Mnemônico inválido! Verifique a grafia e a ordem das palavras.\n";
const std::string kSenhaCurta = "A senha deve ter pelo menos 6 caracteres\n";
const std::string kContatoInvalido = "Digite um nome e uma chave pública de 66 caracteres hex\n";

class CliCarteiras : public ::testing::Test {
protected:
    teste::PastaTemporaria tmp;
    std::string pasta() const { return (tmp.caminho() / "config" / "kuvra_wallet").string(); }
};

TEST_F(CliCarteiras, CriarListarEAbrir) {
    EXPECT_EQ(Cli({"carteiras"}).out, "");
    // Typed the way people paste: capitals, extra blanks, a line break inside would end line 1.
    auto c = Cli({"carteira-criar", "carteira_teste.dat"},
                 "  ABACATE abacate  abacate abacate abacate abacate abacate abacate abacate abacate abacate Abater \r\n"
                 "senha 123\n");
    ASSERT_EQ(c.codigo, 0) << c.err;
    const std::string caminho = pasta() + "/carteira_teste.dat";
    EXPECT_EQ(c.out, caminho + "\n");
    EXPECT_EQ(c.err, "");
    EXPECT_EQ(Cli({"carteiras"}).out, caminho + "\n");

    const std::string endereco = Cli({"endereco"}, kMnemonicTeste).out;
    ASSERT_EQ(endereco.size(), 67u);
    EXPECT_EQ(Cli({"carteira-abrir", "carteira_teste.dat"}, "senha 123\n").out, endereco);
    // The file holds the normalised mnemonic.
    EXPECT_EQ(Cli({"carteira-abrir", caminho, "--mnemonico"}, "senha 123").out, std::string(kMnemonicTeste) + "\n");

    auto errada = Cli({"carteira-abrir", "carteira_teste.dat"}, "senha 12\n");
    EXPECT_EQ(errada.codigo, 1);
    EXPECT_EQ(errada.err, "senha incorreta\n");
    EXPECT_EQ(errada.out, "");
    // An empty password is answered as the login screen does, before the file is even looked
    // for: no key is derived from it.
    for (const std::string vazia : {"", "\n", "\r\n"}) {
        auto semSenha = Cli({"carteira-abrir", "carteira_outra.dat"}, vazia);
        EXPECT_EQ(semSenha.codigo, 1);
        EXPECT_EQ(semSenha.err, "Digite a sua senha de acesso\n");
        auto enviar = Cli({"enviar", "carteira_outra.dat", "--para", std::string(66, 'a'), "--quantia", "1"}, vazia);
        EXPECT_EQ(enviar.codigo, 1);
        EXPECT_EQ(enviar.err, "Digite a sua senha de acesso\n");
    }
    auto falta = Cli({"carteira-abrir", "carteira_outra.dat"}, "x\n");
    EXPECT_EQ(falta.codigo, 1);
    EXPECT_THAT(falta.err, StartsWith("carteira nao encontrada: " + pasta() + "/carteira_outra.dat: "));
}

TEST_F(CliCarteiras, CriarRecusaComAsMensagensDaTelaNaOrdemDela) {
    const std::string trocada = std::string(kMnemonicTeste).substr(0, std::string(kMnemonicTeste).size() - 6) + "abalar";
    struct Caso {
        std::string entrada, erro;
    } casos[] = {
        {"", kMnemonicInvalido},
        {"abacate abacate\n123\n", kMnemonicInvalido},               // mnemonic first, though both are bad
        {trocada + "\nsenha forte\n", kMnemonicInvalido},            // checksum
        {std::string(kMnemonicTeste) + "\n12345\n", kSenhaCurta},    // 5 bytes
        {std::string(kMnemonicTeste) + "\n", kSenhaCurta},           // no password line
        {std::string(kMnemonicTeste) + "\n 1234\r\n", kSenhaCurta},  // CR is the line end, not the password
    };
    for (const auto& c : casos) {
        auto s = Cli({"carteira-criar", "carteira_x.dat"}, c.entrada);
        EXPECT_EQ(s.codigo, 1) << c.entrada;
        EXPECT_EQ(s.err, c.erro) << c.entrada;
        EXPECT_EQ(s.out, "") << c.entrada;
    }
    EXPECT_EQ(Cli({"carteiras"}).out, "") << "nothing is written when a check fails";

    // Six bytes, counted in UTF-8: three accented letters are enough.
    auto ok = Cli({"carteira-criar", "carteira_x.dat"}, std::string(kMnemonicTeste) + "\néçã\n");
    EXPECT_EQ(ok.codigo, 0) << ok.err;
    EXPECT_EQ(Cli({"carteira-abrir", "carteira_x.dat", "--mnemonico"}, "éçã\n").out, std::string(kMnemonicTeste) + "\n");

    // A save that fails carries the screen's prefix and the file system's own error.
    teste::EscreverArquivo("um_arquivo", "x");
    const std::string dentroDeArquivo = (tmp.caminho() / "um_arquivo" / "carteira_w.dat").string();
    auto falha = Cli({"carteira-criar", dentroDeArquivo}, std::string(kMnemonicTeste) + "\nsenha123\n");
    EXPECT_EQ(falha.codigo, 1);
    EXPECT_EQ(falha.out, "");
    EXPECT_EQ(falha.err, "Erro ao salvar carteira: " + dentroDeArquivo + ": " + std::strerror(ENOTDIR) + "\n");

    EXPECT_EQ(Cli({"carteira-criar", "a", "b"}, std::string(kMnemonicTeste) + "\nsenha123\n").codigo, 2);
    EXPECT_EQ(Cli({"carteira-abrir", "a", "b"}, "senha123\n").codigo, 2);
}

// Without REF the wallet gets the screens' name, so the login screen lists it; a REF the list
// would never show still works, with a warning on stderr.
TEST_F(CliCarteiras, CriarSemReferenciaEAvisoDeNomeNaoListado) {
    const std::string entrada = std::string(kMnemonicTeste) + "\nsenha123\n";
    auto padrao = Cli({"carteira-criar"}, entrada);
    ASSERT_EQ(padrao.codigo, 0) << padrao.err;
    EXPECT_EQ(padrao.out, pasta() + "/carteira_032864.dat\n");  // the address begins 032864
    EXPECT_EQ(padrao.err, "");

    auto fora = Cli({"carteira-criar", "a.dat"}, entrada);
    ASSERT_EQ(fora.codigo, 0) << fora.err;
    EXPECT_EQ(fora.out, pasta() + "/a.dat\n");
    EXPECT_EQ(fora.err, "aviso: " + pasta() +
                            "/a.dat não aparece na lista de carteiras (só arquivos carteira_*.dat da pasta atual ou "
                            "da pasta de carteiras são listados)\n");
    EXPECT_EQ(Cli({"carteira-abrir", "a.dat"}, "senha123\n").codigo, 0);
    EXPECT_EQ(Cli({"carteiras"}).out, pasta() + "/carteira_032864.dat\n");
}

TEST_F(CliCarteiras, AbrirTextoQueNaoEhMnemonico) {
    ASSERT_FALSE(wallet::SalvarCarteira("carteira_y.dat", "isto nao e um mnemonico", "senha123"));
    auto s = Cli({"carteira-abrir", "carteira_y.dat"}, "senha123\n");
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err, std::string(wallet::kErroMnemonicInvalido) + "\n");
}

TEST_F(CliCarteiras, Contatos) {
    const std::string a = "02" + std::string(64, 'a');
    const std::string b = "03" + std::string(64, 'E');  // kept in the letter case typed
    EXPECT_EQ(Cli({"contatos"}).out, "");

    auto s = Cli({"contato-salvar", "  Ana Maria \t", " " + a + "\n"});
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out, "Contato 'Ana Maria' adicionado!\n");
    EXPECT_EQ(Cli({"contato-salvar", "Bruno", b}).codigo, 0);
    EXPECT_EQ(Cli({"contato-salvar", "Ana Maria", b}).codigo, 0);
    EXPECT_EQ(Cli({"contatos"}).out, "Ana Maria\t" + b + "\nBruno\t" + b + "\n");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"contato-salvar", "   ", a},
          {"contato-salvar", "Caio", a.substr(1)},
          {"contato-salvar", "Caio", a + "0"},
          {"contato-salvar", "Caio", ""},
          {"contato-salvar", "Caio", std::string(66, 'z')},            // 66 characters, no address
          {"contato-salvar", "Caio", "03" + std::string(64, 'b')}}) {  // not on the curve
        auto e = Cli(args);
        EXPECT_EQ(e.codigo, 1);
        EXPECT_EQ(e.err, kContatoInvalido);
    }
    EXPECT_EQ(Cli({"contato-salvar", "Caio"}).codigo, 2);
    EXPECT_THAT(Cli({"contatos"}).out, ::testing::Not(::testing::HasSubstr("Caio")));
}

// A catalogue that cannot be written (a folder stands at its name) is a failure, not "adicionado!".
TEST_F(CliCarteiras, ContatoQueNaoSeGravaSaiComErro) {
    const std::string catalogo = pasta() + "/contatos.json";
    std::filesystem::create_directories(catalogo);
    auto s = Cli({"contato-salvar", "Ana", "02" + std::string(64, 'a')});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, catalogo + ": " + std::strerror(EISDIR) + "\n");
}

// A catalogue that cannot take one more contact: a failure with the reason, and every contact
// still listed.
TEST_F(CliCarteiras, CatalogoCheioSaiComErroEListaTudo) {
    std::filesystem::create_directories(pasta());
    const std::string a = "02" + std::string(64, 'a');
    std::string documento = "[";
    int n = 0;
    for (;;) {  // as many contacts as fit under the 1 MiB the listing reads
        const std::string contato = std::string(n ? "," : "") + "\n  {\n    \"nome\": \"C" + std::to_string(n) +
                                    "\",\n    \"endereco\": \"" + a + "\"\n  }";
        if (documento.size() + contato.size() + 2 > 1024 * 1024) break;
        documento += contato;
        ++n;
    }
    documento += "\n]";
    teste::EscreverArquivo(pasta() + "/contatos.json", documento);
    auto s = Cli({"contato-salvar", "Novo " + std::string(200, 'x'), a});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out, "");
    EXPECT_THAT(s.err, ::testing::StartsWith("catalogo de contatos cheio: "));
    EXPECT_EQ(teste::LerArquivo(pasta() + "/contatos.json"), documento);
    const std::string lista = Cli({"contatos"}).out;
    EXPECT_EQ(std::count(lista.begin(), lista.end(), '\n'), n);
}

// Runs every command at once, each in its own process, and returns their outcomes in order.
std::vector<teste::Saida> CliJuntos(const std::vector<std::pair<std::vector<std::string>, std::string>>& chamadas) {
    std::vector<teste::Saida> saidas(chamadas.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < chamadas.size(); ++i)
        threads.emplace_back([&, i] { saidas[i] = Cli(chamadas[i].first, chamadas[i].second); });
    for (auto& t : threads) t.join();
    return saidas;
}

TEST_F(CliCarteiras, ContatosSalvosAoMesmoTempoFicamTodos) {
    constexpr int kProcessos = 20;
    std::vector<std::pair<std::vector<std::string>, std::string>> chamadas;
    std::set<std::string> esperados;
    int x = 0;  // about half of all X are points of the curve: take the next that is
    for (int i = 0; i < kProcessos; ++i) {
        const std::string nome = "Contato " + std::to_string(i);
        std::string endereco;
        do endereco = "02" + std::string(61, 'a') + std::to_string(100 + x++);
        while (!wallet::EnderecoValido(endereco));
        chamadas.push_back({{"contato-salvar", nome, endereco}, ""});
        esperados.insert(nome + "\t" + endereco);
    }
    for (const auto& s : CliJuntos(chamadas)) {
        EXPECT_EQ(s.codigo, 0) << s.err;
        EXPECT_THAT(s.out, ::testing::EndsWith("adicionado!\n"));
    }
    std::set<std::string> listados;
    std::istringstream linhas(Cli({"contatos"}).out);
    for (std::string l; std::getline(linhas, l);) listados.insert(l);
    EXPECT_EQ(listados, esperados);
}

// Saves racing for one name: each replaced file must have been copied first, so every
// mnemonic ever written opens from the file or one of its copies.
TEST_F(CliCarteiras, CarteirasSalvasAoMesmoTempoNaoPerdemNenhumArquivo) {
    constexpr int kProcessos = 6;
    constexpr const char* kSenha = "senha 123";
    std::vector<std::pair<std::vector<std::string>, std::string>> chamadas;
    std::set<std::string> escritos;
    for (int i = 0; i < kProcessos; ++i) {
        auto m = wallet::GerarMnemonicComTamanho(12);
        ASSERT_TRUE(m.ok());
        escritos.insert(std::string(m.valor.vista()));
        chamadas.push_back(
            {{"carteira-criar", "carteira_corrida.dat"}, std::string(m.valor.vista()) + "\n" + kSenha + "\n"});
    }
    for (const auto& s : CliJuntos(chamadas)) EXPECT_EQ(s.codigo, 0) << s.err;

    std::set<std::string> abertos;
    for (const auto& e : std::filesystem::directory_iterator(pasta())) {
        const std::string nome = e.path().filename().string();
        if (nome.rfind("carteira_corrida.dat", 0) != 0) continue;
        auto m = wallet::CarregarCarteira(e.path().string(), kSenha);
        EXPECT_TRUE(m.ok()) << nome << ": " << m.erro.Mensagem();
        if (m.ok()) abertos.insert(std::string(m.valor.vista()));
    }
    EXPECT_EQ(abertos, escritos);
}

}  // namespace
}  // namespace zorvan
