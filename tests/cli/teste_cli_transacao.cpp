// zorvan-cli tx-payload / tx-hash / tx-json: a transaction read from stdin through the codec.
#include <gtest/gtest.h>

#include "suporte/suporte.h"

namespace zorvan::teste {
namespace {

const std::string kTx =
    R"({"chain_id":0,"tipo":0,"de":"a","para":"b","valor":5,"taxa":1,"nonce":7,"assinatura":"sig","extra":true})";

TEST(CliTransacao, PayloadHashEJson) {
    auto p = Cli({"tx-payload"}, kTx);
    EXPECT_EQ(p.codigo, 0);
    EXPECT_EQ(p.out, "1337:a:b:5:1:7:0:::0:\n");
    EXPECT_EQ(p.err, "");

    auto h = Cli({"tx-hash"}, kTx);
    EXPECT_EQ(h.codigo, 0);
    // SHA-256 of "1337:a:b:5:1:7:0:::0::sig" (payload, ":", signature), computed by hand with sha256sum.
    EXPECT_EQ(h.out, "a3573a484dcb93ebe8088b2674d5092d04c7eb0872490063be5305271e2d94ad\n");

    auto j = Cli({"tx-json"}, R"({"tipo":255,"de":"a","contas_gravaveis":["x","y"],"gas_limit":2})");
    EXPECT_EQ(j.codigo, 0);
    EXPECT_EQ(j.out,
              R"({"chain_id":0,"tipo":255,"de":"a","para":"","valor":0,"taxa":0,"nonce":0,)"
              R"("contas_gravaveis":["x","y"],"gas_limit":2,"assinatura":""})"
              "\n");
}

TEST(CliTransacao, CorpoQueNaoDecodificaFalhaComOErroDoLeitor) {
    for (const std::string& entrada : {std::string(""), std::string("{"), std::string("null"), std::string("[1]"),
                                      std::string(R"({"valor":-1})"), std::string("\x00\xff\x01", 3)}) {
        auto r = Cli({"tx-payload"}, entrada);
        EXPECT_EQ(r.codigo, 1) << entrada;
        EXPECT_EQ(r.out, "") << entrada;
        ASSERT_FALSE(r.err.empty()) << entrada;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_EQ(r.err.rfind("json", 0), 0u) << r.err;
    }
}

TEST(CliTransacao, EntradaEnormeNaoDerruba) {
    const std::string de(8 << 20, 'x');
    auto r = Cli({"tx-payload"}, R"({"de":")" + de + R"(","valor":1})");
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.out, "1337:" + de + "::1:0:0:0:::0:\n");
}

TEST(CliUso, AjudaPedidaVaiParaSaidaPadraoSemErro) {
    for (const char* pedido : {"--help", "ajuda"}) {
        auto r = Cli({pedido});
        EXPECT_EQ(r.codigo, 0);
        EXPECT_EQ(r.out.rfind("uso: zorvan-cli", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("zorvan-cli tx-payload"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
}

TEST(CliUso, ComandoDesconhecidoOuArgumentosDemaisSaoUsoIncorreto) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"nao-existe"}, {"tx-payload", "extra"}, {"tx-json", "--opcao"}, {"--node"}, {"--help", "x"}}) {
        auto r = Cli(args);
        EXPECT_EQ(r.codigo, 2);
        EXPECT_NE(r.err.find("uso:"), std::string::npos);
    }
}

}  // namespace
}  // namespace zorvan::teste
