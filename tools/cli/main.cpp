#include <cstdio>
#include <iostream>

#include "cli.h"
#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/wallet/chaves.h"
#include "core/base/segredo.h"

namespace zorvan::cli {
namespace {

std::map<std::string, Comando>& tabela() {
    static std::map<std::string, Comando> t;
    return t;
}

void escreverUso(std::ostream& saida) {
    saida << "uso: zorvan-cli [--node URL] <comando> [argumentos]\n\ncomandos:\n";
    for (const auto& [nome, c] : tabela()) saida << "  zorvan-cli " << c.uso << "\n";
}

int usoGeral() {
    escreverUso(std::cerr);
    return kUsoIncorreto;
}

int usoDe(const Comando& c, const std::string& motivo) {
    if (!motivo.empty()) std::cerr << motivo << "\n";
    std::cerr << "uso: zorvan-cli [--node URL] " << c.uso << "\n";
    return kUsoIncorreto;
}

bool contem(const std::vector<std::string>& v, const std::string& s) {
    for (const auto& e : v)
        if (e == s) return true;
    return false;
}

}  // namespace

Registro::Registro(Comando c) { tabela().emplace(c.nome, std::move(c)); }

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

int ImprimirSecreto(const TextoSecreto& valor) {
    std::cout.write(valor.data(), static_cast<std::streamsize>(valor.size()));
    std::cout << '\n';
    return kSucesso;
}

TextoSecreto LerLinhaSecreta(std::istream& entrada) {
    TextoSecreto linha;
    linha.reserve(256);
    for (int ch; (ch = entrada.get()) != EOF && ch != '\n';) linha.push_back(static_cast<char>(ch));
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    return linha;
}

TextoSecreto LerTudo(std::istream& entrada) {
    TextoSecreto tudo;
    char bloco[4096];
    while (entrada.read(bloco, sizeof bloco) || entrada.gcount() > 0)
        tudo.append(bloco, static_cast<std::size_t>(entrada.gcount()));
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
            if (i + 1 >= args.size()) return usoGeral();
            zorvan::network::SetNodeURL(args[++i]);
        } else if (args[i] == "--") {
            resto.insert(resto.end(), args.begin() + static_cast<long>(i), args.end());
            break;
        } else {
            resto.push_back(args[i]);
        }
    }
    if (resto.size() == 1 && (resto[0] == "--help" || resto[0] == "ajuda")) {
        escreverUso(std::cout);  // asked for: not a usage error
        return kSucesso;
    }
    if (resto.empty()) return usoGeral();
    auto it = tabela().find(resto[0]);
    if (it == tabela().end()) return usoGeral();
    const Comando& cmd = it->second;

    Argumentos a;
    bool soPosicionais = false;
    for (std::size_t i = 1; i < resto.size(); ++i) {
        const std::string& s = resto[i];
        if (!soPosicionais && s == "--") {
            soPosicionais = true;
        } else if (!soPosicionais && contem(cmd.opcoesComValor, s)) {
            if (i + 1 >= resto.size()) return usoDe(cmd, "falta o valor de " + s);
            a.opcoes[s] = resto[++i];
        } else if (!soPosicionais && contem(cmd.opcoesSemValor, s)) {
            a.opcoes[s] = "";
        } else if (!soPosicionais && s.size() > 2 && s.rfind("--", 0) == 0) {
            return usoDe(cmd, "opcao desconhecida: " + s);
        } else {
            a.posicionais.push_back(s);
        }
    }
    if (a.posicionais.size() < cmd.minPosicionais || a.posicionais.size() > cmd.maxPosicionais)
        return usoDe(cmd, "");
    try {
        return cmd.executar(a);
    } catch (const ErroDeUso& e) {
        return usoDe(cmd, e.mensagem);
    }
}
