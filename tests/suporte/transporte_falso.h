#pragma once
// An in-process node for tests where a socket server is not the point: it takes the node
// client's place (its Transporte) and the node address for its lifetime, answers each exchange
// with what the test decides, records every exchange, and can hold exchanges until the test lets
// them go, or until their caller cancels them, as libcurl's transport stops a superseded one.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cliente/desktop/network/transporte.h"

namespace zorvan::teste {

struct TrocaRecebida {
    int numero = 0;  // 1 for the first exchange the fake received, 2 for the next...
    std::string metodo;
    std::string caminho;  // the URL without the node address ("/historico/02ab...")
    std::string tipoConteudo;
    std::string corpo;
    bool cancelado = false;  // ended by the caller's cancellation, unanswered
};

struct RespostaFalsa {
    long status = 200;
    std::string corpo;
};

class TransporteFalso : public network::Transporte {
public:
    using Manipulador = std::function<RespostaFalsa(const TrocaRecebida&)>;

    // Installs itself (network::DefinirTransporte) and points the node address at itself.
    TransporteFalso();
    // Lets every held exchange go, waits for the exchanges under way, and restores the default
    // transport and node address.
    ~TransporteFalso() override;
    TransporteFalso(const TransporteFalso&) = delete;
    TransporteFalso& operator=(const TransporteFalso&) = delete;

    // The node address it answers for; an exchange with any other gets no response.
    static std::string Url() { return "http://no-falso.invalid"; }

    // Every exchange gets what `m` returns (until then: status 404, empty body). `m` runs on the
    // caller's thread, outside the fake's lock. The body is handed back as the request's body
    // policy (LerCorpo) and its cap say, as libcurl's transport would.
    void Responder(Manipulador m);
    void Responder(long status, std::string corpo);

    // From now on, the exchanges for which `quais` holds (whose path starts with `prefixo`) wait
    // before they are answered: until Soltar, or until their caller cancels them (they then fail
    // with "pedido cancelado"). With `surdo` a held exchange does not notice its cancellation: an
    // answer already on its way. `quais` runs under the fake's lock, one exchange at a time.
    void Segurar(std::function<bool(const TrocaRecebida&)> quais, bool surdo = false);
    void Segurar(const std::string& prefixo, bool surdo = false);
    void Soltar();

    std::vector<TrocaRecebida> Trocas() const;
    // Exchanges waiting now; whether `n` were waiting within 10 s.
    bool EsperarSegurados(int n) const;
    // Exchanges that ended because their caller cancelled them.
    int Cancelados() const;

    Resultado<network::RespostaHttp> Trocar(const network::PedidoHttp& pedido) override;

private:
    mutable std::mutex m_;
    mutable std::condition_variable cv_;
    Manipulador manipulador_;
    std::vector<TrocaRecebida> trocas_;
    std::function<bool(const TrocaRecebida&)> segurar_;
    bool surdo_ = false;
    int segurados_ = 0;
    int cancelados_ = 0;
    int emCurso_ = 0;
};

}  // namespace zorvan::teste
