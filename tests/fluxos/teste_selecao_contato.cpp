// The send form's contact options and the address each one fills in; shortening for display.
#include <gtest/gtest.h>

#include "cliente/desktop/fluxos/abreviar.h"
#include "cliente/desktop/fluxos/selecao_contato.h"

namespace zorvan::fluxos {
namespace {

TEST(SelecaoContato, OpcoesNaOrdemDoCatalogoComOitoCaracteres) {
    // The addresses cover the edges of the eight-character prefix: a long one, one with only four
    // characters, which still gets "...", and one with accents, where eight characters take more
    // than eight bytes. The empty name keeps its place and leaves a leading space.
    const std::vector<wallet::Contato> contatos{
        {"Ana", "02" + std::string(64, '1')}, {"Bia", "0312"}, {"Cé", "03áéíóúâêôã"}, {"", "0312345678"}};
    EXPECT_EQ(OpcoesContatos(contatos),
              (std::vector<std::string>{"Selecione um contato salvo...", "Ana (02111111...)", "Bia (0312...)",
                                        "Cé (03áéíóúâ...)", " (03123456...)"}));
    // The prompt is present even without contacts, so index 0 never refers to a contact.
    EXPECT_EQ(OpcoesContatos({}), std::vector<std::string>{"Selecione um contato salvo..."});
}

TEST(SelecaoContato, CadaOpcaoDaOEnderecoDoSeuContato) {
    // "Ana" is a prefix of "Ana Maria"'s option, and "Selecione" of the first option: neither
    // may take another option's place.
    const std::vector<wallet::Contato> contatos{{"Ana", "02" + std::string(64, 'a')},
                                                {"Ana Maria", "03" + std::string(64, 'b')},
                                                {"Sel", "02" + std::string(64, 'c')}};
    struct Caso {
        int indice;
        // Having no address is a separate state from an empty one, so the form can tell that there
        // is nothing to fill in.
        std::optional<std::string> endereco;
    };
    // Option i belongs to contact i - 1, because the prompt takes index 0. With three contacts the
    // valid range is 1 to 3; 0, 4 and -1 give no address instead of reading outside the list.
    for (const Caso& c : std::vector<Caso>{{0, std::nullopt},
                                           {1, contatos[0].Endereco},
                                           {2, contatos[1].Endereco},
                                           {3, contatos[2].Endereco},
                                           {4, std::nullopt},
                                           {-1, std::nullopt}})
        EXPECT_EQ(EnderecoDaOpcao(contatos, c.indice), c.endereco) << c.indice;
}

// The limit is inclusive: 16 characters stay whole and 17 become 8 + "..." + 8. The accented cases
// show that characters are counted: "ação" cut to 2 gives "aç", which is three bytes.
TEST(Abreviar, PrefixoEEncurtarContamCaracteres) {
    EXPECT_EQ(PrefixoEmCaracteres("0123456789", 8), "01234567");
    EXPECT_EQ(PrefixoEmCaracteres("0123", 8), "0123");
    EXPECT_EQ(PrefixoEmCaracteres("", 8), "");
    EXPECT_EQ(PrefixoEmCaracteres("ação", 2), "aç");
    EXPECT_EQ(EncurtarEmCaracteres("", 16, 8), "");
    EXPECT_EQ(EncurtarEmCaracteres(std::string(16, 'x'), 16, 8), std::string(16, 'x'));
    EXPECT_EQ(EncurtarEmCaracteres("abcdefgh_ijklmnop", 16, 8), "abcdefgh...ijklmnop");
    EXPECT_EQ(EncurtarEmCaracteres("ççççççççç", 8, 4), "çççç...çççç");
}

// The shapes the screens use: the card's address (8 + 8), the validator's leader and hashes
// (16, nothing after), its rows' addresses (12 + 4). Bytes, so "ç" counts two.
TEST(Abreviar, EncurtarEmBytesContaBytes) {
    // 66 bytes with a distinct "bc" at the end, so the tails expected below, the last eight and
    // the last four bytes, cannot be confused with the filler.
    const std::string endereco = "02" + std::string(62, 'a') + "bc";
    struct Caso {
        std::string texto;
        std::size_t limite, inicio, fim;
        std::string esperado;
    };
    // A text is shortened only when it is longer than the limit, and an end length of 0 leaves
    // nothing after the dots. Eight "ç" are 16 bytes: over a limit of 15 they are cut to 4 bytes,
    // "çç", while a limit of 16 keeps them whole.
    const Caso casos[] = {
        {"0123456789abcdef", 16, 8, 8, "0123456789abcdef"},
        {"0123456789abcdefg", 16, 8, 8, "01234567...9abcdefg"},
        {"", 16, 8, 8, ""},
        {endereco, 16, 8, 8, endereco.substr(0, 8) + "..." + endereco.substr(58)},
        {"0123456789abcdef", 16, 16, 0, "0123456789abcdef"},
        {"0123456789abcdefg", 16, 16, 0, "0123456789abcdef..."},
        {endereco, 16, 12, 4, endereco.substr(0, 12) + "...aabc"},
        {"çççççççç", 15, 4, 0, "çç..."},
        {"çççççççç", 16, 4, 0, "çççççççç"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EncurtarEmBytes(c.texto, c.limite, c.inicio, c.fim), c.esperado) << c.texto << " " << c.limite;
}

}  // namespace
}  // namespace zorvan::fluxos
