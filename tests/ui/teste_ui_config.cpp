// The settings view's wiring: its children, the theme buttons, the node test in the background,
// adding a contact, and locking the wallet.
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/ui/theme.h"
#include "cliente/desktop/wallet/storage.h"
#include "ui/suporte_ui.h"
#include "ui/vista_solta.h"

using namespace zorvan;
using namespace zorvan::teste;

class TesteConfig : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;
    std::unique_ptr<NoDeTeste> no;

    // The settings view of a real dashboard (theme and lock need its frame).
    QWidget* AbrirNoDashboard() {
        ui::ExibirDashboard(amb->janela(), wallet::MnemonicParaChavePrivada(kMnemonicTeste).valor, "carteira_032864.dat");
        ui::EstadoDoDashboard(amb->janela())->Navegar("config");
        return amb->janela()->centralWidget()->findChild<QWidget*>("config");
    }
    static QLineEdit* EntradaNo(QWidget* vista) { return vista->findChild<QLineEdit*>("entradaNo"); }
    static QLabel* Latencia(QWidget* vista) {
        for (QLabel* l : vista->findChildren<QLabel*>())
            if (l->objectName() == QLatin1String("latencia")) return l;
        return nullptr;
    }

private slots:
    void init() {
        amb = std::make_unique<AmbienteUi>();
        no = std::make_unique<NoDeTeste>();
    }
    void cleanup() {
        amb.reset();
        no.reset();
    }

    void filhosNaOrdemETemaDestacado() {
        QWidget* vista = AbrirNoDashboard();
        QVERIFY(vista);
        const QStringList esperados = {"⚙️  Configurações & Temas",
                                       "🎨  Aparência da Carteira:",
                                       "Endereço do Nó RPC / REST da Blockchain:",
                                       "Latência: não testado",
                                       "📖  Adicionar Contato",
                                       "Arquivo de Carteira Ativo: carteira_032864.dat"};
        const QStringList rotulos = TextosDosRotulos(vista);
        int de = 0;
        for (const QString& e : esperados) {
            de = rotulos.indexOf(e, de);
            QVERIFY2(de >= 0, qPrintable(e));
        }
        QCOMPARE(EntradaNo(vista)->text(), QString::fromStdString(no->url()));
        QCOMPARE(ui::ImportanciaDe(AcharBotao(vista, "🔒  Bloquear Carteira (Sair)")), ui::Importancia::Perigo);
        QCOMPARE(ui::ImportanciaDe(AcharBotao(vista, "🌙 Modo Noturno (Cyberpunk)")), ui::Importancia::Alta);
        QCOMPARE(ui::ImportanciaDe(AcharBotao(vista, "☀️ Modo Claro (Clean)")), ui::Importancia::Normal);

        AcharBotao(vista, "☀️ Modo Claro (Clean)")->click();
        Assentar();
        QCOMPARE(ui::temaAtual, QStringLiteral("light"));
        QCOMPARE(amb->preferenciaTema(), QStringLiteral("light"));
        QWidget* nova = amb->janela()->centralWidget()->findChild<QWidget*>("config");
        QVERIFY(nova && nova != vista);  // the dashboard was drawn again, this view included
        QCOMPARE(ui::ImportanciaDe(AcharBotao(nova, "🌙 Modo Noturno (Cyberpunk)")), ui::Importancia::Normal);
        QCOMPARE(ui::ImportanciaDe(AcharBotao(nova, "☀️ Modo Claro (Clean)")), ui::Importancia::Alta);
        QCOMPARE(ui::EstadoDoDashboard(amb->janela())->telaAtual, std::string("config"));
    }

    void testeDeConexao() {
        VistaSolta v = MostrarVistaSolta(amb->janela(), ui::criarAbaConfig);
        const std::string original = no->url();

        // Status 204 is a failure: the node address stays.
        no->Responder("/info", 204, "");
        AcharBotao(v.vista, "Testar e Salvar RPC")->click();
        QTRY_COMPARE(Latencia(v.vista)->text(), QStringLiteral("❌ Falha na conexão: status HTTP: 204"));
        QCOMPARE(network::GetNodeURL(), original);

        // Nothing listening: the client's own error, address unchanged.
        EntradaNo(v.vista)->setText(QString::fromStdString(UrlSemServidor()));
        AcharBotao(v.vista, "Testar e Salvar RPC")->click();
        QTRY_VERIFY(Latencia(v.vista)->text() != QStringLiteral("❌ Falha na conexão: status HTTP: 204"));
        QVERIFY(Latencia(v.vista)->text().startsWith(QStringLiteral("❌ Falha na conexão: ")));
        QCOMPARE(network::GetNodeURL(), original);

        // Success, with the entry edited while the test runs: the text of the moment the answer
        // arrives is stored (the answer is applied only when the GUI thread gets to it).
        no->Responder("/info", 200, "{}");
        NoDeTeste outro;
        network::SetNodeURL(original);
        EntradaNo(v.vista)->setText(QString::fromStdString(original));
        AcharBotao(v.vista, "Testar e Salvar RPC")->click();
        EntradaNo(v.vista)->setText(QString::fromStdString(outro.url() + "/"));
        QTRY_VERIFY(Latencia(v.vista)->text().startsWith(QStringLiteral("🟢 Conectado com sucesso! Latência: ")));
        QVERIFY(Latencia(v.vista)->text().endsWith(QStringLiteral(" ms")));
        QCOMPARE(network::GetNodeURL(), outro.url() + "/");
        QCOMPARE(no->Contar("/info"), 2);
        QCOMPARE(outro.Contar("/info"), 0);
    }

    // A test that succeeds after its view was left, rebuilt by a theme switch or drawn again
    // still switches the node (to what the entry last held), while the dashboard lives; once
    // the wallet is locked it changes nothing. The answer's label is not written into another view.
    void testeAplicaAlemDaVista_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<bool>("troca");
        QTest::newRow("vista deixada") << "deixar" << true;
        QTest::newRow("tema trocado") << "tema" << true;
        QTest::newRow("vista redesenhada") << "redesenhar" << true;
        QTest::newRow("carteira bloqueada") << "bloquear" << false;
    }
    void testeAplicaAlemDaVista() {
        QFETCH(QString, acao);
        QFETCH(bool, troca);
        QWidget* vista = AbrirNoDashboard();
        auto e = ui::EstadoDoDashboard(amb->janela());
        NoDeTeste outro;
        network::SetNodeURL(no->url());
        EntradaNo(vista)->setText(QString::fromStdString(outro.url()));
        AcharBotao(vista, "Testar e Salvar RPC")->click();
        // Acted on once the request is out: its answer can only wait, for this thread runs no events.
        QVERIFY(outro.EsperarPedido("/info"));
        QPointer<QWidget> antiga = vista;
        if (acao == "deixar") e->Navegar("dashboard");
        else if (acao == "tema") AcharBotao(vista, "☀️ Modo Claro (Clean)")->click();
        else if (acao == "redesenhar") e->Navegar("config");
        else AcharBotao(vista, "🔒  Bloquear Carteira (Sair)")->click();
        if (acao != "bloquear") delete antiga.data();  // gone before the answer, whatever Qt's event order
        zorvan::ui::AguardarTarefas();
        Assentar();
        QCOMPARE(outro.Contar("/info"), 1);
        QCOMPARE(network::GetNodeURL(), troca ? outro.url() : no->url());
        if (QWidget* nova = amb->janela()->centralWidget()->findChild<QWidget*>("config"))
            QCOMPARE(Latencia(nova)->text(), QStringLiteral("Latência: não testado"));
    }

    void adicionarContato() {
        VistaSolta v = MostrarVistaSolta(amb->janela(), ui::criarAbaConfig);
        QLineEdit* nome = AcharEntrada(v.vista, "Nome do Contato");
        QLineEdit* endereco = AcharEntrada(v.vista, "Endereço Hex (66 caracteres)");
        const QString valido = QStringLiteral("03") + QString(64, 'E');  // an address in upper case
        for (const auto& [n, e] : std::vector<std::pair<QString, QString>>{
                 {"", valido},
                 {"Ana", QString(65, 'a')},
                 {"Ana", QString(66, 'z')},
                 {"Ana", QStringLiteral("03") + QString(64, 'b')}}) {  // hexadecimal, not on the curve
            nome->setText(n);
            endereco->setText(e);
            AcharBotao(v.vista, "Salvar no Catálogo")->click();
            QCOMPARE(LerEFecharDialogo(),
                     std::make_pair(QStringLiteral("Erro"),
                                    QStringLiteral("Digite um nome e uma chave pública de 66 caracteres hex")));
            QCOMPARE(endereco->text(), e);  // kept as typed
        }
        QVERIFY(wallet::ListarContatos().empty());

        nome->setText("  Ana ");
        endereco->setText(" " + valido + " ");
        AcharBotao(v.vista, "Salvar no Catálogo")->click();
        QCOMPARE(LerEFecharDialogo(),
                 std::make_pair(QStringLiteral("Salvo"), QStringLiteral("Contato 'Ana' adicionado!")));
        QVERIFY(nome->text().isEmpty() && endereco->text().isEmpty());
        QCOMPARE(wallet::ListarContatos(), (std::vector<wallet::Contato>{{"Ana", valido.toStdString()}}));
    }

    // A catalogue that cannot be written (a folder stands at its name): the error, the form kept.
    void contatoQueNaoSeGravaMostraOErro() {
        const std::string catalogo = wallet::ObterDiretorioCarteiras() + "/contatos.json";
        std::filesystem::create_directories(catalogo);
        VistaSolta v = MostrarVistaSolta(amb->janela(), ui::criarAbaConfig);
        QLineEdit* nome = AcharEntrada(v.vista, "Nome do Contato");
        QLineEdit* endereco = AcharEntrada(v.vista, "Endereço Hex (66 caracteres)");
        nome->setText("Ana");
        endereco->setText(QStringLiteral("02") + QString(64, 'a'));
        AcharBotao(v.vista, "Salvar no Catálogo")->click();
        QCOMPARE(LerEFecharDialogo(), std::make_pair(QStringLiteral("Erro"),
                                                     QString::fromStdString(catalogo + ": " + std::strerror(EISDIR))));
        QCOMPARE(nome->text(), QStringLiteral("Ana"));
        QCOMPARE(endereco->text(), QStringLiteral("02") + QString(64, 'a'));
    }

    // The node entry is used exactly as typed: an address with a blank before it fails its test
    // visibly, and the node stays as it was.
    void noComEspacosEmVoltaFalhaEFicaComoEstava() {
        VistaSolta v = MostrarVistaSolta(amb->janela(), ui::criarAbaConfig);
        NoDeTeste outro;
        network::SetNodeURL(no->url());
        for (const QString& digitado : {QStringLiteral(" ") + QString::fromStdString(outro.url()),
                                        QStringLiteral("\u00a0") + QString::fromStdString(outro.url())}) {
            Latencia(v.vista)->setText(QString());
            EntradaNo(v.vista)->setText(digitado);
            AcharBotao(v.vista, "Testar e Salvar RPC")->click();
            QTRY_VERIFY(!Latencia(v.vista)->text().isEmpty());
            QVERIFY2(Latencia(v.vista)->text().startsWith(QStringLiteral("❌ Falha na conexão: ")),
                     qPrintable(Latencia(v.vista)->text()));
            QCOMPARE(network::GetNodeURL(), no->url());
        }
        QCOMPARE(outro.Contar("/info"), 0);
    }

    void bloquearVoltaAoLoginSemTarefaNemChave() {
        QWidget* vista = AbrirNoDashboard();
        auto estado = ui::EstadoDoDashboard(amb->janela());
        QCOMPARE(ui::TarefasLongasAtivas(), 1);
        AcharBotao(vista, "🔒  Bloquear Carteira (Sair)")->click();
        Assentar();
        QVERIFY(!ui::EstadoDoDashboard(amb->janela()));
        QVERIFY(amb->janela()->centralWidget()->findChild<QWidget*>("config") == nullptr);
        QVERIFY(estado->Encerrado());
        for (auto b : estado->chave.bytes) QCOMPARE(b, std::uint8_t{0});
        QTRY_COMPARE(ui::TarefasLongasAtivas(), 0);
    }
};

ZORVAN_TESTES_UI(TesteConfig)
#include "teste_ui_config.moc"
