#include "cliente/desktop/ui/dashboard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QScrollArea>

#include <atomic>
#include <utility>

#include "cliente/desktop/fluxos/abreviar.h"
#include "cliente/desktop/fluxos/moeda.h"
#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/mobile_nav.h"
#include "cliente/desktop/ui/theme.h"

namespace zorvan::ui {

namespace {

// Atomic because the poller thread reads it before each pause while another thread may set it; a
// new value counts from the next pause.
std::atomic<long long> gIntervaloMs{3000};

// The dashboard's root widget. It owns the state with the views' handlers; destroying it (the
// dashboard was replaced) ends the dashboard: the poller stops and the key is wiped.
class FrameDashboard : public QWidget {
public:
    explicit FrameDashboard(std::shared_ptr<EstadoDashboard> estado) : estado_(std::move(estado)) {}
    // Ends the dashboard explicitly because another holder of the shared state may outlive the
    // widget. The state's own destructor calls Encerrar again, which then returns at once.
    ~FrameDashboard() override { estado_->Encerrar(); }
    const std::shared_ptr<EstadoDashboard>& estado() const { return estado_; }

private:
    std::shared_ptr<EstadoDashboard> estado_;
};

using Construtor = QWidget* (*)(const Estado&);

Construtor ConstrutorDe(const std::string& id) {
    static const std::pair<const char*, Construtor> tabela[] = {
        {"dashboard", criarAbaInicio},    {"enviar", criarAbaEnviar},       {"receber", criarAbaReceber},
        {"historico", criarAbaHistorico}, {"validador", CriarAbaValidador}, {"airgap", CriarAbaAirGapped},
        {"config", criarAbaConfig},
    };
    for (const auto& [nome, construtor] : tabela)
        if (id == nome) return construtor;
    return nullptr;
}

// Every dashboard made, while it exists. Never destroyed, for the exit hook reads it after the
// statics may be gone.
std::vector<std::weak_ptr<EstadoDashboard>>& Abertos() {
    static auto* abertos = new std::vector<std::weak_ptr<EstadoDashboard>>;
    return *abertos;
}

QApplication* Aplicacao() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

// The body of redesenhar, on the GUI thread.
void Redesenhar(const std::shared_ptr<EstadoDashboard>& e) {
    // A queued redraw can arrive after the end, and the QPointer reads null once Qt has deleted
    // the area.
    if (e->Encerrado() || !e->areaConteudo) return;
    const QString status = e->statusTexto.Get();
    std::weak_ptr<EstadoDashboard> fraco = e;
    // A weak handle, so a button does not prolong the life of the state and its key; once locked,
    // the state stays alive for the whole redraw.
    auto selecionar = [fraco](const std::string& id) {
        if (auto s = fraco.lock()) s->Navegar(id);
    };
    // Switches the theme first, then rebuilds, so that the new widgets are created under the new
    // theme. The cell is tested because Encerrar empties it.
    auto alternarTema = [fraco] {
        if (auto s = fraco.lock()) {
            AlternarTema(Aplicacao());
            if (s->redesenhar) s->redesenhar();
        }
    };
    // Tab takes the widgets in the order they join the window, so they are placed in the order
    // they stand on screen: the navigation column or the header, the view, the bottom bar.
    if (e->movel) e->areaTopo->Substituir(CriarHeaderMobile(status, alternarTema));
    else e->areaLateral->Substituir(CriarSidebar(e->itensNavegacao, e->telaAtual, selecionar, alternarTema, status));
    // With an unknown id the previous view stays in place, although the navigation around it has
    // been rebuilt.
    if (Construtor construir = ConstrutorDe(e->telaAtual)) e->areaConteudo->Substituir(construir(e));
    e->areaConteudo->update();
    if (e->movel) e->areaRodape->Substituir(CriarBottomNavBar(e->telaAtual, selecionar));
}

}  // namespace

const std::vector<ItemSidebar>& ItensNavegacaoPadrao() {
    static const std::vector<ItemSidebar> itens{
        {"dashboard", "📊", "Visão Geral"},         {"enviar", "↗️", "Enviar ZVX"},
        {"receber", "↙️", "Receber"},          {"historico", "📜", "Histórico"},
        {"validador", "🛡️", "Validador PoS"}, {"airgap", "📴", "Air-Gapped"},
        {"config", "⚙️", "Configurações"},
    };
    return itens;
}

void EstadoDashboard::Navegar(const std::string& id) {
    // Must precede the redraw, which reads telaAtual to pick both the view and the highlighted
    // entry.
    telaAtual = id;
    if (redesenhar) redesenhar();
}

// Comparing with the central widget catches a frame that was replaced but not yet deleted, when
// the QPointer is still set.
bool EstadoDashboard::Vivo() const { return !encerrado_ && frame && janela && janela->centralWidget() == frame; }

void EstadoDashboard::Encerrar() {
    if (encerrado_) return;
    // Set before the teardown, so that redraws and poll results arriving later find the dashboard
    // ended and do nothing.
    encerrado_ = true;
    if (monitor_) monitor_->Parar();
    monitor_.reset();
    redesenhar = nullptr;
    LimparMemoria(chave.data(), chave.size());
}

std::chrono::milliseconds IntervaloStatus() { return std::chrono::milliseconds(gIntervaloMs.load()); }
void DefinirIntervaloStatus(std::chrono::milliseconds intervalo) { gIntervaloMs.store(intervalo.count()); }

// Makes the two requests one after the other on the calling thread. Values are copied even when a
// request fails, so readers must test contaOk and redeOk first.
ResultadoStatus consultarStatus(const std::string& endereco) {
    ResultadoStatus r;
    auto conta = network::ObterConta(endereco);
    r.contaOk = conta.ok();
    r.saldo = conta.valor.Saldo;
    r.saldoMoedas = conta.valor.SaldoKuvra;
    auto rede = network::ObterInfoRede();
    r.redeOk = rede.ok();
    r.tick = rede.valor.PoHTick;
    r.hash = rede.valor.PoHHash;
    r.altura = rede.valor.BlocoAltura;
    return r;
}

void aplicarStatus(EstadoDashboard& e, const ResultadoStatus& r) {
    if (!r.contaOk) {
        e.saldoTexto.Set(QStringLiteral("Offline"));
    } else {
        e.saldoTexto.Set(Q(fluxos::TextoZVX(r.saldoMoedas)));
        e.subunidadesTexto.Set(QStringLiteral("%1 zorvit").arg(r.saldo));
    }
    if (!r.redeOk) {
        e.statusTexto.Set(QStringLiteral("🔴 Nó Inacessível"));
    } else {
        const QString altura = QString::number(r.altura);
        e.statusTexto.Set(QStringLiteral("🟢 Online | Bloco #") + altura);
        e.redeTexto.Set(QStringLiteral("Bloco: #%1  •  Tick: %2  •  Hash: %3")
                            .arg(altura, Q(r.tick), Q(fluxos::EncurtarEmBytes(r.hash, 16, 16, 0))));
    }
}

void ExibirDashboard(QMainWindow* janela, const wallet::ChavePrivada& chave, const std::string& arquivoCarteira) {
    auto e = std::make_shared<EstadoDashboard>();
    e->janela = janela;
    e->chave = chave;
    e->arquivoCarteira = arquivoCarteira;
    e->endereco = wallet::ObterEnderecoHexString(chave);
    e->itensNavegacao = ItensNavegacaoPadrao();
    e->movel = DispositivoMovel();
    auto& abertos = Abertos();
    std::erase_if(abertos, [](const std::weak_ptr<EstadoDashboard>& a) { return a.expired(); });
    abertos.push_back(e);

    auto* frame = new FrameDashboard(e);
    frame->setObjectName(QStringLiteral("dashboard"));
    e->frame = frame;
    e->areaConteudo = new Area;
    e->areaConteudo->setObjectName(QStringLiteral("areaConteudo"));
    if (e->movel) {
        auto* v = new QVBoxLayout(frame);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        e->areaTopo = new Area;
        e->areaRodape = new Area;
        v->addWidget(e->areaTopo);
        v->addWidget(e->areaConteudo, 1);
        v->addWidget(e->areaRodape);
    } else {
        auto* h = new QHBoxLayout(frame);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        e->areaLateral = new Area;
        h->addWidget(Acolchoado(e->areaLateral));
        h->addWidget(e->areaConteudo, 1);
    }

    // The navigation cell: callable from any thread; the body runs on the GUI thread, at once
    // when already there, and not at all once the frame is gone.
    std::weak_ptr<EstadoDashboard> fraco = e;
    ContextoGui gui(frame);
    e->redesenhar = [fraco, gui] {
        gui.Executar([fraco] {
            if (auto s = fraco.lock()) Redesenhar(s);
        });
    };

    DefinirConteudo(janela, frame);
    Redesenhar(e);
    FocarPrimeiro(frame);  // the keyboard starts on the first navigation control

    // The poller holds values only: the address, a weak handle on the state and the frame as
    // the context that drops results once the dashboard is gone.
    e->monitor_ = IniciarTarefaLonga("zorvan-status", [endereco = e->endereco, gui, fraco](SinalParada& sinal) {
        do {
            ResultadoStatus r = consultarStatus(endereco);
            if (sinal.Parado()) return;
            gui.Executar([fraco, r] {
                if (auto s = fraco.lock(); s && !s->Encerrado()) aplicarStatus(*s, r);
            });
        } while (sinal.Dormir(IntervaloStatus()));
    });
}

void EncerrarDashboards() {
    for (const auto& a : Abertos())
        if (auto e = a.lock()) e->Encerrar();
}

int ChavesNaoZeradas() {
    int n = 0;
    for (const auto& a : Abertos()) {
        auto e = a.lock();
        if (!e) continue;
        std::uint8_t algum = 0;
        for (std::uint8_t b : e->chave.bytes) algum |= b;
        n += algum != 0 ? 1 : 0;
    }
    return n;
}

std::shared_ptr<EstadoDashboard> EstadoDoDashboard(QMainWindow* janela) {
    // A null window, an empty one or one showing another screen all give null. FrameDashboard
    // declares no Q_OBJECT, hence dynamic_cast rather than qobject_cast.
    auto* frame = janela ? dynamic_cast<FrameDashboard*>(janela->centralWidget()) : nullptr;
    return frame ? frame->estado() : nullptr;
}

QWidget* AbaEmConstrucao(const Estado& estado, const char* id) {
    // The id itself is the title unless a navigation entry matches: "airgap" becomes "📴
    // Air-Gapped".
    QString titulo = Q(id);
    for (const auto& item : estado->itensNavegacao)
        if (item.ID == id) titulo = Q(item.Icone + "  " + item.Label);
    return MolduraAba(CaixaVertical({RotuloNegrito(titulo), Separador(), Rotulo(QStringLiteral("Em construção."))}));
}

}  // namespace zorvan::ui
