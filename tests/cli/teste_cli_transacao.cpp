// zorvan-cli tx-payload / tx-hash / tx-json: a transaction read from stdin through the codec.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "suporte/carteira_teste.h"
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

// Usage errors name what is wrong on a first line beginning "zorvan-cli: ", then the usage.
TEST(CliUso, ErroDeUsoDizOQueFalta) {
    struct Caso {
        std::vector<std::string> args;
        std::string primeiraLinha;
    } casos[] = {
        {{}, "zorvan-cli: falta o comando"},
        {{"nao-existe"}, "zorvan-cli: comando desconhecido: nao-existe"},
        {{"--help", "nao-existe"}, "zorvan-cli: comando desconhecido: nao-existe"},
        {{"conta"}, "zorvan-cli: conta: falta ENDERECO"},
        {{"contato-salvar"}, "zorvan-cli: contato-salvar: faltam NOME e ENDERECO"},
        {{"contato-salvar", "Ana"}, "zorvan-cli: contato-salvar: falta ENDERECO"},
        {{"conta", "a", "b"}, "zorvan-cli: conta: argumento a mais: b"},
        {{"enviar", "c.dat", "--quantia", "1"}, "zorvan-cli: enviar: falta --para ENDERECO"},
        {{"offline", "--nonce"}, "zorvan-cli: offline: falta o valor de --nonce"},
        {{"info", "--todos"}, "zorvan-cli: info: opcao desconhecida: --todos"},
        {{"--node"}, "zorvan-cli: falta o valor de --node"},
    };
    for (const auto& c : casos) {
        const Saida r = Cli(c.args);
        SCOPED_TRACE(c.primeiraLinha);
        EXPECT_EQ(r.codigo, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.primeiraLinha) << r.err;
        EXPECT_NE(r.err.find("\nuso: zorvan-cli [--node URL] "), std::string::npos) << r.err;
    }
    // An unknown command points to the list of commands.
    EXPECT_NE(Cli({"nao-existe"}).err.find("zorvan-cli --help"), std::string::npos);
}

// Help asked for anywhere, before or after a command, goes to stdout with status 0, even when
// the rest of the line is wrong.
TEST(CliUso, AjudaDeUmComando) {
    const std::string usoConta = "uso: zorvan-cli [--node URL] conta ENDERECO\n";
    for (const auto& args : std::vector<std::vector<std::string>>{{"conta", "--help"},
                                                                  {"conta", "-h"},
                                                                  {"--help", "conta"},
                                                                  {"-h", "conta"},
                                                                  {"conta", "a", "b", "--help"},
                                                                  {"--node", "http://127.0.0.1:1", "conta", "--help"}}) {
        const Saida r = Cli(args);
        EXPECT_EQ(r.codigo, 0) << args.back();
        EXPECT_EQ(r.out, usoConta);
        EXPECT_EQ(r.err, "");
    }
    // After "--" it is an argument like any other: here, the payload signed.
    const Saida assinada = Cli({"assinar", "--", "--help"}, kMnemonicTeste);
    EXPECT_EQ(assinada.codigo, 0) << assinada.err;
    EXPECT_EQ(assinada.out.size(), 129u) << assinada.out;
    const Saida lista = Cli({"-h"});
    EXPECT_EQ(lista.codigo, 0);
    EXPECT_NE(lista.out.find("zorvan-cli offline [--carteira REF]"), std::string::npos) << lista.out;
}

TEST(CliUso, VersaoNumaLinha) {
    for (const char* programa : {ZORVAN_CLI_BIN, ZORVAN_NODE_BIN}) {
        const Saida r = Executar(programa, {"--version"});
        const std::string nome = std::filesystem::path(programa).filename().string();
        EXPECT_EQ(r.codigo, 0) << nome;
        EXPECT_TRUE(std::regex_match(r.out, std::regex(nome + " [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
}  // namespace zorvan::teste
