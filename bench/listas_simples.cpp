// The plain list the wallet's views are measured against: one window with a QListView over a
// QStringListModel, filled from the same node answer read by the same JSON library in a
// background thread, the rows' texts made there too. Arguments as for listas_carteira.
#include <QApplication>
#include <QListView>
#include <QStringListModel>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <thread>

#include "listas_medida.h"

namespace {

// The rows' texts, as the wallet's views word them.
QStringList Textos(const std::string& vista, const std::string& corpo) {
    QStringList textos;
    // The body must be JSON, since parse throws on anything else.
    const nlohmann::json j = nlohmann::json::parse(corpo);
    if (vista == "historico") {
        for (const auto& t : j) {
            const bool recebida = t.value("para", "") == "eu";
            // The 0ull defaults make value() return an unsigned 64-bit integer, which %llu
            // requires. Dividing by 1e8 gives whole units, so a valor of 150000000 prints as
            // 1.5000.
            textos << QString::asprintf("%s %.4f ZVX  %s  Contraparte: %s | Nonce #%llu | Taxa: %llu zorvit",
                                        recebida ? "↙️" : "↗️", t.value("valor", 0ull) / 1e8,
                                        recebida ? "Crédito Recebido" : "Transferência Enviada",
                                        t.value("de", std::string()).substr(0, 8).c_str(), t.value("nonce", 0ull),
                                        t.value("taxa", 0ull));
        }
    } else {
        // Counts from 1 in the order of the answer, as ++i runs before the first row is formatted.
        int i = 0;
        for (const auto& v : j.at("validadores"))
            textos << QString::asprintf("#%d  |  %s  |  %.2f KUVRA  |  Blocos: %llu  |  %s", ++i,
                                        v.value("endereco", std::string()).substr(0, 12).c_str(),
                                        v.value("stake", 0ull) / 1e8, v.value("blocos_produzidos", 0ull),
                                        v.value("ativo", false) ? "🟢 Ativo" : "🔴 Inativo (Jail)");
    }
    return textos;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string no = argv[1], vista = argv[2];
    const int linhas = std::atoi(argv[3]);
    // QApplication keeps a reference to this count, so it has to outlive app; with 1, Qt sees only
    // the program name and not the benchmark's own arguments.
    int argcQt = 1;
    QApplication app(argcQt, argv);
    QWidget janela;
    janela.resize(1020, 680);
    QStringListModel modelo;
    auto* lista = new QListView(&janela);
    lista->setUniformItemSizes(true);
    lista->setModel(&modelo);
    lista->resize(janela.size());
    janela.show();
    zorvan::bench::EsperarDesenho(janela);
    zorvan::bench::Valor("base_mib", zorvan::bench::MemoriaMiB());

    // Parsing and formatting stay off the GUI thread; only setStringList is queued back to the
    // thread that owns modelo. The thread is detached and outlives this call, so it holds copies
    // of no and vista. A request without a response delivers an empty list, which still resets the
    // model.
    auto buscar = [&] {
        std::thread([&modelo, no, vista] {
            httplib::Client cliente(no);
            auto r = cliente.Get(vista == "historico" ? "/historico/eu" : "/pos/validadores");
            QStringList textos = r ? Textos(vista, r->body) : QStringList();
            QMetaObject::invokeMethod(
                &modelo, [&modelo, textos = std::move(textos)] { modelo.setStringList(textos); }, Qt::QueuedConnection);
        }).detach();
    };
    int trocas = 0;
    QObject::connect(&modelo, &QAbstractItemModel::modelReset, [&] { ++trocas; });
    buscar();
    // The row count is enough here because the model starts empty.
    const auto primeira = zorvan::bench::EsperarNaGui(janela, [&] { return modelo.rowCount() == linhas; });
    zorvan::bench::Valor("tempo_ms", primeira.ms);
    zorvan::bench::Valor("pausa_ms", primeira.maiorPausaMs);
    zorvan::bench::Valor("memoria_mib", zorvan::bench::MemoriaMiB());
    for (int i = 1; i <= 2; ++i) {
        // After the first fill the row count already equals linhas, so the wait also needs a new
        // reset: with trocas at 1 before the click-free refresh, it ends once trocas reaches 2 and
        // the rows are back.
        const int antes = trocas;
        buscar();
        const auto r = zorvan::bench::EsperarNaGui(janela, [&] { return trocas > antes && modelo.rowCount() == linhas; });
        const std::string n = std::to_string(i);
        zorvan::bench::Valor(("atualizacao" + n + "_ms").c_str(), r.ms);
        zorvan::bench::Valor(("atualizacao" + n + "_pausa_ms").c_str(), r.maiorPausaMs);
        zorvan::bench::Valor(("atualizacao" + n + "_memoria_mib").c_str(), zorvan::bench::MemoriaMiB());
    }
    // Runs last, so the scroll goes over the refilled list.
    zorvan::bench::Valor("rolagem_ms", zorvan::bench::RolarAteOFim(*lista));
    return 0;
}
