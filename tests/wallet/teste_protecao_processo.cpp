// The programs that hold secrets close them to other processes and to core dumps: a second
// process of the same user can neither read the wallet process's memory nor attach to it, each
// program is non-dumpable with a core limit of zero while it runs, and a crash leaves no core.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "cliente/desktop/wallet/chaves.h"
#include "core/base/segredo.h"
#include "suporte/carteira_teste.h"
#include "suporte/memoria.h"
#include "suporte/suporte.h"

namespace zorvan::wallet {
namespace {

using teste::kMnemonicTeste;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The owner of /proc/PID/status: the process's user, or root once it is non-dumpable.
uid_t donoDe(pid_t pid) {
    struct stat st {};
    if (::stat(("/proc/" + std::to_string(pid) + "/status").c_str(), &st) != 0) return static_cast<uid_t>(-1);
    return st.st_uid;
}

// The soft and hard core-size limits of /proc/PID/limits, as written there ("0", "unlimited").
std::string limiteDeCore(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/limits");
    for (std::string l; std::getline(f, l);)
        if (l.rfind("Max core file size", 0) == 0) {
            std::istringstream campos(l.substr(18));
            std::string flexivel, rigido;
            campos >> flexivel >> rigido;
            return flexivel + " " + rigido;
        }
    return "";
}

std::string comandoDe(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/comm");
    std::string c;
    std::getline(f, c);
    return c;
}

// A second process of the same (unprivileged) user tries to read the key at `endereco` in
// `alvo` through /proc/PID/mem and to attach with ptrace. Bit 1: it read the key; bit 2: it
// attached.
int segundoProcesso(pid_t alvo, std::uintptr_t endereco, const ChavePrivada& esperada) {
    const int status = teste::EmProcessoFilho([&] {
        if (!teste::DeixarDeSerRoot()) return 100;
        int r = 0;
        const int fd = ::open(("/proc/" + std::to_string(alvo) + "/mem").c_str(), O_RDONLY);
        if (fd >= 0) {
            std::uint8_t lido[32];
            if (::pread(fd, lido, sizeof lido, static_cast<off_t>(endereco)) == 32 &&
                std::memcmp(lido, esperada.data(), 32) == 0)
                r |= 1;
            LimparMemoria(lido, sizeof lido);
            ::close(fd);
        }
        if (::ptrace(PTRACE_ATTACH, alvo, nullptr, nullptr) == 0) {
            r |= 2;
            int s;
            ::waitpid(alvo, &s, 0);
            ::ptrace(PTRACE_DETACH, alvo, nullptr, nullptr);
        }
        return r;
    });
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProtecaoProcesso, OutroProcessoNaoLeNemSeAnexaAoProcessoDaCarteira) {
    auto esperada = MnemonicParaChavePrivada(kMnemonicTeste);
    ASSERT_TRUE(esperada.ok());
    int pedidos[2], respostas[2];
    ASSERT_EQ(::pipe(pedidos), 0);
    ASSERT_EQ(::pipe(respostas), 0);
    const pid_t carteira = ::fork();
    if (carteira == 0) {  // the wallet process, an ordinary user's
        ::close(pedidos[1]);
        ::close(respostas[0]);
        if (!teste::DeixarDeSerRoot()) ::_exit(100);
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);  // as any program starts (a change of user clears it)
        auto chave = MnemonicParaChavePrivada(kMnemonicTeste);
        const auto endereco = reinterpret_cast<std::uintptr_t>(chave.valor.data());
        [[maybe_unused]] auto e1 = ::write(respostas[1], &endereco, sizeof endereco);
        for (char c; ::read(pedidos[0], &c, 1) == 1 && c == 'p';) {
            ProtegerProcesso();
            rlimit core{};
            ::getrlimit(RLIMIT_CORE, &core);
            const int estado[2] = {::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), static_cast<int>(core.rlim_max)};
            [[maybe_unused]] auto e2 = ::write(respostas[1], estado, sizeof estado);
        }
        ::_exit(0);
    }
    ASSERT_GT(carteira, 0);
    ::close(pedidos[0]);
    ::close(respostas[1]);
    std::uintptr_t endereco = 0;
    ASSERT_EQ(::read(respostas[0], &endereco, sizeof endereco), static_cast<ssize_t>(sizeof endereco));
    auto encerrar = [&] {
        ::close(pedidos[1]);
        ::close(respostas[0]);
        int s;
        ::waitpid(carteira, &s, 0);
    };

    // Before: the same user reads the key and attaches (so the refusals below are the
    // protection's doing, not the system's).
    const int antes = segundoProcesso(carteira, endereco, esperada.valor);
    if (antes != 3) {
        encerrar();
        GTEST_SKIP() << "o kernel ja impede um processo do mesmo usuario de ler outro (Yama ptrace_scope?): " << antes;
    }
    const uid_t usuario = donoDe(carteira);

    ASSERT_EQ(::write(pedidos[1], "p", 1), 1);
    int estado[2] = {-1, -1};
    ASSERT_EQ(::read(respostas[0], estado, sizeof estado), static_cast<ssize_t>(sizeof estado));
    EXPECT_EQ(estado[0], 0);  // PR_GET_DUMPABLE
    EXPECT_EQ(estado[1], 0);  // hard core limit
    // The kernel gives the /proc/PID files of a non-dumpable process to root.
    EXPECT_NE(usuario, 0u);
    EXPECT_EQ(donoDe(carteira), 0u);
    EXPECT_EQ(segundoProcesso(carteira, endereco, esperada.valor), 0);
    encerrar();
}

// How a child program starts: as an ordinary user (as root: "nobody"), with core dumps
// allowed by its limits, with more environment.
struct ComoIniciar {
    bool comoUsuario = false;
    bool comCore = false;
    std::vector<std::string> ambiente;
};

// Starts the program in `pasta`, its stdin a pipe kept open (its write end in `entrada`), its
// output discarded; returns its pid, or -1.
pid_t iniciar(const std::vector<std::string>& argv, const fs::path& pasta, int& entrada, const ComoIniciar& como) {
    int p[2];
    if (::pipe(p) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(p[0], 0);
        ::close(p[1]);
        const int nulo = ::open("/dev/null", O_WRONLY);
        ::dup2(nulo, 1);
        ::dup2(nulo, 2);
        const rlimit tudo{RLIM_INFINITY, RLIM_INFINITY};
        if (como.comCore) ::setrlimit(RLIMIT_CORE, &tudo);
        if (::chdir(pasta.c_str()) != 0 || (como.comoUsuario && !teste::DeixarDeSerRoot())) ::_exit(126);
        for (const auto& a : como.ambiente) ::putenv(const_cast<char*>(a.c_str()));
        ::setenv("HOME", pasta.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", pasta.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(p[0]);
    entrada = p[1];
    return pid;
}

// A folder that the unprivileged user may write.
void abrirPasta(const fs::path& p) { fs::permissions(p, fs::perms::all, fs::perm_options::add); }

TEST(ProtecaoProcesso, OsTresProgramasFicamNaoDespejaveisESemCore) {
    teste::PastaTemporaria tmp;
    abrirPasta(tmp.caminho());
    struct Caso {
        const char* nome;
        std::vector<std::string> argv;
        std::vector<std::string> ambiente;
    };
    const Caso casos[] = {
        {"zorvan-wallet", {ZORVAN_WALLET_BIN}, {"QT_QPA_PLATFORM=offscreen"}},
        {"zorvan-cli", {ZORVAN_CLI_BIN, "carteira-criar"}, {}},
        {"zorvan-node", {ZORVAN_NODE_BIN, "--porta", "0", "--dados", (tmp.caminho() / "no").string()}, {}},
    };
    // Control: an ordinary program keeps its owner's /proc entries and its core limit.
    {
        int entrada = -1;
        const pid_t pid = iniciar({"/bin/sleep", "30"}, tmp.caminho(), entrada, {true, false, {}});
        ASSERT_GT(pid, 0);
        for (int i = 0; i < 500 && comandoDe(pid) != "sleep"; ++i) std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(50ms);
        const uid_t dono = donoDe(pid);
        ::kill(pid, SIGKILL);
        ::close(entrada);
        int s;
        ::waitpid(pid, &s, 0);
        if (dono == 0) GTEST_SKIP() << "processos comuns ja aparecem como de root aqui; nada a comparar";
    }
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (::access(c.argv[0].c_str(), R_OK | X_OK) != 0) FAIL() << c.argv[0];
        int entrada = -1;
        const pid_t pid = iniciar(c.argv, tmp.caminho(), entrada, {true, false, c.ambiente});
        ASSERT_GT(pid, 0);
        bool protegido = false, vivo = true;
        for (auto fim = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < fim;) {
            int s;
            if (::waitpid(pid, &s, WNOHANG) == pid) {
                vivo = false;
                break;
            }
            // Between fork and exec the child changes user, which alone makes it
            // non-dumpable; only the program itself counts.
            if (comandoDe(pid) == fs::path(c.argv[0]).filename().string().substr(0, 15) && donoDe(pid) == 0) {
                protegido = true;
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_TRUE(vivo);
        EXPECT_TRUE(protegido);
        EXPECT_EQ(limiteDeCore(pid), "0 0");
        ::kill(pid, SIGKILL);
        ::close(entrada);
        if (vivo) {
            int s;
            ::waitpid(pid, &s, 0);
        }
    }
}

// zorvan-cli, holding a mnemonic (read, waiting for the password), crashes with core dumps
// allowed by the limits it started with: no core appears; one that the system writes anyway
// must not hold the mnemonic.
TEST(ProtecaoProcesso, CliQueCaiSegurandoOMnemonicNaoDeixaCore) {
    teste::PastaTemporaria tmp;
    auto gerado = GerarMnemonicComTamanho(12);
    ASSERT_TRUE(gerado.ok());
    const auto procurado = teste::Mascarar(gerado.valor.vista());

    auto cores = [](const fs::path& pasta) {
        std::vector<fs::path> r;
        for (const auto& e : fs::directory_iterator(pasta))
            if (e.path().filename().string().rfind("core", 0) == 0) r.push_back(e.path());
        return r;
    };
    auto estadoDe = [](pid_t pid) {
        std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
        std::string s((std::istreambuf_iterator<char>(f)), {});
        const auto p = s.rfind(')');
        return p == std::string::npos || p + 2 >= s.size() ? '?' : s[p + 2];
    };

    const fs::path controle = tmp.caminho() / "controle", cli = tmp.caminho() / "cli";
    fs::create_directories(controle);
    fs::create_directories(cli);
    const ComoIniciar comCore{false, true, {}};
    // Control: an ordinary program killed the same way leaves a core here, or the check below
    // would prove nothing.
    {
        int entrada = -1;
        const pid_t pid = iniciar({"/bin/sleep", "30"}, controle, entrada, comCore);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(300ms);
        ::kill(pid, SIGSEGV);
        int s = 0;
        ::waitpid(pid, &s, 0);
        ::close(entrada);
        if (!(WIFSIGNALED(s) && WCOREDUMP(s)))
            GTEST_SKIP() << "este sistema nao grava core de um processo comum (core_pattern, limites)";
    }

    int entrada = -1;
    const pid_t pid = iniciar({ZORVAN_CLI_BIN, "carteira-criar"}, cli, entrada, comCore);
    ASSERT_GT(pid, 0);
    std::string linha(gerado.valor.vista());
    linha += '\n';
    ASSERT_EQ(::write(entrada, linha.data(), linha.size()), static_cast<ssize_t>(linha.size()));
    LimparMemoria(linha.data(), linha.size());
    // Until the line has left the pipe and the program sleeps waiting for the password.
    for (auto fim = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < fim;) {
        int pendente = 1;
        ::ioctl(entrada, FIONREAD, &pendente);
        if (pendente == 0 && estadoDe(pid) == 'S') break;
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(100ms);
    ::kill(pid, SIGSEGV);
    int s = 0;
    ::waitpid(pid, &s, 0);
    ::close(entrada);
    // AddressSanitizer catches the signal itself and exits; otherwise the signal ends it.
    EXPECT_TRUE(WIFSIGNALED(s) || WIFEXITED(s));
    EXPECT_FALSE(WIFSIGNALED(s) && WCOREDUMP(s));
    for (const auto& core : cores(cli)) {
        ADD_FAILURE() << "core gravado: " << core;
        std::ifstream f(core, std::ios::binary);
        const std::string conteudo((std::istreambuf_iterator<char>(f)), {});
        const auto* p = reinterpret_cast<const std::uint8_t*>(conteudo.data());
        bool achou = false;
        for (std::size_t i = 0; !achou && i + procurado.size() <= conteudo.size(); ++i) {
            std::size_t j = 0;
            while (j < procurado.size() && (p[i + j] ^ teste::kMascara) == procurado[j]) ++j;
            achou = j == procurado.size();
        }
        EXPECT_FALSE(achou) << core;
    }
}

}  // namespace
}  // namespace zorvan::wallet
