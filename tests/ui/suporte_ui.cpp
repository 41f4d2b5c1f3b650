/*
 * Lets the interface tests drive real widgets against a local node and read back what a user would
 * see. AmbienteUi supplies clean preferences and a main window, NoDeTeste answers the client with
 * canned JSON chosen by path prefix, and ExecutarTestesUi sets up the application around the test
 * run. The finders and readers work on the live widget tree, the item models or the accessibility
 * tree. Work that ends on other threads or through posted events shows only once the event loop
 * has run, which Assentar does.
 */
#include "ui/suporte_ui.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QSettings>

#include <ZXing/ReadBarcode.h>
#include <ZXing/TextUtfEncoding.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/ui/aplicacao.h"
#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/listas.h"
#include "cliente/desktop/ui/mobile_nav.h"
#include "cliente/desktop/ui/preferencias.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/ui/theme.h"
#include "cliente/desktop/wallet/chaves.h"

namespace zorvan::teste {

AmbienteUi::AmbienteUi() {
    const QString config = QString::fromStdString((pasta_.caminho() / "config").string());
    QDir().mkpath(config);
    // Must precede the first use of the preferences: QSettings objects that already exist keep
    // their old path.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    ui::DefinirPerguntaDispositivoMovel(nullptr);
    ui::DefinirTema(qApp, QStringLiteral("dark"));
    // Cleared after the theme is set, so the case starts with no stored preference, whatever the
    // calls above may have saved.
    ui::AbrirPreferencias()->clear();
    janela_ = std::make_unique<QMainWindow>();
    janela_->resize(1020, 680);
    janela_->show();
}

// Takes things down in order: message boxes, then the window, then the background tasks. The
// window's deferred deletions run before the waits, and the last Assentar delivers what the
// finishing tasks posted to this thread.
AmbienteUi::~AmbienteUi() {
    FecharMensagens();
    janela_.reset();
    Assentar();
    ui::AguardarTarefasLongas();
    zorvan::ui::AguardarTarefas();
    Assentar();
    ui::DefinirPerguntaDispositivoMovel(nullptr);
    network::SetNodeURL(network::kNodeURLPadrao);
}

QString AmbienteUi::preferenciaTema() const {
    return ui::AbrirPreferencias()->value(QStringLiteral("tema")).toString();
}

void Assentar() {
    // Handling one event can post others or schedule a deletion, hence several rounds. Deferred
    // deletions are sent explicitly because processEvents leaves them pending here.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString TextoVisivel(const QWidget* w) {
    QString t;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) t = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w)) t = l->text();
    else return {};
    // Drops zero-width spaces, so text that carries them as break points still equals the plain
    // text a test looks for.
    return t.remove(QChar(0x200B));
}

namespace {

// Returns the match only when there is exactly one. None or several give null and a warning with
// the count, so an ambiguous caption cannot pick an arbitrary widget; callers have to check for
// null.
template <class W>
W* Unico(QList<W*> achados, const QString& descricao) {
    if (achados.size() != 1) {
        qWarning("%s: %lld encontrados", qPrintable(descricao), static_cast<long long>(achados.size()));
        return nullptr;
    }
    return achados.front();
}

}  // namespace

QPushButton* AcharBotao(QWidget* raiz, const QString& legenda) {
    return Unico(ComTexto<QPushButton>(raiz, legenda), QStringLiteral("botão \"%1\"").arg(legenda));
}

QLabel* AcharRotulo(QWidget* raiz, const QString& texto) {
    return Unico(ComTexto<QLabel>(raiz, texto), QStringLiteral("rótulo \"%1\"").arg(texto));
}

// isHidden concerns the widget's own state: an entry that was not hidden itself still counts when
// the page around it is hidden.
QLineEdit* AcharEntrada(QWidget* raiz, const QString& placeholder) {
    QList<QLineEdit*> achados;
    for (auto* e : raiz->findChildren<QLineEdit*>())
        if (!e->isHidden() && e->placeholderText() == placeholder) achados.push_back(e);
    return Unico(achados, QStringLiteral("entrada \"%1\"").arg(placeholder));
}

QPlainTextEdit* AcharTextoLongo(QWidget* raiz, const QString& placeholder) {
    QList<QPlainTextEdit*> achados;
    for (auto* e : raiz->findChildren<QPlainTextEdit*>())
        if (!e->isHidden() && e->placeholderText() == placeholder) achados.push_back(e);
    return Unico(achados, QStringLiteral("texto \"%1\"").arg(placeholder));
}

// Texts come in the order findChildren walks the tree, on which PalavrasDaGrade depends. A null
// root gives an empty list.
QStringList TextosDosRotulos(QWidget* raiz) {
    QStringList textos;
    if (!raiz) return textos;
    for (auto* l : raiz->findChildren<QLabel*>())
        if (!l->isHidden()) textos << TextoVisivel(l);
    return textos;
}

QListView* ListaDe(QWidget* raiz, const char* nome) {
    return raiz ? raiz->findChild<QListView*>(QLatin1String(nome)) : nullptr;
}

namespace {
// The single line a list shows instead of rows, when it shows.
bool LinhaUnicaVisivel(QWidget* raiz, const char* texto) {
    return !ComTexto<QLabel>(raiz, QString::fromUtf8(texto)).isEmpty();
}
}  // namespace

// Reads the rows from the model, so rows scrolled out of view are included. The line shown for an
// empty history, when present, comes first, and a missing or hidden list adds nothing.
QStringList LinhasDoHistorico(QWidget* raiz) {
    QStringList linhas;
    if (LinhaUnicaVisivel(raiz, fluxos::kHistoricoVazio.data())) linhas << ui::Q(fluxos::kHistoricoVazio);
    QListView* lista = ListaDe(raiz, "listaHistorico");
    QAbstractItemModel* modelo = lista && !lista->isHidden() ? lista->model() : nullptr;
    for (int i = 0; modelo && i < modelo->rowCount(); ++i) {
        const QModelIndex l = modelo->index(i, 0);
        linhas << l.data(ui::PapelQuantia).toString() + " | " + l.data(ui::PapelLegenda).toString() + " | " +
                      l.data(ui::PapelDetalhes).toString();
    }
    return linhas;
}

// Each pair is the row's text and whether the model asks for a bold font. The line shown when
// there are no validators is reported as not bold.
QList<std::pair<QString, bool>> LinhasDosValidadores(QWidget* raiz) {
    QList<std::pair<QString, bool>> linhas;
    if (LinhaUnicaVisivel(raiz, fluxos::kSemValidadores)) linhas.push_back({ui::Q(fluxos::kSemValidadores), false});
    QListView* lista = ListaDe(raiz, "listaValidadores");
    QAbstractItemModel* modelo = lista && !lista->isHidden() ? lista->model() : nullptr;
    for (int i = 0; modelo && i < modelo->rowCount(); ++i) {
        const QModelIndex indice = modelo->index(i, 0);
        linhas.push_back(
            {indice.data(Qt::DisplayRole).toString(), qvariant_cast<QFont>(indice.data(Qt::FontRole)).bold()});
    }
    return linhas;
}

// Serves three history entries and three validators, and returns the lines the screens should show
// for them, history first. `eu` needs at least 62 characters, or substr throws; a key of 66 is
// shortened to its first 12 and last 4.
QStringList ServirListasDeExemplo(NoDeTeste& no, const std::string& eu) {
    // 66 characters, shown as the first 8 and last 8 in the counterpart text below.
    const std::string outro = "03" + std::string(64, 'b');
    auto entrada = [](const std::string& de, const std::string& para, int valor, int nonce) {
        return R"({"de":")" + de + R"(","para":")" + para + R"(","valor":)" + std::to_string(valor) +
               R"(,"taxa":10000,"nonce":)" + std::to_string(nonce) + "}";
    };
    no.Responder("/historico/", 200,
                 "[" + entrada(outro, eu, 100000000, 0) + "," + entrada(eu, outro, 200000000, 1) + "," +
                     entrada(outro, eu, 300000000, 2) + "]");
    // Fields are left out to exercise the defaults: the entry "c" has only an address, and is
    // expected with stake 0.00, 0 blocks and inactive.
    no.Responder("/pos/validadores", 200,
                 R"({"validadores":[{"endereco":"a","stake":100000000,"ativo":true},{"endereco":")" + eu +
                     R"(","blocos_produzidos":2},{"endereco":"c"}]})");
    const QString contraparte = QStringLiteral("Contraparte: 03bbbbbb...bbbbbbbb | Nonce #%1 | Taxa: 10000 zorvit");
    const QString meu = ui::Q(eu.substr(0, 12) + "..." + eu.substr(62));
    // The direction follows from `de`: an entry sent by `eu` is a transfer, the others are
    // credits. 100000000 units make 1.0000 ZVX.
    return {"↙️ 1.0000 ZVX, Crédito Recebido, " + contraparte.arg(0),
            "↗️ 2.0000 ZVX, Transferência Enviada, " + contraparte.arg(1),
            "↙️ 3.0000 ZVX, Crédito Recebido, " + contraparte.arg(2),
            "#1  |  a  |  1.00 KUVRA  |  Blocos: 0  |  🟢 Ativo",
            "#2  |  " + meu + "  |  0.00 KUVRA  |  Blocos: 2  |  🔴 Inativo (Jail)",
            "#3  |  c  |  0.00 KUVRA  |  Blocos: 0  |  🔴 Inativo (Jail)"};
}

// Null when no box is visible. Among several, the last in Qt's list is returned.
QMessageBox* MensagemAberta() {
    QMessageBox* ultima = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* caixa = qobject_cast<QMessageBox*>(w);
        if (caixa && caixa->isVisible()) ultima = caixa;
    }
    if (!ultima) {
        // Window-modal boxes are children of the window.
        for (QWidget* w : QApplication::allWidgets()) {
            auto* caixa = qobject_cast<QMessageBox*>(w);
            if (caixa && caixa->isVisible()) ultima = caixa;
        }
    }
    return ultima;
}

int FecharMensagens() {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* caixa = qobject_cast<QMessageBox*>(w);
        if (caixa && caixa->isVisible()) {
            // Ends the box with the Cancel result, also when it was opened with exec. Assentar
            // then lets the reactions to the closing run before the count is returned.
            caixa->done(QMessageBox::Cancel);
            ++n;
        }
    }
    Assentar();
    return n;
}

QString LegendaBotao(QMessageBox* caixa, QMessageBox::StandardButton botao) {
    QAbstractButton* b = caixa ? caixa->button(botao) : nullptr;
    // Removes the mnemonic mark, so "&Cancelar" compares equal to "Cancelar". A missing box or
    // button gives an empty string.
    return b ? b->text().remove(QLatin1Char('&')) : QString();
}

namespace {

// Walks the accessibility tree depth first. An invisible node adds no text of its own, but its
// children are still visited; the depth limit bounds the recursion. Name and value are both taken,
// so a field gives its label as well as its contents.
void Coletar(QAccessibleInterface* no, QStringList& textos, int profundidade) {
    if (!no || profundidade > 64) return;
    if (!no->state().invisible) {
        for (auto tipo : {QAccessible::Name, QAccessible::Value}) {
            const QString t = no->text(tipo);
            if (!t.isEmpty()) textos << t;
        }
    }
    for (int i = 0; i < no->childCount(); ++i) Coletar(no->child(i), textos, profundidade + 1);
}

}  // namespace

QStringList TextosAcessiveis(QWidget* raiz) {
    QStringList textos;
    Coletar(QAccessible::queryAccessibleInterface(raiz), textos, 0);
    return textos;
}

// Linux keeps at most 15 characters of a thread's name, so a longer `nome` matches nothing. A
// thread that ends during the listing has no readable name and is not counted.
int ThreadsComNome(const std::string& nome) {
    namespace fs = std::filesystem;
    int n = 0;
    std::error_code ec;
    for (const auto& tarefa : fs::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(tarefa.path() / "comm");
        std::string linha;
        if (std::getline(comm, linha) && linha == nome) ++n;
    }
    return n;
}

QColor CorDoPrimeiroCartao(QWidget* raiz) {
    auto* cartao = raiz ? raiz->findChild<ui::Retangulo*>(QStringLiteral("cartao")) : nullptr;
    // An invalid QColor stands for "no card found".
    return cartao ? cartao->preenchimento() : QColor();
}

// ---- the local node -------------------------------------------------------------------------

NoDeTeste::NoDeTeste() {
    // Default answers, which a case replaces through Responder. Keys are path prefixes: "/conta/"
    // serves every address below it.
    rotas_["/info"] = {200, R"({"poh_tick":1234,"poh_hash":"abcdef0123456789abcdef","bloco_altura":42})"};
    rotas_["/conta/"] = {200, R"({"endereco":"x","saldo":250000000,"saldo_kuvra":2.5,"nonce":3})"};
    rotas_["/taxa"] = {200, R"({"taxa_minima":10000})"};
    rotas_["/historico/"] = {200, "[]"};
    rotas_["/estatisticas"] = {
        200,
        R"({"altura":42,"poh_tick":1234,"poh_hash":"abcdef","total_stake":100000000,"validadores_ativos":1,"peers_conectados":0,"taxa_minima":10000})"};
    rotas_["/pos/lider"] = {200, R"({"proxima_altura":43,"lider_atual":"02aa","escala_lideres":[]})"};
    rotas_["/pos/validadores"] = {200, R"({"validadores":[]})"};
    no_.responder([this](const httplib::Request& req, httplib::Response& res) {
        // The server calls this on its own threads while the test may be changing the routes. The
        // lock also has to last until the answer is copied, as `melhor` points into rotas_.
        std::lock_guard<std::mutex> g(trava_);
        const std::pair<int, std::string>* melhor = nullptr;
        std::size_t tamanho = 0;
        for (const auto& [prefixo, resposta] : rotas_) {
            // The longest matching prefix wins. With "/conta/" and "/conta/02" both set,
            // "/conta/02ab" matches 7 and 9 characters and gets the second answer.
            if (req.path.rfind(prefixo, 0) == 0 && prefixo.size() >= tamanho) {
                melhor = &resposta;
                tamanho = prefixo.size();
            }
        }
        if (!melhor) {
            res.status = 404;
            return;
        }
        res.status = melhor->first;
        res.set_content(melhor->second, "application/json");
    });
    network::SetNodeURL(no_.url());
}

NoDeTeste::~NoDeTeste() { network::SetNodeURL(network::kNodeURLPadrao); }

void NoDeTeste::Responder(const std::string& prefixo, int status, const std::string& corpo) {
    std::lock_guard<std::mutex> g(trava_);
    // Replaces the answer of an equal prefix; other prefixes stay as they were.
    rotas_[prefixo] = {status, corpo};
}

int NoDeTeste::Contar(const std::string& prefixo) const {
    int n = 0;
    for (const auto& p : no_.pedidos()) n += p.alvo.rfind(prefixo, 0) == 0 ? 1 : 0;
    return n;
}

bool NoDeTeste::EsperarPedido(const std::string& prefixo) const {
    // Polls the recorded requests about every millisecond, for some 5 seconds at least, then
    // checks one last time.
    for (int i = 0; i < 5000 && Contar(prefixo) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Contar(prefixo) > 0;
}

int ExecutarTestesUi(int argc, char** argv, QObject& testes) {
    // Has to be set before QApplication is built, which picks the platform then. A value already
    // in the environment wins, so the tests can also run on a real display.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    wallet::InstalarListaPalavras();
    QApplication app(argc, argv);
    ui::InstalarTraducoes(app);
    // Turned on by hand, as no assistive tool is there to do it; TextosAcessiveis reads this tree.
    QAccessible::setActive(true);
    const int codigo = QTest::qExec(&testes, argc, argv);
    // Waits for background work while the application object still exists; it is destroyed on
    // return.
    ui::AguardarTarefasLongas();
    zorvan::ui::AguardarTarefas();
    return codigo;
}

// Builds a repeatable key from consecutive bytes that wrap at 256: with seed 250, the byte at
// index 6 is 0. Different seeds give different keys.
wallet::ChavePrivada ChaveDeTeste(std::uint8_t semente) {
    wallet::ChavePrivada c;
    for (std::size_t i = 0; i < c.size(); ++i) c.bytes[i] = static_cast<std::uint8_t>(semente + i);
    return c;
}

QStringList PalavrasDaGrade(QWidget* tela) {
    QStringList palavras;
    const QStringList rotulos = TextosDosRotulos(tela);
    // A three-character label starting with '#', such as "#01", announces a word, and the label
    // right after it is that word. Stopping one short keeps the lookup of the next label in range.
    for (int i = 0; i + 1 < rotulos.size(); ++i)
        if (rotulos[i].size() == 3 && rotulos[i].startsWith('#')) palavras << rotulos[i + 1];
    return palavras;
}

std::string LerQR(const QImage& imagem) {
    const QImage img = imagem.convertToFormat(QImage::Format_Grayscale8);
    // The view borrows the pixels, so `img` has to outlive the read. The row length is passed
    // because Qt pads rows to 4 bytes: a width of 30 takes 32 bytes per row.
    ZXing::ImageView vista(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum,
                           static_cast<int>(img.bytesPerLine()));
    ZXing::DecodeHints dicas;
    dicas.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result r = ZXing::ReadBarcode(vista, dicas);
    // An image with no readable code gives an empty string.
    return r.isValid() ? ZXing::TextUtfEncoding::ToUtf8(r.text()) : std::string();
}

}  // namespace zorvan::teste
