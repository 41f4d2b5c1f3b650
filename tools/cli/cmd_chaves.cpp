// mnemonico, endereco, assinar, normalizar: the wallet's key core from the command line.
// Mnemonics come from standard input and are kept in wiped buffers all the way to the output.
#include <charconv>
#include <iostream>

#include "cli.h"
#include "cliente/desktop/wallet/chaves.h"

namespace zorvan::cli {
namespace {

// --palavras takes any integer; sizes other than 24 give 12 words, as the library decides.
int palavrasPedidas(const Argumentos& a) {
    auto texto = a.valor("--palavras");
    if (!texto) return 12;
    const char* inicio = texto->data();
    const char* fim = inicio + texto->size();
    int n = 0;
    auto [resto, erro] = std::from_chars(inicio, fim, n);
    if (texto->empty() || resto != fim || (erro != std::errc() && erro != std::errc::result_out_of_range))
        throw ErroDeUso{"--palavras precisa de um numero inteiro: " + *texto};
    if (erro == std::errc::result_out_of_range) n = 0;  // far from 24: the default size
    return n;
}

Registro rMnemonico(Comando{
    "mnemonico", "mnemonico [--palavras N]   (12 palavras; 24 com --palavras 24)", 0, 0, {"--palavras"}, {},
    [](const Argumentos& a) {
        auto m = wallet::GerarMnemonicComTamanho(palavrasPedidas(a));
        if (m.erro) return Falhar(m.erro);
        return ImprimirSecreto(m.valor);
    }});

Registro rEndereco(Comando{"endereco", "endereco   (stdin: o mnemonico)", 0, 0, {}, {}, [](const Argumentos&) {
                               TextoSecreto mnemonic = LerSegredo("Mnemônico: ");
                               auto chave = wallet::MnemonicParaChavePrivada(mnemonic.vista());
                               if (chave.erro) return Falhar(chave.erro);
                               return Imprimir(wallet::ObterEnderecoHexString(chave.valor));
                           }});

Registro rAssinar(Comando{"assinar", "assinar PAYLOAD   (stdin: o mnemonico)", 1, 1, {}, {},
                          [](const Argumentos& a) {
                              TextoSecreto mnemonic = LerSegredo("Mnemônico: ");
                              auto chave = wallet::MnemonicParaChavePrivada(mnemonic.vista());
                              if (chave.erro) return Falhar(chave.erro);
                              return Imprimir(wallet::AssinarTransacao(chave.valor, a.posicionais[0]));
                          }});

Registro rNormalizar(Comando{"normalizar", "normalizar   (stdin: o texto, inteiro)", 0, 0, {}, {},
                             [](const Argumentos&) {
                                 // A terminal gives one line; a pipe, everything it holds.
                                 TextoSecreto texto =
                                     EntradaEhTerminal() ? LerSegredo("Mnemônico: ") : LerTudo(std::cin);
                                 return ImprimirSecreto(wallet::NormalizarMnemonic(texto.vista()));
                             }});

}  // namespace
}  // namespace zorvan::cli
