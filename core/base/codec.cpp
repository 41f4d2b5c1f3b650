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

// Thrown while reading a text that would build too much.
struct Excesso {
    const char* motivo;
};

// Builds the tree as the parser reads it (the library's own builder does the work), refusing a
// text nested too deeply or whose tree would cost too much for its size. What the tree costs is
// estimated per value: a container's own allocation, an object member's node and key, an
// element's slot, a text's characters. (The parser's callback interface could count the same,
// but its builder searches the enclosing container for discarded values at the end of every
// object: a list of n objects costs n² steps.)
template <class J>
class ConstrutorLimitado {
public:
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using string_t = typename J::string_t;
    using binary_t = typename J::binary_t;

    ConstrutorLimitado(J& raiz, std::size_t tamanhoTexto)
        : arvore_(raiz, true), orcamento_(kFatorArvore * tamanhoTexto + kArvoreMinima) {}

    bool null() { return gastar(32) && arvore_.null(); }
    bool boolean(bool v) { return gastar(32) && arvore_.boolean(v); }
    bool number_integer(number_integer_t v) { return gastar(32) && arvore_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return gastar(32) && arvore_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return gastar(32) && arvore_.number_float(v, s); }
    bool string(string_t& v) { return gastar(32 + v.size()) && arvore_.string(v); }
    bool binary(binary_t& v) { return gastar(32 + v.size()) && arvore_.binary(v); }
    bool key(string_t& v) { return gastar(80 + v.size()) && arvore_.key(v); }
    bool start_object(std::size_t n) { return abrir() && arvore_.start_object(n); }
    bool start_array(std::size_t n) { return abrir() && arvore_.start_array(n); }
    bool end_object() { return fechar() && arvore_.end_object(); }
    bool end_array() { return fechar() && arvore_.end_array(); }
    template <class Excecao>
    bool parse_error(std::size_t posicao, const std::string& ultimo, const Excecao& e) {
        return arvore_.parse_error(posicao, ultimo, e);
    }

private:
    bool gastar(std::size_t custo) {
        custo_ += custo;
        if (custo_ > orcamento_) throw Excesso{"estrutura grande demais para o tamanho do texto"};
        return true;
    }
    bool abrir() {
        if (profundidade_ >= kProfundidadeMaxima) throw Excesso{"aninhamento acima do limite"};
        ++profundidade_;
        return gastar(64);
    }
    bool fechar() {
        --profundidade_;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<J> arvore_;
    const std::size_t orcamento_;
    std::size_t custo_ = 0;
    int profundidade_ = 0;
};

template <class J>
Resultado<J> lerPrimeiroValor(std::string_view texto) {
    J j;
    try {
        ConstrutorLimitado<J> construtor(j, texto.size());
        nlohmann::detail::parser<J, decltype(entradaPara<J>(texto))> leitor(entradaPara<J>(texto), nullptr, true, false);
        // Not strict: the first complete value is the answer, whatever follows it.
        leitor.sax_parse(&construtor, false);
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
