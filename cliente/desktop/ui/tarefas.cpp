#include "cliente/desktop/ui/tarefas.h"

#include <QEvent>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <thread>

namespace zorvan::ui {

namespace {

// A call for the GUI thread, carried by Qt's event queue; ReceptorGui runs it.
class ChamadaGui : public QEvent {
public:
    explicit ChamadaGui(std::function<void()> fn) : QEvent(QEvent::User), fn_(std::move(fn)) {}
    // Events never delivered are destroyed on the GUI thread too, when the application ends.
    ~ChamadaGui() override { EntregaRecebida(this); }
    void Executar() {
        EntregaRecebida(this);
        fn_();
    }

private:
    std::function<void()> fn_;
};

// Lives on the GUI thread as long as the process.
class ReceptorGui : public QObject {
protected:
    void customEvent(QEvent* e) override { static_cast<ChamadaGui*>(e)->Executar(); }
};

QObject* Receptor() {
    static QObject* r = [] {
        auto* o = new ReceptorGui;
        o->moveToThread(QCoreApplication::instance()->thread());
        return o;
    }();
    return r;
}

struct TarefaLonga {
    std::thread thread;
    std::shared_ptr<SinalParada> sinal;
    std::shared_ptr<std::atomic<bool>> terminou;
};

std::mutex& TravaRegistro() {
    static auto* m = new std::mutex;
    return *m;
}

// Never destroyed: a program ended by exit() (Qt does so when the display goes away) destroys
// its statics while a poller may still run, and a joinable thread destroyed is an abort. The
// program's exit hook stops and joins them instead.
std::list<TarefaLonga>& Registro() {
    static auto* r = new std::list<TarefaLonga>;
    return *r;
}

// Takes the finished tasks out of the registry (the caller joins them outside the lock).
std::list<TarefaLonga> RetirarTerminadas() {
    std::lock_guard<std::mutex> g(TravaRegistro());
    std::list<TarefaLonga> prontas;
    auto& r = Registro();
    for (auto it = r.begin(); it != r.end();) {
        auto atual = it++;
        if (atual->terminou->load()) prontas.splice(prontas.end(), r, atual);
    }
    return prontas;
}

}  // namespace

QThreadPool& PoolDeTarefas() {
    // Never destroyed, like the node client: a task may still be running while the program exits.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}

void AguardarTarefas() { PoolDeTarefas().waitForDone(); }

void EnviarParaThreadGui(std::function<void()> fn) {
    auto* chamada = new ChamadaGui(std::move(fn));
    EntregaFeita(chamada);
    QCoreApplication::postEvent(Receptor(), chamada);
}

std::shared_ptr<SinalParada> IniciarTarefaLonga(const char* nome, std::function<void(SinalParada&)> corpo) {
    for (auto& t : RetirarTerminadas()) t.thread.join();
    auto sinal = std::make_shared<SinalParada>();
    auto terminou = std::make_shared<std::atomic<bool>>(false);
    std::thread th([nome, corpo = std::move(corpo), sinal, terminou] {
        pthread_setname_np(pthread_self(), nome);
        corpo(*sinal);
        terminou->store(true);
    });
    std::lock_guard<std::mutex> g(TravaRegistro());
    Registro().push_back({std::move(th), sinal, std::move(terminou)});
    return sinal;
}

void AguardarTarefasLongas() {
    std::list<TarefaLonga> todas;
    {
        std::lock_guard<std::mutex> g(TravaRegistro());
        todas.swap(Registro());
    }
    for (auto& t : todas) t.sinal->Parar();
    for (auto& t : todas) t.thread.join();
}

int TarefasLongasAtivas() {
    std::lock_guard<std::mutex> g(TravaRegistro());
    int n = 0;
    for (const auto& t : Registro()) n += t.terminou->load() ? 0 : 1;
    return n;
}

}  // namespace zorvan::ui
