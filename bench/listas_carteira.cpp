// The wallet's history or validator view filled from the node at argv[1], as zorvan-wallet
// runs it: the dashboard first, then the view, its first fill, two refreshes, for the history 15
// presses of its button in a row, and a scroll through the whole list. Arguments: node address,
// "historico" or "validador", number of rows, the wallet's own address (checked against the key).
// Times run from the arrival of the answer (its exchange ended) to the list painted; memory is
// the peak (VmHWM) during each step.
#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/network/transporte.h"
#include "cliente/desktop/ui/aplicacao.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/janela.h"
#include "cliente/desktop/ui/preferencias.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/wallet/chaves.h"
#include "listas_medida.h"

using namespace zorvan;

namespace {

using Relogio = std::chrono::steady_clock;

// The client's own transport, noting when each exchange for the list's path ends and when the
// last whole answer arrived.
class TransporteMedido : public network::Transporte {
public:
    TransporteMedido(std::shared_ptr<network::Transporte> real, std::string caminho)
        : real_(std::move(real)), caminho_(std::move(caminho)) {}

    Resultado<network::RespostaHttp> Trocar(const network::PedidoHttp& p) override {
        auto r = real_->Trocar(p);
        if (p.url.find(caminho_) != std::string::npos) {
            std::lock_guard<std::mutex> g(m_);
            ++terminadas_;
            if (r.ok() && r.valor.status == 200 && r.valor.erroLeitura.ok()) chegada_ = Relogio::now();
        }
        return r;
    }
    int Terminadas() {
        std::lock_guard<std::mutex> g(m_);
        return terminadas_;
    }
    Relogio::time_point Chegada() {
        std::lock_guard<std::mutex> g(m_);
        return chegada_;
    }

private:
    std::shared_ptr<network::Transporte> real_;
    std::string caminho_;
    std::mutex m_;
    int terminadas_ = 0;
    Relogio::time_point chegada_{};
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const std::string vista = argv[2];
    const int linhas = std::atoi(argv[3]);
    wallet::InstalarListaPalavras();
    int argcQt = 1;
    QApplication app(argcQt, argv);
    QApplication::setApplicationName(QString::fromUtf8(ui::kIdAplicacao));
    network::SetNodeURL(argv[1]);
    auto medido = std::make_shared<TransporteMedido>(network::TransporteAtual(),
                                                     vista == "historico" ? "/historico/" : "/pos/validadores");
    network::DefinirTransporte(medido);
    {
        auto janela = ui::IniciarJanela(app);
        janela->show();
        bench::EsperarDesenho(*janela);
        wallet::ChavePrivada chave;
        chave.bytes[31] = 1;
        if (wallet::ObterEnderecoHexString(chave) != argv[4]) return 4;
        ui::ExibirDashboard(janela.get(), chave, "carteira_bench.dat");
        bench::EsperarDesenho(*janela);
        bench::Valor("base_mib", bench::MemoriaMiB());

        auto e = ui::EstadoDoDashboard(janela.get());
        QListView* lista = nullptr;
        int trocas = 0;
        Relogio::time_point ultimaTroca{};
        // The swap itself on the GUI thread: from the model's reset begun to the list painted.
        QElapsedTimer troca;
        double maiorTroca = 0;
        auto pronta = [&] {
            if (!lista) {
                lista = e->areaConteudo->filho()->findChild<QListView*>();
                if (lista) {
                    QObject::connect(lista->model(), &QAbstractItemModel::modelAboutToBeReset, lista,
                                     [&] { troca.start(); });
                    QObject::connect(lista->model(), &QAbstractItemModel::modelReset, lista, [&] {
                        ++trocas;
                        QCoreApplication::processEvents();  // layout and paint, as the loop would
                        lista->window()->repaint();
                        maiorTroca = std::max(maiorTroca, troca.nsecsElapsed() / 1e6);
                        ultimaTroca = Relogio::now();
                    });
                }
            }
            return lista && lista->isVisible() && lista->model()->rowCount() == linhas;
        };
        bench::ZerarPico();
        e->Navegar(vista);
        const bench::Espera primeira = bench::EsperarNaGui(*janela, pronta);
        bench::Valor("tempo_ms", bench::MsDesde(medido->Chegada()));
        bench::Valor("pausa_ms", primeira.maiorPausaMs);
        bench::Valor("memoria_mib", bench::PicoMiB());

        // Refreshes: the history's in the background, the validator's button on the GUI thread.
        const QString legenda = vista == "historico" ? QStringLiteral("🔄  Atualizar Histórico")
                                                     : QStringLiteral("🔄 Atualizar Métricas Agora");
        QPushButton* botao = nullptr;
        for (auto* b : e->areaConteudo->filho()->findChildren<QPushButton*>())
            if (b->text() == legenda) botao = b;
        if (!botao) return 3;
        for (int i = 1; i <= 2; ++i) {
            const int antes = trocas;
            bench::ZerarPico();
            QElapsedTimer clique;
            clique.start();
            botao->click();
            const double cliqueMs = clique.nsecsElapsed() / 1e6;
            const bench::Espera r = bench::EsperarNaGui(*janela, [&] { return trocas > antes && pronta(); });
            const std::string n = std::to_string(i);
            bench::Valor(("atualizacao" + n + "_ms").c_str(), bench::MsDesde(medido->Chegada()));
            bench::Valor(("atualizacao" + n + "_pausa_ms").c_str(), std::max(r.maiorPausaMs, cliqueMs));
            bench::Valor(("atualizacao" + n + "_memoria_mib").c_str(), bench::PicoMiB());
        }

        // Presses in a row, as an impatient user makes them: done when every exchange has ended
        // and the list was swapped after the last answer arrived.
        if (vista == "historico") {
            const int terminadas = medido->Terminadas();
            bench::ZerarPico();
            double maiorPausa = 0;
            for (int i = 0; i < bench::kToquesSeguidos; ++i) {
                botao->click();
                QElapsedTimer pausa;
                pausa.start();
                maiorPausa = std::max(maiorPausa, bench::EsperarNaGui(*janela, [&] {
                                                      return pausa.elapsed() >= bench::kPausaEntreToquesMs;
                                                  }).maiorPausaMs);
            }
            const bench::Espera r = bench::EsperarNaGui(*janela, [&] {
                return medido->Terminadas() >= terminadas + bench::kToquesSeguidos && ultimaTroca > medido->Chegada() &&
                       pronta();
            });
            bench::Valor("toques_ms", bench::MsDesde(medido->Chegada()));
            bench::Valor("toques_pausa_ms", std::max(maiorPausa, r.maiorPausaMs));
            bench::Valor("toques_memoria_mib", bench::PicoMiB());
        }

        bench::Valor("rolagem_ms", bench::RolarAteOFim(*lista));
        bench::Valor("troca_ms", maiorTroca);
    }
    ui::AguardarTarefasLongas();
    zorvan::ui::AguardarTarefas();
    network::DefinirTransporte(nullptr);
    return 0;
}
