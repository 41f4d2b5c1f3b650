/*
 * Draws the quiz positions, splits a mnemonic into words and runs the save action that ties both
 * together. SalvarNovaCarteira splits the mnemonic again, checks the two typed words against the
 * drawn positions, then the password, and hands over to interno::salvar. The positions must be the
 * ones the user was asked for, since nothing is remembered between calls.
 */
#include "cliente/desktop/fluxos/nova_carteira.h"

#include <random>

#include "cliente/desktop/fluxos/interno.h"
#include "cliente/desktop/wallet/bip39.h"

namespace zorvan::fluxos {
namespace {

// The typed word as the quiz compares it: white space around it removed, lower case.
bool palavraConfere(std::string_view digitada, const std::vector<std::string_view>& palavras, int posicao) {
    // Positions count from 1. One past the last word fails here instead of indexing out of range,
    // so a mnemonic that is too short ends as kPalavrasIncorretas.
    if (posicao < 1 || static_cast<std::size_t>(posicao) > palavras.size()) return false;
    const TextoSecreto normalizada = wallet::NormalizarMnemonic(digitada);
    return normalizada.vista() == palavras[static_cast<std::size_t>(posicao) - 1];
}

}  // namespace

PosicoesQuiz SortearPosicoesQuiz(std::uint64_t semente) {
    std::mt19937_64 gerador(semente);
    // Both bounds are included, so a draw is 0 to 5: the first position becomes 1 to 6 and the
    // second 7 to 12, and the two can't coincide.
    std::uniform_int_distribution<int> metade(0, 5);
    const int a = metade(gerador);
    const int b = metade(gerador);
    return {a + 1, b + 7};
}

std::vector<std::string_view> PalavrasDoMnemonic(std::string_view mnemonic) {
    std::vector<std::string_view> palavras;
    // npos means that no word is open; otherwise this is the byte where the current word began.
    std::size_t inicio = std::string_view::npos;
    for (std::size_t i = 0; i < mnemonic.size();) {
        std::int32_t codigo = 0;
        const std::size_t proximo = wallet::ProximoCodigoUtf8(mnemonic, i, codigo);
        // A negative code is not taken as white space, so those bytes stay in the word.
        const bool espaco = codigo >= 0 && wallet::EhEspacoUnicode(codigo);
        if (espaco && inicio != std::string_view::npos) {
            palavras.push_back(mnemonic.substr(inicio, i - inicio));
            inicio = std::string_view::npos;
        } else if (!espaco && inicio == std::string_view::npos) {
            inicio = i;
        }
        i = proximo;
    }
    // A word that runs to the end of the text has no space after it to close it.
    if (inicio != std::string_view::npos) palavras.push_back(mnemonic.substr(inicio));
    return palavras;
}

Resultado<CarteiraSalva> SalvarNovaCarteira(std::string_view mnemonic, PosicoesQuiz posicoes, std::string_view palavra1,
                                            std::string_view palavra2, std::string_view senha,
                                            std::string_view confirmacao) {
    const auto palavras = PalavrasDoMnemonic(mnemonic);
    if (!palavraConfere(palavra1, palavras, posicoes.primeira) || !palavraConfere(palavra2, palavras, posicoes.segunda))
        return {{}, Erro(std::string(kPalavrasIncorretas))};
    if (senha.size() < kSenhaMinimaBytes) return {{}, Erro(std::string(kSenhaCurtaNova))};
    if (confirmacao != senha) return {{}, Erro(std::string(kSenhasDiferentes))};
    // The empty reference makes salvar name the file after the address.
    return interno::salvar(mnemonic, senha, {}, kPrefixoErroSalvarNova);
}

}  // namespace zorvan::fluxos
