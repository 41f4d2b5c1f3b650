// zorvan-cli tx-payload / tx-hash / tx-json: a transaction read from stdin through the codec.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "suporte/carteira_teste.h"
#include "suporte/suporte.h"

namespace zorvan::teste {
namespace {

// Exercises the command line program from outside: Cli passes arguments and, where given, a text
// for stdin, and the tests compare the exit status, stdout and stderr that come back. The statuses
// expected are 0 for work done or help asked for, 1 for a transaction that does not decode and 2
// for wrong usage. The help tests keep no command table of their own: comandosListados reads the
// names from the general help, and each name is then asked for its own help. The last test starts
// three binaries through env instead.
const std::string kTx =
    R"({"chain_id":0,"tipo":0,"de":"a","para":"b","valor":5,"taxa":1,"nonce":7,"assinatura":"sig","extra":true})";

// The payload joins eleven values with ":". A chain_id of 0 is signed as 1337, the unknown key
// "extra" is ignored, and the tail ":::0:" is an empty contract, empty data, gas 0 and no
// accounts.
TEST(CliTransacao, PayloadHashEJson) {
    auto p = Cli({"tx-payload"}, kTx);
    EXPECT_EQ(p.codigo, 0);
    EXPECT_EQ(p.out, "1337:a:b:5:1:7:0:::0:\n");
    EXPECT_EQ(p.err, "");

    auto h = Cli({"tx-hash"}, kTx);
    EXPECT_EQ(h.codigo, 0);
    // SHA-256 of "1337:a:b:5:1:7:0:::0::sig" (payload, ":", signature), computed by hand with sha256sum.
    EXPECT_EQ(h.out, "a3573a484dcb93ebe8088b2674d5092d04c7eb0872490063be5305271e2d94ad\n");

    // The absent chain_id prints as 0, since the change to 1337 belongs to the payload and not to
    // the JSON. Empty contrato and dados_contrato are left out, but assinatura is written even
    // when empty.
    auto j = Cli({"tx-json"}, R"({"tipo":255,"de":"a","contas_gravaveis":["x","y"],"gas_limit":2})");
    EXPECT_EQ(j.codigo, 0);
    EXPECT_EQ(j.out, R"({"chain_id":0,"tipo":255,"de":"a","para":"","valor":0,"taxa":0,"nonce":0,)"
                     R"("contas_gravaveis":["x","y"],"gas_limit":2,"assinatura":""})"
                     "\n");
}

TEST(CliTransacao, CorpoQueNaoDecodificaFalhaComOErroDoLeitor) {
    // The last input needs its explicit length of 3: it begins with a zero byte, which would end a
    // plain C string at once and merely repeat the empty case. "null" must fail here although the
    // codec accepts it at the root by default.
    for (const std::string& entrada : {std::string(""), std::string("{"), std::string("null"), std::string("[1]"),
                                       std::string(R"({"valor":-1})"), std::string("\x00\xff\x01", 3)}) {
        auto r = Cli({"tx-payload"}, entrada);
        EXPECT_EQ(r.codigo, 1) << entrada;
        EXPECT_EQ(r.out, "") << entrada;
        // Must stay fatal and come before the newline check: on an empty text size() - 1 wraps
        // around to npos, which is also what find returns, so that check would pass.
        ASSERT_FALSE(r.err.empty()) << entrada;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        // rfind with position 0 can match only at index 0, which makes this a prefix test; the
        // tests below use the same idiom.
        EXPECT_EQ(r.err.rfind("json", 0), 0u) << r.err;
    }
}

TEST(CliTransacao, EntradaEnormeNaoDerruba) {
    const std::string de(8 << 20, 'x');
    // The name alone is 8 << 20 = 8388608 characters. With "para" absent, two colons meet right
    // after it in the payload.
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
        // Help for an unknown name is still status 2, while help for a known command is 0 whatever
        // else is on the line.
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
        {{"conta"}, "zorvan-cli: conta: falta ENDEREÇO"},
        {{"contato-salvar"}, "zorvan-cli: contato-salvar: faltam NOME e ENDEREÇO"},
        {{"contato-salvar", "Ana"}, "zorvan-cli: contato-salvar: falta ENDEREÇO"},
        {{"conta", "a", "b"}, "zorvan-cli: conta: argumento a mais: b"},
        {{"enviar", "c.dat", "--quantia", "1"}, "zorvan-cli: enviar: falta --para ENDEREÇO"},
        {{"offline", "--nonce"}, "zorvan-cli: offline: falta o valor de --nonce"},
        {{"info", "--todos"}, "zorvan-cli: info: opção desconhecida: --todos"},
        {{"--node"}, "zorvan-cli: falta o valor de --node"},
    };
    for (const auto& c : casos) {
        const Saida r = Cli(c.args);
        SCOPED_TRACE(c.primeiraLinha);
        EXPECT_EQ(r.codigo, 2);
        EXPECT_EQ(r.out, "");
        // Without a newline find gives npos and substr keeps the whole text, so a one-line error
        // is still compared. The next check has a leading newline so that the usage must start a
        // line of its own.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.primeiraLinha) << r.err;
        EXPECT_NE(r.err.find("\nuso: zorvan-cli [--node URL] "), std::string::npos) << r.err;
    }
    // An unknown command points to the list of commands.
    EXPECT_NE(Cli({"nao-existe"}).err.find("zorvan-cli --help"), std::string::npos);
}

// Help asked for anywhere, before or after a command, goes to stdout with status 0, even when
// the rest of the line is wrong.
TEST(CliUso, AjudaDeUmComando) {
    // The closing newline is part of the prefix, so nothing may follow ENDEREÇO on the usage line.
    const std::string usoConta = "uso: zorvan-cli [--node URL] conta ENDEREÇO\n";
    for (const auto& args : std::vector<std::vector<std::string>>{{"conta", "--help"},
                                                                  {"conta", "-h"},
                                                                  {"--help", "conta"},
                                                                  {"-h", "conta"},
                                                                  {"conta", "a", "b", "--help"},
                                                                  {"--node", "http://127.0.0.1:1", "conta", "--help"}}) {
        // "conta a b" alone is a usage error; the added --help turns it into status 0. The row
        // with --node must succeed too, though this test starts no node at that address.
        const Saida r = Cli(args);
        EXPECT_EQ(r.codigo, 0) << args.back();
        EXPECT_EQ(r.out.rfind(usoConta, 0), 0u) << r.out;
        EXPECT_NE(r.out.find("o saldo e o nonce da conta"), std::string::npos) << r.out;  // what it does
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

// The commands as the list of commands names them ("  zorvan-cli NAME ...").
std::vector<std::string> comandosListados() {
    std::vector<std::string> nomes;
    std::istringstream lista(Cli({"--help"}).out);
    for (std::string linha; std::getline(lista, linha);) {
        if (linha.rfind("  zorvan-cli ", 0) != 0) continue;
        // 13 is the length of the prefix just matched (2 + 10 + 1). From "  zorvan-cli offline
        // [--carteira REF]" this leaves "offline [--carteira REF]", and >> stops at the space,
        // giving "offline".
        std::istringstream palavras(linha.substr(13));
        std::string nome;
        palavras >> nome;
        nomes.push_back(nome);
    }
    return nomes;
}

// Every command has its own help: its usage, a line saying what it does, and each option of its
// usage explained; and the general help lists every global option with its default.
TEST(CliUso, CadaComandoTemAjuda) {
    const auto comandos = comandosListados();
    // Fatal because an empty or badly parsed list would let the loop below pass with little or
    // nothing checked.
    ASSERT_GE(comandos.size(), 20u);
    for (const auto& nome : comandos) {
        SCOPED_TRACE(nome);
        const Saida r = Cli({nome, "--help"});
        EXPECT_EQ(r.codigo, 0);
        EXPECT_EQ(r.err, "");
        const std::string inicio = "uso: zorvan-cli [--node URL] " + nome;
        ASSERT_EQ(r.out.rfind(inicio, 0), 0u) << r.out;
        const std::string uso = r.out.substr(0, r.out.find('\n'));
        // Keeps the newline that ends the usage line, so a blank line shows as two newlines at the
        // start and the description begins at index 2. Its own newline beyond index 12 then means
        // at least 11 bytes of text.
        const std::string resto = r.out.substr(uso.size());
        ASSERT_EQ(resto.rfind("\n\n", 0), 0u) << r.out;
        EXPECT_GT(resto.find('\n', 2), 12u) << "a line saying what it does: " << r.out;
        std::istringstream palavras(uso);
        for (std::string p; palavras >> p;) {
            const auto i = p.find("--");
            // --node is global and appears in every usage line; its explanation is checked in the
            // general help after the loop.
            if (i == std::string::npos || p.rfind("[--node", 0) == 0) continue;
            // "[--carteira" has its dashes at index 1 and becomes "--carteira". When the bracket
            // closes in the same word, the "]" goes too.
            std::string opcao = p.substr(i);
            if (opcao.back() == ']') opcao.pop_back();
            // The spaces on both sides matter: they keep "--para" from being found inside a longer
            // option name.
            EXPECT_NE(resto.find("  " + opcao + " "), std::string::npos) << opcao << " explained in\n" << r.out;
        }
    }
    const std::string geral = Cli({"--help"}).out;
    EXPECT_NE(geral.find("--node URL"), std::string::npos);
    EXPECT_NE(geral.find("(padrão: http://127.0.0.1:8080)"), std::string::npos) << geral;
}

// The three programs answer --version and --help without a display (the desktop one before it
// looks for one), exit 0 and write only to stdout.
TEST(CliUso, VersaoEAjudaSemTela) {
    for (const char* programa : {ZORVAN_CLI_BIN, ZORVAN_NODE_BIN, ZORVAN_WALLET_BIN}) {
        const std::string nome = std::filesystem::path(programa).filename().string();
        SCOPED_TRACE(nome);
        // env removes each variable named after -u before starting the program. QT_QPA_PLATFORM
        // goes as well, since an offscreen platform inherited from the test run could hide a need
        // for a display.
        const std::vector<std::string> semTela{"-u", "DISPLAY",         "-u",    "WAYLAND_DISPLAY",
                                               "-u", "QT_QPA_PLATFORM", programa};
        auto com = [&](const char* opcao) {
            // Works on a copy, so that the --help run does not also carry the --version of the run
            // before it.
            auto args = semTela;
            args.push_back(opcao);
            return Executar("/usr/bin/env", args);
        };
        const Saida versao = com("--version");
        EXPECT_EQ(versao.codigo, 0);
        // regex_match must cover the whole output: the name, three numbers and one newline, with
        // nothing before or after.
        EXPECT_TRUE(std::regex_match(versao.out, std::regex(nome + " [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << versao.out;
        EXPECT_EQ(versao.err, "");
        const Saida ajuda = com("--help");
        EXPECT_EQ(ajuda.codigo, 0);
        EXPECT_EQ(ajuda.out.rfind("uso: " + nome, 0), 0u) << ajuda.out;
        EXPECT_NE(ajuda.out.find("--version"), std::string::npos) << ajuda.out;
        EXPECT_EQ(ajuda.err, "");
    }
}

}  // namespace
}  // namespace zorvan::teste
