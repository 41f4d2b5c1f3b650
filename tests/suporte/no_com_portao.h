#pragma once
// A fake node whose chosen requests wait at a gate the test opens: for what a screen does while
// an answer is still on its way, or after it comes too late. The gate opens by itself after
// `prazo` (so a forgotten request cannot hang a test) and when the node goes away, before its
// server stops.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "network/no_falso.h"

namespace zorvan::teste {

class NoComPortao {
public:
    using Manipulador = NoFalso::Manipulador;
    using Filtro = std::function<bool(const httplib::Request&)>;

    // The requests `retido` picks wait at the gate, then `depois` answers them; `livre` answers
    // all others at once (404 when empty).
    NoComPortao(Filtro retido, Manipulador depois, Manipulador livre = {},
                std::chrono::milliseconds prazo = std::chrono::seconds(10)) {
        no_.responder([this, retido = std::move(retido), depois = std::move(depois), livre = std::move(livre), prazo](
                          const httplib::Request& req, httplib::Response& res) {
            if (!retido(req)) {
                if (livre) livre(req, res);
                else res.status = 404;
                return;
            }
            {
                std::unique_lock<std::mutex> g(m_);
                ++chegaram_;
                cv_.notify_all();
                cv_.wait_for(g, prazo, [this] { return aberto_; });
            }
            depois(req, res);
        });
    }
    ~NoComPortao() { Abrir(); }
    NoComPortao(const NoComPortao&) = delete;
    NoComPortao& operator=(const NoComPortao&) = delete;

    std::string url() const { return no_.url(); }
    // True once a held request has arrived (within 10 s).
    bool AguardarPedido() {
        std::unique_lock<std::mutex> g(m_);
        return cv_.wait_for(g, std::chrono::seconds(10), [this] { return chegaram_ > 0; });
    }
    // Lets every held request, and every later one, through.
    void Abrir() {
        std::lock_guard<std::mutex> g(m_);
        aberto_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int chegaram_ = 0;
    bool aberto_ = false;
    NoFalso no_;  // last: stopped first, once the destructor has opened the gate
};

}  // namespace zorvan::teste
