#pragma once
// The command table of zorvan-cli. Each command file registers its commands with a static
// `Registro`; main() parses the arguments by the command's declared options and runs it.
//
// Conventions shared by every command: secrets come from standard input, never from
// arguments (on a terminal they are asked for on stderr and typed without echo); success prints
// to stdout and exits 0; a failure prints the system's own message alone on one line of stderr
// and exits 1; bad usage exits 2 with a line beginning "zorvan-cli: " and the usage text.
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/erro.h"
#include "core/base/segredo.h"
#include "cliente/desktop/wallet/chaves.h"

namespace zorvan::cli {

inline constexpr int kSucesso = 0;
inline constexpr int kFalha = 1;
inline constexpr int kUsoIncorreto = 2;

struct Argumentos {
    std::vector<std::string> posicionais;
    std::map<std::string, std::string> opcoes;  // "--palavras" -> "24"; flags map to ""
    bool tem(const std::string& opcao) const { return opcoes.count(opcao) != 0; }
    std::optional<std::string> valor(const std::string& opcao) const {
        auto it = opcoes.find(opcao);
        if (it == opcoes.end()) return std::nullopt;
        return it->second;
    }
};

struct Comando {
    std::string nome;
    std::string uso;                             // e.g. "mnemonico [--palavras N]"
    std::size_t minPosicionais = 0;
    std::size_t maxPosicionais = 0;
    std::vector<std::string> opcoesComValor;     // each takes the next argument as its value
    std::vector<std::string> opcoesSemValor;     // plain flags
    std::function<int(const Argumentos&)> executar;
};

struct Registro {
    explicit Registro(Comando c);
};

// Thrown by commands to report bad usage (an option's value that is not a number, ...);
// main() prints the usage text and exits 2.
struct ErroDeUso {
    std::string mensagem;
};

// Prints the message alone on one line of stderr and returns kFalha.
int Falhar(const std::string& mensagem);
inline int Falhar(const Erro& erro) { return Falhar(erro.Mensagem()); }

// Prints the value followed by one line break on stdout and returns kSucesso.
int Imprimir(const std::string& valor);
// The same for a secret, written straight from its wiped buffer (no unwiped copy on the way).
int ImprimirSecreto(const TextoSecreto& valor);

// One line of standard input with its line break ("\n" or "\r\n") removed.
TextoSecreto LerLinhaSecreta(std::istream& entrada);
// All of standard input, as it is, in a wiped buffer (it may be a secret).
TextoSecreto LerTudo(std::istream& entrada);

// Whether standard input is a terminal (someone typing) rather than a pipe or a file.
bool EntradaEhTerminal();
// A secret (mnemonic, password): on a terminal, `pergunta` on stderr and one line typed with
// echo off; otherwise one line of standard input, as LerLinhaSecreta reads it.
TextoSecreto LerSegredo(const char* pergunta);
// A new password: on a terminal asked twice, failing with the screens' kSenhasDiferentes when
// the two differ; otherwise one line of standard input.
[[nodiscard]] Resultado<TextoSecreto> LerSenhaNova();
// The key of the wallet file `referencia`, its password read with LerSegredo: what the dashboard
// holds once the login screen unlocks that wallet. Errors are CarregarCarteira's and
// MnemonicParaChavePrivada's.
[[nodiscard]] Resultado<wallet::ChavePrivada> ChaveDaCarteira(const std::string& referencia);

}  // namespace zorvan::cli
