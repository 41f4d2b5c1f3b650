// The validator view's wiring: the first refresh in the background, the button's on the GUI
// thread, the lines and the list from one refresh, and a result for a view that is gone.
#include <QGuiApplication>
#include <QTest>

#include <atomic>

#include "cliente/desktop/network/api_cliente.h"
#include "suporte/no_com_portao.h"
#include "ui/suporte_ui.h"
#include "ui/vista_solta.h"

using namespace zorvan;
using namespace zorvan::teste;

namespace {

const QString kSemValidadores = QStringLiteral("Nenhum validador registrado ou módulo de staking inativo.");

QString Maiusculas(const std::string& s) { return QString::fromStdString(s).toUpper(); }

}  // namespace

class TesteValidador : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;
    std::unique_ptr<NoDeTeste> no;

    static QList<std::pair<QString, bool>> Linhas(QWidget* vista) { return LinhasDosValidadores(vista); }

private slots:
    void init() {
        amb = std::make_unique<AmbienteUi>();
        no = std::make_unique<NoDeTeste>();
    }
    void cleanup() {
        amb.reset();
        no.reset();
    }

    void noInacessivel() {
        network::SetNodeURL(UrlSemServidor());
        VistaSolta v = MostrarVistaSolta(amb->janela(), ui::CriarAbaValidador);
        QVERIFY(AcharRotulo(v.vista, "Tick PoH: -- | Hash: --"));  // before the first answer
        QTRY_VERIFY(AcharRotulo(v.vista, "❌ Falha na leitura dos Ticks PoH"));
        QVERIFY(AcharRotulo(v.vista, "❌ Falha ao obter dados de stake"));
        QVERIFY(AcharRotulo(v.vista, "Peers P2P: 0"));
        QVERIFY(AcharRotulo(v.vista, "Consultando eleição de líderes..."));
        QVERIFY(AcharRotulo(v.vista, "🟢 Sistema Anti-Slashing Ativo: Nenhuma evidência de double-signing detectada."));
        // The list's own answer comes on its own, maybe after the others.
        QTRY_COMPARE(Linhas(v.vista), (QList<std::pair<QString, bool>>{{kSemValidadores, false}}));
    }

    void linhasEListaDeUmaAtualizacao() {
        const std::string proprio =
            wallet::ObterEnderecoHexString(wallet::MnemonicParaChavePrivada(kMnemonicTeste).valor);
        no->Responder("/estatisticas", 200,
                      R"({"altura":42,"poh_tick":1234,"poh_hash":"0123456789abcdef0","total_stake":150000000,)"
                      R"("validadores_ativos":2,"peers_conectados":5,"taxa_minima":10000})");
        no->Responder("/pos/lider", 200,
                      R"({"proxima_altura":43,"lider_atual":")" + Maiusculas(proprio).toStdString() + R"("})");
        no->Responder("/pos/validadores", 200,
                      R"({"validadores":[{"endereco":"0123456789abcdef","stake":0,"ativo":true,"blocos_produzidos":1},)"
                      R"({"endereco":")" +
                          Maiusculas(proprio).toStdString() +
                          R"(","stake":150000000,"ativo":false,"blocos_produzidos":7}]})");
        VistaSolta v = MostrarVistaSolta(amb->janela(), ui::CriarAbaValidador);
        QTRY_VERIFY(
            AcharRotulo(v.vista, "Tick Atual: 1234  •  PoH Hash: 0123456789abcdef...  •  Taxa Min: 10000 subunidades"));
        QVERIFY(
            AcharRotulo(v.vista, "Total Travado em Stake: 1.50 KUVRA  •  Validadores Ativos: 2  •  Bloco Altura: #42"));
        QVERIFY(AcharRotulo(v.vista, "Pares P2P Conectados: 5 nós ativos na malha Gossip"));
        // Each answer shows as it comes: the leader's and the list's may follow the statistics.
        QTRY_VERIFY(
            AcharRotulo(v.vista, "🎯 [ATENÇÃO] Sua carteira é o Líder do Bloco #43!  •  Próximos: 0 slots agendados"));
        QTRY_COMPARE(Linhas(v.vista).size(), 2);
        const auto linhas = Linhas(v.vista);
        QCOMPARE(linhas[0],
                 std::make_pair(QStringLiteral("#1  |  0123456789abcdef  |  0.00 KUVRA  |  Blocos: 1  |  🟢 Ativo"),
                                false));
        QCOMPARE(linhas[1].first, QStringLiteral("#2  |  %1...%2  |  1.50 KUVRA  |  Blocos: 7  |  🔴 Inativo (Jail)")
                                      .arg(Maiusculas(proprio).left(12), Maiusculas(proprio).right(4)));
        QVERIFY(linhas[1].second);
    }

    // The button refreshes on the GUI thread: the new texts are there when the click returns,
    // and the list holds the rows of that refresh only.
    void botaoAtualizaNaHoraSemMisturarLinhas() {
        no->Responder("/pos/validadores", 200, R"({"validadores":[{"endereco":"a"},{"endereco":"b"},{"endereco":"c"}]})");
        VistaSolta v = MostrarVistaSolta(amb->janela(), ui::CriarAbaValidador);
        QTRY_COMPARE(Linhas(v.vista).size(), 3);
        no->Responder("/pos/validadores", 200, R"({"validadores":[{"endereco":"d"}]})");
        no->Responder("/pos/lider", 503, "");
        QLabel* lider = AcharRotulo(v.vista, "Próximo Bloco: #43  •  Líder do Slot: 02aa");
        QVERIFY(lider);
        const int antes = no->Contar("/pos/validadores");
        AcharBotao(v.vista, "🔄 Atualizar Métricas Agora")->click();
        QCOMPARE(no->Contar("/pos/validadores"), antes + 1);
        QCOMPARE(
            Linhas(v.vista),
            (QList<std::pair<QString, bool>>{{"#1  |  d  |  0.00 KUVRA  |  Blocos: 0  |  🔴 Inativo (Jail)", false}}));
        QCOMPARE(lider->text(), QStringLiteral("Próximo Bloco: #43  •  Líder do Slot: 02aa"));  // a failure keeps it
        AcharBotao(v.vista, "🔄 Atualizar Métricas Agora")->click();
        QCOMPARE(Linhas(v.vista).size(), 1);
    }

    // The button's requests run on the GUI thread under the wait cursor, which goes away after.
    void botaoMostraOCursorDeEspera() {
        network::SetNodeURL(UrlSemServidor());
        VistaSolta v = MostrarVistaSolta(amb->janela(), ui::CriarAbaValidador);
        QTRY_COMPARE(Linhas(v.vista), (QList<std::pair<QString, bool>>{{kSemValidadores, false}}));  // first refresh done
        std::atomic<int> comCursor{0}, pedidos{0};
        NoFalso falso;
        falso.responder([&](const httplib::Request&, httplib::Response& res) {
            ++pedidos;
            // The GUI thread is blocked in this very request, so reading its cursor is safe.
            const QCursor* c = QGuiApplication::overrideCursor();
            if (c && c->shape() == Qt::WaitCursor) ++comCursor;
            res.status = 503;
        });
        network::SetNodeURL(falso.url());
        AcharBotao(v.vista, "🔄 Atualizar Métricas Agora")->click();
        QCOMPARE(pedidos.load(), 3);
        QCOMPARE(comCursor.load(), 3);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // The first refresh shows each answer as it comes: the statistics lines while the leader
    // query is still waiting for the node, the list once its own answer is in.
    void primeiraAtualizacaoMostraCadaRespostaAoChegar() {
        // Every query but the statistics waits at the gate.
        NoComPortao lento([](const httplib::Request& req) { return req.path != "/estatisticas"; },
                          [](const httplib::Request&, httplib::Response& res) { res.status = 503; },
                          [](const httplib::Request&, httplib::Response& res) {
                              res.set_content(R"({"altura":42,"poh_tick":7,"poh_hash":"abc","peers_conectados":3})",
                                              "application/json");
                          });
        network::SetNodeURL(lento.url());

        VistaSolta v = MostrarVistaSolta(amb->janela(), ui::CriarAbaValidador);
        QTRY_VERIFY(AcharRotulo(v.vista, "Pares P2P Conectados: 3 nós ativos na malha Gossip"));
        QVERIFY(AcharRotulo(v.vista, "Tick Atual: 7  •  PoH Hash: abc  •  Taxa Min: 0 subunidades"));
        QVERIFY(AcharRotulo(v.vista, "Consultando eleição de líderes..."));
        QVERIFY(Linhas(v.vista).isEmpty());  // the list waits for its own answer
        lento.Abrir();
        QTRY_COMPARE(Linhas(v.vista), (QList<std::pair<QString, bool>>{{kSemValidadores, false}}));
        QVERIFY(AcharRotulo(v.vista, "Consultando eleição de líderes..."));  // its failure kept the line
    }

    // The first refresh's answer for a view already gone is dropped.
    void resultadoDeVistaQueSaiuEhDescartado() {
        VistaSolta v = MostrarVistaSolta(amb->janela(), ui::CriarAbaValidador);
        // Left once the refresh is under way: its answer can only wait, for this thread runs no events.
        no->EsperarPedido("/estatisticas");
        delete v.vista;  // gone before any event could apply the answer
        zorvan::ui::AguardarTarefas();
        Assentar();
        QCOMPARE(no->Contar("/pos/validadores"), 1);  // the refresh itself still ran
    }
};

ZORVAN_TESTES_UI(TesteValidador)
#include "teste_ui_validador.moc"
