// The wallet's history or validator view filled from the node at argv[1], as zorvan-wallet
// runs it: the dashboard first, then the view, its first fill, two refreshes and a scroll through
// the whole list. Arguments: node address, "historico" or "validador", number of rows.
#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <QPushButton>

#include <cstdlib>
#include <string>

#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/ui/aplicacao.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/janela.h"
#include "cliente/desktop/ui/preferencias.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/wallet/chaves.h"
#include "listas_medida.h"

using namespace zorvan;

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string vista = argv[2];
    const int linhas = std::atoi(argv[3]);
    wallet::InstalarListaPalavras();
    int argcQt = 1;
    QApplication app(argcQt, argv);
    QApplication::setApplicationName(QString::fromUtf8(ui::kIdAplicacao));
    network::SetNodeURL(argv[1]);
    {
        auto janela = ui::IniciarJanela(app);
        janela->show();
        bench::EsperarDesenho(*janela);
        wallet::ChavePrivada chave;
        chave.bytes[31] = 1;
        ui::ExibirDashboard(janela.get(), chave, "carteira_bench.dat");
        bench::EsperarDesenho(*janela);
        bench::Valor("base_mib", bench::MemoriaMiB());

        auto e = ui::EstadoDoDashboard(janela.get());
        QListView* lista = nullptr;
        int trocas = 0;
        // The swap itself on the GUI thread: from the model's reset begun to the list painted.
        QElapsedTimer troca;
        double maiorTroca = 0;
        auto pronta = [&] {
            if (!lista) {
                lista = e->areaConteudo->filho()->findChild<QListView*>();
                if (lista) {
                    QObject::connect(lista->model(), &QAbstractItemModel::modelAboutToBeReset, lista, [&] { troca.start(); });
                    QObject::connect(lista->model(), &QAbstractItemModel::modelReset, lista, [&] {
                        ++trocas;
                        QCoreApplication::processEvents();  // layout and paint, as the loop would
                        lista->window()->repaint();
                        maiorTroca = std::max(maiorTroca, troca.nsecsElapsed() / 1e6);
                    });
                }
            }
            return lista && lista->isVisible() && lista->model()->rowCount() == linhas;
        };
        e->Navegar(vista);
        const bench::Espera primeira = bench::EsperarNaGui(*janela, pronta);
        bench::Valor("tempo_ms", primeira.ms);
        bench::Valor("pausa_ms", primeira.maiorPausaMs);
        bench::Valor("memoria_mib", bench::MemoriaMiB());

        // Refreshes: the history's in the background, the validator's button on the GUI thread.
        const QString legenda = vista == "historico" ? QStringLiteral("🔄  Atualizar Histórico")
                                                     : QStringLiteral("🔄 Atualizar Métricas Agora");
        QPushButton* botao = nullptr;
        for (auto* b : e->areaConteudo->filho()->findChildren<QPushButton*>())
            if (b->text() == legenda) botao = b;
        if (!botao) return 3;
        for (int i = 1; i <= 2; ++i) {
            const int antes = trocas;
            QElapsedTimer clique;
            clique.start();
            botao->click();
            const double cliqueMs = clique.nsecsElapsed() / 1e6;
            const bench::Espera r = bench::EsperarNaGui(*janela, [&] { return trocas > antes && pronta(); });
            const std::string n = std::to_string(i);
            bench::Valor(("atualizacao" + n + "_ms").c_str(), r.ms + cliqueMs);
            bench::Valor(("atualizacao" + n + "_pausa_ms").c_str(), std::max(r.maiorPausaMs, cliqueMs));
            bench::Valor(("atualizacao" + n + "_memoria_mib").c_str(), bench::MemoriaMiB());
        }

        bench::Valor("rolagem_ms", bench::RolarAteOFim(*lista));
        bench::Valor("troca_ms", maiorTroca);
    }
    ui::AguardarTarefasLongas();
    zorvan::ui::AguardarTarefas();
    return 0;
}
