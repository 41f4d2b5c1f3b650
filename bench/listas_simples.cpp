// The plain list the wallet's views are measured against: one window with a QListView over a
// QStringListModel, filled from the same node answer read by the same JSON library in a
// background thread, the rows' texts made there too, worded as the wallet's rows (the direction
// read from the own address, the counterparty shortened as the history view does). Arguments as
// for listas_carteira; the steps and their measures too.
#include <QApplication>
#include <QListView>
#include <QStringListModel>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "listas_medida.h"

namespace {

using Relogio = std::chrono::steady_clock;

// The rows' texts, as the wallet's views word them.
QStringList Textos(const std::string& vista, const std::string& corpo, const std::string& eu) {
    QStringList textos;
    const nlohmann::json j = nlohmann::json::parse(corpo);
    if (vista == "historico") {
        for (const auto& t : j) {
            const std::string de = t.value("de", std::string()), para = t.value("para", std::string());
            // A transfer to oneself counts as received: with `de` and `para` both equal to `eu`,
            // this is true and the counterparty below is `eu` again.
            const bool recebida = para == eu;
            const std::string contraparte = de == eu ? para : de;
            // The amount is divided by 1e8, so a `valor` of 250000000 prints as 2.5000. The `0ull`
            // defaults also fix the type read from the JSON as unsigned long long, which %llu
            // needs.
            textos << QString::asprintf(
                "%s %.4f ZVX | %s | Contraparte: %s | Nonce #%llu | Taxa: %llu zorvit", recebida ? "↙️" : "↗️",
                t.value("valor", 0ull) / 1e8, recebida ? "Crédito Recebido" : "Transferência Enviada",
                zorvan::bench::Encurtada(contraparte).c_str(), t.value("nonce", 0ull), t.value("taxa", 0ull));
        }
    } else {
        int i = 0;
        // `at` throws when the key is absent, while the fields of each entry fall back to
        // defaults. Numbering follows the order of the answer, starting at #1.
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
    if (argc != 5) return 2;
    const std::string no = argv[1], vista = argv[2], eu = argv[4];
    const int linhas = std::atoi(argv[3]);
    // Qt sees only the program name, not the benchmark's own arguments. QApplication keeps a
    // reference to this int, so it has to outlive `app`.
    int argcQt = 1;
    QApplication app(argcQt, argv);
    QWidget janela;
    janela.resize(1020, 680);
    QStringListModel modelo;
    auto* lista = new QListView(&janela);
    // Lets the view take one row's size for all of them instead of measuring each row.
    lista->setUniformItemSizes(true);
    lista->setModel(&modelo);
    lista->resize(janela.size());
    janela.show();
    // The baseline is read only after the first paint, so the cost of the empty window is not
    // charged to the fill.
    zorvan::bench::EsperarDesenho(janela);
    zorvan::bench::Valor("base_mib", zorvan::bench::MemoriaMiB());

    // Guards `chegada` and `terminadas`, which the workers write. `iniciadas` is touched on the
    // GUI thread alone and needs no lock.
    std::mutex m;
    Relogio::time_point chegada{};  // of the last answer
    int iniciadas = 0, terminadas = 0;
    auto ultimaChegada = [&] {
        std::lock_guard<std::mutex> g(m);
        return chegada;
    };
    auto buscar = [&] {
        // Counted before the thread exists, so the loop at the end of main cannot find the two
        // counters equal while a request is still pending.
        ++iniciadas;
        // The strings are copied into the thread, but the model, mutex and counters are references
        // to main's locals, so main must not return before every worker has counted itself
        // finished.
        std::thread([&, no, vista, eu] {
            httplib::Client cliente(no);
            auto r = cliente.Get(vista == "historico" ? "/historico/eu" : "/pos/validadores");
            {
                // The arrival is stamped before parsing, so the reported times include building
                // the texts. A failed request leaves the previous stamp in place and hands over an
                // empty list.
                std::lock_guard<std::mutex> g(m);
                if (r) chegada = Relogio::now();
            }
            QStringList textos = r ? Textos(vista, r->body, eu) : QStringList();
            // The model belongs to the GUI thread, so the rows are queued to it and go in only
            // while an event loop runs, here inside EsperarNaGui.
            QMetaObject::invokeMethod(
                &modelo, [&modelo, textos = std::move(textos)] { modelo.setStringList(textos); }, Qt::QueuedConnection);
            std::lock_guard<std::mutex> g(m);
            ++terminadas;
        }).detach();
    };
    int trocas = 0;
    QObject::connect(&modelo, &QAbstractItemModel::modelReset, [&] { ++trocas; });
    zorvan::bench::ZerarPico();
    buscar();
    const auto primeira = zorvan::bench::EsperarNaGui(janela, [&] { return modelo.rowCount() == linhas; });
    zorvan::bench::Valor("tempo_ms", zorvan::bench::MsDesde(ultimaChegada()));
    zorvan::bench::Valor("pausa_ms", primeira.maiorPausaMs);
    zorvan::bench::Valor("memoria_mib", zorvan::bench::PicoMiB());
    for (int i = 1; i <= 2; ++i) {
        const int antes = trocas;
        zorvan::bench::ZerarPico();
        buscar();
        // The old rows already satisfy the row count, so without `trocas > antes` the wait would
        // end before the new answer was shown.
        const auto r = zorvan::bench::EsperarNaGui(janela, [&] { return trocas > antes && modelo.rowCount() == linhas; });
        const std::string n = std::to_string(i);
        zorvan::bench::Valor(("atualizacao" + n + "_ms").c_str(), zorvan::bench::MsDesde(ultimaChegada()));
        zorvan::bench::Valor(("atualizacao" + n + "_pausa_ms").c_str(), r.maiorPausaMs);
        zorvan::bench::Valor(("atualizacao" + n + "_memoria_mib").c_str(), zorvan::bench::PicoMiB());
    }
    if (vista == "historico") {
        const int antes = trocas;
        zorvan::bench::ZerarPico();
        double maiorPausa = 0;
        for (int i = 0; i < zorvan::bench::kToquesSeguidos; ++i) {
            buscar();
            QElapsedTimer pausa;
            pausa.start();
            // The pause runs the event loop, so answers to earlier presses are swapped in, and
            // their stalls measured, between presses.
            maiorPausa = std::max(maiorPausa, zorvan::bench::EsperarNaGui(janela, [&] {
                                                  return pausa.elapsed() >= zorvan::bench::kPausaEntreToquesMs;
                                              }).maiorPausaMs);
        }
        // Each request resets the model once, so all 15 must land: with `antes` at 3 after the
        // fill and two refreshes, this waits for 18.
        const auto r = zorvan::bench::EsperarNaGui(
            janela, [&] { return trocas >= antes + zorvan::bench::kToquesSeguidos && modelo.rowCount() == linhas; });
        zorvan::bench::Valor("toques_ms", zorvan::bench::MsDesde(ultimaChegada()));
        zorvan::bench::Valor("toques_pausa_ms", std::max(maiorPausa, r.maiorPausaMs));
        zorvan::bench::Valor("toques_memoria_mib", zorvan::bench::PicoMiB());
    }
    zorvan::bench::Valor("rolagem_ms", zorvan::bench::RolarAteOFim(*lista));
    // The detached threads still touch the counters after handing their rows over.
    for (;;) {
        {
            std::lock_guard<std::mutex> g(m);
            if (terminadas == iniciadas) break;
        }
        // Sleeps with the mutex released, so the workers can take it to count themselves finished.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}
