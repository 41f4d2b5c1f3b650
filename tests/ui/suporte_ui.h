#pragma once
// Support for the screen tests (Qt Test, offscreen): a clean environment with its own window,
// finding widgets as a user sees them (by caption, text or placeholder), the dialog that is
// open, the accessibility tree, and a local node whose answers the test chooses.
#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/wallet/chaves.h"
#include "network/no_falso.h"
#include "suporte/suporte.h"

namespace zorvan::teste {

// A temporary folder (working folder, HOME, XDG_CONFIG_HOME) holding the preferences too, the
// dark theme installed, a desktop layout, and a 1020 × 680 main window that is shown. The
// destructor closes every dialog, destroys the window and waits for the dashboards' tasks.
class AmbienteUi {
public:
    AmbienteUi();
    ~AmbienteUi();
    AmbienteUi(const AmbienteUi&) = delete;
    AmbienteUi& operator=(const AmbienteUi&) = delete;

    QMainWindow* janela() const { return janela_.get(); }
    QWidget* conteudo() const { return janela_->centralWidget(); }
    PastaTemporaria& pasta() { return pasta_; }
    // The preference "tema" as stored (empty when absent).
    QString preferenciaTema() const;

private:
    PastaTemporaria pasta_;
    std::unique_ptr<QMainWindow> janela_;
};

// Lets queued results and deferred deletions happen.
void Assentar();

// A widget's visible text as a user reads it (zero-width break hints removed).
QString TextoVisivel(const QWidget* w);

// The widgets of type W under `raiz` whose text (caption of a button, text of a label) is
// exactly `texto`; only widgets that are not hidden explicitly.
template <class W = QWidget>
QList<W*> ComTexto(QWidget* raiz, const QString& texto) {
    QList<W*> achados;
    if (!raiz) return achados;
    for (W* w : raiz->findChildren<W*>()) {
        if (w->isHidden()) continue;
        if (TextoVisivel(w) == texto) achados.push_back(w);
    }
    return achados;
}
// The one button with this caption, or null (and a test failure message) when not exactly one.
QPushButton* AcharBotao(QWidget* raiz, const QString& legenda);
QLabel* AcharRotulo(QWidget* raiz, const QString& texto);
// The entry whose placeholder is `placeholder`.
QLineEdit* AcharEntrada(QWidget* raiz, const QString& placeholder);
QPlainTextEdit* AcharTextoLongo(QWidget* raiz, const QString& placeholder);
// Every visible label text under `raiz`, in creation order.
QStringList TextosDosRotulos(QWidget* raiz);

// The history list as it shows: each row as "amount | caption | details", or its single line
// ("Nenhuma transação encontrada ou nó offline.") when that shows instead.
QStringList LinhasDoHistorico(QWidget* raiz);
// The validator list as it shows: each row's text and whether it is bold, or the single line
// when that shows instead.
QList<std::pair<QString, bool>> LinhasDosValidadores(QWidget* raiz);
// The list view of that object name under `raiz` (null when absent).
QListView* ListaDe(QWidget* raiz, const char* nome);

class NoDeTeste;
// Serves three history entries of `eu` (received, sent, received) and three validators (the
// second one `eu`); returns the whole text each row reads out, the history's three first.
QStringList ServirListasDeExemplo(NoDeTeste& no, const std::string& eu);

// The message box open over the window (the most recent one), or null.
QMessageBox* MensagemAberta();
// Closes every open message box; returns how many there were.
int FecharMensagens();
// The caption of a standard button of the box without its mnemonic marker ("&Sim" → "Sim").
QString LegendaBotao(QMessageBox* caixa, QMessageBox::StandardButton botao);

// Names and values of every node of the accessibility tree under the widget.
QStringList TextosAcessiveis(QWidget* raiz);

// How many threads of this process carry the name.
int ThreadsComNome(const std::string& nome);

// The fill of the card (objectName "cartao") nearest to the widget's root, as painted.
QColor CorDoPrimeiroCartao(QWidget* raiz);

// A node on 127.0.0.1 made the wallet's node for its lifetime: answers every request of the
// node API with the body chosen for its path prefix (defaults: a funded account at block 42),
// 404 for others, and logs the requests.
class NoDeTeste {
public:
    NoDeTeste();
    ~NoDeTeste();
    NoDeTeste(const NoDeTeste&) = delete;
    NoDeTeste& operator=(const NoDeTeste&) = delete;

    // Requests whose path starts with `prefixo` get this status and body (the longest prefix wins).
    void Responder(const std::string& prefixo, int status, const std::string& corpo);
    std::vector<PedidoRecebido> Pedidos() const { return no_.pedidos(); }
    // Requests so far whose path starts with `prefixo`.
    int Contar(const std::string& prefixo) const;
    // Waits, without running events, until a request whose path starts with `prefixo` has
    // arrived (at most 5 s); whether one did.
    bool EsperarPedido(const std::string& prefixo) const;
    std::string url() const { return no_.url(); }

private:
    mutable std::mutex trava_;
    std::map<std::string, std::pair<int, std::string>> rotas_;
    // Last, so that it is destroyed first: its server stops before the routes its handler
    // reads go away.
    NoFalso no_;
};

// A fixed, valid private key: byte i is semente + i.
wallet::ChavePrivada ChaveDeTeste(std::uint8_t semente = 1);

// The creation screen's twelve words, in grid order (each label "#NN" is followed by its word).
QStringList PalavrasDaGrade(QWidget* tela);

// The text a QR code image scans back to, or empty.
std::string LerQR(const QImage& imagem);

// Starts the screen tests' Qt application (offscreen unless a platform is named), with the
// Portuguese dialog buttons and the word list installed, then runs the test object.
int ExecutarTestesUi(int argc, char** argv, QObject& testes);

}  // namespace zorvan::teste

#define ZORVAN_TESTES_UI(Classe)                                    \
    int main(int argc, char** argv) {                               \
        Classe testes;                                              \
        return zorvan::teste::ExecutarTestesUi(argc, argv, testes); \
    }
