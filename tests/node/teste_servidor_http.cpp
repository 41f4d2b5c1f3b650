// The node's HTTP server in-process, with short deadlines: a request that takes too long is told
// 408, an idle kept-alive connection is closed, and answers from worker threads keep their order.
#include <gtest/gtest.h>

#include <thread>

#include "suporte/http_cru.h"
#include "tools/node/servidor_http.h"

namespace zorvan::teste {
namespace {

using namespace std::chrono_literals;
using node::PedidoHttp;
using node::RespostaHttp;

// Answers "/lento" from a worker after a pause, everything else at once with the path.
class ServidorTeste {
public:
    explicit ServidorTeste(node::LimitesHttp limites)
        : servidor_(
              [this](PedidoHttp&& p, const node::Responder& r) {
                  if (p.caminho == "/lento")
                      return servidor_.EmTrabalhador([r] {
                          std::this_thread::sleep_for(100ms);
                          r({200, "text/plain", "lento", {}});
                      });
                  r({200, "text/plain", p.metodo + " " + p.caminho + " " + p.corpo, {}});
              },
              2, limites) {
        auto porta = servidor_.Ligar("127.0.0.1", 0);
        EXPECT_FALSE(porta.erro) << porta.erro.Mensagem();
        porta_ = porta.valor;
        thread_ = std::thread([this] { servidor_.Servir(); });
    }
    ~ServidorTeste() {
        servidor_.Parar();
        thread_.join();
    }
    int porta() const { return porta_; }

private:
    node::ServidorHttp servidor_;
    int porta_ = 0;
    std::thread thread_;
};

node::LimitesHttp curtos() {
    node::LimitesHttp l;
    l.prazoPedido = 300ms;
    l.prazoOcioso = 300ms;
    return l;
}

TEST(ServidorHttp, PrazosFecham) {
    ServidorTeste srv(curtos());
    {
        // Half a request, then silence: 408, then closed.
        SocketCru s(srv.porta());
        ASSERT_TRUE(s.Enviar("GET /x HTTP/1.1\r\nHost:"));
        auto r = s.LerResposta();
        EXPECT_EQ(r.status, 408) << r.cabecalho;
        EXPECT_TRUE(s.FechadaPeloServidor(10s));
    }
    {
        // A kept-alive connection is closed once idle, after its answer, without a word.
        SocketCru s(srv.porta());
        ASSERT_TRUE(s.Enviar("GET /um%20dois?q=1 HTTP/1.1\r\nHost: x\r\n\r\n"));
        auto r = s.LerResposta();
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.corpo, "GET /um dois ");
        EXPECT_TRUE(s.FechadaPeloServidor(10s));
    }
    {
        // Never a byte: closed as well.
        SocketCru s(srv.porta());
        EXPECT_TRUE(s.FechadaPeloServidor(10s));
    }
}

TEST(ServidorHttp, RespostasDeTrabalhadoresMantemAOrdem) {
    ServidorTeste srv(node::LimitesHttp{});
    SocketCru s(srv.porta());
    ASSERT_TRUE(s.Enviar("GET /lento HTTP/1.1\r\n\r\n"
                         "POST /eco HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"
                         "GET /depois HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(s.LerResposta().corpo, "lento");
    EXPECT_EQ(s.LerResposta().corpo, "POST /eco abcde");
    EXPECT_EQ(s.LerResposta().corpo, "GET /depois ");
}

TEST(ServidorHttp, HeadSemCorpoEContinueAntesDoCorpo) {
    ServidorTeste srv(node::LimitesHttp{});
    {
        SocketCru s(srv.porta());
        ASSERT_TRUE(s.Enviar("HEAD /cabeca HTTP/1.1\r\n\r\n"));
        std::string recebido;
        while (recebido.find("\r\n\r\n") == std::string::npos) {
            auto parte = s.Ler(10s);
            ASSERT_TRUE(parte && !parte->empty());
            recebido += *parte;
        }
        EXPECT_EQ(recebido.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << recebido;
        EXPECT_NE(recebido.find("Content-Length: 13\r\n"), std::string::npos) << recebido;
        EXPECT_EQ(recebido.substr(recebido.find("\r\n\r\n") + 4), "");
        EXPECT_FALSE(s.Ler(300ms));  // and nothing after it
    }
    SocketCru s(srv.porta());
    ASSERT_TRUE(s.Enviar("POST /cem HTTP/1.1\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\n"));
    auto continuar = s.Ler(10s);
    ASSERT_TRUE(continuar);
    EXPECT_EQ(*continuar, "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(s.Enviar("ok"));
    EXPECT_EQ(s.LerResposta().corpo, "POST /cem ok");
}

}  // namespace
}  // namespace zorvan::teste
