// The send form's contact options and the address each one fills in; shortening for display.
#include <gtest/gtest.h>

#include "cliente/desktop/fluxos/abreviar.h"
#include "cliente/desktop/fluxos/selecao_contato.h"

namespace zorvan::fluxos {
namespace {

// Pins down how saved contacts become option texts, how an option's index leads back to an
// address, and how text is shortened for display. The option list opens with a fixed prompt, so
// contact i sits at option i + 1, and the two functions must agree on that shift. Lengths are
// counted in characters, not bytes, so accented letters count once.
TEST(SelecaoContato, OpcoesNaOrdemDoCatalogoComOitoCaracteres) {
    const std::vector<wallet::Contato> contatos{
        {"Ana", "02" + std::string(64, '1')}, {"Bia", "0312"}, {"Cé", "03áéíóúâêôã"}, {"", "0312345678"}};
    EXPECT_EQ(OpcoesContatos(contatos), (std::vector<std::string>{"Selecione um contato salvo...",
                                                                  "Ana (02111111...)", "Bia (0312...)",
                                                                  "Cé (03áéíóúâ...)", " (03123456...)"}));
    EXPECT_EQ(OpcoesContatos({}), std::vector<std::string>{"Selecione um contato salvo..."});
}

TEST(SelecaoContato, CadaOpcaoDaOEnderecoDoSeuContato) {
    // "Ana" is a prefix of "Ana Maria"'s option, and "Selecione" of the first option: neither
    // may take another option's place.
    const std::vector<wallet::Contato> contatos{
        {"Ana", "02" + std::string(64, 'a')}, {"Ana Maria", "03" + std::string(64, 'b')}, {"Sel", "02" + std::string(64, 'c')}};
    struct Caso {
        int indice;
        std::optional<std::string> endereco;
    };
    // Option 0 is the prompt, so option 1 gives contatos[0]. With three contacts, 4 is one past
    // the end and -1 lies below the range; both give no address.
    for (const Caso& c : std::vector<Caso>{{0, std::nullopt},
                                           {1, contatos[0].Endereco},
                                           {2, contatos[1].Endereco},
                                           {3, contatos[2].Endereco},
                                           {4, std::nullopt},
                                           {-1, std::nullopt}})
        EXPECT_EQ(EnderecoDaOpcao(contatos, c.indice), c.endereco) << c.indice;
}

TEST(Abreviar, PrefixoEEncurtarContamCaracteres) {
    EXPECT_EQ(Prefixo("0123456789", 8), "01234567");
    EXPECT_EQ(Prefixo("0123", 8), "0123");
    EXPECT_EQ(Prefixo("", 8), "");
    EXPECT_EQ(Prefixo("ação", 2), "aç");
    EXPECT_EQ(Encurtar("", 16, 8), "");
    EXPECT_EQ(Encurtar(std::string(16, 'x'), 16, 8), std::string(16, 'x'));
    // Seventeen characters exceed the limit of 16, so 8 stay at each end and the underscore is
    // lost.
    EXPECT_EQ(Encurtar("abcdefgh_ijklmnop", 16, 8), "abcdefgh...ijklmnop");
    // Each ç takes two bytes in UTF-8; a cut by bytes would keep two at each end instead of four.
    EXPECT_EQ(Encurtar("ççççççççç", 8, 4), "çççç...çççç");
}

}  // namespace
}  // namespace zorvan::fluxos
