// zorvan-cli on a terminal: a pseudo-terminal stands for the user's, and everything the program
// and the terminal's echo show is read back from it. Secrets must never appear there, a new
// password is asked twice, and the terminal gets its echo back, even after a Ctrl-C.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "suporte/carteira_teste.h"
#include "suporte/suporte.h"

namespace zorvan::teste {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSenha = "segredo-do-terminal";

// zorvan-cli started with a pseudo-terminal as its stdin, stdout and stderr.
class Terminal {
public:
    explicit Terminal(const std::vector<std::string>& args) {
        pid_ = ::forkpty(&mestre_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            std::vector<char*> argv{const_cast<char*>(ZORVAN_CLI_BIN)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(ZORVAN_CLI_BIN, argv.data());
            ::_exit(127);
        }
    }
    ~Terminal() {
        if (pid_ > 0 && !terminou_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (mestre_ >= 0) ::close(mestre_);
    }

    bool iniciou() const { return pid_ > 0 && mestre_ >= 0; }

    // Reads until `texto` shows after what was already awaited (false after 30 s or at the end).
    bool esperar(const std::string& texto) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (transcricao_.find(texto, lido_) == std::string::npos) {
            if (std::chrono::steady_clock::now() > limite || !ler(100)) return false;
        }
        lido_ = transcricao_.find(texto, lido_) + texto.size();
        return true;
    }

    // What a user types, Enter included.
    void digitar(const std::string& texto) { ASSERT_EQ(::write(mestre_, texto.data(), texto.size()), ssize_t(texto.size())); }

    // Whether the terminal echoes what is typed now.
    bool comEco() const {
        termios t{};
        return ::tcgetattr(mestre_, &t) == 0 && (t.c_lflag & ECHO) != 0;
    }

    // Reads to the end and returns the wait status.
    int terminar() {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limite && ler(100)) {
        }
        int estado = 0;
        ::waitpid(pid_, &estado, 0);
        terminou_ = true;
        return estado;
    }

    const std::string& transcricao() const { return transcricao_; }

private:
    // False at the end of the output (the program closed the terminal).
    bool ler(int ms) {
        pollfd p{mestre_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return true;
        char buf[4096];
        const ssize_t n = ::read(mestre_, buf, sizeof buf);
        if (n <= 0) return false;
        transcricao_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int mestre_ = -1;
    bool terminou_ = false;
    std::string transcricao_;
    std::size_t lido_ = 0;
};

class CliTerminal : public ::testing::Test {
protected:
    PastaTemporaria tmp;
    fs::path pasta() const { return tmp.caminho() / "config" / "kuvra_wallet"; }

    // carteira-criar's three questions, each answered once it shows: the mnemonic, kSenha, then
    // `repetida`.
    static void responderCriacao(Terminal& t, const std::string& repetida) {
        ASSERT_TRUE(t.esperar("Mnemônico: ")) << t.transcricao();
        t.digitar(std::string(kMnemonicTeste) + "\r");
        ASSERT_TRUE(t.esperar("Nova senha: ")) << t.transcricao();
        t.digitar(std::string(kSenha) + "\r");
        ASSERT_TRUE(t.esperar("Repita a nova senha: ")) << t.transcricao();
        t.digitar(repetida + "\r");
    }
};

TEST_F(CliTerminal, CriarPedeOsSegredosSemEcoEASenhaDuasVezes) {
    Terminal t({"carteira-criar", "carteira_terminal.dat"});
    ASSERT_TRUE(t.iniciou());
    ASSERT_TRUE(t.comEco());  // the terminal would show what is typed, unless the program stops it
    ASSERT_NO_FATAL_FAILURE(responderCriacao(t, kSenha));
    const int estado = t.terminar();
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0) << t.transcricao();
    EXPECT_NE(t.transcricao().find((pasta() / "carteira_terminal.dat").string()), std::string::npos) << t.transcricao();
    EXPECT_EQ(t.transcricao().find("abacate"), std::string::npos) << t.transcricao();
    EXPECT_EQ(t.transcricao().find(kSenha), std::string::npos) << t.transcricao();
    EXPECT_TRUE(t.comEco());

    // The wallet holds what was typed: it opens with that password, from a pipe as before.
    const Saida aberta = Cli({"carteira-abrir", "carteira_terminal.dat", "--mnemonico"}, std::string(kSenha) + "\n");
    EXPECT_EQ(aberta.codigo, 0) << aberta.err;
    EXPECT_EQ(aberta.out, std::string(kMnemonicTeste) + "\n");
}

TEST_F(CliTerminal, SenhasDiferentesNaoCriamNada) {
    Terminal t({"carteira-criar", "carteira_terminal.dat"});
    ASSERT_TRUE(t.iniciou());
    ASSERT_NO_FATAL_FAILURE(responderCriacao(t, std::string(kSenha) + "x"));
    const int estado = t.terminar();
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 1);
    EXPECT_NE(t.transcricao().find("As senhas digitadas não coincidem"), std::string::npos) << t.transcricao();
    EXPECT_EQ(t.transcricao().find(kSenha), std::string::npos) << t.transcricao();
    EXPECT_FALSE(fs::exists(pasta() / "carteira_terminal.dat"));
}

// Opening a wallet, and signing offline with its key, ask only for its password.
TEST_F(CliTerminal, SenhaDaCarteiraSemEco) {
    ASSERT_EQ(Cli({"carteira-criar", "carteira_t.dat"}, std::string(kMnemonicTeste) + "\n" + kSenha + "\n").codigo, 0);
    const std::string endereco = Cli({"endereco"}, kMnemonicTeste).out;
    ASSERT_EQ(endereco.size(), 67u);

    Terminal abrir({"carteira-abrir", "carteira_t.dat"});
    ASSERT_TRUE(abrir.esperar("Senha da carteira: ")) << abrir.transcricao();
    abrir.digitar(std::string(kSenha) + "\r");
    const int estado = abrir.terminar();
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0) << abrir.transcricao();
    EXPECT_NE(abrir.transcricao().find(endereco.substr(0, 66)), std::string::npos) << abrir.transcricao();
    EXPECT_EQ(abrir.transcricao().find(kSenha), std::string::npos) << abrir.transcricao();

    Terminal offline({"offline", "--carteira", "carteira_t.dat", "--para", "02" + std::string(64, 'e'), "--quantia",
                      "1", "--nonce", "3"});
    ASSERT_TRUE(offline.esperar("Senha da carteira: ")) << offline.transcricao();
    offline.digitar(std::string(kSenha) + "\r");
    const int estadoOffline = offline.terminar();
    ASSERT_TRUE(WIFEXITED(estadoOffline));
    EXPECT_EQ(WEXITSTATUS(estadoOffline), 0) << offline.transcricao();
    EXPECT_NE(offline.transcricao().find("\"de\": \"" + endereco.substr(0, 66) + "\""), std::string::npos)
        << offline.transcricao();
    EXPECT_EQ(offline.transcricao().find(kSenha), std::string::npos) << offline.transcricao();
}

// A Ctrl-C while the secret is being typed ends the program, and the terminal echoes again.
TEST_F(CliTerminal, CtrlCDevolveOEco) {
    Terminal t({"endereco"});
    ASSERT_TRUE(t.esperar("Mnemônico: ")) << t.transcricao();
    EXPECT_FALSE(t.comEco());
    t.digitar("abacate aba");
    t.digitar("\x03");
    const int estado = t.terminar();
    ASSERT_TRUE(WIFSIGNALED(estado)) << t.transcricao();
    EXPECT_EQ(WTERMSIG(estado), SIGINT);
    EXPECT_TRUE(t.comEco());
    EXPECT_EQ(t.transcricao().find("abacate"), std::string::npos) << t.transcricao();
}

}  // namespace
}  // namespace zorvan::teste
