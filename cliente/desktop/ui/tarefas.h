#pragma once
// Work off the GUI thread. Widgets and bindings are touched only on the GUI thread: a
// background task hands its result back through a GUI context, and when the context widget
// has been destroyed meanwhile (its screen or view was replaced) the result is dropped.
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define ZORVAN_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZORVAN_TSAN 1
#endif
#endif
#ifdef ZORVAN_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace zorvan::ui {

// A hand-off between threads through Qt (its event queue, a thread pool). Qt orders the two
// sides with locks of its own, which ThreadSanitizer cannot see in the uninstrumented Qt
// libraries; under it these two state that order, elsewhere they are nothing. `marca` is an
// address both sides know: EntregaFeita after the sender's last write, EntregaRecebida before
// the receiver's first read.
// A task of the pool reads its captures to know its own `marca`: the pool's tasks share this
// one instead, released once the task (its captures included) is made, acquired as the task's
// first step.
inline char marcaDoPool;
#ifdef ZORVAN_TSAN
inline void EntregaFeita(void* marca) { __tsan_release(marca); }
inline void EntregaRecebida(void* marca) { __tsan_acquire(marca); }
#else
inline void EntregaFeita(void*) {}
inline void EntregaRecebida(void*) {}
#endif

// Queues `fn` to run on the GUI thread (any thread may call it; QCoreApplication must exist).
void EnviarParaThreadGui(std::function<void()> fn);

// A weak handle on a widget (or any QObject) of the GUI thread. Made on the GUI thread; then
// any thread may copy it and call Executar.
class ContextoGui {
public:
    explicit ContextoGui(QObject* contexto) : alvo_(contexto) {}

    // Whether the context still exists (any thread; it may be gone the next moment).
    bool Existe() const { return !alvo_.isNull(); }

    // Runs `fn` on the GUI thread if the context still exists: at once when already there,
    // otherwise queued without waiting. Dropped when the context is gone by then.
    void Executar(std::function<void()> fn) const {
        auto* app = QCoreApplication::instance();
        if (!app) return;
        if (QThread::currentThread() == app->thread()) {
            if (alvo_) fn();
            return;
        }
        EnviarParaThreadGui([alvo = alvo_, fn = std::move(fn)] {
            if (alvo) fn();
        });
    }

private:
    QPointer<QObject> alvo_;
};

// The pool the background tasks run on. Not Qt's global pool: Qt paints large areas with the
// help of that one and waits for it, so requests held there by a slow node would freeze the
// window's painting until they gave up.
QThreadPool& PoolDeTarefas();
// Waits for every background task to end (the long ones have AguardarTarefasLongas).
void AguardarTarefas();

// Runs `trabalho(gui)` on the background pool, where it hands each change it has for the GUI
// thread to `gui.Executar` as soon as it has it (dropped there once `contexto` is destroyed).
// Work whose context is gone before its turn comes is skipped: a user going through the views
// while the node is slow would otherwise queue request after request for views long left, and
// the view shown now would wait behind them all. `trabalho` must not touch widgets or bindings:
// capture values only (addresses, texts), never the dashboard state.
template <class Trabalho>
void ExecutarEmEtapas(QObject* contexto, Trabalho trabalho) {
    struct Pacote {
        ContextoGui gui;
        Trabalho trabalho;
    };
    auto pacote = std::make_shared<Pacote>(Pacote{ContextoGui(contexto), std::move(trabalho)});
    std::function<void()> tarefa = [pacote = std::move(pacote)]() mutable {
        EntregaRecebida(&marcaDoPool);
        if (!pacote->gui.Existe()) return;
        pacote->trabalho(std::as_const(pacote->gui));
    };
    EntregaFeita(&marcaDoPool);
    PoolDeTarefas().start(std::move(tarefa));
}

// Runs `trabalho` on the background pool, then `aoConcluir(resultado)` on the GUI thread
// unless `contexto` was destroyed first; skipped like ExecutarEmEtapas.
template <class Trabalho, class Conclusao>
void ExecutarEmSegundoPlano(QObject* contexto, Trabalho trabalho, Conclusao aoConcluir) {
    using R = std::invoke_result_t<Trabalho&>;
    ExecutarEmEtapas(contexto, [trabalho = std::move(trabalho),
                                aoConcluir = std::move(aoConcluir)](const ContextoGui& gui) mutable {
        auto resultado = std::make_shared<R>(trabalho());
        gui.Executar([resultado, aoConcluir = std::move(aoConcluir)]() mutable { aoConcluir(std::move(*resultado)); });
    });
}

// Destroys `valor` on the background pool: a large value (100,000 list rows) would otherwise
// hold the GUI thread for tens of milliseconds while it is freed.
template <class T>
void DescartarEmSegundoPlano(T&& valor) {
    auto descarte = std::make_shared<std::decay_t<T>>(std::forward<T>(valor));
    std::function<void()> tarefa = [descarte = std::move(descarte)]() mutable {
        EntregaRecebida(&marcaDoPool);
        descarte.reset();
    };
    EntregaFeita(&marcaDoPool);
    PoolDeTarefas().start(std::move(tarefa));
}

// A stop signal with an interruptible sleep, shared by a long-running task and its owner.
class SinalParada {
public:
    // Sleeps up to `duracao`; false when a stop was asked (before or during the sleep).
    bool Dormir(std::chrono::milliseconds duracao) {
        std::unique_lock<std::mutex> g(m_);
        return !cv_.wait_for(g, duracao, [this] { return parar_; });
    }
    bool Parado() {
        std::lock_guard<std::mutex> g(m_);
        return parar_;
    }
    void Parar() {
        {
            std::lock_guard<std::mutex> g(m_);
            parar_ = true;
        }
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool parar_ = false;
};

// Long-running tasks (the dashboards' status pollers) on threads of their own, named `nome`
// for the system's thread list. Stopping one never waits for it: a task in the middle of a
// request ends when the request does. Finished threads are joined at the next start, and
// AguardarTarefasLongas joins them all (the program calls it when its event loop ends).
std::shared_ptr<SinalParada> IniciarTarefaLonga(const char* nome, std::function<void(SinalParada&)> corpo);
// Stops every long task and waits for them to end.
void AguardarTarefasLongas();
// How many long tasks are still running (stopped or not).
int TarefasLongasAtivas();

}  // namespace zorvan::ui
