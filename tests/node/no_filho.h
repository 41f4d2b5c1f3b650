#pragma once
// A zorvan-node started as a child process on 127.0.0.1 with an ephemeral port, and the keys
// and signed transactions the node tests need.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/transferencia.h"
#include "core/bloco/bloco.h"

extern char** environ;

namespace zorvan::teste {

class NoFilho {
public:
    // Starts the node with `--porta 0` and the extra arguments; its stderr goes to `pasta/log_N`.
    NoFilho(const std::filesystem::path& pasta, const std::vector<std::string>& args) {
        static int contador = 0;
        arquivoPorta_ = pasta / ("porta_" + std::to_string(++contador));
        arquivoLog_ = pasta / ("log_" + std::to_string(contador));
        std::vector<std::string> todos{ZORVAN_NODE_BIN, "--porta", "0", "--arquivo-porta", arquivoPorta_.string()};
        todos.insert(todos.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : todos) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&acoes, 2, arquivoLog_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid_, ZORVAN_NODE_BIN, &acoes, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&acoes);
        esperarPorta();
    }
    ~NoFilho() { Parar(); }
    NoFilho(const NoFilho&) = delete;
    NoFilho& operator=(const NoFilho&) = delete;

    bool ok() const { return porta_ > 0; }
    int porta() const { return porta_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(porta_); }
    std::string log() const {
        std::ifstream f(arquivoLog_);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

    pid_t pid() const { return pid_; }

    // Sends `sinal` and waits; returns the exit status (or -1 when it had to be killed).
    int Parar(int sinal = SIGTERM) {
        if (pid_ <= 0) return codigo_;
        ::kill(pid_, sinal);
        return Esperar();
    }

    // Waits about 10 seconds for the node to end on its own; returns its exit status (or -1
    // when it had to be killed).
    int Esperar() {
        if (pid_ <= 0) return codigo_;
        int status = 0;
        for (int i = 0; i < 1000; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                codigo_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return codigo_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        codigo_ = -1;
        return codigo_;
    }

private:
    void esperarPorta() {
        for (int i = 0; i < 1500 && pid_ > 0; ++i) {
            std::ifstream f(arquivoPorta_);
            int p = 0;
            if (f >> p && p > 0) {
                porta_ = p;
                return;
            }
            int status;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    pid_t pid_ = -1;
    int porta_ = 0;
    int codigo_ = -1;
    std::filesystem::path arquivoPorta_;
    std::filesystem::path arquivoLog_;
};

struct ContaTeste {
    wallet::ChavePrivada chave;
    std::string endereco;
};

inline ContaTeste NovaConta() {
    auto m = wallet::GerarMnemonicComTamanho(12);
    auto c = wallet::MnemonicParaChavePrivada(m.valor.vista());
    ContaTeste t;
    t.chave = c.valor;
    t.endereco = wallet::ObterEnderecoHexString(t.chave);
    return t;
}

inline bloco::Transacao Assinada(const ContaTeste& de, const std::string& para, std::uint64_t valor, std::uint64_t taxa,
                                 std::uint64_t nonce) {
    return wallet::AssinarTransferencia(de.chave, de.endereco, para, valor, taxa, nonce);
}

// Polls until `pronto` holds or about 15 seconds have passed (a bound against hanging, not a
// measure of speed).
template <class F>
bool Aguardar(F pronto) {
    for (int i = 0; i < 1500; ++i) {
        if (pronto()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pronto();
}

}  // namespace zorvan::teste
