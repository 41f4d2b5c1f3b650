// The send view: its form, the contact select and "Máximo", each review failure in its dialog,
// the confirmation, and what reaches the node when the user confirms or declines.
#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>

#include <atomic>

#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/wallet/storage.h"
#include "core/base/codec.h"
#include "core/bloco/bloco_codec.h"
#include "ui/suporte_ui.h"

using namespace zorvan;
using namespace zorvan::ui;
using namespace zorvan::teste;

namespace {

const std::string kOutro = "03" + std::string(64, 'e');
const QString kDestino = QStringLiteral("Chave pública de destino (Hex de 66 caracteres)");
const QString kQuantia = QStringLiteral("0.00000000 ZVX");
const QString kRevisar = QStringLiteral("Revisar e Transmitir Transação");
// An account of 2.5 ZVX whose next nonce is 3 (also the default test node's answer).
const char* const kConta = "{\"endereco\":\"x\",\"saldo\":250000000,\"saldo_kuvra\":2.5,\"nonce\":3}";

// Chooses option `i` as a user does: in the open list, confirmed with Enter.
void Escolher(QComboBox* selecao, int i) {
    selecao->showPopup();
    QVERIFY(QTest::qWaitForWindowExposed(selecao->view()->window()));
    selecao->view()->setCurrentIndex(selecao->model()->index(i, 0));
    QTest::keyClick(selecao->view(), Qt::Key_Return);
    QVERIFY(!selecao->view()->isVisible());
    QCOMPARE(selecao->currentIndex(), i);
}

struct Formulario {
    QWidget* vista;
    QComboBox* contatos;
    QLineEdit* destino;
    QLineEdit* quantia;
};

}  // namespace

class TesteEnviar : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;
    std::string eu;

    Formulario Abrir() {
        ExibirDashboard(amb->janela(), ChaveDeTeste(11), "carteira_teste.dat");
        auto e = EstadoDoDashboard(amb->janela());
        e->Navegar("enviar");
        Assentar();
        QWidget* v = e->areaConteudo->filho();
        return {v, v->findChild<QComboBox*>(), AcharEntrada(v, kDestino), AcharEntrada(v, kQuantia)};
    }

    // Types the form and presses review; returns the dialog that opened (or null).
    QMessageBox* Revisar(const Formulario& f, const QString& destino, const QString& quantia) {
        f.destino->setText(destino);
        f.quantia->setText(quantia);
        AcharBotao(f.vista, kRevisar)->click();
        if (QGuiApplication::overrideCursor()) {  // the wait cursor must be gone again
            QTest::qFail("o cursor de espera ficou", __FILE__, __LINE__);
            return nullptr;
        }
        return MensagemAberta();
    }

    // Reviews, answers "Sim" and returns the dialog that follows (or null).
    QMessageBox* Confirmar(const Formulario& f, const QString& destino, const QString& quantia) {
        QMessageBox* pergunta = Revisar(f, destino, quantia);
        if (!pergunta || pergunta->windowTitle() != QLatin1String("Confirmar Envio")) {
            QTest::qFail("sem a pergunta de confirmação", __FILE__, __LINE__);
            return nullptr;
        }
        pergunta->button(QMessageBox::Yes)->click();
        Assentar();
        if (QGuiApplication::overrideCursor()) {
            QTest::qFail("o cursor de espera ficou", __FILE__, __LINE__);
            return nullptr;
        }
        return MensagemAberta();
    }

private slots:
    void init() {
        amb = std::make_unique<AmbienteUi>();
        DefinirIntervaloStatus(std::chrono::hours(1));
        eu = wallet::ObterEnderecoHexString(ChaveDeTeste(11));
    }
    void cleanup() {
        amb.reset();
        DefinirIntervaloStatus(std::chrono::milliseconds(3000));
    }

    void formularioNaOrdem() {
        NoDeTeste no;
        Formulario f = Abrir();
        QCOMPARE(TextosDosRotulos(f.vista),
                 (QStringList{"↗️  Transferir Zorvan",
                              "Selecionar Contato:", "Endereço do Destinatário (Chave Pública Hex):", "Quantia em ZVX:",
                              "Taxa de Rede EIP-1559 Estimada: 10.000 zorvit (0.0001 ZVX)", ""}));
        QVERIFY(f.contatos && f.destino && f.quantia);
        QCOMPARE(f.contatos->count(), 1);
        QCOMPARE(f.contatos->currentText(), QStringLiteral("Selecione um contato salvo..."));
        QCOMPARE(ImportanciaDe(AcharBotao(f.vista, kRevisar)), Importancia::Alta);
        QVERIFY(AcharBotao(f.vista, "Máximo"));
        // Building the view asks the node nothing.
        QCOMPARE(no.Contar("/taxa"), 0);
    }

    // Each option fills in the address of its own contact, even when one name starts another;
    // choosing the contact already selected fills its address again over an edited destination.
    void contatoPreencheODestino() {
        NoDeTeste no;
        const std::string ana = "02" + std::string(64, 'a'), anaMaria = "03" + std::string(64, 'c');
        QVERIFY(wallet::SalvarContato("Ana", ana).ok());
        QVERIFY(wallet::SalvarContato("Ana Maria", anaMaria).ok());
        Formulario f = Abrir();
        QStringList opcoes;
        for (int i = 0; i < f.contatos->count(); ++i) opcoes << f.contatos->itemText(i);
        QCOMPARE(opcoes, (QStringList{"Selecione um contato salvo...", "Ana (02aaaaaa...)", "Ana Maria (03cccccc...)"}));
        QCOMPARE(f.destino->text(), QString());
        Escolher(f.contatos, 2);
        QCOMPARE(f.destino->text(), Q(anaMaria));
        Escolher(f.contatos, 1);
        QCOMPARE(f.destino->text(), Q(ana));
        f.destino->setText(f.destino->text() + "x");
        Escolher(f.contatos, 1);
        QCOMPARE(f.destino->text(), Q(ana));
        Escolher(f.contatos, 0);  // the prompt picks nobody
        QCOMPARE(f.destino->text(), Q(ana));

        // A contact stored before addresses were checked ("03" and an X off the curve) stays
        // listed and fills the entry; the review refuses it before asking the node anything.
        Escolher(f.contatos, 2);
        const int antes = no.Contar("/conta/");
        QMessageBox* caixa = Revisar(f, f.destino->text(), QStringLiteral("1"));
        QVERIFY(caixa);
        QCOMPARE(caixa->text(), QStringLiteral("Endereço de destino inválido! Deve possuir 66 caracteres hexadecimais."));
        QCOMPARE(FecharMensagens(), 1);
        QCOMPARE(no.Contar("/conta/"), antes);
        QCOMPARE(f.destino->text(), Q(anaMaria));
    }

    // Each check, in order, shows its own message; the form stays as typed and nothing is sent.
    void revisaoMostraAPrimeiraFalha_data() {
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("quantia");
        QTest::addColumn<int>("statusConta");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("pedidosConta");
        const QString outro = Q(kOutro);
        QTest::newRow("destino curto") << "02abc"
                                       << "abc" << 500
                                       << "Endereço de destino inválido! Deve possuir 66 caracteres hexadecimais." << 0;
        QTest::newRow("destino fora da curva")
            << Q("03" + std::string(64, 'b')) << "abc" << 500
            << "Endereço de destino inválido! Deve possuir 66 caracteres hexadecimais." << 0;
        QTest::newRow("o próprio endereço") << "EU"
                                            << "1" << 200 << "O destinatário não pode ser o seu próprio endereço." << 0;
        QTest::newRow("quantia") << outro << "1.5 " << 200 << "Digite uma quantia válida maior que zero." << 0;
        QTest::newRow("conta") << outro << "1" << 500
                               << "Falha ao consultar estado da conta no nó: erro do servidor: 500" << 1;
        QTest::newRow("saldo") << outro << "2.5" << 200
                               << "Saldo insuficiente! Você possui 2.5000 ZVX (Necessário: 2.5001 com taxa)." << 1;
    }
    void revisaoMostraAPrimeiraFalha() {
        QFETCH(QString, destino);
        QFETCH(QString, quantia);
        QFETCH(int, statusConta);
        QFETCH(QString, mensagem);
        QFETCH(int, pedidosConta);
        if (destino == QLatin1String("EU")) destino = "  " + Q(eu) + "\t";
        NoDeTeste no;
        Formulario f = Abrir();
        QTRY_COMPARE(no.Contar("/info"), 1);  // the dashboard's first poll is done
        const int antes = no.Contar("/conta/");
        no.Responder("/conta/", statusConta, kConta);
        QMessageBox* caixa = Revisar(f, destino, quantia);
        QVERIFY(caixa);
        QCOMPARE(caixa->windowTitle(), QStringLiteral("Erro"));
        QCOMPARE(caixa->text(), mensagem);
        QCOMPARE(FecharMensagens(), 1);
        QCOMPARE(no.Contar("/conta/") - antes, pedidosConta);
        QCOMPARE(no.Contar("/transacao"), 0);
        QCOMPARE(f.destino->text(), destino);
        QCOMPARE(f.quantia->text(), quantia);
    }

    // "Máximo" writes the balance less the fee with eight decimals, and is silent when it cannot.
    void maximo_data() {
        QTest::addColumn<int>("statusConta");
        QTest::addColumn<QString>("taxa");
        QTest::addColumn<QString>("quantia");
        QTest::newRow("saldo menos taxa") << 200 << "10000"
                                          << "2.49990000";
        QTest::newRow("taxa um abaixo do saldo") << 200 << "249999999"
                                                 << "0.00000001";
        QTest::newRow("taxa igual ao saldo") << 200 << "250000000"
                                             << "7";
        QTest::newRow("conta falha") << 500 << "10000"
                                     << "7";
    }
    void maximo() {
        QFETCH(int, statusConta);
        QFETCH(QString, taxa);
        QFETCH(QString, quantia);
        NoDeTeste no;
        no.Responder("/conta/", statusConta, kConta);
        no.Responder("/taxa", 200, "{\"taxa_minima\":" + taxa.toStdString() + "}");
        Formulario f = Abrir();
        f.quantia->setText("7");
        AcharBotao(f.vista, "Máximo")->click();
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(f.quantia->text(), quantia);
        QVERIFY(!MensagemAberta());
    }

    // The confirmation shows the reviewed values; declining sends nothing and keeps the form.
    void recusarNaoEnvia() {
        NoDeTeste no;
        no.Responder("/taxa", 200, "{\"taxa_minima\":12345}");
        Formulario f = Abrir();
        QMessageBox* caixa = Revisar(f, Q(kOutro), "1,5");
        QVERIFY(caixa);
        QCOMPARE(caixa->windowTitle(), QStringLiteral("Confirmar Envio"));
        QCOMPARE(caixa->text(), Q("Detalhes da Transação:\n\n• Origem: " + eu.substr(0, 12) + "...\n• Destino: " + kOutro +
                                  "\n• Quantia: 1.50000000 ZVX\n• Taxa da Rede: 12345 zorvit\n• Nonce da Conta: #3\n\n"
                                  "Deseja assinar digitalmente com ECDSA secp256k1 e transmitir agora?"));
        caixa->button(QMessageBox::No)->click();
        Assentar();
        QVERIFY(!MensagemAberta());
        QCOMPARE(no.Contar("/transacao"), 0);
        QCOMPARE(f.destino->text(), Q(kOutro));
        QCOMPARE(f.quantia->text(), QStringLiteral("1,5"));
    }

    // Locked while the confirmation is still open, with the dashboard's state held elsewhere (a
    // task still running, say): its key is wiped, so confirming then sends nothing and opens
    // nothing.
    void confirmarDepoisDeBloquearNaoEnvia() {
        NoDeTeste no;
        no.Responder("/transacao", 200, "");
        Formulario f = Abrir();
        const std::shared_ptr<EstadoDashboard> retido = EstadoDoDashboard(amb->janela());
        QPointer<QMessageBox> pergunta = Revisar(f, Q(kOutro), "1");
        QVERIFY(pergunta);
        QCOMPARE(pergunta->windowTitle(), QStringLiteral("Confirmar Envio"));
        ExibirTelaLogin(amb->janela());
        Assentar();
        QVERIFY(retido->Encerrado());
        QVERIFY(pergunta);  // the question belongs to the window, not to the dashboard
        pergunta->button(QMessageBox::Yes)->click();
        Assentar();
        QCOMPARE(no.Contar("/transacao"), 0);
        QVERIFY(!MensagemAberta());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void rejeicaoDoNoMantemOFormulario() {
        NoDeTeste no;
        no.Responder("/transacao", 400, "  nonce invalido\n");
        Formulario f = Abrir();
        QMessageBox* erro = Confirmar(f, Q(kOutro), "1");
        QVERIFY(erro);
        QCOMPARE(erro->windowTitle(), QStringLiteral("Erro"));
        QCOMPARE(erro->text(), QStringLiteral("Falha ao transmitir transação: rejeitada pelo nó: nonce invalido"));
        QCOMPARE(no.Contar("/transacao"), 1);
        QCOMPARE(f.destino->text(), Q(kOutro));
        QCOMPARE(f.quantia->text(), QStringLiteral("1"));
    }

    // Accepted: the node gets exactly the JSON of the signed record, with the node's nonce and
    // fee; the signature verifies; the entries are cleared and the contact stays chosen.
    void envioAceito() {
        NoDeTeste no;
        no.Responder("/taxa", 200, "{\"taxa_minima\":20000}");
        no.Responder("/transacao", 200, "");
        QVERIFY(wallet::SalvarContato("Bia", kOutro).ok());
        Formulario f = Abrir();
        Escolher(f.contatos, 1);
        QMessageBox* ok = Confirmar(f, f.destino->text(), "1,5");
        QVERIFY(ok);
        QCOMPARE(ok->windowTitle(), QStringLiteral("Sucesso!"));
        QCOMPARE(ok->text(), QStringLiteral("Transação (Nonce #3) transmitida e incluída na mempool da rede!"));
        QCOMPARE(f.destino->text(), QString());
        QCOMPARE(f.quantia->text(), QString());
        QCOMPARE(f.contatos->currentIndex(), 1);

        std::vector<PedidoRecebido> posts;
        for (const auto& p : no.Pedidos())
            if (p.metodo == "POST") posts.push_back(p);
        QCOMPARE(posts.size(), std::size_t{1});
        QCOMPARE(posts[0].alvo, std::string("/transacao"));
        QCOMPARE(posts[0].tipoConteudo, std::string("application/json"));
        auto tx = codec::Decodificar<bloco::Transacao>(posts[0].corpo);
        QVERIFY(tx.ok());
        QCOMPARE(codec::Compacto(tx.valor), posts[0].corpo);
        bloco::Transacao esperada{1337, 0, eu, kOutro, 150000000, 20000, 3, {}, {}, {}, 0, tx.valor.Assinatura};
        QVERIFY(tx.valor == esperada);
        QVERIFY(wallet::VerificarAssinatura(eu, bloco::PayloadAssinatura(tx.valor), tx.valor.Assinatura));
    }

    // The node requests run on the GUI thread with the wait cursor showing, and it goes away.
    void cursorDeEsperaDuranteOsPedidos() {
        std::atomic<int> comCursor{0}, pedidos{0};
        NoFalso no;
        no.responder([&](const httplib::Request& req, httplib::Response& res) {
            if (req.path.rfind("/conta/", 0) == 0 || req.path == "/taxa" || req.path == "/transacao") {
                ++pedidos;
                // The GUI thread is blocked in this very request, so reading its cursor is safe.
                const QCursor* c = QGuiApplication::overrideCursor();
                if (c && c->shape() == Qt::WaitCursor) ++comCursor;
            }
            if (req.path.rfind("/conta/", 0) == 0) res.set_content(kConta, "application/json");
            else if (req.path == "/taxa") res.set_content("{\"taxa_minima\":10000}", "application/json");
            else if (req.path != "/transacao") res.status = 404;
        });
        network::SetNodeURL(UrlSemServidor());
        Formulario f = Abrir();
        QTRY_COMPARE(EstadoDoDashboard(amb->janela())->saldoTexto.Get(), QStringLiteral("Offline"));  // first poll done
        network::SetNodeURL(no.url());
        AcharBotao(f.vista, "Máximo")->click();
        QCOMPARE(f.quantia->text(), QStringLiteral("2.49990000"));
        QMessageBox* ok = Confirmar(f, Q(kOutro), "1");
        QVERIFY(ok);
        QCOMPARE(ok->windowTitle(), QStringLiteral("Sucesso!"));
        QCOMPARE(pedidos.load(), 5);  // account and fee twice, then the submission
        QCOMPARE(comCursor.load(), 5);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
};

ZORVAN_TESTES_UI(TesteEnviar)
#include "teste_ui_enviar.moc"
