// The air-gapped view's wiring: its form reaches the offline builder, the document lands in the
// box and in a QR code that scans back to it, copy and save act on the box, and nothing ever
// reaches a node.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cliente/desktop/fluxos/offline.h"
#include "core/base/sha256.h"
#include "ui/suporte_ui.h"
#include "ui/vista_solta.h"

using namespace zorvan;
using namespace zorvan::teste;
namespace fs = std::filesystem;

namespace {

const std::string kDestino = "02" + std::string(64, 'e');
const QString kPlaceholderQr = QStringLiteral("O QR Code da transação assinada aparecerá aqui após a assinatura.");

}  // namespace

// Each test drives a real view built by CriarAbaAirGapped through the same fields and buttons a
// person uses. init builds a new environment, node and view before every test and every data row,
// and cleanup ends each one with the check on the node, so the tests themselves need not repeat
// it.
class TesteAirGap : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteUi> amb;
    std::unique_ptr<NoDeTeste> no;  // the wallet's node while the view works: it must hear nothing
    // Holds the view and the wallet state behind it (v.estado->endereco is the sender's address).
    // It is shown in amb's window, so cleanup empties it before amb goes.
    VistaSolta v;

    // The fields are found by their placeholder text, searched afresh on each call. Rewording a
    // placeholder in the view means changing it here as well.
    QLineEdit* destino() { return AcharEntrada(v.vista, "Endereço de destino (Chave Pública Hex de 66 caracteres)"); }
    QLineEdit* quantia() { return AcharEntrada(v.vista, "Quantia em KUVRA (ex: 10.5)"); }
    QLineEdit* taxa() { return AcharEntrada(v.vista, "Taxa em subunidades (padrão: 100)"); }
    QLineEdit* nonce() { return AcharEntrada(v.vista, "Nonce da sua conta (ex: 0 se for a 1ª transação)"); }
    QPlainTextEdit* payload() { return AcharTextoLongo(v.vista, "O JSON da transação assinada aparecerá aqui..."); }
    // The captions hold emoji, hence fromUtf8. A failed QVERIFY returns from this helper only: the
    // test is marked as failed, but the calling function runs on.
    void clicar(const char* legenda) {
        QPushButton* b = AcharBotao(v.vista, QString::fromUtf8(legenda));
        QVERIFY(b);
        b->click();
    }
    // Overwrites all four fields, including the fee the view fills in beforehand. An empty t
    // therefore tests a fee left blank, not the prefilled text.
    void preencher(const std::string& d, const QString& q, const QString& t, const QString& n) {
        destino()->setText(QString::fromStdString(d));
        quantia()->setText(q);
        taxa()->setText(t);
        nonce()->setText(n);
    }
    // Where the view saves its files. The folder may not exist before the first save, so callers
    // check for it or create what they need.
    fs::path pasta() const { return amb->pasta().caminho() / "config" / "kuvra_wallet"; }
    // A missing folder counts as zero files; without the exists check directory_iterator would
    // throw. Each comparison adds 0 or 1, so other files in the folder do not count.
    int arquivosAssinados() const {
        int n = 0;
        if (fs::exists(pasta()))
            for (const auto& e : fs::directory_iterator(pasta())) n += e.path().extension() == ".signedtx";
        return n;
    }

private slots:
    void init() {
        amb = std::make_unique<AmbienteUi>();
        no = std::make_unique<NoDeTeste>();
        v = MostrarVistaSolta(amb->janela(), ui::CriarAbaAirGapped);
    }
    void cleanup() {
        // Checked here rather than in each test because cleanup also runs after a test that
        // failed, so a request to the node is caught whatever the test was about.
        QVERIFY2(no->Pedidos().empty(), "the air-gapped view reached the node");
        v = {};
        amb.reset();
        no.reset();
    }

    void formularioInicial() {
        // The prefilled fee is 10000, although the field's placeholder speaks of 100. The signing
        // test relies on the same 10000 when the field is blank.
        QCOMPARE(taxa()->text(), QStringLiteral("10000"));
        QVERIFY(destino()->text().isEmpty() && quantia()->text().isEmpty() && nonce()->text().isEmpty());
        QVERIFY(payload()->isReadOnly());
        QVERIFY(AcharRotulo(v.vista, kPlaceholderQr));
        QCOMPARE(ui::ImportanciaDe(AcharBotao(v.vista, "🔐 Assinar Transação Offline Agora")), ui::Importancia::Alta);
        const QStringList rotulos = TextosDosRotulos(v.vista);
        const QStringList esperados = {"📴 Assinador de Transações Offline (Air-Gapped)",
                                       "Destinatário (Chave Pública):",
                                       "Quantia em KUVRA:",
                                       "Taxa (Subunidades):",
                                       "Nonce Sequencial:",
                                       "📦 Transação Assinada Pronta para Transmissão:",
                                       kPlaceholderQr,
                                       "Payload JSON Assinado:"};
        // Each search starts where the last one matched, so the captions must come in this order,
        // while other labels may stand between them.
        int de = 0;
        for (const QString& e : esperados) {
            de = rotulos.indexOf(e, de);
            QVERIFY2(de >= 0, qPrintable(e));
        }
    }

    // One failing case per check: its message in an error dialog, the result area untouched.
    void recusasMostramAMensagemEmDialogo_data() {
        QTest::addColumn<QString>("para");
        QTest::addColumn<QString>("quantia");
        QTest::addColumn<QString>("nonce");
        QTest::addColumn<QString>("mensagem");
        // The address derived from the test mnemonic, which the view must recognise as its own.
        const QString proprio = QString::fromStdString(
            wallet::ObterEnderecoHexString(wallet::MnemonicParaChavePrivada(kMnemonicTeste).valor));
        // Dropping the first character leaves 65 of the 66 required. The other fields are valid,
        // so only the length can be the cause.
        QTest::newRow("destino") << QString::fromStdString(kDestino.substr(1)) << "1"
                                 << "0"
                                 << "Endereço de destino inválido! Deve conter exatamente 66 caracteres hexadecimais.";
        // Right length and all hex digits, yet refused with the same message, because the key is
        // not a point of the curve. The amount "x" and the blank nonce are wrong too: getting the
        // destination's message shows that it is checked first.
        QTest::newRow("destino fora da curva")
            << QString::fromStdString("02" + std::string(64, 'b')) << "x"
            << ""
            << "Endereço de destino inválido! Deve conter exatamente 66 caracteres hexadecimais.";
        QTest::newRow("proprio") << proprio << "x"
                                 << ""
                                 << "O endereço de destino não pode ser o seu próprio endereço.";
        // Some number parsers accept "NaN", and it compares false with everything, so a plain "<=
        // 0" test would let it through. The blank nonce shows that the amount is checked before
        // it.
        QTest::newRow("quantia") << QString::fromStdString(kDestino) << "NaN"
                                 << ""
                                 << "Digite uma quantia válida maior que zero.";
        // A blank nonce is refused, not read as 0.
        QTest::newRow("nonce") << QString::fromStdString(kDestino) << "1"
                               << ""
                               << "Digite um Nonce sequencial numérico válido (ex: 0, 1, 2...).";
    }
    void recusasMostramAMensagemEmDialogo() {
        QFETCH(QString, para);
        QFETCH(QString, quantia);
        QFETCH(QString, nonce);
        QFETCH(QString, mensagem);
        // The fee is "abc" in every row and no row expects a message about it: the refusal shown
        // is the one for the field under test.
        preencher(para.toStdString(), quantia, "abc", nonce);
        clicar("🔐 Assinar Transação Offline Agora");
        const auto [titulo, texto] = LerEFecharDialogo();
        QCOMPARE(titulo, QStringLiteral("Erro"));
        QCOMPARE(texto, mensagem);
        QVERIFY(payload()->toPlainText().isEmpty());
        QVERIFY(AcharRotulo(v.vista, kPlaceholderQr));
        // this-> is needed because QFETCH declares a local quantia that hides the method.
        QCOMPARE(this->quantia()->text(), quantia);  // the form stays as typed
    }

    void assinaMostraODocumentoEUmQrQueVoltaAEle() {
        // Untidy input on purpose: spaces around the address, a decimal comma and a blank fee. All
        // three must be normalised before signing.
        preencher("  " + kDestino + " ", "10,5", "", "3");
        // Taken before the click, so gerado_em, in whole seconds, can equal it but not be smaller.
        const std::int64_t antes = std::time(nullptr);
        clicar("🔐 Assinar Transação Offline Agora");
        const auto [titulo, texto] = LerEFecharDialogo();
        QCOMPARE(titulo, QStringLiteral("Transação Assinada com Sucesso!"));

        const std::string documento = payload()->toPlainText().toStdString();
        const auto j = nlohmann::ordered_json::parse(documento);
        // The signed text is sender:destination:amount:fee:nonce. 10,5 becomes 10.5 x 100000000 =
        // 1050000000 subunits, the blank fee becomes 10000 and the address has lost its spaces.
        // Both the hash and the signature are checked against this exact string, so a change in
        // order or separator fails here.
        const std::string payloadAssinado = v.estado->endereco + ":" + kDestino + ":1050000000:10000:3";
        QCOMPARE(j.at("tx_hash").get<std::string>(), zorvan::Sha256Hex(payloadAssinado));
        QVERIFY(wallet::VerificarAssinatura(v.estado->endereco, payloadAssinado, j.at("assinatura").get<std::string>()));
        QVERIFY(j.at("gerado_em").get<std::int64_t>() >= antes);
        QCOMPARE(texto, QStringLiteral("Sua transação (Nonce #3) foi assinada offline de forma determinística e segura!\n\n"
                                       "Hash da TX: %1...\n\nVocê pode ler o QR Code com a câmera do smartphone ou "
                                       "copiar o payload para transmitir.")
                            .arg(QString::fromStdString(j.at("tx_hash").get<std::string>().substr(0, 16))));

        QVERIFY(!AcharRotulo(v.vista, kPlaceholderQr));
        QLabel* qr = nullptr;
        // The QR label has no name to search by, so it is found as the label that is not hidden
        // and holds an image.
        for (QLabel* l : v.vista->findChildren<QLabel*>())
            if (!l->isHidden() && !l->pixmap().isNull()) qr = l;
        QVERIFY(qr);
        QVERIFY(qr->minimumWidth() >= 220 && qr->minimumHeight() >= 220);
        // The scanned text must equal the box's text byte for byte, not just parse to the same
        // JSON.
        QCOMPARE(LerQR(qr->pixmap().toImage()), documento);

        // The form keeps its values; signing again replaces the document.
        QCOMPARE(quantia()->text(), QStringLiteral("10,5"));
        nonce()->setText("4");
        clicar("🔐 Assinar Transação Offline Agora");
        FecharMensagens();
        QCOMPARE(nlohmann::ordered_json::parse(payload()->toPlainText().toStdString()).at("nonce").get<int>(), 4);
    }

    void copiarESalvarAntesDeAssinarAvisam() {
        for (const char* botao : {"📋 Copiar Payload Assinado", "💾 Salvar Arquivo (.signedtx)"}) {
            // A known text goes in first, so a copy made in spite of the warning would show.
            QGuiApplication::clipboard()->setText("antes");
            clicar(botao);
            const auto [titulo, texto] = LerEFecharDialogo();
            QCOMPARE(titulo, QStringLiteral("Aviso"));
            QCOMPARE(texto, QStringLiteral("Nenhuma transação assinada gerada ainda."));
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
        }
        QCOMPARE(arquivosAssinados(), 0);
    }

    void copiarESalvarUsamOTextoDaCaixa() {
        preencher(kDestino, "1", "250", "0");
        clicar("🔐 Assinar Transação Offline Agora");
        FecharMensagens();
        const QString documento = payload()->toPlainText();
        quantia()->setText("99");  // a form changed after signing is not what is copied or saved

        clicar("📋 Copiar Payload Assinado");
        auto [titulo, texto] = LerEFecharDialogo();
        QCOMPARE(titulo, QStringLiteral("Copiado!"));
        QCOMPARE(texto, QStringLiteral("Transação assinada copiada para a área de transferência."));
        QCOMPARE(QGuiApplication::clipboard()->text(), documento);

        // Two saves in one second write one file; retried when the clock ticks in between.
        for (int tentativa = 0; tentativa < 3; ++tentativa) {
            // Files left by an attempt that crossed a second would spoil the count, so each
            // attempt starts without the folder.
            if (fs::exists(pasta())) fs::remove_all(pasta());
            const auto antes = std::time(nullptr);
            clicar("💾 Salvar Arquivo (.signedtx)");
            std::tie(titulo, texto) = LerEFecharDialogo();
            clicar("💾 Salvar Arquivo (.signedtx)");
            FecharMensagens();
            // If the clock still shows the second noted before the first save, both saves fell
            // within it and must have used the same name.
            if (std::time(nullptr) == antes) break;
        }
        QCOMPARE(titulo, QStringLiteral("Arquivo Salvo!"));
        QCOMPARE(arquivosAssinados(), 1);
        QVERIFY(texto.startsWith(QStringLiteral("Arquivo gravado com sucesso em:\n")));
        // 32 is the length of "Arquivo gravado com sucesso em:" (31) plus the line break; what
        // follows is the path. Changing that message means changing this number.
        const fs::path arquivo = texto.mid(32).toStdString();
        QCOMPARE(arquivo.parent_path(), pasta());
        QVERIFY(arquivo.filename().string().rfind("tx_assinada_" + v.estado->endereco.substr(0, 8) + "_", 0) == 0);
        QCOMPARE(QString::fromStdString(LerArquivo(arquivo)), documento);
        struct stat st {};
        QCOMPARE(::stat(arquivo.c_str(), &st), 0);
        // The mask drops the file type and keeps the permission bits with setuid, setgid and
        // sticky, so the mode must be exactly 0644.
        QCOMPARE(st.st_mode & 07777, 0644u);
    }

    void salvarQueFalhaMostraOErro() {
        preencher(kDestino, "1", "", "0");
        clicar("🔐 Assinar Transação Offline Agora");
        FecharMensagens();
        fs::create_directories(pasta().parent_path());
        // A plain file standing at the folder's path makes the save fail for any user, which
        // removing write permission would not do for root. Its parent has to be created first.
        EscreverArquivo(pasta(), "um arquivo onde devia estar a pasta");
        clicar("💾 Salvar Arquivo (.signedtx)");
        const auto [titulo, texto] = LerEFecharDialogo();
        QCOMPARE(titulo, QStringLiteral("Erro"));
        QVERIFY2(texto.startsWith(QStringLiteral("Falha ao salvar arquivo: ")), qPrintable(texto));
    }
};

// The Q_OBJECT class lives in a .cpp, so moc's output is included below, after the class is
// complete.
ZORVAN_TESTES_UI(TesteAirGap)
#include "teste_ui_airgap.moc"
