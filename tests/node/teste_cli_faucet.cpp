// zorvan-cli faucet against a real development node: coins arrive through the node client.
#include <gtest/gtest.h>

#include "no_filho.h"
#include "suporte/suporte.h"

namespace zorvan::teste {
namespace {

// Reads the credited account back through the node client, so the balance and the hash are checked
// against the node rather than against the CLI's own output.
TEST(CliFaucet, CreditaAQuantiaEmZVXEImprimeOHash) {
    PastaTemporaria pasta;
    NoFilho no(pasta.caminho(), {"--bloco-ms", "100"});
    ASSERT_TRUE(no.ok()) << no.log();
    ContaTeste nova = NovaConta();

    // The quantity uses a decimal comma: "1,5" is 1.5 times 100000000 subunits, the 150000000
    // expected below.
    auto r = Cli({"--node", no.url(), "faucet", nova.endereco, "1,5"});
    ASSERT_EQ(r.codigo, 0) << r.err;
    // 64 hex digits of the hash plus the newline that ends the output.
    ASSERT_EQ(r.out.size(), 65u);
    network::SetNodeURL(no.url());
    auto conta = network::ObterConta(nova.endereco);
    ASSERT_FALSE(conta.erro) << conta.erro.Mensagem();
    EXPECT_EQ(conta.valor.Saldo, 150000000u);
    auto h = network::ObterHistorico(nova.endereco).valor;
    ASSERT_EQ(h.size(), 1u);
    // Rebuilds the transaction from its history entry with chain id 1337. The initialisers are
    // positional, so a change in the field order of Transacao must be followed here.
    bloco::Transacao tx{1337, 0, h[0].De, h[0].Para, h[0].Valor, h[0].Taxa, h[0].Nonce, {}, {}, {}, 0, h[0].Assinatura};
    EXPECT_EQ(bloco::CalcularHash(tx) + "\n", r.out);

    // Bad input is refused before anything is asked of the node.
    struct Caso {
        std::vector<std::string> args;
        std::string erro;
    };
    for (const Caso& c :
         std::vector<Caso>{{{"faucet", "abc", "1"}, "endereco invalido: abc\n"},
                           {{"faucet", nova.endereco, "0"}, "Digite uma quantia válida maior que zero.\n"},
                           {{"faucet", nova.endereco, "-1"}, "Digite uma quantia válida maior que zero.\n"},
                           {{"faucet", nova.endereco, "1e300"}, "Digite uma quantia válida maior que zero.\n"}}) {
        std::vector<std::string> args{"--node", no.url()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto e = Cli(args);
        EXPECT_EQ(e.codigo, 1);
        EXPECT_EQ(e.err, c.erro);
    }
    // Still exactly the first credit: had "1e300" or "-1" been turned into some quantity and sent,
    // this balance would have moved.
    EXPECT_EQ(network::ObterConta(nova.endereco).valor.Saldo, 150000000u);
}

TEST(CliFaucet, NoSemFaucetOuForaDoArDizPorque) {
    PastaTemporaria pasta;
    NoFilho no(pasta.caminho(), {"--sem-faucet"});
    ASSERT_TRUE(no.ok()) << no.log();
    const std::string endereco = NovaConta().endereco;
    auto r = Cli({"--node", no.url(), "faucet", endereco, "1"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.err, "faucet recusou: faucet desativado\n");

    // Taken before the stop, so the second call asks the same address once nothing answers there.
    const std::string url = no.url();
    no.Parar();
    auto fora = Cli({"--node", url, "faucet", endereco, "1"});
    EXPECT_EQ(fora.codigo, 1);
    EXPECT_NE(fora.err.find(url + "/faucet"), std::string::npos) << fora.err;
}

}  // namespace
}  // namespace zorvan::teste
