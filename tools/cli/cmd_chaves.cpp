// mnemonico, endereco, assinar, normalizar: the wallet's key core from the command line.
// Mnemonics come from standard input and are kept in wiped buffers all the way to the output.
#include <iostream>

#include "cli.h"
#include "cliente/desktop/wallet/chaves.h"

namespace zorvan::cli {
namespace {

// A mnemonic has 12 words, or 24 when asked for; any other --palavras is a usage error.
int palavrasPedidas(const Argumentos& a) {
    auto texto = a.valor("--palavras");
    if (!texto) return 12;
    if (*texto == "12") return 12;
    if (*texto == "24") return 24;
    throw ErroDeUso{"--palavras aceita 12 ou 24: " + *texto};
}

Registro rMnemonico(Comando{.nome = "mnemonico",
                            .uso = "mnemonico [--palavras N]",
                            .resumo = "imprime um mnemônico novo, de 12 palavras",
                            .detalhes = "  --palavras N   12 ou 24 palavras (padrão: 12)",
                            .opcoesComValor = {"--palavras"},
                            .executar = [](const Argumentos& a) {
                                auto m = wallet::GerarMnemonicComTamanho(palavrasPedidas(a));
                                if (m.erro) return Falhar(m.erro);
                                return ImprimirSecreto(m.valor);
                            }});

Registro rEndereco(Comando{.nome = "endereco",
                           .uso = "endereco",
                           .resumo = "imprime o endereço do mnemônico lido da entrada padrão",
                           .executar = [](const Argumentos&) {
                               auto chave = ChaveDoMnemonico();
                               if (chave.erro) return Falhar(chave.erro);
                               return Imprimir(wallet::ObterEnderecoHexString(chave.valor));
                           }});

Registro rAssinar(Comando{.nome = "assinar",
                          .uso = "assinar PAYLOAD",
                          .resumo = "assina PAYLOAD com a chave do mnemônico lido da entrada padrão e imprime a "
                                    "assinatura",
                          .minPosicionais = 1,
                          .maxPosicionais = 1,
                          .executar = [](const Argumentos& a) {
                              auto chave = ChaveDoMnemonico();
                              if (chave.erro) return Falhar(chave.erro);
                              return Imprimir(wallet::AssinarTransacao(chave.valor, a.posicionais[0]));
                          }});

Registro rNormalizar(Comando{
    .nome = "normalizar",
    .uso = "normalizar",
    .resumo = "imprime o mnemônico da entrada padrão como a carteira o guarda (espaços e maiúsculas normalizados)",
    .detalhes = "Entrada padrão: o texto inteiro; num terminal, uma linha.",
    .executar = [](const Argumentos&) {
        // A terminal gives one line; a pipe, everything it holds.
        if (!EntradaEhTerminal()) return ImprimirSecreto(wallet::NormalizarMnemonic(LerTudo(std::cin).vista()));
        auto texto = LerSegredo("Mnemônico: ");
        if (texto.erro) return Falhar(texto.erro);
        return ImprimirSecreto(wallet::NormalizarMnemonic(texto.valor.vista()));
    }});

}  // namespace
}  // namespace zorvan::cli
