// carteiras, carteira-criar, carteira-abrir, contatos, contato-salvar: the wallet files and the
// contact catalogue, with the same checks and messages as the screens (the flows they share).
#include <iostream>

#include "cli.h"
#include "cliente/desktop/fluxos/contato.h"
#include "cliente/desktop/fluxos/restaurar.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"

namespace zorvan::cli {

Resultado<wallet::ChavePrivada> ChaveDaCarteira(const std::string& referencia) {
    TextoSecreto senha = LerSegredo("Senha da carteira: ");
    auto mnemonic = wallet::CarregarCarteira(referencia, senha.vista());
    if (mnemonic.erro) return {{}, mnemonic.erro};
    return wallet::MnemonicParaChavePrivada(mnemonic.valor.vista());
}

namespace {

int listarCarteiras(const Argumentos&) {
    for (const auto& ref : wallet::ListarCarteiras()) std::cout << ref << '\n';
    return kSucesso;
}

// The restore screen's flow: the mnemonic is checked first (even when the password is also
// short), then the password. Without REF the file gets the screens' name, carteira_<6 hex>.dat.
int criarCarteira(const Argumentos& a) {
    const std::string ref = a.posicionais.empty() ? std::string() : a.posicionais[0];
    TextoSecreto digitado = LerSegredo("Mnemônico: ");
    auto senha = LerSenhaNova();
    if (senha.erro) return Falhar(senha.erro);
    auto salva = fluxos::RestaurarCarteira(digitado.vista(), senha.valor.vista(), ref);
    if (salva.erro) return Falhar(salva.erro);
    // Only "carteira_*.dat" files of the working and wallet folders are listed, so the login
    // screen could never offer any other.
    if (!fluxos::CarteiraListada(salva.valor.caminho))
        std::cerr << "aviso: " << salva.valor.caminho
                  << " não aparece na lista de carteiras (só arquivos carteira_*.dat da pasta atual ou da pasta "
                     "de carteiras são listados)\n";
    return Imprimir(salva.valor.caminho);
}

int abrirCarteira(const Argumentos& a) {
    TextoSecreto senha = LerSegredo("Senha da carteira: ");
    auto mnemonic = wallet::CarregarCarteira(a.posicionais[0], senha.vista());
    if (mnemonic.erro) return Falhar(mnemonic.erro);
    if (a.tem("--mnemonico")) return ImprimirSecreto(mnemonic.valor);
    auto chave = wallet::MnemonicParaChavePrivada(mnemonic.valor.vista());
    if (chave.erro) return Falhar(chave.erro);
    return Imprimir(wallet::ObterEnderecoHexString(chave.valor));
}

int listarContatos(const Argumentos&) {
    for (const auto& c : wallet::ListarContatos()) std::cout << c.Nome << '\t' << c.Endereco << '\n';
    return kSucesso;
}

int salvarContato(const Argumentos& a) {
    auto c = fluxos::AdicionarContato(a.posicionais[0], a.posicionais[1]);
    if (c.erro) return Falhar(c.erro);
    return Imprimir("Contato '" + c.valor.Nome + "' adicionado!");
}

Registro r1(Comando{"carteiras", "carteiras", 0, 0, {}, {}, listarCarteiras});
Registro r2(Comando{"carteira-criar",
                    "carteira-criar [REF]   (stdin: linha 1 o mnemonico, linha 2 a senha; no terminal, a senha duas vezes; "
                    "sem REF: carteira_<6 hex>.dat)",
                    0, 1, {}, {}, criarCarteira});
Registro r3(Comando{"carteira-abrir", "carteira-abrir REF [--mnemonico]   (stdin: a senha)", 1, 1, {},
                    {"--mnemonico"}, abrirCarteira});
Registro r4(Comando{"contatos", "contatos", 0, 0, {}, {}, listarContatos});
Registro r5(Comando{"contato-salvar", "contato-salvar NOME ENDERECO", 2, 2, {}, {}, salvarContato});

}  // namespace
}  // namespace zorvan::cli
