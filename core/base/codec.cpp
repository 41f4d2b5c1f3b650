#include "core/base/codec.h"

#include <optional>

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

// What a tree read from a text of a given size may cost: at most kProfundidadeMaxima levels
// deep, and the tree's cost estimated per value (a container's own allocation, an object
// member's node and key, an element's slot, a text's characters) within kFatorArvore bytes per
// byte of text. Counted the same whether the tree is kept whole or one element at a time.
class Orcamento {
public:
    explicit Orcamento(std::size_t tamanhoTexto) : limite_(kFatorArvore * tamanhoTexto + kArvoreMinima) {}

    void gastar(std::size_t custo) {
        custo_ += custo;
        if (custo_ > limite_) throw Excesso{"estrutura grande demais para o tamanho do texto"};
    }
    void abrir() {
        if (profundidade_ >= kProfundidadeMaxima) throw Excesso{"aninhamento acima do limite"};
        ++profundidade_;
        gastar(64);
    }
    void fechar() { --profundidade_; }
    int profundidade() const { return profundidade_; }

    static std::size_t custoTexto(std::size_t n) { return 32 + n; }
    static std::size_t custoChave(std::size_t n) { return 80 + n; }
    static constexpr std::size_t kCustoEscalar = 32;

private:
    const std::size_t limite_;
    std::size_t custo_ = 0;
    int profundidade_ = 0;
};

// Builds the tree as the parser reads it (the library's own builder does the work), within the
// budget above. (The parser's callback interface could count the same, but its builder searches
// the enclosing container for discarded values at the end of every object: a list of n objects
// costs n² steps.)
template <class J>
class ConstrutorLimitado {
public:
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using string_t = typename J::string_t;
    using binary_t = typename J::binary_t;

    ConstrutorLimitado(J& raiz, std::size_t tamanhoTexto) : arvore_(raiz, true), orcamento_(tamanhoTexto) {}

    bool null() { return escalar() && arvore_.null(); }
    bool boolean(bool v) { return escalar() && arvore_.boolean(v); }
    bool number_integer(number_integer_t v) { return escalar() && arvore_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return escalar() && arvore_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return escalar() && arvore_.number_float(v, s); }
    bool string(string_t& v) { return orcamento_.gastar(Orcamento::custoTexto(v.size())), arvore_.string(v); }
    bool binary(binary_t& v) { return orcamento_.gastar(Orcamento::custoTexto(v.size())), arvore_.binary(v); }
    bool key(string_t& v) { return orcamento_.gastar(Orcamento::custoChave(v.size())), arvore_.key(v); }
    bool start_object(std::size_t n) { return orcamento_.abrir(), arvore_.start_object(n); }
    bool start_array(std::size_t n) { return orcamento_.abrir(), arvore_.start_array(n); }
    bool end_object() { return orcamento_.fechar(), arvore_.end_object(); }
    bool end_array() { return orcamento_.fechar(), arvore_.end_array(); }
    template <class Excecao>
    bool parse_error(std::size_t posicao, const std::string& ultimo, const Excecao& e) {
        return arvore_.parse_error(posicao, ultimo, e);
    }

private:
    bool escalar() { return orcamento_.gastar(Orcamento::kCustoEscalar), true; }

    nlohmann::detail::json_sax_dom_parser<J> arvore_;
    Orcamento orcamento_;
};

// Reads a list one element at a time: the events inside the top-level list go to a builder of
// the current element's tree alone, handed over and dropped when the element is complete. The
// budget is counted exactly as for the whole tree, and the text is read to its end whatever an
// element's decoding said, so every text gets the error the whole tree would give it: first a
// syntax or size fault anywhere, then the first element that does not decode. A top-level value
// that is not a list is likewise read to its end and then refused as a list would be.
class LeitorDeElementos {
public:
    using J = nlohmann::json;
    using number_integer_t = J::number_integer_t;
    using number_unsigned_t = J::number_unsigned_t;
    using number_float_t = J::number_float_t;
    using string_t = J::string_t;
    using binary_t = J::binary_t;

    LeitorDeElementos(std::size_t tamanhoTexto, const PorElemento& porElemento, bool pararNoErro)
        : orcamento_(tamanhoTexto), porElemento_(porElemento), pararNoErro_(pararNoErro) {}

    // The kind of the top-level value when it was not a list (nothing when it was, or null).
    const std::string& naoLista() const { return naoLista_; }
    // The first error an element's decoding gave (later elements were not handed over).
    const Erro& erroElemento() const { return erroElemento_; }

    bool null() {
        return escalar([](auto& a) { return a.null(); }, "null", J());
    }
    bool boolean(bool v) {
        return escalar([v](auto& a) { return a.boolean(v); }, "booleano", J(v));
    }
    bool number_integer(number_integer_t v) {
        return escalar([v](auto& a) { return a.number_integer(v); }, "", J(v));
    }
    bool number_unsigned(number_unsigned_t v) {
        return escalar([v](auto& a) { return a.number_unsigned(v); }, "", J(v));
    }
    bool number_float(number_float_t v, const string_t& s) {
        return escalar([v, &s](auto& a) { return a.number_float(v, s); }, "", J(v));
    }
    bool string(string_t& v) {
        orcamento_.gastar(Orcamento::custoTexto(v.size()));
        return valor([&v](auto& a) { return a.string(v); }, "texto", J());
    }
    bool binary(binary_t& v) {
        orcamento_.gastar(Orcamento::custoTexto(v.size()));
        return valor([&v](auto& a) { return a.binary(v); }, "valor", J());
    }
    bool key(string_t& v) {
        orcamento_.gastar(Orcamento::custoChave(v.size()));
        if (arvore_) arvore_->key(v);
        return true;
    }
    bool start_object(std::size_t n) {
        orcamento_.abrir();
        if (orcamento_.profundidade() == 1) {
            naoLista_ = "objeto";
            return true;
        }
        if (orcamento_.profundidade() == 2) iniciarElemento();
        if (arvore_) arvore_->start_object(n);
        return true;
    }
    bool start_array(std::size_t n) {
        orcamento_.abrir();
        if (orcamento_.profundidade() == 1) return true;  // the list itself
        if (orcamento_.profundidade() == 2) iniciarElemento();
        if (arvore_) arvore_->start_array(n);
        return true;
    }
    bool end_object() {
        return fechar([](auto& a) { return a.end_object(); });
    }
    bool end_array() {
        return fechar([](auto& a) { return a.end_array(); });
    }
    template <class Excecao>
    bool parse_error(std::size_t, const std::string&, const Excecao& e) {
        throw e;
    }

private:
    template <class Evento>
    bool escalar(Evento evento, const char* tipo, const J& comoValor) {
        orcamento_.gastar(Orcamento::kCustoEscalar);
        return valor(evento, tipo, comoValor);
    }
    // A value that is not a container: the whole answer, a whole element, or part of one.
    template <class Evento>
    bool valor(Evento evento, const char* tipo, const J& comoValor) {
        const int nivel = orcamento_.profundidade();
        if (nivel == 0) {
            // The top level: null is an empty list, anything else is not a list.
            if (std::string_view(tipo) != "null") naoLista_ = *tipo ? std::string(tipo) : descrever(comoValor);
            return true;
        }
        if (nivel == 1) {
            iniciarElemento();
            if (!arvore_) return true;
            evento(*arvore_);
            entregar();
            return continuar();
        }
        if (arvore_) evento(*arvore_);
        return true;
    }
    template <class Evento>
    bool fechar(Evento evento) {
        const int nivel = orcamento_.profundidade();
        orcamento_.fechar();
        if (arvore_) evento(*arvore_);
        if (nivel == 2 && arvore_) entregar();
        return continuar();
    }
    void iniciarElemento() {
        if (!naoLista_.empty() || erroElemento_) return;
        elemento_ = J();
        arvore_.emplace(elemento_, true);
    }
    // false ends the parse: an element failed and the reader asked to stop there.
    bool continuar() const { return !(pararNoErro_ && erroElemento_); }
    void entregar() {
        arvore_.reset();
        erroElemento_ = porElemento_(elemento_, indice_++);
        elemento_ = J();
    }

    Orcamento orcamento_;
    const PorElemento& porElemento_;
    bool pararNoErro_;
    std::optional<nlohmann::detail::json_sax_dom_parser<J>> arvore_;
    J elemento_;
    std::size_t indice_ = 0;
    std::string naoLista_;
    Erro erroElemento_;
};

// Runs the parser over the first JSON value of the text with one of the readers above,
// turning what they throw into the reader's error texts.
template <class J, class Leitor>
Erro percorrer(std::string_view texto, Leitor& leitor) {
    try {
        nlohmann::detail::parser<J, decltype(entradaPara<J>(texto))> p(entradaPara<J>(texto), nullptr, true, false);
        // Not strict: the first complete value is the answer, whatever follows it.
        p.sax_parse(&leitor, false);
    } catch (const Excesso& e) {
        return Erro(std::string("json invalido: ") + e.motivo);
    } catch (const nlohmann::detail::parse_error& e) {
        if (texto.find_first_not_of(" \t\r\n") == std::string_view::npos) return Erro("json invalido: texto vazio");
        return Erro("json invalido na posicao " + std::to_string(e.byte));
    } catch (const std::exception&) {
        return Erro("json invalido");
    }
    return {};
}

template <class J>
Resultado<J> lerPrimeiroValor(std::string_view texto) {
    J j;
    Erro erro = [&] {
        ConstrutorLimitado<J> construtor(j, texto.size());
        return percorrer<J>(texto, construtor);
    }();
    if (erro) return {J{}, erro};
    return {std::move(j), {}};
}

Erro lerElementos(std::string_view texto, const PorElemento& porElemento, bool pararNoErro) {
    LeitorDeElementos leitor(texto.size(), porElemento, pararNoErro);
    if (Erro erro = percorrer<nlohmann::json>(texto, leitor)) return erro;
    if (!leitor.naoLista().empty()) return erroTipo("", "lista", leitor.naoLista());
    return leitor.erroElemento();
}

template Resultado<nlohmann::json> lerPrimeiroValor<nlohmann::json>(std::string_view);
template Resultado<JsonSecreto> lerPrimeiroValor<JsonSecreto>(std::string_view);

Erro erroTipo(std::string_view caminho, std::string_view esperado, const std::string& recebido) {
    return Erro("json: " + rotulo(caminho) + " espera " + std::string(esperado) + ", recebeu " + recebido);
}

}  // namespace zorvan::codec::detalhe
