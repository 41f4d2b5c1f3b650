// The wallet's start-up as zorvan-wallet runs it, reporting the first screen shown (login, as a
// wallet file exists) and then the dashboard of that wallet.
#include <QApplication>

#include "cliente/desktop/ui/aplicacao.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/preferencias.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/wallet/chaves.h"
#include "partida_filho.h"

int main(int, char** argv) {
    using namespace zorvan;
    wallet::InstalarListaPalavras();
    int argc = 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(ui::kIdAplicacao));
    ui::InstalarTraducoes(app);
    {
        auto janela = ui::IniciarJanela(app);
        janela->show();
        bench::EsperarDesenho(*janela);
        bench::Relatar("pronto");

        wallet::ChavePrivada chave;
        chave.bytes[31] = 1;
        ui::ExibirDashboard(janela.get(), chave, "carteira_bench.dat");
        bench::EsperarDesenho(*janela);
        bench::Relatar("painel");
    }
    ui::AguardarTarefasLongas();
    zorvan::ui::AguardarTarefas();
    return 0;
}
