// The history lines: direction, colour, caption, counterparty, amount and the empty rule.
#include <gtest/gtest.h>

#include "cliente/desktop/fluxos/historico.h"

namespace zorvan::fluxos {
namespace {

// Both addresses are 66 characters long, so both get shortened for display. The "cdef" ending
// makes the last eight characters of kOutro "bbbbcdef", which shows that the tail really comes
// from the end of the address.
const std::string kEu = "02" + std::string(64, 'a');
const std::string kOutro = "03" + std::string(60, 'b') + "cdef";

// The zero defaults match the "Nonce #0 | Taxa: 0 zorvit" that the table test expects after every
// counterparty, so a case there needs only the two addresses.
bloco::TransacaoHistorico Tx(std::string de, std::string para, std::uint64_t valor = 0, std::uint64_t taxa = 0,
                             std::uint64_t nonce = 0) {
    bloco::TransacaoHistorico t;
    t.De = std::move(de);
    t.Para = std::move(para);
    t.Valor = valor;
    t.Taxa = taxa;
    t.Nonce = nonce;
    return t;
}

TEST(Historico, DirecaoCorLegendaEContraparte) {
    constexpr CorRGBA verde{16, 185, 129, 255}, vermelho{239, 68, 68, 255};
    struct Caso {
        const char* nome;
        bloco::TransacaoHistorico tx;
        Direcao direcao;
        CorRGBA cor;
        const char* legenda;
        std::string contraparte;
    };
    const std::vector<Caso> casos{
        {"recebida", Tx(kOutro, kEu), Direcao::Recebida, verde, "Crédito Recebido", "03bbbbbb...bbbbcdef"},
        {"enviada", Tx(kEu, kOutro), Direcao::Enviada, vermelho, "Transferência Enviada", "03bbbbbb...bbbbcdef"},
        // To oneself: received, and the counterparty is the wallet's own address.
        {"para si", Tx(kEu, kEu), Direcao::Recebida, verde, "Crédito Recebido", "02aaaaaa...aaaaaaaa"},
        // Neither side is the wallet (a node answering for another account): sent, counterparty De.
        {"alheia", Tx(kOutro, "x"), Direcao::Enviada, vermelho, "Transferência Enviada", "03bbbbbb...bbbbcdef"},
        // Exact byte comparison: the own address in upper case is somebody else.
        {"maiusculas", Tx(kOutro, "02" + std::string(64, 'A')), Direcao::Enviada, vermelho, "Transferência Enviada",
         "03bbbbbb...bbbbcdef"},
        // 16 characters stay whole, 17 are shortened to 8 + "..." + 8.
        {"16", Tx("0123456789abcdef", kEu), Direcao::Recebida, verde, "Crédito Recebido", "0123456789abcdef"},
        {"17", Tx("0123456789abcdefg", kEu), Direcao::Recebida, verde, "Crédito Recebido", "01234567...9abcdefg"},
        {"vazia", Tx("", kEu), Direcao::Recebida, verde, "Crédito Recebido", ""},
        // Characters, not bytes: a multi-byte text is never cut inside a character.
        {"utf8", Tx("ááááááááXéééééééé", kEu), Direcao::Recebida, verde, "Crédito Recebido", "áááááááá...éééééééé"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The wallet's address is a separate argument because the entry itself carries no
        // direction: comparing kEu with Para is what decides between received and sent.
        const LinhaHistorico l = DescreverTransacao(c.tx, kEu);
        EXPECT_EQ(l.direcao, c.direcao);
        EXPECT_EQ(l.cor, c.cor);
        EXPECT_EQ(l.legenda, c.legenda);
        // The whole string is compared, so an empty counterparty has to leave its label and
        // separators in place: the "vazia" case expects "Contraparte: " directly followed by " |
        // Nonce #0".
        EXPECT_EQ(l.detalhes, "Contraparte: " + c.contraparte + " | Nonce #0 | Taxa: 0 zorvit");
    }
}

// One ZVX is 100000000 zorvit, and the text is rounded to four decimals, not cut: 123456789 is
// 1.23456789 and shows 1.2346. The turning point lies between 4999 (0.00004999, shown 0.0000) and
// 5001 (0.00005001, shown 0.0001). The largest 64-bit value must neither wrap nor turn negative.
TEST(Historico, QuantiaComIconeEQuatroDecimais) {
    struct Caso {
        std::uint64_t valor;
        bool recebida;
        const char* texto;
    };
    for (const Caso& c : std::vector<Caso>{
             {123456789, true, "↙️ 1.2346 ZVX"},
             {123456789, false, "↗️ 1.2346 ZVX"},
             {0, true, "↙️ 0.0000 ZVX"},
             {4999, true, "↙️ 0.0000 ZVX"},
             {5001, true, "↙️ 0.0001 ZVX"},
             {100000000, true, "↙️ 1.0000 ZVX"},
             {18446744073709551615u, true, "↙️ 184467440737.0955 ZVX"},
         }) {
        // The arrow follows the direction, so the case swaps the two addresses to choose it; the
        // amount stays unsigned either way.
        auto tx = c.recebida ? Tx(kOutro, kEu, c.valor) : Tx(kEu, kOutro, c.valor);
        EXPECT_EQ(DescreverTransacao(tx, kEu).quantia, c.texto) << c.valor;
    }
}

TEST(Historico, DetalhesTrazemNonceETaxaEmZorvit) {
    // The fee is shown as a whole number of zorvit, unlike the amount, which is converted to ZVX.
    auto l = DescreverTransacao(Tx(kEu, kOutro, 1, 10000, 42), kEu);
    EXPECT_EQ(l.detalhes, "Contraparte: 03bbbbbb...bbbbcdef | Nonce #42 | Taxa: 10000 zorvit");
    // The largest 64-bit value catches a lossy conversion: as a signed number it would print -1,
    // and as a double it would end in 616 instead of 615.
    l = DescreverTransacao(Tx(kEu, kOutro, 1, 18446744073709551615u, 18446744073709551615u), kEu);
    EXPECT_EQ(l.detalhes,
              "Contraparte: 03bbbbbb...bbbbcdef | Nonce #18446744073709551615 | Taxa: 18446744073709551615 zorvit");
}

TEST(Historico, FalhaEListaVaziaDaoNenhumaLinhaEAOrdemDoNoSeMantem) {
    Resultado<std::vector<bloco::TransacaoHistorico>> falha;
    falha.erro = Erro("erro HTTP: 500");
    EXPECT_TRUE(LinhasHistorico(falha, kEu).empty());
    // A failure that still carried entries shows none of them.
    falha.valor = {Tx(kOutro, kEu, 1)};
    EXPECT_TRUE(LinhasHistorico(falha, kEu).empty());
    // An empty result without an error stands for an account with no history, and gives no lines
    // either.
    EXPECT_TRUE(LinhasHistorico({}, kEu).empty());

    Resultado<std::vector<bloco::TransacaoHistorico>> tres;
    // The amounts 3, 1 and 2 are neither ascending nor descending, so sorting by amount in either
    // direction would change the order checked below.
    tres.valor = {Tx(kOutro, kEu, 300000000), Tx(kEu, kOutro, 100000000), Tx(kEu, kEu, 200000000)};
    auto linhas = LinhasHistorico(tres, kEu);
    // Must stop the test on a wrong size, because the loop and the checks after it index three
    // elements.
    ASSERT_EQ(linhas.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(linhas[i], DescreverTransacao(tres.valor[i], kEu)) << i;
    EXPECT_EQ(linhas[0].quantia, "↙️ 3.0000 ZVX");
    EXPECT_EQ(linhas[1].quantia, "↗️ 1.0000 ZVX");
    EXPECT_EQ(linhas[2].quantia, "↙️ 2.0000 ZVX");
}

// The key names the transaction: the same entry gives the same key in any answer, confirmed or
// not; any other field of it gives another.
TEST(Historico, ChaveNomeiaATransacao) {
    bloco::TransacaoHistorico base = Tx(kOutro, kEu, 5, 10000, 3);
    base.Assinatura = "ab";
    // The copy differs from base only in what confirmation fills in: the flag, the block height,
    // the block hash and the timestamp. None of these may enter the key, or a pending entry would
    // change identity once confirmed.
    bloco::TransacaoHistorico confirmada = base;
    confirmada.Confirmada = true;
    confirmada.BlocoAltura = 9;
    confirmada.BlocoHash = "ff";
    confirmada.Timestamp = 1;
    const std::uint64_t chave = DescreverTransacao(base, kEu).chave;
    EXPECT_EQ(DescreverTransacao(confirmada, kEu).chave, chave);
    // Each call starts from a fresh copy of base, so the changes do not add up and every
    // comparison below tests exactly one field.
    auto outra = [&](auto mudar) {
        bloco::TransacaoHistorico t = base;
        mudar(t);
        return DescreverTransacao(t, kEu).chave;
    };
    EXPECT_NE(outra([](auto& t) { t.De = kEu; }), chave);
    EXPECT_NE(outra([](auto& t) { t.Para = kOutro; }), chave);
    EXPECT_NE(outra([](auto& t) { t.Valor = 6; }), chave);
    EXPECT_NE(outra([](auto& t) { t.Taxa = 1; }), chave);
    EXPECT_NE(outra([](auto& t) { t.Nonce = 4; }), chave);
    // The signature takes part in the key too, so two entries that agree in all the other fields
    // stay distinct.
    EXPECT_NE(outra([](auto& t) { t.Assinatura = "ac"; }), chave);
}

}  // namespace
}  // namespace zorvan::fluxos
