// zorvan-cli on a terminal: a pseudo-terminal stands for the user's, and everything the program
// and the terminal's echo show is read back from it. Secrets must never appear there, a new
// password is asked twice (and again when refused), Ctrl-D cancels, the prompts reach the
// terminal whatever stderr is, and the terminal gets its settings back, even after a Ctrl-C.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "suporte/carteira_teste.h"
#include "suporte/suporte.h"

namespace zorvan::teste {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSenha = "segredo-do-terminal";

// How the user's terminal is set up before zorvan-cli starts.
struct Ajustes {
    std::string stderrPara{};  // a file for the program's stderr (empty: the terminal)
    bool semIcrnl = false;     // Enter sends a bare "\r" (stty -icrnl)
};

// zorvan-cli started with a pseudo-terminal as its stdin, stdout and stderr (its controlling
// terminal, as a login shell's is).
class Terminal {
public:
    explicit Terminal(const std::vector<std::string>& args, const Ajustes& ajustes = {}) {
        int escravo = -1;
        if (::openpty(&mestre_, &escravo, nullptr, nullptr, nullptr) != 0) return;
        // Read before the program runs: once it runs, it may already have turned echo off.
        termios inicial{};
        ecoAntes_ = ::tcgetattr(escravo, &inicial) == 0 && (inicial.c_lflag & ECHO) != 0;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(mestre_);
            if (::login_tty(escravo) != 0) ::_exit(126);
            if (ajustes.semIcrnl) {
                termios t{};
                ::tcgetattr(STDIN_FILENO, &t);
                t.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
                ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
            }
            if (!ajustes.stderrPara.empty()) {
                const int fd = ::open(ajustes.stderrPara.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd < 0) ::_exit(126);
                ::dup2(fd, STDERR_FILENO);
                ::close(fd);
            }
            std::vector<char*> argv{const_cast<char*>(ZORVAN_CLI_BIN)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(ZORVAN_CLI_BIN, argv.data());
            ::_exit(127);
        }
        ::close(escravo);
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
    void digitar(const std::string& texto) {
        ASSERT_EQ(::write(mestre_, texto.data(), texto.size()), ssize_t(texto.size()));
    }

    // Whether the terminal echoes what is typed now.
    // Whether the terminal echoed what is typed before the program started.
    bool ecoAntes() const { return ecoAntes_; }
    bool comEco() const {
        termios t{};
        return ::tcgetattr(mestre_, &t) == 0 && (t.c_lflag & ECHO) != 0;
    }
    // Whether the terminal turns a typed "\r" into "\n".
    bool comIcrnl() const {
        termios t{};
        return ::tcgetattr(mestre_, &t) == 0 && (t.c_iflag & ICRNL) != 0;
    }

    // Reads to the end and returns the wait status. A program still waiting after 30 s (for a
    // line that never ends) is killed, so its test fails instead of hanging.
    int terminar() {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < limite && ler(100)) {
        }
        int estado = 0;
        if (::waitpid(pid_, &estado, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &estado, 0);
        }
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
    bool ecoAntes_ = false;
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
    ASSERT_TRUE(t.ecoAntes());  // the terminal would show what is typed, unless the program stops it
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

// A refused new password is said and asked again, three times in all; nothing is written until
// one is taken.
TEST_F(CliTerminal, SenhaRecusadaEPedidaDeNovoAteTresVezes) {
    struct Tentativa {
        std::string senha;
        std::optional<std::string> repetida;  // none: not asked (the password was refused first)
    };
    const std::string curta = "abc";
    const std::string outra = std::string(kSenha) + "x";
    struct Caso {
        const char* nome;
        std::vector<Tentativa> tentativas;
        int codigo;
        std::vector<std::string> ditas;  // what is said, in order, between or after the attempts
    } casos[] = {
        {"curta, depois boa", {{curta, {}}, {kSenha, kSenha}}, 0, {"A senha deve ter pelo menos 6 caracteres"}},
        {"diferente, depois boa", {{kSenha, outra}, {kSenha, kSenha}}, 0, {"As senhas digitadas não coincidem"}},
        {"três diferentes",
         {{kSenha, outra}, {kSenha, outra}, {kSenha, outra}},
         1,
         {"As senhas digitadas não coincidem", "As senhas digitadas não coincidem", "As senhas digitadas não coincidem"}},
        {"curta, diferente, curta",
         {{curta, {}}, {kSenha, outra}, {curta, {}}},
         1,
         {"A senha deve ter pelo menos 6 caracteres", "As senhas digitadas não coincidem",
          "A senha deve ter pelo menos 6 caracteres"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove(pasta() / "carteira_terminal.dat");
        Terminal t({"carteira-criar", "carteira_terminal.dat"});
        ASSERT_TRUE(t.esperar("Mnemônico: ")) << t.transcricao();
        t.digitar(std::string(kMnemonicTeste) + "\r");
        for (std::size_t i = 0; i < c.tentativas.size(); ++i) {
            if (i > 0) {
                ASSERT_TRUE(t.esperar(c.ditas[i - 1])) << t.transcricao();
            }
            ASSERT_TRUE(t.esperar("Nova senha: ")) << t.transcricao();
            t.digitar(c.tentativas[i].senha + "\r");
            if (!c.tentativas[i].repetida) continue;
            ASSERT_TRUE(t.esperar("Repita a nova senha: ")) << t.transcricao();
            t.digitar(*c.tentativas[i].repetida + "\r");
        }
        const int estado = t.terminar();
        ASSERT_TRUE(WIFEXITED(estado)) << t.transcricao();
        EXPECT_EQ(WEXITSTATUS(estado), c.codigo) << t.transcricao();
        std::size_t perguntas = 0;
        for (auto p = t.transcricao().find("Nova senha: "); p != std::string::npos;
             p = t.transcricao().find("Nova senha: ", p + 1))
            ++perguntas;
        EXPECT_EQ(perguntas, c.tentativas.size()) << t.transcricao();  // never a fourth time
        if (c.codigo == 0) {
            EXPECT_NE(t.transcricao().find((pasta() / "carteira_terminal.dat").string()), std::string::npos);
            EXPECT_EQ(Cli({"carteira-abrir", "carteira_terminal.dat"}, std::string(kSenha) + "\n").codigo, 0);
        } else {
            EXPECT_TRUE(t.esperar(c.ditas.back())) << t.transcricao();  // the last refusal, as the error
            EXPECT_FALSE(fs::exists(pasta() / "carteira_terminal.dat"));
        }
        EXPECT_EQ(t.transcricao().find(kSenha), std::string::npos) << t.transcricao();
        EXPECT_TRUE(t.comEco());
    }
}

// A mnemonic that is not one is refused before any password is asked for.
TEST_F(CliTerminal, MnemonicoInvalidoAntesDaSenha) {
    Terminal t({"carteira-criar", "carteira_terminal.dat"});
    ASSERT_TRUE(t.esperar("Mnemônico: ")) << t.transcricao();
    t.digitar("abacate abacate abacate\r");
    const int estado = t.terminar();
    ASSERT_TRUE(WIFEXITED(estado)) << t.transcricao();
    EXPECT_EQ(WEXITSTATUS(estado), 1);
    EXPECT_NE(t.transcricao().find("Mnemônico inválido!"), std::string::npos) << t.transcricao();
    EXPECT_EQ(t.transcricao().find("Nova senha"), std::string::npos) << t.transcricao();
    EXPECT_FALSE(fs::exists(pasta() / "carteira_terminal.dat"));
}

// End of input (Ctrl-D) at any secret's prompt cancels the command: a clear message, status 1,
// nothing written and no key derived from an empty password ("senha incorreta").
TEST_F(CliTerminal, CtrlDCancela) {
    ASSERT_EQ(Cli({"carteira-criar", "carteira_t.dat"}, std::string(kMnemonicTeste) + "\n" + kSenha + "\n").codigo, 0);
    struct Caso {
        const char* nome;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> dialogo;  // prompt awaited, then what is typed
    } casos[] = {
        {"mnemônico do endereço", {"endereco"}, {{"Mnemônico: ", "\x04"}}},
        {"linha começada", {"endereco"}, {{"Mnemônico: ", "abacate aba\x04\x04"}}},
        {"senha da carteira", {"carteira-abrir", "carteira_t.dat"}, {{"Senha da carteira: ", "\x04"}}},
        {"senha do offline",
         {"offline", "--carteira", "carteira_t.dat", "--para", "02" + std::string(64, 'c'), "--quantia", "1", "--nonce",
          "1"},
         {{"Senha da carteira: ", "\x04"}}},
        {"nova senha",
         {"carteira-criar", "carteira_nova.dat"},
         {{"Mnemônico: ", std::string(kMnemonicTeste) + "\r"}, {"Nova senha: ", "\x04"}}},
        {"repetição",
         {"carteira-criar", "carteira_nova.dat"},
         {{"Mnemônico: ", std::string(kMnemonicTeste) + "\r"},
          {"Nova senha: ", std::string(kSenha) + "\r"},
          {"Repita a nova senha: ", "\x04"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Terminal t(c.args);
        for (const auto& [pergunta, digitado] : c.dialogo) {
            ASSERT_TRUE(t.esperar(pergunta)) << t.transcricao();
            t.digitar(digitado);
        }
        const int estado = t.terminar();
        ASSERT_TRUE(WIFEXITED(estado)) << t.transcricao();
        EXPECT_EQ(WEXITSTATUS(estado), 1) << t.transcricao();
        EXPECT_NE(t.transcricao().find("Cancelado: a entrada terminou (Ctrl-D)"), std::string::npos) << t.transcricao();
        EXPECT_EQ(t.transcricao().find("senha incorreta"), std::string::npos) << t.transcricao();
        EXPECT_FALSE(fs::exists(pasta() / "carteira_nova.dat"));
        EXPECT_TRUE(t.comEco());
    }
}

// The prompts are written to the terminal itself and the secret read from it, so a stderr sent
// elsewhere hides no question; the error, as every failure, still goes to stderr.
TEST_F(CliTerminal, PerguntasNoTerminalComStderrDesviado) {
    ASSERT_EQ(Cli({"carteira-criar", "carteira_t.dat"}, std::string(kMnemonicTeste) + "\n" + kSenha + "\n").codigo, 0);
    const fs::path erros = tmp.caminho() / "erros.txt";
    Terminal t({"carteira-abrir", "carteira_t.dat"}, {.stderrPara = erros.string()});
    ASSERT_TRUE(t.esperar("Senha da carteira: ")) << t.transcricao();
    EXPECT_FALSE(t.comEco());
    t.digitar("senha-errada\r");
    const int estado = t.terminar();
    ASSERT_TRUE(WIFEXITED(estado)) << t.transcricao();
    EXPECT_EQ(WEXITSTATUS(estado), 1);
    EXPECT_EQ(LerArquivo(erros), "senha incorreta\n");
    EXPECT_EQ(t.transcricao().find("senha incorreta"), std::string::npos) << t.transcricao();
    EXPECT_EQ(t.transcricao().find("senha-errada"), std::string::npos) << t.transcricao();
    EXPECT_TRUE(t.comEco());
}

// On a terminal with ICRNL off, Enter sends a bare "\r": it still ends the password, which does
// not keep it, with or without a line feed after it; the terminal keeps its own setting.
TEST_F(CliTerminal, SenhaSemIcrnlNaoGuardaORetorno) {
    ASSERT_EQ(Cli({"carteira-criar", "carteira_t.dat"}, std::string(kMnemonicTeste) + "\nabc123\n").codigo, 0);
    const std::string endereco = Cli({"endereco"}, kMnemonicTeste).out.substr(0, 66);
    for (const std::string fim : {"\r", "\r\n"}) {
        SCOPED_TRACE(fim.size());
        Terminal t({"carteira-abrir", "carteira_t.dat"}, {.semIcrnl = true});
        ASSERT_TRUE(t.esperar("Senha da carteira: ")) << t.transcricao();
        t.digitar("abc123" + fim);
        EXPECT_TRUE(t.esperar(endereco)) << t.transcricao();
        const int estado = t.terminar();
        ASSERT_TRUE(WIFEXITED(estado)) << t.transcricao();
        EXPECT_EQ(WEXITSTATUS(estado), 0) << t.transcricao();
        EXPECT_FALSE(t.comIcrnl());  // as the user had it
        EXPECT_TRUE(t.comEco());
    }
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
