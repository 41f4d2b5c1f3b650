// The home, receive and history views on a dashboard: what they show, where their buttons lead,
// and what their background requests write (or drop when the view is gone).
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QThread>

#include <fmt/format.h>

#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/ui/theme.h"
#include "suporte/no_com_portao.h"
#include "suporte/transporte_falso.h"
#include "ui/suporte_ui.h"

using namespace zorvan;
using namespace zorvan::ui;
using namespace zorvan::teste;

namespace {

// The view the content area shows now.
QWidget* Vista(const std::shared_ptr<EstadoDashboard>& e) { return e->areaConteudo->filho(); }

QWidget* SidebarVisivel(QMainWindow* j) {
    for (auto* w : j->centralWidget()->findChildren<QWidget*>("sidebar"))
        if (!w->isHidden()) return w;
    return nullptr;
}

// Whether the row is painted with some pixels of this colour (the amount line's text).
bool LinhaPintadaCom(QListView* lista, int linha, QColor cor) {
    const QRect r = lista->visualRect(lista->model()->index(linha, 0));
    const QImage img = lista->viewport()->grab(r).toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (QColor(img.pixel(x, y)) == cor) return true;
    return false;
}

// One history entry as the node writes it.
std::string Entrada(const std::string& de, const std::string& para, std::uint64_t valor, std::uint64_t taxa,
                    std::uint64_t nonce) {
    return fmt::format("{{\"de\":\"{}\",\"para\":\"{}\",\"valor\":{},\"taxa\":{},\"nonce\":{}}}", de, para, valor, taxa,
                       nonce);
}

// A node whose history answers wait until the test opens the gate; other requests get 404.
struct NoDeHistoricoRetido : NoComPortao {
    NoDeHistoricoRetido()
        : NoComPortao([](const httplib::Request& req) { return req.path.rfind("/historico/", 0) == 0; },
                      [](const httplib::Request&, httplib::Response& res) {
                          res.status = 200;
                          res.set_content("[]", "application/json");
                      }) {
        network::SetNodeURL(url());
    }
};

// History answers of one entry received by `eu`, of as many coins as the exchange's number.
TransporteFalso::Manipulador RespostaComNumero(const std::string& eu) {
    return [eu](const TrocaRecebida& t) -> RespostaFalsa {
        if (t.caminho.rfind("/historico/", 0) != 0) return {404, {}};
        return {200, fmt::format("[{}]", Entrada("03" + std::string(64, 'c'), eu, 100000000ull * t.numero, 1, 1))};
    };
}

int ContarBuscasDoHistorico(const TransporteFalso& no) {
    int n = 0;
    for (const auto& t : no.Trocas()) n += t.caminho.rfind("/historico/", 0) == 0 ? 1 : 0;
    return n;
}

// The number of the last history exchange received and not cancelled (the fetch tasks may
// reach the node in another order than they were started, a cancelled one last).
int UltimaBuscaDoHistorico(const TransporteFalso& no) {
    int ultima = 0;
    for (const auto& t : no.Trocas())
        if (t.caminho.rfind("/historico/", 0) == 0 && !t.cancelado) ultima = t.numero;
    return ultima;
}

}  // namespace

class TesteAbas : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;

    std::shared_ptr<EstadoDashboard> Abrir(const std::string& id) {
        ExibirDashboard(amb->janela(), ChaveDeTeste(3), "carteira_teste.dat");
        auto e = EstadoDoDashboard(amb->janela());
        e->Navegar(id);
        Assentar();
        return e;
    }

private slots:
    void init() {
        amb = std::make_unique<AmbienteUi>();
        // One poll at the start, then none within a test.
        DefinirIntervaloStatus(std::chrono::hours(1));
    }
    void cleanup() {
        amb.reset();
        DefinirIntervaloStatus(std::chrono::milliseconds(3000));
    }

    // ---- home -------------------------------------------------------------------------------

    // The card copies the balance texts when built; only the telemetry line follows its binding.
    void inicioCartaoFixoETelemetriaAoVivo() {
        network::SetNodeURL(UrlSemServidor());
        auto e = Abrir("dashboard");
        QTRY_COMPARE(e->saldoTexto.Get(), QStringLiteral("Offline"));  // the first poll is in
        e->saldoTexto.Set("7.0000 ZVX");
        e->subunidadesTexto.Set("700000000 zorvit");
        e->Navegar("dashboard");
        Assentar();
        QWidget* v = Vista(e);
        QVERIFY(AcharRotulo(v, "7.0000 ZVX"));
        QVERIFY(AcharRotulo(v, "700000000 zorvit"));
        QVERIFY(AcharRotulo(v, "Sincronizando..."));

        e->saldoTexto.Set("8.0000 ZVX");
        e->redeTexto.Set("Bloco: #9  •  Tick: 10  •  Hash: ab");
        QVERIFY(AcharRotulo(v, "7.0000 ZVX"));
        QCOMPARE(ComTexto<QLabel>(v, "8.0000 ZVX").size(), 0);
        QVERIFY(AcharRotulo(v, "Bloco: #9  •  Tick: 10  •  Hash: ab"));
        QCOMPARE(ComTexto<QLabel>(v, "Sincronizando...").size(), 0);

        const QStringList textos = TextosDosRotulos(v);
        const QStringList telemetria{"⚡ Telemetria da Rede em Tempo Real", "Bloco: #9  •  Tick: 10  •  Hash: ab",
                                     "Consenso: Proof of History (PoH) + Proof of Stake (PoS)",
                                     "Mecanismo de Taxa: EIP-1559 Dinâmico com Queima Deflacionária"};
        const int i = textos.indexOf(telemetria[0]);
        QVERIFY(i >= 0);
        QCOMPARE(textos.mid(i, 4), telemetria);
        QVERIFY(textos.indexOf("Saldo Disponível") < i);  // the balance card comes first
        // The balance in coins is the big line under the title, the zorvit the small one below it.
        const int saldo = textos.indexOf("Saldo Disponível");
        QCOMPARE(textos.mid(saldo, 3), (QStringList{"Saldo Disponível", "7.0000 ZVX", "700000000 zorvit"}));
        QVERIFY(AcharBotao(v, "🔄  Atualizar Agora"));
    }

    // The card's shortcuts open their views with the matching navigation entry selected.
    void inicioAtalhosNavegam_data() {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("entrada");
        QTest::newRow("enviar") << "↗️  Enviar Zorvan"
                                << "enviar"
                                << "↗️  Enviar ZVX";
        QTest::newRow("receber") << "↙️  Receber Fundos"
                                 << "receber"
                                 << "↙️  Receber";
    }
    void inicioAtalhosNavegam() {
        QFETCH(QString, botao);
        QFETCH(QString, id);
        QFETCH(QString, entrada);
        network::SetNodeURL(UrlSemServidor());
        auto e = Abrir("dashboard");
        AcharBotao(Vista(e), botao)->click();
        Assentar();
        QCOMPARE(Q(e->telaAtual), id);
        QCOMPARE(ImportanciaDe(AcharBotao(SidebarVisivel(amb->janela()), entrada)), Importancia::Alta);
        QCOMPARE(ImportanciaDe(AcharBotao(SidebarVisivel(amb->janela()), "📊  Visão Geral")), Importancia::Normal);
        if (id == QLatin1String("enviar")) QVERIFY(AcharBotao(Vista(e), "Revisar e Transmitir Transação"));
        else QVERIFY(AcharBotao(Vista(e), "📋  Copiar Endereço Completo"));
    }

    // "Atualizar Agora" writes both bindings from the node, in its own form; a failure leaves
    // them alone; the card on screen does not change either way.
    void inicioAtualizarAgora() {
        NoDeTeste no;
        auto e = Abrir("dashboard");
        QTRY_COMPARE(e->subunidadesTexto.Get(), QStringLiteral("250000000 zorvit"));  // the first poll
        e->Navegar("dashboard");
        Assentar();
        QWidget* v = Vista(e);
        no.Responder("/conta/", 200, "{\"endereco\":\"x\",\"saldo\":123456789,\"saldo_kuvra\":1.23456789,\"nonce\":3}");
        const int antes = no.Contar("/conta/");
        AcharBotao(v, "🔄  Atualizar Agora")->click();
        QTRY_COMPARE(e->subunidadesTexto.Get(), QStringLiteral("123456789 zorvit (subunidades)"));
        QCOMPARE(e->saldoTexto.Get(), QStringLiteral("1.2346 ZVX"));
        QCOMPARE(no.Contar("/conta/"), antes + 1);
        QVERIFY(AcharRotulo(v, "2.5000 ZVX"));
        QVERIFY(AcharRotulo(v, "250000000 zorvit"));
        QVERIFY(!MensagemAberta());

        no.Responder("/conta/", 500, "");
        AcharBotao(v, "🔄  Atualizar Agora")->click();
        QTRY_COMPARE(no.Contar("/conta/"), antes + 2);
        zorvan::ui::AguardarTarefas();
        Assentar();
        QCOMPARE(e->saldoTexto.Get(), QStringLiteral("1.2346 ZVX"));
        QCOMPARE(e->subunidadesTexto.Get(), QStringLiteral("123456789 zorvit (subunidades)"));
        QVERIFY(!MensagemAberta());

        // Built again, the card shows what the bindings hold now.
        e->Navegar("dashboard");
        Assentar();
        QVERIFY(AcharRotulo(Vista(e), "123456789 zorvit (subunidades)"));
    }

    // The answer belongs to the dashboard: it writes the bindings even when the home view was
    // built again before it came, and nothing once the wallet is locked.
    void inicioAtualizarAgoraAlemDaVista_data() {
        QTest::addColumn<bool>("bloquear");
        QTest::newRow("vista reconstruída") << false;
        QTest::newRow("carteira bloqueada") << true;
    }
    void inicioAtualizarAgoraAlemDaVista() {
        QFETCH(bool, bloquear);
        NoDeTeste no;
        auto e = Abrir("dashboard");
        QTRY_COMPARE(e->subunidadesTexto.Get(), QStringLiteral("250000000 zorvit"));  // the first poll
        no.Responder("/conta/", 200, "{\"endereco\":\"x\",\"saldo\":123456789,\"saldo_kuvra\":1.23456789,\"nonce\":3}");
        const int antes = no.Contar("/conta/");
        QPointer<QWidget> v = Vista(e);
        AcharBotao(v, "🔄  Atualizar Agora")->click();
        // Acted on once the request is out: its answer can only wait, for this thread runs no events.
        for (int i = 0; i < 5000 && no.Contar("/conta/") == antes; ++i) QThread::msleep(1);
        QCOMPARE(no.Contar("/conta/"), antes + 1);
        if (bloquear) {
            ExibirTelaLogin(amb->janela());
        } else {
            e->Navegar("dashboard");
            delete v.data();  // gone before the answer, whatever Qt's event order
        }
        zorvan::ui::AguardarTarefas();
        Assentar();
        QCOMPARE(e->saldoTexto.Get(), bloquear ? QStringLiteral("2.5000 ZVX") : QStringLiteral("1.2346 ZVX"));
        QCOMPARE(e->subunidadesTexto.Get(),
                 bloquear ? QStringLiteral("250000000 zorvit") : QStringLiteral("123456789 zorvit (subunidades)"));
    }

    // ---- receive ----------------------------------------------------------------------------

    void receberQrTextoECopia() {
        network::SetNodeURL(UrlSemServidor());
        auto e = Abrir("receber");
        QWidget* v = Vista(e);
        const QStringList textos = TextosDosRotulos(v);
        QCOMPARE(textos.mid(0, 2),
                 (QStringList{"↙️  Receber Zorvan",
                              "Apresente o QR Code ou compartilhe seu endereço público para receber kuvras"}));
        const int i = textos.indexOf("Sua Chave Pública Canônica:");
        QVERIFY(i >= 0);
        QCOMPARE(textos[i + 1], Q(e->endereco));

        QLabel* qr = nullptr;
        for (auto* l : v->findChildren<QLabel*>())
            if (!l->pixmap().isNull()) qr = l;
        QVERIFY(qr);
        QVERIFY(qr->minimumWidth() >= 220 && qr->minimumHeight() >= 220);
        QCOMPARE(LerQR(qr->pixmap().toImage()), e->endereco);
        QCOMPARE(e->endereco.size(), std::size_t{66});

        for (int vez = 0; vez < 2; ++vez) {
            QGuiApplication::clipboard()->setText("outra coisa");
            AcharBotao(v, "📋  Copiar Endereço Completo")->click();
            QCOMPARE(QGuiApplication::clipboard()->text(), Q(e->endereco));
            QMessageBox* caixa = MensagemAberta();
            QVERIFY(caixa);
            QCOMPARE(caixa->windowTitle(), QStringLiteral("Copiado!"));
            QCOMPARE(caixa->text(), QStringLiteral("Endereço copiado para a área de transferência."));
            QCOMPARE(FecharMensagens(), 1);
        }
    }

    // ---- history ----------------------------------------------------------------------------

    void historicoMostraCadaEntrada() {
        NoDeTeste no;
        const std::string eu = wallet::ObterEnderecoHexString(ChaveDeTeste(3));
        const std::string outro = "03" + std::string(56, 'b') + "12345678";
        const std::string json =
            fmt::format("[{},{},{}]", Entrada(outro, eu, 123456789, 10000, 0), Entrada(eu, outro, 50000000, 20000, 4),
                        Entrada(eu, eu, 100000000, 10000, 5));
        no.Responder("/historico/", 200, json);
        auto e = Abrir("historico");
        QWidget* v = Vista(e);
        QCOMPARE(TextosDosRotulos(v).value(0), QStringLiteral("📜  Histórico de Transações"));
        const QString eles = "03bbbbbb...12345678", mim = Q(eu.substr(0, 8) + "..." + eu.substr(58));
        QTRY_COMPARE(
            LinhasDoHistorico(v),
            (QStringList{
                "↙️ 1.2346 ZVX | Crédito Recebido | Contraparte: " + eles + " | Nonce #0 | Taxa: 10000 zorvit",
                "↗️ 0.5000 ZVX | Transferência Enviada | Contraparte: " + eles + " | Nonce #4 | Taxa: 20000 zorvit",
                "↙️ 1.0000 ZVX | Crédito Recebido | Contraparte: " + mim + " | Nonce #5 | Taxa: 10000 zorvit"}));
        QCOMPARE(no.Contar("/historico/" + eu), 1);
        // Received in green, sent in red.
        QListView* lista = ListaDe(v, "listaHistorico");
        QVERIFY(LinhaPintadaCom(lista, 0, QColor(16, 185, 129)));
        QVERIFY(!LinhaPintadaCom(lista, 0, QColor(239, 68, 68)));
        QVERIFY(LinhaPintadaCom(lista, 1, QColor(239, 68, 68)));
        QVERIFY(!LinhaPintadaCom(lista, 1, QColor(16, 185, 129)));

        // "Atualizar Histórico" asks again and replaces the whole list.
        no.Responder("/historico/", 200, fmt::format("[{}]", Entrada(eu, eu, 100000000, 10000, 5)));
        AcharBotao(v, "🔄  Atualizar Histórico")->click();
        QTRY_COMPARE(LinhasDoHistorico(v).size(), 1);
        QVERIFY(LinhasDoHistorico(v)[0].startsWith("↙️ 1.0000 ZVX"));
        QCOMPARE(no.Contar("/historico/"), 2);
    }

    // An empty history and every kind of failure read the same single line.
    void historicoVazioOuOfflineMesmaLinha_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("corpo");
        QTest::addColumn<bool>("semNo");
        QTest::newRow("vazio") << 200 << "[]" << false;
        QTest::newRow("nulo") << 200 << "null" << false;
        QTest::newRow("erro HTTP") << 500 << "[]" << false;
        QTest::newRow("JSON ruim") << 200 << "{\"de\":1}" << false;
        QTest::newRow("offline") << 0 << "" << true;
    }
    void historicoVazioOuOfflineMesmaLinha() {
        QFETCH(int, status);
        QFETCH(QString, corpo);
        QFETCH(bool, semNo);
        NoDeTeste no;
        no.Responder("/historico/", status, corpo.toStdString());
        if (semNo) network::SetNodeURL(UrlSemServidor());
        auto e = Abrir("historico");
        QTRY_COMPARE(LinhasDoHistorico(Vista(e)), QStringList{"Nenhuma transação encontrada ou nó offline."});
        QVERIFY(!MensagemAberta());
    }

    // An answer that comes back after the view was replaced is dropped: nothing is drawn and
    // nothing breaks.
    void historicoRespostaTardiaDescartada() {
        NoDeHistoricoRetido no;
        auto e = Abrir("historico");
        QPointer<QWidget> antiga = Vista(e);
        QVERIFY(no.AguardarPedido());
        e->Navegar("receber");
        Assentar();
        QVERIFY(!antiga);
        no.Abrir();
        zorvan::ui::AguardarTarefas();
        Assentar();
        QCOMPARE(ComTexto<QLabel>(amb->conteudo(), "Nenhuma transação encontrada ou nó offline.").size(), 0);
        QVERIFY(AcharBotao(Vista(e), "📋  Copiar Endereço Completo"));
    }

    // Each press starts a fetch and supersedes those still running: their exchanges are
    // cancelled, and the list shows the answer of the newest.
    void historicoNovaBuscaCancelaAsAnteriores() {
        TransporteFalso no;
        const std::string eu = wallet::ObterEnderecoHexString(ChaveDeTeste(3));
        no.Responder(RespostaComNumero(eu));
        no.Segurar("/historico/");
        auto e = Abrir("historico");
        QWidget* v = Vista(e);
        QVERIFY(no.EsperarSegurados(1));
        QPushButton* atualizar = AcharBotao(v, "🔄  Atualizar Histórico");
        atualizar->click();
        QTRY_COMPARE(no.Cancelados(), 1);
        atualizar->click();
        QTRY_COMPARE(no.Cancelados(), 2);
        QVERIFY(no.EsperarSegurados(1));
        no.Soltar();
        const int ultima = UltimaBuscaDoHistorico(no);
        QCOMPARE(ContarBuscasDoHistorico(no), 3);
        QTRY_COMPARE(LinhasDoHistorico(v).size(), 1);
        QVERIFY2(LinhasDoHistorico(v)[0].startsWith(QStringLiteral("↙️ %1.0000 ZVX").arg(ultima)),
                 qPrintable(LinhasDoHistorico(v)[0]));
    }

    // An older answer that still arrives after a newer fetch began (its exchange did not notice
    // the cancellation) is never shown, whichever finishes last.
    void historicoRespostaSuperadaNuncaAparece() {
        TransporteFalso no;
        const std::string eu = wallet::ObterEnderecoHexString(ChaveDeTeste(3));
        no.Responder(RespostaComNumero(eu));
        int vistas = 0;  // read under the fake's lock only
        no.Segurar(
            [&vistas](const TrocaRecebida& t) { return t.caminho.rfind("/historico/", 0) == 0 && vistas++ == 0; }, true);
        auto e = Abrir("historico");
        QWidget* v = Vista(e);
        QVERIFY(no.EsperarSegurados(1));
        AcharBotao(v, "🔄  Atualizar Histórico")->click();
        QTRY_COMPARE(ContarBuscasDoHistorico(no), 2);
        const int nova = UltimaBuscaDoHistorico(no);
        const QString textoNovo = QStringLiteral("↙️ %1.0000 ZVX").arg(nova);
        QTRY_VERIFY(LinhasDoHistorico(v).value(0).startsWith(textoNovo));
        no.Soltar();  // the first answer now comes back, late
        zorvan::ui::AguardarTarefas();
        Assentar();
        QCOMPARE(no.Cancelados(), 0);
        QCOMPARE(LinhasDoHistorico(v).size(), 1);
        QVERIFY2(LinhasDoHistorico(v)[0].startsWith(textoNovo), qPrintable(LinhasDoHistorico(v)[0]));
    }
};

ZORVAN_TESTES_UI(TesteAbas)
#include "teste_ui_abas.moc"
