// Transactions: the signing payload, the hash and the JSON form the node receives.
#include <gtest/gtest.h>

#include "core/base/sha256.h"
#include "core/bloco/bloco_codec.h"

namespace zorvan::bloco {
namespace {

// Fixes the exact text of a transaction in its signing payload, its hash and its JSON, and checks
// how history records are read back. The transaction tests start from this one small example and
// change only the fields they are about. ChainID is left at its default of 0, which the payload
// turns into 1337 and the JSON keeps as 0.
Transacao exemplo() {
    Transacao tx;
    tx.De = "a";
    tx.Para = "b";
    tx.Valor = 5;
    tx.Taxa = 1;
    tx.Nonce = 7;
    tx.Assinatura = "sig";
    return tx;
}

TEST(Payload, FormatoEOrdemDosValores) {
    struct Caso {
        const char* nome;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*ajuste)(Transacao&);
        const char* esperado;
    };
    const Caso casos[] = {
        {"chain 0 vira 1337", [](Transacao&) {}, "1337:a:b:5:1:7:0:::0:"},
        {"chain 1337", [](Transacao& t) { t.ChainID = 1337; }, "1337:a:b:5:1:7:0:::0:"},
        {"outra chain", [](Transacao& t) { t.ChainID = 42; }, "42:a:b:5:1:7:0:::0:"},
        {"tipo depois do nonce", [](Transacao& t) { t.Tipo = 255; }, "1337:a:b:5:1:7:255:::0:"},
        {"contrato e gas",
         [](Transacao& t) {
             t.Contrato = "c:1";
             t.DadosContrato = "d";
             t.GasLimit = 9;
         },
         "1337:a:b:5:1:7:0:c:1:d:9:"},
        {"contas com virgula",
         [](Transacao& t) {
             t.ContasGravaveis = {"x", "y"};
         },
         "1337:a:b:5:1:7:0:::0:x,y"},
        {"maximos", [](Transacao& t) { t.Valor = t.Taxa = t.Nonce = t.ChainID = UINT64_MAX; },
         "18446744073709551615:a:b:18446744073709551615:18446744073709551615:18446744073709551615:0:::0:"},
    };
    for (const auto& c : casos) {
        // A fresh example for each row keeps one adjustment from leaking into the next expected
        // text.
        Transacao tx = exemplo();
        c.ajuste(tx);
        EXPECT_EQ(PayloadAssinatura(tx), c.esperado) << c.nome;
    }
}

TEST(Hash, SomaDoPayloadComAssinatura) {
    Transacao tx = exemplo();
    // The payload already ends in ":" because the account list is empty; the separator before the
    // signature adds another, hence "::sig".
    EXPECT_EQ(CalcularHash(tx), Sha256Hex("1337:a:b:5:1:7:0:::0::sig"));
    EXPECT_EQ(CalcularHash(tx).size(), 64u);
    // Only the signature differs, by one letter, which shows that it counts towards the hash.
    Transacao outra = tx;
    outra.Assinatura = "sih";
    EXPECT_NE(CalcularHash(outra), CalcularHash(tx));
}

TEST(TransacaoJson, OitoChavesQuandoOsOpcionaisEstaoVazios) {
    Transacao tx = exemplo();
    tx.ChainID = 1337;
    EXPECT_EQ(codec::Compacto(tx),
              R"({"chain_id":1337,"tipo":0,"de":"a","para":"b","valor":5,"taxa":1,"nonce":7,"assinatura":"sig"})");
}

TEST(TransacaoJson, OpcionaisNaOrdemDosCampos) {
    Transacao tx = exemplo();
    tx.Tipo = 255;
    tx.Contrato = "c";
    tx.DadosContrato = "d";
    tx.ContasGravaveis = {"x", "y"};
    tx.GasLimit = 3;
    // The order is not that of the payload: tipo comes second here but after nonce there, and
    // assinatura stays last, behind the optional fields.
    EXPECT_EQ(codec::Compacto(tx),
              R"({"chain_id":0,"tipo":255,"de":"a","para":"b","valor":5,"taxa":1,"nonce":7,"contrato":"c",)"
              R"("dados_contrato":"d","contas_gravaveis":["x","y"],"gas_limit":3,"assinatura":"sig"})");
    auto volta = codec::Decodificar<Transacao>(codec::Compacto(tx));
    ASSERT_TRUE(volta.ok());
    EXPECT_EQ(volta.valor, tx);
}

TEST(HistoricoJson, ChavesDoNoEAusentesZeradas) {
    // "novo" is an unknown key and is ignored, the negative timestamp must survive, and the empty
    // object still yields an element.
    auto r = codec::Decodificar<std::vector<TransacaoHistorico>>(
        R"([{"de":"a","para":"b","valor":1,"taxa":2,"nonce":3,"assinatura":"s","bloco_altura":4,)"
        R"("timestamp":-5,"bloco_hash":"h","confirmada":true,"novo":1},{}])");
    ASSERT_TRUE(r.ok()) << r.erro.Mensagem();
    // Fatal, because the two lines after it index the list.
    ASSERT_EQ(r.valor.size(), 2u);
    EXPECT_EQ(r.valor[0], (TransacaoHistorico{"a", "b", 1, 2, 3, "s", 4, -5, "h", true}));
    EXPECT_EQ(r.valor[1], TransacaoHistorico{});
    // A single object is not accepted in place of a list of one.
    EXPECT_FALSE(codec::Decodificar<std::vector<TransacaoHistorico>>(R"({"de":"a"})").ok());
}

}  // namespace
}  // namespace zorvan::bloco
