#include "core/base/codec.h"

// The parser's lexer keeps the raw characters of the current tokens in a std::vector of its
// input's character type, frees it (and every buffer it outgrows) without wiping, and on a
// syntax error copies them into a plain std::string for the error's text. Secret texts are
// therefore read as ByteSecreto: a byte whose vectors wipe what they free, and whose only
// conversions to a printable character (the ones that error text is made of) give '?'.
namespace zorvan::codec::detalhe {
namespace {
struct ByteSecreto {
    unsigned char valor = 0;
    ByteSecreto() = default;
    // What the lexer reads and compares, through std::char_traits<ByteSecreto>.
    constexpr explicit ByteSecreto(unsigned long c) noexcept : valor(static_cast<unsigned char>(c)) {}
    constexpr explicit operator unsigned long() const noexcept { return valor; }
    // What an error's text would show of it.
    constexpr explicit operator unsigned char() const noexcept { return '?'; }
    constexpr explicit operator char() const noexcept { return '?'; }
    friend constexpr bool operator==(ByteSecreto, ByteSecreto) noexcept = default;
};
}  // namespace
}  // namespace zorvan::codec::detalhe

namespace std {
template <>
struct allocator<zorvan::codec::detalhe::ByteSecreto> {
    using value_type = zorvan::codec::detalhe::ByteSecreto;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;
    allocator() noexcept = default;
    template <class U>
    allocator(const allocator<U>&) noexcept {}
    value_type* allocate(std::size_t n) {
        static_assert(sizeof(value_type) == 1);
        return reinterpret_cast<value_type*>(zorvan::AlocadorLimpo<unsigned char>{}.allocate(n));
    }
    void deallocate(value_type* p, std::size_t n) noexcept {
        zorvan::AlocadorLimpo<unsigned char>{}.deallocate(reinterpret_cast<unsigned char*>(p), n);
    }
    bool operator==(const allocator&) const noexcept { return true; }
};
}  // namespace std

namespace zorvan::codec::detalhe {
namespace {

// A secret text as the parser's input, one ByteSecreto at a time.
struct EntradaSecreta {
    using char_type = ByteSecreto;
    const char* atual;
    const char* fim;
    std::char_traits<char_type>::int_type get_character() {
        if (atual == fim) return std::char_traits<char_type>::eof();
        return static_cast<unsigned char>(*atual++);
    }
};

template <class J>
auto entradaPara(std::string_view texto) {
    if constexpr (std::is_same_v<J, JsonSecreto>) return EntradaSecreta{texto.data(), texto.data() + texto.size()};
    else return nlohmann::detail::input_adapter(texto.begin(), texto.end());
}

std::string rotulo(std::string_view caminho) {
    return caminho.empty() ? std::string("valor") : "campo \"" + std::string(caminho) + "\"";
}

}  // namespace

// Thrown by the parser's callback to stop a text that would build too much.
struct Excesso {
    const char* motivo;
};

template <class J>
Resultado<J> lerPrimeiroValor(std::string_view texto) {
    J j;
    // What the tree may cost, estimated per value as the parser builds it: a container's own
    // allocation, an object member's node and key, an element's slot, a text's characters.
    const std::size_t orcamento = kFatorArvore * texto.size() + kArvoreMinima;
    std::size_t custo = 0;
    auto limitar = [&](int profundidade, nlohmann::detail::parse_event_t evento, J& valor) {
        using E = nlohmann::detail::parse_event_t;
        switch (evento) {
            case E::object_start:
            case E::array_start:
                if (profundidade >= kProfundidadeMaxima) throw Excesso{"aninhamento acima do limite"};
                custo += 64;
                break;
            case E::key: custo += 80 + valor.template get_ref<const typename J::string_t&>().size(); break;
            case E::value: custo += 32 + (valor.is_string() ? valor.template get_ref<const typename J::string_t&>().size() : 0); break;
            default: break;
        }
        if (custo > orcamento) throw Excesso{"estrutura grande demais para o tamanho do texto"};
        return true;
    };
    try {
        auto entrada = entradaPara<J>(texto);
        nlohmann::detail::parser<J, decltype(entrada)> leitor(std::move(entrada), limitar, true, false);
        // Not strict: the first complete value is the answer, whatever follows it.
        leitor.parse(false, j);
    } catch (const Excesso& e) {
        return {J{}, Erro(std::string("json invalido: ") + e.motivo)};
    } catch (const nlohmann::detail::parse_error& e) {
        if (texto.find_first_not_of(" \t\r\n") == std::string_view::npos)
            return {J{}, Erro("json invalido: texto vazio")};
        return {J{}, Erro("json invalido na posicao " + std::to_string(e.byte))};
    } catch (const std::exception&) {
        return {J{}, Erro("json invalido")};
    }
    return {std::move(j), {}};
}

template Resultado<nlohmann::json> lerPrimeiroValor<nlohmann::json>(std::string_view);
template Resultado<JsonSecreto> lerPrimeiroValor<JsonSecreto>(std::string_view);

Erro erroTipo(std::string_view caminho, std::string_view esperado, const std::string& recebido) {
    return Erro("json: " + rotulo(caminho) + " espera " + std::string(esperado) + ", recebeu " + recebido);
}

}  // namespace zorvan::codec::detalhe
