// Several threads use the node client at once while another keeps switching the node address.
// Also built with ThreadSanitizer (teste_rede_tsan), which is what catches a race here.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "cliente/desktop/network/api_cliente.h"
#include "network/no_falso.h"

namespace zorvan::network {
namespace {

// Each node names itself in every answer, so a result shows which address the call used.
void ResponderComoNo(teste::NoFalso& no, const std::string& nome) {
    no.responder([nome](const httplib::Request& req, httplib::Response& res) {
        if (req.path.rfind("/conta/", 0) == 0)
            res.set_content(R"({"endereco":")" + nome + R"(","saldo":1,"nonce":2})", "application/json");
        else if (req.path == "/info")
            res.set_content(R"({"poh_tick":1,"poh_hash":")" + nome + R"(","bloco_altura":3})", "application/json");
        else if (req.path == "/taxa")
            res.set_content(nome == "A" ? R"({"taxa_minima":11})" : R"({"taxa_minima":22})", "application/json");
        else res.status = 404;
    });
}

TEST(RedeConcorrente, ChamadasSimultaneasEnquantoOEnderecoMuda) {
    teste::NoFalso a(true), b(true);  // keep-alive: idle connections are reused across threads
    ResponderComoNo(a, "A");
    ResponderComoNo(b, "B");
    SetNodeURL(a.url());

    constexpr int kThreads = 4;
    constexpr int kRodadas = 25;
    std::atomic<bool> fim{false};
    std::atomic<int> falhas{0};
    std::atomic<int> enderecosEstranhos{0};
    std::atomic<int> deA{0}, deB{0};

    std::thread trocador([&] {
        for (bool vezDeB = true; !fim.load(); vezDeB = !vezDeB) {
            SetNodeURL(vezDeB ? b.url() : a.url());
            const std::string lido = GetNodeURL();
            if (lido != a.url() && lido != b.url()) ++enderecosEstranhos;
            std::this_thread::yield();
        }
    });

    std::vector<std::thread> clientes;
    for (int t = 0; t < kThreads; ++t) {
        clientes.emplace_back([&, t] {
            for (int i = 0; i < kRodadas; ++i) {
                auto conta = ObterConta("x");
                if (conta.valor.Endereco == "A") ++deA;
                else if (conta.valor.Endereco == "B") ++deB;
                else ++falhas;
                auto info = ObterInfoRede();
                if (!info.ok() || (info.valor.PoHHash != "A" && info.valor.PoHHash != "B")) ++falhas;
                auto taxa = ObterTaxaRede();
                if (!taxa.ok() || (taxa.valor != 11 && taxa.valor != 22)) ++falhas;
                auto teste = TestarConexao((t + i) % 2 ? a.url() : b.url());
                if (!teste.ok() || teste.valor.count() <= 0) ++falhas;
            }
        });
    }
    for (auto& c : clientes) c.join();
    fim = true;
    trocador.join();
    SetNodeURL(kNodeURLPadrao);

    EXPECT_EQ(falhas.load(), 0);
    EXPECT_EQ(enderecosEstranhos.load(), 0);
    // The switch reached the account requests, which read the address at each call.
    EXPECT_GT(deA.load(), 0);
    EXPECT_GT(deB.load(), 0);
    EXPECT_EQ(a.pedidos().size() + b.pedidos().size(), static_cast<std::size_t>(kThreads * kRodadas * 4));
}

}  // namespace
}  // namespace zorvan::network
