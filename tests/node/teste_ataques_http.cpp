// zorvan-node's HTTP side attacked from outside, as hostile or broken clients would: limits
// hold while reading, floods do not grow the memory, slow clients do not starve the others,
// and requests written back to back are all answered, in order.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "cliente/desktop/network/registros_codec.h"
#include "core/bloco/bloco_codec.h"
#include "no_filho.h"
#include "suporte/http_cru.h"
#include "suporte/suporte.h"

namespace zorvan::teste {
namespace {

using namespace std::chrono_literals;
using Relogio = std::chrono::steady_clock;

class AtaquesHttp : public ::testing::Test {
protected:
    void SetUp() override {
        no_ = std::make_unique<NoFilho>(pasta_.caminho(), std::vector<std::string>{"--bloco-ms", "200"});
        ASSERT_TRUE(no_->ok()) << no_->log();
        network::SetNodeURL(no_->url());
    }
    int porta() const { return no_->porta(); }

    PastaTemporaria pasta_;
    std::unique_ptr<NoFilho> no_;
};

std::string pedacos(std::size_t quantos, std::size_t tamanho) {
    std::string s;
    char linha[32];
    std::snprintf(linha, sizeof linha, "%zx\r\n", tamanho);
    for (std::size_t i = 0; i < quantos; ++i) s += linha + std::string(tamanho, 'a') + "\r\n";
    return s;
}

// None of these requests is ever finished: each answer proves the limit held while reading.
TEST_F(AtaquesHttp, LimitesRespondidosAssimQueUltrapassados) {
    const std::string post = "POST /transacao HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
    std::string linhas;
    for (int i = 0; i < 101; ++i) linhas += "X-" + std::to_string(i) + ": a\r\n";
    struct Caso {
        const char* nome;
        std::string bytes;
        int status;
    };
    const std::vector<Caso> casos{
        {"Content-Length de 100 MB, corpo nunca enviado", post + "Content-Length: 100000000\r\n\r\n", 413},
        {"corpo em pedacos passando de 64 KiB", post + "Transfer-Encoding: chunked\r\n\r\n" + pedacos(5, 16384), 413},
        {"um pedaco declarado enorme", post + "Transfer-Encoding: chunked\r\n\r\nffffffffff\r\n", 413},
        {"101 linhas de cabecalho", "GET /info HTTP/1.1\r\n" + linhas, 431},
        {"cabecalho passando de 8 KiB", "GET /info HTTP/1.1\r\nX-Longo: " + std::string(9000, 'a'), 431},
        {"linha de cabecalho malformada", "GET /info HTTP/1.1\r\nsem dois pontos\r\n\r\n", 400},
    };
    for (const auto& caso : casos) {
        SocketCru s(porta());
        ASSERT_TRUE(s.ok()) << caso.nome;
        s.Enviar(caso.bytes);
        auto r = s.LerResposta();
        EXPECT_EQ(r.status, caso.status) << caso.nome << "\n" << r.cabecalho;
        EXPECT_FALSE(r.corpo.empty()) << caso.nome;
        EXPECT_NE(r.cabecalho.find("Connection: close"), std::string::npos) << caso.nome;
        EXPECT_TRUE(s.FechadaPeloServidor(10s)) << caso.nome;
    }
    // Right at the limits is still a request: 100 header lines, a 64 KiB chunked body.
    SocketCru s(porta());
    ASSERT_TRUE(s.Enviar("GET /taxa HTTP/1.1\r\n" + linhas.substr(0, linhas.find("X-100")) + "\r\n"));
    EXPECT_EQ(s.LerResposta().status, 200);
    ASSERT_TRUE(s.Enviar(post + "Transfer-Encoding: chunked\r\n\r\n" + pedacos(4, 16384) + "0\r\n\r\n"));
    EXPECT_EQ(s.LerResposta().status, 400);  // read whole, then refused as JSON
}

// How far the node's resident memory may rise over idle: 64 MiB. AddressSanitizer also keeps
// freed memory in quarantine (256 MiB by default) before reusing it; a flood held whole (up to
// 300 MiB per connection) still goes past both.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kCrescimentoMaximoKiB = (64 + 256) * 1024;
#else
constexpr long kCrescimentoMaximoKiB = 64 * 1024;
#endif

// Flooders that never finish a request, over and over, while the node's resident memory is
// sampled: it stays within kCrescimentoMaximoKiB of what it was idle, and the node still
// answers afterwards.
TEST_F(AtaquesHttp, InundacoesNaoFazemAMemoriaCrescer) {
    const long ocioso = MemoriaResidenteKiB(no_->pid());
    ASSERT_GT(ocioso, 0);
    std::atomic<bool> fim{false};
    std::atomic<long> pico{ocioso};
    std::atomic<std::uint64_t> enviados{0};
    std::atomic<int> conexoes{0};
    const std::string pedaco = pedacos(1, 65536);
    const std::string linha = "X-Sem-Fim: " + std::string(60, 'a') + "\r\n";
    auto inundar = [&](bool emPedacos) {
        std::string rajada;
        for (int i = 0; i < 64; ++i) rajada += emPedacos ? pedaco : linha;
        while (!fim) {
            SocketCru s(porta());
            if (!s.ok()) continue;
            conexoes++;
            s.Enviar(emPedacos ? "POST /transacao HTTP/1.1\r\nContent-Type: application/json\r\n"
                                 "Transfer-Encoding: chunked\r\n\r\n"
                               : "GET /info HTTP/1.1\r\n");
            // Up to 300 MiB each, or until the server hangs up.
            for (std::uint64_t n = 0; n < 300ull * 1024 * 1024 && !fim; n += rajada.size()) {
                if (!s.Enviar(rajada)) break;
                enviados += rajada.size();
            }
        }
    };
    std::vector<std::thread> ts;
    for (int i = 0; i < 3; ++i) {
        ts.emplace_back(inundar, true);
        ts.emplace_back(inundar, false);
    }
    const auto ate = Relogio::now() + 4s;
    while (Relogio::now() < ate) {
        pico = std::max(pico.load(), MemoriaResidenteKiB(no_->pid()));
        std::this_thread::sleep_for(20ms);
    }
    fim = true;
    for (auto& t : ts) t.join();
    pico = std::max(pico.load(), MemoriaResidenteKiB(no_->pid()));
    std::printf("memoria do no: ociosa %ld KiB, pico %ld KiB; %d conexoes, %llu MiB enviados\n", ocioso, pico.load(),
                conexoes.load(), static_cast<unsigned long long>(enviados.load() >> 20));
    EXPECT_LT(pico.load() - ocioso, kCrescimentoMaximoKiB) << "idle " << ocioso << " KiB, peak " << pico.load() << " KiB";
    // Every flooder was cut off and came back many times: the server hung up on each.
    EXPECT_GT(conexoes.load(), 6 * 3);
    EXPECT_GT(enviados.load(), 0u);
    auto info = network::ObterInfoRede();
    EXPECT_FALSE(info.erro) << info.erro.Mensagem();
}

// 300 clients that each trickle a request a byte at a time hold sockets, not the server: a
// normal client is answered within a second every time meanwhile.
TEST_F(AtaquesHttp, ConexoesLentasNaoPrendemOsOutros) {
    constexpr int kLentas = 300;
    std::vector<std::unique_ptr<SocketCru>> lentas;
    for (int i = 0; i < kLentas; ++i) {
        lentas.push_back(std::make_unique<SocketCru>(porta()));
        ASSERT_TRUE(lentas.back()->ok()) << i;
    }
    // About 5 seconds to write the header, within the 10 the server allows a request.
    std::thread gotejar([&] {
        const std::string pedido = "GET /info HTTP/1.1\r\nHost: x\r\n";
        for (std::size_t k = 0; k < pedido.size(); ++k) {
            for (auto& s : lentas) s->Enviar(pedido.substr(k, 1));
            std::this_thread::sleep_for(150ms);
        }
    });
    const ContaTeste conta = NovaConta();
    std::this_thread::sleep_for(300ms);
    for (int i = 0; i < 10; ++i) {
        const auto t0 = Relogio::now();
        auto c = network::ObterConta(conta.endereco);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Relogio::now() - t0).count();
        EXPECT_FALSE(c.erro) << c.erro.Mensagem();
        EXPECT_LT(ms, 1000) << "request " << i;
        std::this_thread::sleep_for(50ms);
    }
    gotejar.join();
    // The slow ones are still open and still get their answer once they finish.
    for (int i = 0; i < kLentas; i += 50) {
        ASSERT_TRUE(lentas[static_cast<std::size_t>(i)]->Enviar("\r\n")) << i;
        EXPECT_EQ(lentas[static_cast<std::size_t>(i)]->LerResposta().status, 200) << i;
    }
}

// Requests written back to back in one write are answered one by one, in order; the query
// after the transfer already sees it.
TEST_F(AtaquesHttp, PedidosEncadeadosRespondidosEmOrdem) {
    ContaTeste x = NovaConta(), y = NovaConta();
    ASSERT_FALSE(network::ObterConta(x.endereco).erro);
    SocketCru f(porta());
    const std::string pedidoFaucet = R"({"endereco":")" + x.endereco + R"(","valor":1000000})";
    ASSERT_TRUE(f.Enviar("POST /faucet HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " +
                         std::to_string(pedidoFaucet.size()) + "\r\n\r\n" + pedidoFaucet));
    ASSERT_EQ(f.LerResposta().status, 200);

    const std::string tx = codec::Compacto(Assinada(x, y.endereco, 5000, 10000, 0));
    const std::string todos =
        "GET /taxa HTTP/1.1\r\nHost: x\r\n\r\n"
        "POST /transacao HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
        std::to_string(tx.size()) + "\r\n\r\n" + tx + "GET /conta/" + x.endereco +
        " HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /nada HTTP/1.1\r\nHost: x\r\n\r\n"
        "DELETE /info HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /conta/" +
        y.endereco + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    SocketCru s(porta());
    ASSERT_TRUE(s.Enviar(todos));
    const std::vector<int> status{200, 200, 200, 404, 405, 200};
    std::vector<SocketCru::Resposta> r;
    for (std::size_t i = 0; i < status.size(); ++i) {
        r.push_back(s.LerResposta());
        EXPECT_EQ(r.back().status, status[i]) << i << "\n"
                                              << r.back().cabecalho << r.back().corpo << "\n"
                                              << no_->log();
    }
    EXPECT_NE(r[0].corpo.find("taxa_minima"), std::string::npos) << r[0].corpo;
    EXPECT_NE(r[1].corpo.find(bloco::CalcularHash(Assinada(x, y.endereco, 5000, 10000, 0))), std::string::npos);
    auto cx = codec::Decodificar<network::InfoConta>(r[2].corpo);
    EXPECT_EQ(cx.valor.Nonce, 1u) << r[2].corpo;
    EXPECT_EQ(r[3].corpo, "caminho desconhecido: /nada");
    EXPECT_NE(r[4].cabecalho.find("Allow: GET"), std::string::npos);
    EXPECT_EQ(codec::Decodificar<network::InfoConta>(r[5].corpo).valor.Saldo, 5000u) << r[5].corpo;
    EXPECT_TRUE(s.FechadaPeloServidor(10s));
}

}  // namespace
}  // namespace zorvan::teste
