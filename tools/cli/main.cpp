/*
 * Turns a command line into one call of a registered command and hands its result back as the exit
 * code. Registro objects fill a shared table during static initialization; main then takes out
 * --node, answers help and version requests, looks up the command, sorts the remaining words into
 * options and positionals, and calls executar. Usage errors, whether found while parsing or thrown
 * as ErroDeUso, end in usoGeral or usoDe, while commands report other failures through Falhar. The
 * output helpers and stdin readers that the commands share live here too, with secrets carried in
 * TextoSecreto.
 */
#include <cstdio>
#include <iostream>
#include <sstream>

#include "cli.h"
#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/wallet/chaves.h"
#include "core/base/segredo.h"

namespace zorvan::cli {
namespace {

// The map is built on first use, because Registro objects in other source files may run their
// constructors before this file's globals exist. Being a std::map, it also lists the commands in
// name order in the help.
std::map<std::string, Comando>& tabela() {
    static std::map<std::string, Comando> t;
    return t;
}

constexpr const char* kUsoGeral = "uso: zorvan-cli [--node URL] <comando> [argumentos]";

void escreverUso(std::ostream& saida) {
    saida << kUsoGeral << "\n       zorvan-cli --help | --version\n\n"
          << "A carteira Zorvan na linha de comando, com as mesmas verificações e mensagens das telas.\n"
             "Segredos (mnemônicos, senhas) nunca vêm de argumentos: vêm da entrada padrão, um por linha;\n"
             "num terminal, são perguntados em /dev/tty e digitados sem eco (Ctrl-D cancela).\n\n"
             "opções:\n"
             "  --node URL     o nó com que falar (padrão: "
          << network::kNodeURLPadrao
          << "); vale em qualquer posição da linha\n"
             "  -h, --help     esta ajuda; com um comando, a ajuda desse comando\n"
             "  --version      a versão, numa linha\n\n"
             "comandos:\n";
    for (const auto& [nome, c] : tabela()) saida << "  zorvan-cli " << c.uso << "\n      " << c.resumo << "\n";
    saida << "\n\"zorvan-cli COMANDO --help\" mostra a ajuda de um comando; \"man zorvan-cli\" explica cada um.\n"
             "Saída: 0 sucesso; 1 falha (a mensagem numa linha da saída de erro); 2 uso incorreto.\n";
}

void escreverUsoDe(std::ostream& saida, const Comando& c) { saida << "uso: zorvan-cli [--node URL] " << c.uso << "\n"; }

// A command's help: its usage, what it does, and what its arguments, options and stdin hold.
void escreverAjudaDe(std::ostream& saida, const Comando& c) {
    escreverUsoDe(saida, c);
    saida << "\n" << c.resumo << "\n";
    if (!c.detalhes.empty()) saida << "\n" << c.detalhes << "\n";
}

// Usage errors: one line naming the fault, then how the program is used (exit 2).
int usoGeral(const std::string& motivo) {
    std::cerr << "zorvan-cli: " << motivo << "\n" << kUsoGeral << "\n(zorvan-cli --help lista os comandos)\n";
    return kUsoIncorreto;
}

int usoDe(const Comando& c, const std::string& motivo) {
    std::cerr << "zorvan-cli: " << c.nome << ": " << motivo << "\n";
    escreverUsoDe(std::cerr, c);
    return kUsoIncorreto;
}

bool pedeAjuda(const std::string& s) { return s == "--help" || s == "-h" || s == "ajuda"; }

// The positional arguments' names as the usage text writes them ("conta ENDERECO" gives
// ENDERECO, "carteira-criar [REF]" gives REF): the words after the command's name up to the first
// option or remark.
std::vector<std::string> nomesPosicionais(const Comando& c) {
    std::istringstream uso(c.uso);
    std::string palavra;
    // Drops the command's own name, so every uso text has to begin with it.
    uso >> palavra;
    std::vector<std::string> nomes;
    while (uso >> palavra) {
        // Stopping here, rather than skipping the word, keeps an option's value from passing as a
        // positional: "offline [--carteira REF] ..." gives no names at all.
        if (palavra[0] == '(' || palavra.rfind("--", 0) == 0 || palavra.rfind("[--", 0) == 0) break;
        if (palavra.front() == '[') palavra.erase(0, 1);
        if (!palavra.empty() && palavra.back() == ']') palavra.pop_back();
        nomes.push_back(palavra);
    }
    return nomes;
}

// What is wrong with the number of positional arguments: the names of those missing, or the
// first one too many; empty when the count is right.
std::string faltaOuSobra(const Comando& c, const std::vector<std::string>& posicionais) {
    if (posicionais.size() > c.maxPosicionais) return "argumento a mais: " + posicionais[c.maxPosicionais];
    if (posicionais.size() >= c.minPosicionais) return "";
    const auto nomes = nomesPosicionais(c);
    std::vector<std::string> faltam;
    // Arguments fill from the left, so the missing ones are the last. For contato-salvar, one
    // argument gives "falta ENDEREÇO" and none gives "faltam NOME e ENDEREÇO". A usage text with
    // too few names falls back to "um argumento".
    for (std::size_t i = posicionais.size(); i < c.minPosicionais; ++i)
        faltam.push_back(i < nomes.size() ? nomes[i] : "um argumento");
    std::string texto = faltam.size() == 1 ? "falta " : "faltam ";
    for (std::size_t i = 0; i < faltam.size(); ++i)
        texto += (i == 0 ? "" : i + 1 == faltam.size() ? " e " : ", ") + faltam[i];
    return texto;
}

bool contem(const std::vector<std::string>& v, const std::string& s) {
    for (const auto& e : v)
        if (e == s) return true;
    return false;
}

}  // namespace

// emplace keeps the entry already there, so a second command with the same name would be dropped
// silently. The key is copied from c.nome before the record is moved, since a pair builds its
// first member first.
Registro::Registro(Comando c) { tabela().emplace(c.nome, std::move(c)); }

// Line breaks become spaces to keep the promise of one line on stderr: "a\nb" prints as "a b". The
// constant result lets a command write "return Falhar(...)".
int Falhar(const std::string& mensagem) {
    std::string linha = mensagem;
    for (char& ch : linha)
        if (ch == '\n' || ch == '\r') ch = ' ';
    std::cerr << linha << "\n";
    return kFalha;
}

int Imprimir(const std::string& valor) {
    std::cout << valor << "\n";
    return kSucesso;
}

// Writes straight from the secret's buffer; going through Imprimir would need a std::string copy
// of it.
int ImprimirSecreto(const TextoSecreto& valor) {
    std::cout.write(valor.data(), static_cast<std::streamsize>(valor.size()));
    std::cout << '\n';
    return kSucesso;
}

// Stops right after the newline, so the next call gets the next line, as carteira-criar needs for
// mnemonic and then password. An empty line and the end of input both give empty text. A "\r"
// before the newline is dropped, so a CRLF file gives the same secret.
TextoSecreto LerLinhaSecreta(std::istream& entrada) {
    TextoSecreto linha;
    linha.reserve(256);
    // ch is an int so that EOF stays distinct from a 0xFF byte.
    for (int ch; (ch = entrada.get()) != EOF && ch != '\n';) linha.push_back(static_cast<char>(ch));
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    return linha;
}

TextoSecreto LerTudo(std::istream& entrada) {
    TextoSecreto tudo;
    char bloco[4096];
    // A short last block makes read fail, yet its bytes count: with 5000 bytes the first pass
    // appends 4096, the second fails but appends 904, and the third finds gcount 0 and ends.
    while (entrada.read(bloco, sizeof bloco) || entrada.gcount() > 0)
        tudo.append(bloco, static_cast<std::size_t>(entrada.gcount()));
    // The stack block still holds input in the clear, which may be a mnemonic.
    LimparMemoria(bloco, sizeof bloco);
    return tudo;
}

}  // namespace zorvan::cli

int main(int argc, char** argv) {
    zorvan::ProtegerProcesso();  // many commands hold a mnemonic, a password or a key
    using namespace zorvan::cli;
    zorvan::wallet::InstalarListaPalavras();
    std::ios::sync_with_stdio(false);

    std::vector<std::string> args(argv + 1, argv + argc);
    // The global --node may stand anywhere; the rest belongs to the command.
    std::vector<std::string> resto;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--node") {
            if (i + 1 >= args.size()) return usoGeral("falta o valor de --node");
            // Takes the next word whatever it looks like, so "--node --help" sets the URL to
            // "--help". If --node is repeated, the last call is the one made last.
            zorvan::network::SetNodeURL(args[++i]);
        } else if (args[i] == "--") {
            // The "--" itself is kept, because the later loops need it to see where options and
            // help requests end. A "--node" after it stays plain data.
            resto.insert(resto.end(), args.begin() + static_cast<long>(i), args.end());
            break;
        } else {
            resto.push_back(args[i]);
        }
    }
    if (resto.size() == 1 && resto[0] == "--version") {
        std::cout << "zorvan-cli " << ZORVAN_VERSAO << "\n";
        return kSucesso;
    }
    // "--help" alone lists the commands (asked for: not a usage error); "--help COMANDO" is the
    // same as "COMANDO --help".
    if (resto.size() == 1 && pedeAjuda(resto[0])) {
        escreverUso(std::cout);
        return kSucesso;
    }
    const bool ajudaAntes = resto.size() == 2 && pedeAjuda(resto[0]);
    if (ajudaAntes) resto.erase(resto.begin());
    if (resto.empty()) return usoGeral("falta o comando");
    auto it = tabela().find(resto[0]);
    if (it == tabela().end()) return usoGeral("comando desconhecido: " + resto[0]);
    const Comando& cmd = it->second;

    // Help anywhere before "--" wins over whatever else is wrong with the line.
    bool ajuda = ajudaAntes;
    // Unlike pedeAjuda, this leaves out the bare word "ajuda", which may be a real argument here,
    // such as a contact's name.
    for (std::size_t i = 1; i < resto.size() && resto[i] != "--"; ++i)
        ajuda = ajuda || resto[i] == "--help" || resto[i] == "-h";
    if (ajuda) {
        escreverAjudaDe(std::cout, cmd);
        return kSucesso;
    }

    Argumentos a;
    bool soPosicionais = false;
    for (std::size_t i = 1; i < resto.size(); ++i) {
        const std::string& s = resto[i];
        if (!soPosicionais && s == "--") {
            soPosicionais = true;
        } else if (!soPosicionais && contem(cmd.opcoesComValor, s)) {
            if (i + 1 >= resto.size()) return usoDe(cmd, "falta o valor de " + s);
            // The value is taken unexamined, even if it starts with "--", and a repeated option
            // keeps its last value.
            a.opcoes[s] = resto[++i];
        } else if (!soPosicionais && contem(cmd.opcoesSemValor, s)) {
            a.opcoes[s] = "";
        } else if (!soPosicionais && s.size() > 2 && s.rfind("--", 0) == 0) {
            // Only words starting with "--" are refused; something like "-5" falls through and
            // becomes a positional.
            return usoDe(cmd, "opção desconhecida: " + s);
        } else {
            a.posicionais.push_back(s);
        }
    }
    // Commands index posicionais up to their minimum without checking, so this must come before
    // executar.
    if (const std::string motivo = faltaOuSobra(cmd, a.posicionais); !motivo.empty()) return usoDe(cmd, motivo);
    // Catches rules the option tables can't express, such as enviar without --para, and answers
    // them with that command's usage and exit 2.
    try {
        return cmd.executar(a);
    } catch (const ErroDeUso& e) {
        return usoDe(cmd, e.mensagem);
    }
}
