// What the screens copy out of an entry holding a password or a mnemonic: the UTF-8 text lands
// only in guarded memory, and nothing of it stays behind once it is dropped.
#include <QTest>

#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/wallet/chaves.h"
#include "suporte/memoria.h"
#include "ui/suporte_ui.h"

using namespace zorvan;

class TesteSegredosUi : public QObject {
    Q_OBJECT

private slots:
    void textoDeSoEmMemoriaProtegida_data() {
        QTest::addColumn<QString>("acrescimo");
        QTest::newRow("mnemonic") << QString();
        QTest::newRow("senha com acentos e emoji") << QStringLiteral(" Çãõ senha 🔐 ");
    }
    void textoDeSoEmMemoriaProtegida() {
        QFETCH(QString, acrescimo);
        QString digitado;
        std::vector<std::uint8_t> procurado;
        {
            auto gerado = wallet::GerarMnemonicComTamanho(12);
            QVERIFY(gerado.ok());
            // Qt holds the typed text as UTF-16: its UTF-8 bytes exist only where TextoDe puts
            // them (and in the generated mnemonic, dropped before the last search).
            digitado = QString::fromUtf8(gerado.valor.data(), static_cast<qsizetype>(gerado.valor.size())) + acrescimo;
            const TextoSecreto utf8 = ui::TextoDe(digitado);
            procurado = teste::Mascarar(utf8.vista());
            QVERIFY(utf8.vista().substr(0, gerado.valor.size()) == gerado.valor.vista());
            QCOMPARE(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), digitado);
            const auto achados = teste::ProcurarNaMemoria(procurado);
            QVERIFY(!achados.empty());
            for (const auto& a : achados) QVERIFY(a.mapeamento.tem("dd"));
        }
        QVERIFY(teste::ProcurarNaMemoria(procurado).empty());
    }
};

ZORVAN_TESTES_UI(TesteSegredosUi)
#include "teste_ui_segredos.moc"
