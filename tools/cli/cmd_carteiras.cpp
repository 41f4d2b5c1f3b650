// carteiras, carteira-criar, carteira-abrir, contatos, contato-salvar: the wallet files and the
// contact catalogue, with the same checks and messages as the screens (the flows they share).
#include <iostream>

#include "cli.h"
#include "cliente/desktop/fluxos/contato.h"
#include "cliente/desktop/fluxos/login.h"
#include "cliente/desktop/fluxos/restaurar.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"

namespace zorvan::cli {

// On a pipe LerSegredo reports no error even when the input has ended, so a missing line reaches
// MnemonicParaChavePrivada as empty text; the early return covers a prompt cancelled on the
// terminal.
Resultado<wallet::ChavePrivada> ChaveDoMnemonico() {
    auto mnemonic = LerSegredo("Mnemônico: ");
    if (mnemonic.erro) return {{}, mnemonic.erro};
    return wallet::MnemonicParaChavePrivada(mnemonic.valor.vista());
}

// Two steps behind one password: the file yields the mnemonic, and the key is derived from that.
// Each failure comes back as an empty key with its error, so a caller must test erro before it
// touches valor. It sits outside the unnamed namespace because the offline and enviar commands
// call it too.
Resultado<wallet::ChavePrivada> ChaveDaCarteira(const std::string& referencia) {
    auto senha = LerSegredo("Senha da carteira: ");
    if (senha.erro) return {{}, senha.erro};
    // No wallet has an empty password: answer as the login screen does, without a derivation.
    if (senha.valor.empty()) return {{}, Erro(std::string(fluxos::kDigiteSenha))};
    auto mnemonic = wallet::CarregarCarteira(referencia, senha.valor.vista());
    if (mnemonic.erro) return {{}, mnemonic.erro};
    return wallet::MnemonicParaChavePrivada(mnemonic.valor.vista());
}

namespace {

// With no wallet to list it prints nothing and still succeeds, so a script must look at the output
// and not at the exit code.
int listarCarteiras(const Argumentos&) {
    for (const auto& ref : wallet::ListarCarteiras()) std::cout << ref << '\n';
    return kSucesso;
}

// The restore screen's flow: the mnemonic is checked first (even when the password is also
// short), then the password. On a terminal the mnemonic is checked before any password is asked,
// and a refused password is asked again. Without REF the file gets the screens' name,
// carteira_<6 hex>.dat.
int criarCarteira(const Argumentos& a) {
    // Empty text stands for "no REF", and RestaurarCarteira then picks the name; an explicit ""
    // argument therefore acts like a missing one.
    const std::string ref = a.posicionais.empty() ? std::string() : a.posicionais[0];
    auto digitado = LerSegredo("Mnemônico: ");
    if (digitado.erro) return Falhar(digitado.erro);
    // Only a terminal gets this early check. On a pipe LerSenhaNova ignores its verifier as well,
    // so RestaurarCarteira is the one step that can refuse either secret there.
    if (EntradaEhTerminal())
        if (Erro e = fluxos::VerificarMnemonicRestaurar(digitado.valor.vista())) return Falhar(e);
    auto senha = LerSenhaNova(fluxos::VerificarSenhaRestaurar);
    if (senha.erro) return Falhar(senha.erro);
    // The views point into digitado and senha, so both buffers have to stay alive until this call
    // returns.
    auto salva = fluxos::RestaurarCarteira(digitado.valor.vista(), senha.valor.vista(), ref);
    if (salva.erro) return Falhar(salva.erro);
    // Only "carteira_*.dat" files of the working and wallet folders are listed, so the login
    // screen could never offer any other.
    if (!fluxos::CarteiraListada(salva.valor.caminho))
        std::cerr << "aviso: " << salva.valor.caminho
                  << " não aparece na lista de carteiras (só arquivos carteira_*.dat da pasta atual ou da pasta "
                     "de carteiras são listados)\n";
    // A wallet missing from the list is still a success: the warning goes to stderr, while stdout
    // carries the path alone, ready for a script to capture.
    return Imprimir(salva.valor.caminho);
}

// Opens the file itself instead of calling ChaveDaCarteira, because --mnemonico needs the text
// that the helper drops after deriving the key. Indexing posicionais[0] relies on minPosicionais =
// 1, which main enforces before it calls executar.
int abrirCarteira(const Argumentos& a) {
    auto senha = LerSegredo("Senha da carteira: ");
    if (senha.erro) return Falhar(senha.erro);
    if (senha.valor.empty()) return Falhar(std::string(fluxos::kDigiteSenha));
    auto mnemonic = wallet::CarregarCarteira(a.posicionais[0], senha.valor.vista());
    if (mnemonic.erro) return Falhar(mnemonic.erro);
    // Returns before any derivation, so the stored text is printed even if no key could be derived
    // from it.
    if (a.tem("--mnemonico")) return ImprimirSecreto(mnemonic.valor);
    auto chave = wallet::MnemonicParaChavePrivada(mnemonic.valor.vista());
    if (chave.erro) return Falhar(chave.erro);
    return Imprimir(wallet::ObterEnderecoHexString(chave.valor));
}

int listarContatos(const Argumentos&) {
    for (const auto& c : wallet::ListarContatos()) std::cout << c.Nome << '\t' << c.Endereco << '\n';
    return kSucesso;
}

// The confirmation uses the name in the record the flow returned, not the argument as typed.
int salvarContato(const Argumentos& a) {
    auto c = fluxos::AdicionarContato(a.posicionais[0], a.posicionais[1]);
    if (c.erro) return Falhar(c.erro);
    return Imprimir("Contato '" + c.valor.Nome + "' adicionado!");
}

// These objects exist for their constructor's side effect: each puts its Comando into main's table
// during static initialization. Nothing refers to them afterwards.
Registro r1(Comando{
    .nome = "carteiras",
    .uso = "carteiras",
    .resumo = "lista os arquivos de carteira que a tela de login oferece, uma referência por linha",
    .detalhes = "São listados os arquivos carteira_*.dat da pasta atual (e um carteira.dat antigo dela) e os\n"
                "da pasta de carteiras (~/.config/kuvra_wallet), estes com o caminho completo.",
    .executar = listarCarteiras});
// With maxPosicionais = 1, a second argument ends in "argumento a mais: " followed by that
// argument, before any secret is read.
Registro r2(Comando{
    .nome = "carteira-criar",
    .uso = "carteira-criar [REF]",
    .resumo = "sela um mnemônico num novo arquivo de carteira e imprime o caminho do arquivo",
    .detalhes = "Entrada padrão: linha 1 o mnemônico, linha 2 a senha (pelo menos 6 bytes).\n"
                "Num terminal: o mnemônico é verificado antes de a senha ser pedida; a senha é pedida duas\n"
                "vezes, e uma senha curta ou uma repetição diferente é dita e pedida de novo, até 3 vezes.\n"
                "REF: o arquivo a gravar. Um caminho absoluto, ou um arquivo que já existe, é usado como\n"
                "está (o antigo fica como cópia .bak-SEGUNDOS); qualquer outro nome vai para a pasta de\n"
                "carteiras. Sem REF: carteira_<6 hex>.dat, com o começo do endereço.\n"
                "A lista (\"zorvan-cli carteiras\" e a tela de login) mostra só os arquivos carteira_*.dat\n"
                "da pasta atual e da pasta de carteiras: outro REF é gravado assim mesmo, com um aviso.",
    .maxPosicionais = 1,
    .executar = criarCarteira});
// An option has to be declared here as well as tested in abrirCarteira, or main rejects it as
// unknown. As it takes no value, "--mnemonico x.dat" still leaves x.dat as REF.
Registro r3(Comando{.nome = "carteira-abrir",
                    .uso = "carteira-abrir REF [--mnemonico]",
                    .resumo = "abre um arquivo de carteira e imprime o seu endereço",
                    .detalhes = "Entrada padrão: a senha.\n"
                                "  --mnemonico   imprime o mnemônico guardado em vez do endereço",
                    .minPosicionais = 1,
                    .maxPosicionais = 1,
                    .opcoesSemValor = {"--mnemonico"},
                    .executar = abrirCarteira});
Registro r4(Comando{.nome = "contatos",
                    .uso = "contatos",
                    .resumo = "lista os contatos, nome e endereço separados por uma tabulação",
                    .executar = listarContatos});
// A name with spaces must be quoted in the shell: Ana Maria ENDEREÇO unquoted makes three
// positionals, and the third is refused as one too many.
Registro r5(Comando{.nome = "contato-salvar",
                    .uso = "contato-salvar NOME ENDEREÇO",
                    .resumo = "acrescenta um contato ao catálogo, como o formulário das configurações",
                    .minPosicionais = 2,
                    .maxPosicionais = 2,
                    .executar = salvarContato});

}  // namespace
}  // namespace zorvan::cli
