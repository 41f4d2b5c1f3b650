#pragma once
// Error values: every fallible operation returns its result beside an Erro; nothing throws
// across a module boundary.
#include <memory>
#include <string>
#include <utility>

namespace zorvan {

class Erro {
public:
    Erro() = default;  // no error
    explicit Erro(std::string mensagem) : estado_(std::make_shared<Estado>(Estado{std::move(mensagem), {}})) {}

    // "%w": the message ends with the cause's own text, and the cause stays reachable.
    static Erro Envolvendo(const std::string& prefixo, const Erro& causa) {
        Erro e(prefixo + causa.Mensagem());
        e.estado_->causa = causa.estado_;
        return e;
    }

    explicit operator bool() const { return estado_ != nullptr; }  // true when there is an error
    bool ok() const { return estado_ == nullptr; }
    const std::string& Mensagem() const {
        static const std::string vazio;
        return estado_ ? estado_->mensagem : vazio;
    }
    // The inner error of a "%w" wrap, or an empty Erro.
    Erro Causa() const {
        Erro c;
        if (estado_) c.estado_ = estado_->causa;
        return c;
    }

private:
    struct Estado {
        std::string mensagem;
        std::shared_ptr<Estado> causa;
    };
    std::shared_ptr<Estado> estado_;
};

// A result with its error; on failure `valor` is the zero value of its kind.
template <class T>
struct [[nodiscard]] Resultado {
    T valor{};
    Erro erro;
    bool ok() const { return erro.ok(); }
};

}  // namespace zorvan
