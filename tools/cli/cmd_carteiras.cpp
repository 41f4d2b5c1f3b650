// carteiras, carteira-criar, carteira-abrir, contatos, contato-salvar: the wallet files and the
// contact catalogue, with the same checks and messages as the screens.
#include <iostream>

#include "cli.h"
#include "cliente/desktop/wallet/bip39.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"
#include "core/base/texto.h"

namespace zorvan::cli {
namespace {

constexpr const char* kMnemonicInvalido = "Mnemônico inválido! Verifique a grafia e a ordem das palavras.";
constexpr const char* kSenhaCurta = "A senha deve ter pelo menos 6 caracteres";
constexpr const char* kContatoInvalido = "Digite um nome e uma chave pública de 66 caracteres hex";

// Characters, not bytes: UTF-8 continuation bytes are not counted.
std::size_t caracteres(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

int listarCarteiras(const Argumentos&) {
    for (const auto& ref : wallet::ListarCarteiras()) std::cout << ref << '\n';
    return kSucesso;
}

// The restore screen's checks in its order: the mnemonic first (even when the password is also
// short), then the password. The file is named by REF, so no key needs deriving here.
int criarCarteira(const Argumentos& a) {
    const std::string& ref = a.posicionais[0];
    TextoSecreto digitado = LerLinhaSecreta(std::cin);
    TextoSecreto senha = LerLinhaSecreta(std::cin);
    TextoSecreto mnemonic = wallet::NormalizarMnemonic(digitado.vista());

    if (wallet::MnemonicParaEntropia(mnemonic.vista()).erro) return Falhar(kMnemonicInvalido);
    if (senha.size() < 6) return Falhar(kSenhaCurta);

    const std::string caminho = wallet::interno::resolverCaminhoArquivo(ref);
    if (Erro erro = wallet::SalvarCarteira(ref, mnemonic.vista(), senha.vista()))
        return Falhar("Erro ao salvar carteira: " + erro.Mensagem());
    return Imprimir(caminho);
}

int abrirCarteira(const Argumentos& a) {
    TextoSecreto senha = LerLinhaSecreta(std::cin);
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
    const std::string_view nome = Aparar(a.posicionais[0]);
    const std::string_view endereco = Aparar(a.posicionais[1]);
    if (nome.empty() || caracteres(endereco) != 66) return Falhar(kContatoInvalido);
    if (Erro erro = wallet::SalvarContato(nome, endereco)) return Falhar(erro);
    return Imprimir("Contato '" + std::string(nome) + "' adicionado!");
}

Registro r1(Comando{"carteiras", "carteiras", 0, 0, {}, {}, listarCarteiras});
Registro r2(Comando{"carteira-criar", "carteira-criar REF   (stdin: linha 1 o mnemonico, linha 2 a senha)", 1, 1, {},
                    {}, criarCarteira});
Registro r3(Comando{"carteira-abrir", "carteira-abrir REF [--mnemonico]   (stdin: a senha)", 1, 1, {},
                    {"--mnemonico"}, abrirCarteira});
Registro r4(Comando{"contatos", "contatos", 0, 0, {}, {}, listarContatos});
Registro r5(Comando{"contato-salvar", "contato-salvar NOME ENDERECO", 2, 2, {}, {}, salvarContato});

}  // namespace
}  // namespace zorvan::cli
