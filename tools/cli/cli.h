#pragma once
// The command table of zorvan-cli. Each command file registers its commands with a static
// `Registro`; main() parses the arguments by the command's declared options and runs it.
//
// Conventions shared by every command: secrets come from standard input, never from
// arguments (when it is a terminal they are asked for on /dev/tty and typed without echo, and an
// end of input there cancels the command); success prints
// to stdout and exits 0; a failure prints the system's own message alone on one line of stderr
// and exits 1; bad usage exits 2 with a line beginning "zorvan-cli: " and the usage text.
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cliente/desktop/wallet/chaves.h"
#include "core/base/erro.h"
#include "core/base/segredo.h"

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
    std::string nome{};
    std::string uso{};       // e.g. "mnemonico [--palavras N]"
    std::string resumo{};    // one line for the list of commands
    std::string detalhes{};  // the rest of its help: arguments, options, stdin
    std::size_t minPosicionais = 0;
    std::size_t maxPosicionais = 0;
    std::vector<std::string> opcoesComValor{};  // each takes the next argument as its value
    std::vector<std::string> opcoesSemValor{};  // plain flags
    std::function<int(const Argumentos&)> executar{};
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

// The answer when the input ends at a secret's prompt before Enter (Ctrl-D on a terminal).
inline constexpr std::string_view kCancelado = "Cancelado: a entrada terminou (Ctrl-D) antes do Enter; nada foi feito.";
// How many times a new password typed on a terminal may be refused before the command fails.
inline constexpr int kTentativasSenhaNova = 3;

// Whether standard input is a terminal (someone typing) rather than a pipe or a file.
bool EntradaEhTerminal();
// A secret (mnemonic, password). When standard input is a terminal: `pergunta` on the
// controlling terminal (/dev/tty; stdin and stderr without one) and one line typed there with
// echo off, or kCancelado when the input ends first. Otherwise one line of standard input, as
// LerLinhaSecreta reads it, without any prompt.
[[nodiscard]] Resultado<TextoSecreto> LerSegredo(const char* pergunta);
// A new password. On a terminal: asked, checked with `verificar` (when given), then asked again
// and compared; a refusal (verificar's error, or the screens' kSenhasDiferentes) is said on the
// terminal and the question asked anew, kTentativasSenhaNova times in all, after which the last
// refusal is the error; kCancelado at an end of input. Otherwise one line of standard input,
// unchecked (the caller's flow checks it).
[[nodiscard]] Resultado<TextoSecreto> LerSenhaNova(const std::function<Erro(std::string_view)>& verificar = {});
// The key of the wallet file `referencia`, its password read with LerSegredo: what the dashboard
// holds once the login screen unlocks that wallet. An empty password is refused with the login's
// kDigiteSenha before the file is read (no key derivation); then CarregarCarteira's and
// MnemonicParaChavePrivada's errors.
[[nodiscard]] Resultado<wallet::ChavePrivada> ChaveDaCarteira(const std::string& referencia);
// The key of the mnemonic read with LerSegredo ("Mnemônico: "): its reading's error, then
// MnemonicParaChavePrivada's.
[[nodiscard]] Resultado<wallet::ChavePrivada> ChaveDoMnemonico();

}  // namespace zorvan::cli
