// End to end against a real zorvan-node: a wallet created through the screens, funded by the
// faucet, pays a second wallet through the send view; the balance moves on a later poll and the
// payment shows in both histories.
#include <QComboBox>
#include <QTest>

#include <algorithm>

#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/telas.h"
#include "node/no_filho.h"
#include "ui/suporte_ui.h"

using namespace zorvan;
using namespace zorvan::ui;
using namespace zorvan::teste;

namespace {

// Closes the one message box that is open after checking its title; returns its text.
QString Fechar(const QString& titulo) {
    QMessageBox* caixa = MensagemAberta();
    if (!caixa) return QStringLiteral("<nenhuma mensagem>");
    QString texto = caixa->windowTitle() == titulo ? caixa->text() : caixa->windowTitle() + ": " + caixa->text();
    FecharMensagens();
    return texto;
}

}  // namespace

class TestePontaAPonta : public QObject {
    Q_OBJECT

private slots:
    void criarReceberEnviarEVerNosDoisHistoricos() {
        AmbienteUi amb;
        NoFilho no(amb.pasta().caminho(), {"--bloco-ms", "100"});
        QVERIFY2(no.ok(), no.log().c_str());
        network::SetNodeURL(no.url());
        DefinirIntervaloStatus(std::chrono::milliseconds(200));

        // A new wallet through the creation screen and the backup quiz.
        ExibirTelaInicial(amb.janela());
        Assentar();
        const QStringList palavras = PalavrasDaGrade(amb.conteudo());
        QCOMPARE(palavras.size(), 12);
        AcharBotao(amb.conteudo(), "✅  Já anotei todas as 12 palavras com segurança")->click();
        Assentar();
        for (QLineEdit* e : amb.conteudo()->findChildren<QLineEdit*>()) {
            const QString p = e->placeholderText();
            if (p.startsWith("Palavra #")) e->setText(palavras[p.mid(9).toInt() - 1]);
        }
        AcharEntrada(amb.conteudo(), "Defina uma senha mestre (mínimo 6 caracteres)")->setText("senha-forte");
        AcharEntrada(amb.conteudo(), "Confirme sua senha")->setText("senha-forte");
        AcharBotao(amb.conteudo(), "🔒  Criptografar e Salvar Carteira")->click();
        Assentar();
        QVERIFY(Fechar("Carteira Pronta!").startsWith("Carteira 'carteira_0"));
        auto a = EstadoDoDashboard(amb.janela());
        QVERIFY(a);
        const std::string enderecoA = a->endereco;

        // The second wallet, unlocked in a window of its own.
        ContaTeste b = NovaConta();
        QMainWindow janelaB;
        janelaB.resize(1020, 680);
        janelaB.show();
        ExibirDashboard(&janelaB, b.chave, "carteira_b.dat");
        auto estadoB = EstadoDoDashboard(&janelaB);

        // Funded by the faucet; a later poll shows it.
        auto recibo = network::SolicitarFaucet(enderecoA, 500000000);
        QVERIFY2(recibo.ok(), recibo.erro.Mensagem().c_str());
        QTRY_COMPARE_WITH_TIMEOUT(a->saldoTexto.Get(), QStringLiteral("5.0000 ZVX"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(a->statusTexto.Get().startsWith(QStringLiteral("🟢 Online | Bloco #")), 15000);

        // Pay B 1.5 ZVX through the send view.
        a->Navegar("enviar");
        Assentar();
        QWidget* v = a->areaConteudo->filho();
        AcharEntrada(v, "Chave pública de destino (Hex de 66 caracteres)")->setText(Q(b.endereco));
        AcharEntrada(v, "0.00000000 ZVX")->setText("1,5");
        AcharBotao(v, "Revisar e Transmitir Transação")->click();
        QMessageBox* confirmar = MensagemAberta();
        QVERIFY(confirmar);
        QCOMPARE(confirmar->windowTitle(), QStringLiteral("Confirmar Envio"));
        QVERIFY(confirmar->text().contains("• Nonce da Conta: #0"));
        confirmar->button(QMessageBox::Yes)->click();
        Assentar();
        QCOMPARE(Fechar("Sucesso!"), QStringLiteral("Transação (Nonce #0) transmitida e incluída na mempool da rede!"));

        // A later poll shows the new balance; the home card built afterwards shows it too.
        QTRY_COMPARE_WITH_TIMEOUT(a->saldoTexto.Get(), QStringLiteral("3.4999 ZVX"), 15000);
        QCOMPARE(a->subunidadesTexto.Get(), QStringLiteral("349990000 zorvit"));
        a->Navegar("dashboard");
        Assentar();
        QVERIFY(AcharRotulo(a->areaConteudo->filho(), "3.4999 ZVX"));
        QTRY_COMPARE_WITH_TIMEOUT(estadoB->saldoTexto.Get(), QStringLiteral("1.5000 ZVX"), 15000);

        // Both histories list the payment, each from its own side.
        const QString curtoA = Q(enderecoA.substr(0, 8) + "..." + enderecoA.substr(58));
        const QString curtoB = Q(b.endereco.substr(0, 8) + "..." + b.endereco.substr(58));
        a->Navegar("historico");
        Assentar();
        QWidget* hA = a->areaConteudo->filho();
        auto comInicio = [](const QStringList& linhas, const QString& inicio) {
            return std::count_if(linhas.begin(), linhas.end(), [&](const QString& l) { return l.startsWith(inicio); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            LinhasDoHistorico(hA).contains("↗️ 1.5000 ZVX | Transferência Enviada | Contraparte: " + curtoB +
                                           " | Nonce #0 | Taxa: 10000 zorvit"),
            15000);
        QVERIFY(comInicio(LinhasDoHistorico(hA), "↙️ 5.0000 ZVX | Crédito Recebido | ") > 0);  // the faucet's credit

        estadoB->Navegar("historico");
        Assentar();
        QWidget* hB = estadoB->areaConteudo->filho();
        QTRY_VERIFY_WITH_TIMEOUT(LinhasDoHistorico(hB).contains("↙️ 1.5000 ZVX | Crédito Recebido | Contraparte: " +
                                                                curtoA + " | Nonce #0 | Taxa: 10000 zorvit"),
                                 15000);
        QVERIFY(!LinhasDoHistorico(hB).contains("Nenhuma transação encontrada ou nó offline."));
    }
};

ZORVAN_TESTES_UI(TestePontaAPonta)
#include "teste_ui_ponta_a_ponta.moc"
