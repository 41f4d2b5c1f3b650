// The desktop program against a hostile node: answers that come slowly or never, bodies that
// never end or nest deeply, redirect loops, wrong types and huge numbers. While the dashboard
// polls (every 50 ms here) and the user goes through every view again and again, the event loop
// never stalls anywhere near a request's 5 s, the status and the views show their offline
// texts, nothing crashes, the peak memory stays bounded, and once the node answers properly
// again the dashboard shows it (the poller survived).
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "cliente/desktop/fluxos/historico.h"
#include "cliente/desktop/fluxos/validador.h"
#include "cliente/desktop/ui/dashboard.h"
#include "network/no_falso.h"
#include "ui/suporte_ui.h"

using namespace zorvan;
using namespace zorvan::ui;
using namespace zorvan::teste;

namespace {

const QString kOffline = QStringLiteral("Offline");
const QString kInacessivel = QStringLiteral("🔴 Nó Inacessível");

// How far the peak may rise over what was resident. A request in flight holds at most its body
// at its cap, its copy while it grows and what the allocator keeps of both in the thread's arena:
// 80 MiB for the poller's (16 MiB cap, near 65 MiB measured), 144 MiB for each background
// thread's, where the history is read (64 MiB cap; a visit to the history view starts one), and
// 64 MiB for the views. Reading or parsing without bounds goes far past it within a request's
// 5 s. AddressSanitizer also keeps freed memory in quarantine (256 MiB by default) before
// reusing it.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kFolgaAlocador = qint64{320} << 20;
#else
constexpr qint64 kFolgaAlocador = 0;
#endif
qint64 PicoMaximo() {
    const qint64 poller = qint64{80} << 20, porTarefa = qint64{144} << 20;
    return poller + PoolDeTarefas().maxThreadCount() * porTarefa + (qint64{64} << 20) + kFolgaAlocador;
}

// The longest the event loop may go without running a timer: building a view takes a few tens
// of milliseconds, a request the poller must not wait for takes seconds.
constexpr qint64 kLacunaMaximaMs = 2000;

// Tells the node's handlers to stop (an endless body, a slow answer) when the case ends, even
// on a failure: declared after the node, it goes first.
struct Encerrar {
    std::atomic<bool>& sinal;
    ~Encerrar() { sinal = true; }
};

bool Prefixo(const httplib::Request& req, const char* p) { return req.path.rfind(p, 0) == 0; }

// A node in good health: block 42, 2.5 ZVX, one received transfer.
void RespostaValida(const std::string& eu, const httplib::Request& req, httplib::Response& res) {
    if (Prefixo(req, "/info"))
        res.set_content(R"({"poh_tick":7,"poh_hash":"abc","bloco_altura":42})", "application/json");
    else if (Prefixo(req, "/conta/"))
        res.set_content(R"({"endereco":"x","saldo":250000000,"saldo_kuvra":2.5,"nonce":1})", "application/json");
    else if (Prefixo(req, "/historico/"))
        res.set_content(R"([{"de":"03)" + std::string(64, 'e') + R"(","para":")" + eu +
                            R"(","valor":500000000,"taxa":10000,"nonce":0}])",
                        "application/json");
    else res.status = 404;
}

// The same answer for every path but /info and /conta/, which get their own.
NoFalso::Manipulador PorCaminho(std::string info, std::string conta, std::string outros) {
    return [info = std::move(info), conta = std::move(conta), outros = std::move(outros)](const httplib::Request& req,
                                                                                          httplib::Response& res) {
        res.set_content(Prefixo(req, "/info") ? info : Prefixo(req, "/conta/") ? conta : outros, "application/json");
    };
}

// Balanced arrays `n` deep: valid JSON no record expects.
std::string Aninhado(std::size_t n) { return std::string(n, '[') + std::string(n, ']'); }

QLabel* RotuloVisivel(QWidget* raiz, const QString& texto) {
    const QList<QLabel*> achados = raiz ? ComTexto<QLabel>(raiz, texto) : QList<QLabel*>();
    return achados.size() == 1 ? achados.front() : nullptr;
}

}  // namespace

class TesteNoHostil : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;
    std::shared_ptr<EstadoDashboard> e;

    void AbrirDashboard() {
        ExibirDashboard(amb->janela(), ChaveDeTeste(), "carteira_hostil.dat");
        e = EstadoDoDashboard(amb->janela());
    }

    // Presses the navigation entry of the view.
    bool IrPara(const ItemSidebar& item) {
        QWidget* barra = e->areaLateral ? e->areaLateral->filho() : nullptr;
        QPushButton* b = barra ? AcharBotao(barra, Q(item.Icone + "  " + item.Label)) : nullptr;
        if (!b) return false;
        b->click();
        return e->telaAtual == item.ID;
    }

    // Goes through every view by its navigation entry, round after round, for at least
    // `minimoMs` and then until `pronto` holds (at most 30 s). Returns the longest the event
    // loop went without running a 10 ms timer meanwhile, or -1 when a view could not be opened.
    qint64 NavegarEnquanto(int minimoMs, const std::function<bool()>& pronto) {
        QElapsedTimer desdeUltimo, total;
        qint64 maiorLacuna = 0;
        QTimer pulso;
        pulso.setInterval(10);
        QObject::connect(&pulso, &QTimer::timeout, [&] { maiorLacuna = std::max(maiorLacuna, desdeUltimo.restart()); });
        desdeUltimo.start();
        total.start();
        pulso.start();
        while (total.elapsed() < 30000 && (total.elapsed() < minimoMs || !pronto())) {
            for (const auto& item : ItensNavegacaoPadrao()) {
                if (!IrPara(item)) return -1;
                QTest::qWait(20);
            }
        }
        return std::max(maiorLacuna, desdeUltimo.elapsed());
    }

    bool Offline() const { return e->statusTexto.Get() == kInacessivel && e->saldoTexto.Get() == kOffline; }

    // The offline texts as the screen shows them: the status in the navigation column and the
    // balance on the home view, then the history's and the validator's own texts.
    void ConferirTextosOffline(bool tambemAsVistas) {
        QVERIFY(IrPara(ItensNavegacaoPadrao()[0]));
        QVERIFY2(RotuloVisivel(e->areaLateral->filho(), kInacessivel), qPrintable(e->statusTexto.Get()));
        QVERIFY2(RotuloVisivel(e->areaConteudo->filho(), kOffline), qPrintable(e->saldoTexto.Get()));
        if (!tambemAsVistas) return;
        QVERIFY(IrPara(ItensNavegacaoPadrao()[3]));
        QTRY_VERIFY_WITH_TIMEOUT(RotuloVisivel(e->areaConteudo->filho(), Q(fluxos::kHistoricoVazio)), 20000);
        QVERIFY(IrPara(ItensNavegacaoPadrao()[4]));
        QTRY_VERIFY_WITH_TIMEOUT(
            RotuloVisivel(e->areaConteudo->filho(), QStringLiteral("❌ Falha na leitura dos Ticks PoH")), 20000);
    }

    // With the node set, from a fresh peak of memory: the dashboard opened and every view gone
    // through until the offline texts come (at least `minimoMs`); the window never stalled, the
    // texts show, the peak stayed bounded.
    void AtravessarOffline(int minimoMs, bool tambemAsVistas) {
        QVERIFY(ZerarPicoMemoria());
        const qint64 residente = qint64{1024} * MemoriaKiB("VmRSS");
        AbrirDashboard();
        const qint64 lacuna = NavegarEnquanto(minimoMs, [this] { return Offline(); });
        QVERIFY2(lacuna >= 0 && lacuna < kLacunaMaximaMs,
                 qPrintable(QStringLiteral("%1 ms sem atender a janela").arg(lacuna)));
        QVERIFY2(Offline(), qPrintable(e->statusTexto.Get() + " / " + e->saldoTexto.Get()));
        ConferirTextosOffline(tambemAsVistas);
        if (QTest::currentTestFailed()) return;
        const qint64 pico = qint64{1024} * MemoriaKiB("VmHWM") - residente;
        qInfo("pico de memória %lld MiB (limite %lld), maior pausa %lld ms", pico >> 20, PicoMaximo() >> 20, lacuna);
        QVERIFY2(pico < PicoMaximo(), qPrintable(QStringLiteral("pico de %1 MiB").arg(pico >> 20)));
    }

    // The node answers well again: the poller, still alive, brings the texts back.
    void ConferirRecuperacao() {
        NoDeTeste valido;  // the wallet's node from here on
        QTRY_COMPARE_WITH_TIMEOUT(e->statusTexto.Get(), QStringLiteral("🟢 Online | Bloco #42"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(e->saldoTexto.Get(), QStringLiteral("2.5000 ZVX"), 30000);
    }

private slots:
    void init() {
        amb = std::make_unique<AmbienteUi>();
        DefinirIntervaloStatus(std::chrono::milliseconds(50));
    }
    void cleanup() {
        e.reset();
        amb.reset();
        DefinirIntervaloStatus(std::chrono::milliseconds(3000));
    }

    // Answers that come at once but are wrong in every way a node can be wrong.
    void respostasHostis_data() {
        QTest::addColumn<int>("caso");
        QTest::newRow("corpo sem fim") << 0;
        QTest::newRow("aninhamento profundo") << 1;
        QTest::newRow("redirecionamento em laco") << 2;
        QTest::newRow("tipos errados") << 3;
        QTest::newRow("numeros enormes") << 4;
        QTest::newRow("erro com corpo binario") << 5;
    }
    void respostasHostis() {
        QFETCH(int, caso);
        std::atomic<bool> encerrando{false};  // outlives the node, whose handlers read it
        NoFalso no;
        Encerrar aoSair{encerrando};
        switch (caso) {
            case 0:
                no.responder([&encerrando](const httplib::Request&, httplib::Response& res) {
                    res.set_chunked_content_provider("application/json", [&encerrando](std::size_t, httplib::DataSink& s) {
                        static const std::string pedaco = "[" + std::string(65535, ' ');
                        return !encerrando && s.write(pedaco.data(), pedaco.size());
                    });
                });
                break;
            case 1: no.responder(200, Aninhado(std::size_t{1} << 18)); break;
            case 2:
                no.responder([](const httplib::Request& req, httplib::Response& res) {
                    res.status = 302;
                    res.set_header("Location", req.path);
                });
                break;
            case 3:
                no.responder(PorCaminho(R"({"poh_tick":"sete","poh_hash":7,"bloco_altura":[42]})",
                                        R"({"endereco":1,"saldo":"muito","saldo_kuvra":{},"nonce":-1})",
                                        R"({"altura":"x","escala_lideres":{},"validadores":"y","de":[]})"));
                break;
            case 4:
                no.responder(PorCaminho(R"({"poh_tick":1e999,"bloco_altura":184467440737095516160000})",
                                        R"({"saldo":99999999999999999999999999999999999,"saldo_kuvra":1e400,"nonce":1.5})",
                                        R"({"altura":1e30,"total_stake":-1,"proxima_altura":18446744073709551616})"));
                break;
            case 5: no.responder(500, std::string(1 << 20, '\x01'), "text/plain"); break;
        }
        network::SetNodeURL(no.url());
        AtravessarOffline(1500, true);
        if (QTest::currentTestFailed()) return;
        int consultas = 0;
        for (const auto& p : no.pedidos()) consultas += p.alvo == "/info" ? 1 : 0;
        QVERIFY2(consultas >= 2, qPrintable(QString::number(consultas)));  // it kept polling
        encerrando = true;
        ConferirRecuperacao();
    }

    // The largest numbers that fit are shown exactly, not wrapped or rounded into others.
    void numerosNoLimite() {
        NoFalso no;
        no.responder(PorCaminho(
            R"({"poh_tick":9223372036854775807,"poh_hash":"f","bloco_altura":18446744073709551615})",
            R"({"endereco":"x","saldo":18446744073709551615,"saldo_kuvra":184467440737.09552,"nonce":18446744073709551615})",
            "null"));
        network::SetNodeURL(no.url());
        AbrirDashboard();
        QTRY_COMPARE_WITH_TIMEOUT(e->statusTexto.Get(), QStringLiteral("🟢 Online | Bloco #18446744073709551615"),
                                  20000);
        QTRY_COMPARE_WITH_TIMEOUT(e->subunidadesTexto.Get(), QStringLiteral("18446744073709551615 zorvit"), 20000);
        QCOMPARE(e->saldoTexto.Get(), QStringLiteral("184467440737.0955 ZVX"));
        QCOMPARE(e->redeTexto.Get(),
                 QStringLiteral("Bloco: #18446744073709551615  •  Tick: 9223372036854775807  •  Hash: f"));
    }

    // A node that takes the connection and never answers: the window never waits for it, the
    // offline texts come once the requests give up.
    void noMudo() {
        NoMudo mudo;
        network::SetNodeURL(mudo.url());
        // The views' own requests to it would only give up after the test's patience.
        AtravessarOffline(6000, false);
        if (QTest::currentTestFailed()) return;
        ConferirRecuperacao();
    }

    // Slow but within the requests' limit: the answers arrive and are shown, the window kept
    // answering meanwhile, and the view opened last gets its answer without waiting behind the
    // requests of the views left long ago.
    void noLento() {
        std::atomic<bool> encerrando{false};  // outlives the node, whose handlers read it
        NoFalso no;
        Encerrar aoSair{encerrando};
        const std::string endereco = wallet::ObterEnderecoHexString(ChaveDeTeste());
        no.responder([&encerrando, endereco](const httplib::Request& req, httplib::Response& res) {
            for (int i = 0; i < 30 && !encerrando; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            RespostaValida(endereco, req, res);
        });
        network::SetNodeURL(no.url());
        AbrirDashboard();
        const qint64 lacuna =
            NavegarEnquanto(3000, [this] { return e->statusTexto.Get() == QStringLiteral("🟢 Online | Bloco #42"); });
        QVERIFY2(lacuna >= 0 && lacuna < kLacunaMaximaMs,
                 qPrintable(QStringLiteral("%1 ms sem atender a janela").arg(lacuna)));
        QCOMPARE(e->statusTexto.Get(), QStringLiteral("🟢 Online | Bloco #42"));
        QCOMPARE(e->saldoTexto.Get(), QStringLiteral("2.5000 ZVX"));
        QVERIFY(IrPara(ItensNavegacaoPadrao()[3]));
        QTRY_VERIFY_WITH_TIMEOUT(LinhasDoHistorico(e->areaConteudo->filho())
                                     .value(0)
                                     .startsWith(QStringLiteral("↙️ 5.0000 ZVX | Crédito Recebido | ")),
                                 25000);
    }
};

ZORVAN_TESTES_UI(TesteNoHostil)
#include "teste_ui_no_hostil.moc"
