/*
 * Answers the node client's exchanges inside the process, with no socket. Each call to Trocar
 * records its exchange, may wait while a filter holds it, then takes the current handler and
 * shapes its answer by the request's body policy. The test and the calling threads share the state
 * under m_, and cv_ announces every change in who is held or under way. The destructor relies on
 * emCurso_ reaching zero, since an exchange uses the object's members until its last step.
 */
#include "suporte/transporte_falso.h"

#include <chrono>

#include "cliente/desktop/network/api_cliente.h"

namespace zorvan::teste {

TransporteFalso::TransporteFalso() {
    // Owned by the test, not by the client: the destructor waits for the exchanges under way.
    network::DefinirTransporte(std::shared_ptr<network::Transporte>(this, [](network::Transporte*) {}));
    network::SetNodeURL(Url());
}

TransporteFalso::~TransporteFalso() {
    // Uninstalled before the wait, so that the client stops sending new exchanges here while the
    // old ones finish.
    network::DefinirTransporte(nullptr);
    network::SetNodeURL(network::kNodeURLPadrao);
    std::unique_lock<std::mutex> g(m_);
    segurar_ = nullptr;
    cv_.notify_all();
    cv_.wait(g, [this] { return emCurso_ == 0; });
}

void TransporteFalso::Responder(Manipulador m) {
    std::lock_guard<std::mutex> g(m_);
    manipulador_ = std::move(m);
}

void TransporteFalso::Responder(long status, std::string corpo) {
    Responder([status, corpo = std::move(corpo)](const TrocaRecebida&) { return RespostaFalsa{status, corpo}; });
}

void TransporteFalso::Segurar(std::function<bool(const TrocaRecebida&)> quais, bool surdo) {
    std::lock_guard<std::mutex> g(m_);
    // Replaces the earlier filter. Exchanges already held stay held, because their wait only asks
    // whether some filter is set.
    segurar_ = std::move(quais);
    surdo_ = surdo;
}

void TransporteFalso::Segurar(const std::string& prefixo, bool surdo) {
    Segurar([prefixo](const TrocaRecebida& t) { return t.caminho.rfind(prefixo, 0) == 0; }, surdo);
}

void TransporteFalso::Soltar() {
    std::lock_guard<std::mutex> g(m_);
    // Clearing the filter frees the held exchanges and lets later ones pass too.
    segurar_ = nullptr;
    cv_.notify_all();
}

std::vector<TrocaRecebida> TransporteFalso::Trocas() const {
    std::lock_guard<std::mutex> g(m_);
    return trocas_;
}

bool TransporteFalso::EsperarSegurados(int n) const {
    std::unique_lock<std::mutex> g(m_);
    // Counts exchanges held at this moment, not all that were ever held.
    return cv_.wait_for(g, std::chrono::seconds(10), [&] { return segurados_ >= n; });
}

int TransporteFalso::Cancelados() const {
    std::lock_guard<std::mutex> g(m_);
    return cancelados_;
}

Resultado<network::RespostaHttp> TransporteFalso::Trocar(const network::PedidoHttp& p) {
    using network::LerCorpo;
    // Another node address: nothing answers there.
    if (p.url.rfind(Url(), 0) != 0) return {{}, Erro(p.metodo + " " + p.url + ": conexão recusada ou inalcançável")};
    TrocaRecebida troca{0, p.metodo, p.url.substr(Url().size()), p.tipoConteudo, p.corpo};
    const auto cancelado = [&p] { return p.cancelado != nullptr && p.cancelado->load(); };
    Manipulador m;
    {
        std::unique_lock<std::mutex> g(m_);
        ++emCurso_;
        // The number is the position in trocas_ plus one. The list only grows, so the entry can be
        // found again by index after the wait, while a reference could dangle once another thread
        // appends.
        troca.numero = static_cast<int>(trocas_.size()) + 1;
        trocas_.push_back(troca);
        bool foiCancelado = false;
        if (segurar_ && segurar_(troca)) {
            // Copied, so a later Segurar does not change how this exchange treats cancellation.
            const bool surdo = surdo_;
            ++segurados_;
            cv_.notify_all();
            // Polled: the caller's flag has no way to wake this wait.
            while (segurar_ && !(foiCancelado = !surdo && cancelado())) cv_.wait_for(g, std::chrono::milliseconds(2));
            --segurados_;
        } else {
            // An exchange that is not held checks for cancellation once, before any answer is
            // made.
            foiCancelado = cancelado();
        }
        if (foiCancelado) {
            trocas_[static_cast<std::size_t>(troca.numero) - 1].cancelado = true;
            ++cancelados_;
            --emCurso_;
            cv_.notify_all();
            return {{}, Erro(p.metodo + " " + p.url + ": pedido cancelado")};
        }
        // Taken after the wait: a handler set while the exchange was held is the one that answers
        // it. The copy lets it run without the lock.
        m = manipulador_;
    }
    const RespostaFalsa r = m ? m(troca) : RespostaFalsa{404, {}};
    network::RespostaHttp resposta;
    resposta.status = r.status;
    bool lerCorpo = false;
    switch (p.lerCorpo) {
        case LerCorpo::Nunca: break;
        case LerCorpo::So200: lerCorpo = r.status == 200; break;
        case LerCorpo::Sempre: lerCorpo = true; break;
        // On a 200 the body is neither handed over nor measured against the limit.
        case LerCorpo::DrenaSe200: lerCorpo = r.status != 200; break;
    }
    // A body of exactly the limit passes; one byte more gives a read error and an empty body, with
    // the status kept.
    if (lerCorpo && r.corpo.size() > p.limiteCorpo)
        resposta.erroLeitura = Erro(p.metodo + " " + p.url + ": resposta do nó maior que o limite");
    else if (lerCorpo) resposta.corpo = r.corpo;
    // Notified with the lock held: the destructor cannot see zero, and destroy cv_, before this
    // call is done with it.
    std::lock_guard<std::mutex> g(m_);
    --emCurso_;
    cv_.notify_all();
    return {std::move(resposta), {}};
}

}  // namespace zorvan::teste
