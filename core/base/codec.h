#pragma once
// The one record codec. A record is described once, by specialising `Descricao<R>` with its
// fields in order, their JSON keys and their omission rule; every record of the system is
// encoded and decoded here, so the JSON rules live in one place.
//
// Encoding: keys in field order; a field marked `Omitir::QuandoVazio` is left out when it is
// an empty text, an empty list or the number zero.
// Decoding: the first complete JSON value is read and anything after it is ignored; unknown
// keys are ignored; absent keys and null leave the zero value; a key matches its field exactly,
// or else without regard to letter case; a wrong JSON type, a fraction for an integer, a
// negative number for an unsigned field or a number outside the field's range is an error; so
// is a text nested too deeply or whose tree would be too large for its size (bounds below).
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/base/erro.h"
#include "core/base/segredo.h"
#include "core/base/texto.h"

namespace zorvan::codec {

enum class Omitir { Nunca, QuandoVazio };

template <class R, class M>
struct Campo {
    std::string_view chave;
    M R::*membro;
    Omitir omitir;
};

template <class R, class M>
constexpr Campo<R, M> campo(std::string_view chave, M R::*membro, Omitir omitir = Omitir::Nunca) {
    return {chave, membro, omitir};
}

// Specialise with `static constexpr auto campos = std::make_tuple(campo(...), ...);`
template <class R>
struct Descricao;

namespace detalhe {

template <class T, class = void>
struct EhRegistro : std::false_type {};
template <class T>
struct EhRegistro<T, std::void_t<decltype(Descricao<T>::campos)>> : std::true_type {};

template <class T>
struct EhLista : std::false_type {};
template <class T, class A>
struct EhLista<std::vector<T, A>> : std::true_type {};

// Reading is bounded so that a hostile text costs at most a small multiple of its size: at most
// kProfundidadeMaxima nested arrays and objects, and a tree estimated at no more than
// kFatorArvore bytes per byte of text (kArvoreMinima at least). The records of this system nest
// a few levels and, parsed, cost at most about 8 bytes per byte; a flat list of numbers or empty
// objects costs 16 or more, and is refused.
inline constexpr int kProfundidadeMaxima = 32;
inline constexpr std::size_t kFatorArvore = 12;
inline constexpr std::size_t kArvoreMinima = 64 * 1024;

// Reading the first JSON value of a text; throws nothing. Instantiated in codec.cpp for both
// JSON types.
template <class J>
Resultado<J> lerPrimeiroValor(std::string_view texto);

// Reading the first JSON value of a text as a list, one element at a time: `porElemento` gets
// each element's tree and its position as soon as the element is complete, and only that one
// tree exists at a time. Top-level null is an empty list; any other value that is not a list
// is an error once read whole, as lerPrimeiroValor would give it; the same bounds apply. After
// an error that `porElemento` returns no further element is handed over; the text is still read
// to its end, and that error is returned unless the text itself is at fault. Throws nothing.
using PorElemento = std::function<Erro(const nlohmann::json& elemento, std::size_t indice)>;
// pararNoErro: the first element error also ends the scan of the text (no later syntax error is
// looked for), for a reader that asked to stop.
Erro lerElementos(std::string_view texto, const PorElemento& porElemento, bool pararNoErro = false);

// Key lookup: exact match first, otherwise the first key equal without regard to ASCII case.
template <class J>
const J* procurarChave(const J& objeto, std::string_view chave) {
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        if (std::string_view(it.key().data(), it.key().size()) == chave) return &it.value();
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        if (IguaisSemCaixa(std::string_view(it.key().data(), it.key().size()), chave)) return &it.value();
    return nullptr;
}

// What a value is, for error messages: its kind, and the number itself for numbers (never the
// content of a text, which may be a secret).
template <class J>
std::string descrever(const J& v) {
    switch (v.type()) {
        case nlohmann::detail::value_t::object: return "objeto";
        case nlohmann::detail::value_t::array: return "lista";
        case nlohmann::detail::value_t::string: return "texto";
        case nlohmann::detail::value_t::boolean: return "booleano";
        case nlohmann::detail::value_t::number_integer:
            return "numero " + std::to_string(v.template get<std::int64_t>());
        case nlohmann::detail::value_t::number_unsigned:
            return "numero " + std::to_string(v.template get<std::uint64_t>());
        case nlohmann::detail::value_t::number_float: return "numero fracionario ou fora do intervalo";
        case nlohmann::detail::value_t::null: return "null";
        default: return "valor";
    }
}

Erro erroTipo(std::string_view caminho, std::string_view esperado, const std::string& recebido);
template <class J>
Erro erroTipo(std::string_view caminho, std::string_view esperado, const J& v) {
    return erroTipo(caminho, esperado, descrever(v));
}

template <class T>
bool vazio(const T& v) {
    if constexpr (std::is_arithmetic_v<T>) return v == T{};
    else if constexpr (std::is_same_v<T, std::string> || EhLista<T>::value) return v.empty();
    else return false;
}

template <class T>
nlohmann::ordered_json paraJson(const T& v);

template <class R>
nlohmann::ordered_json registroParaJson(const R& r) {
    nlohmann::ordered_json obj = nlohmann::ordered_json::object();
    std::apply(
        [&](const auto&... c) {
            auto um = [&](const auto& f) {
                const auto& valor = r.*(f.membro);
                if (f.omitir == Omitir::QuandoVazio && vazio(valor)) return;
                obj[std::string(f.chave)] = paraJson(valor);
            };
            (um(c), ...);
        },
        Descricao<R>::campos);
    return obj;
}

template <class T>
nlohmann::ordered_json paraJson(const T& v) {
    if constexpr (EhRegistro<T>::value) {
        return registroParaJson(v);
    } else if constexpr (EhLista<T>::value) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const auto& e : v) a.push_back(paraJson(e));
        return a;
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return static_cast<std::uint64_t>(v);  // a number, never a character
    } else {
        return v;
    }
}

// Wipes the texts of a value that is being thrown away (a record, a list, a text), so a decoding
// that fails half-way leaves nothing it had read in freed memory.
template <class T>
void limpar(T& v) {
    if constexpr (EhRegistro<T>::value)
        std::apply([&](const auto&... c) { (limpar(v.*(c.membro)), ...); }, Descricao<T>::campos);
    else if constexpr (EhLista<T>::value)
        for (auto& e : v) limpar(e);
    else if constexpr (std::is_same_v<T, std::string>) LimparMemoria(v.data(), v.capacity());
}

template <class J, class T>
Erro deJson(const J& j, T& saida, const std::string& caminho);

template <class J, class R>
Erro registroDeJson(const J& j, R& r, const std::string& caminho) {
    if (j.is_null()) return {};
    if (!j.is_object()) return erroTipo(caminho, "objeto", j);
    Erro erro;
    std::apply(
        [&](const auto&... c) {
            auto um = [&](const auto& f) {
                if (erro) return;
                const J* v = procurarChave(j, f.chave);
                if (v == nullptr) return;
                erro = deJson(*v, r.*(f.membro),
                              caminho.empty() ? std::string(f.chave) : caminho + "." + std::string(f.chave));
            };
            (um(c), ...);
        },
        Descricao<R>::campos);
    return erro;
}

template <class J, class T>
Erro deJson(const J& j, T& saida, const std::string& caminho) {
    if (j.is_null()) {
        saida = T{};
        return {};
    }
    if constexpr (EhRegistro<T>::value) {
        return registroDeJson(j, saida, caminho);
    } else if constexpr (EhLista<T>::value) {
        if (!j.is_array()) return erroTipo(caminho, "lista", j);
        T lista;
        lista.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type e{};
            if (Erro erro = deJson(j[i], e, caminho + "[" + std::to_string(i) + "]")) {
                limpar(e);
                limpar(lista);
                return erro;
            }
            lista.push_back(std::move(e));
        }
        saida = std::move(lista);
        return {};
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return erroTipo(caminho, "booleano", j);
        saida = j.template get<bool>();
        return {};
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return erroTipo(caminho, "texto", j);
        const auto& texto = j.template get_ref<const typename J::string_t&>();
        saida.assign(texto.data(), texto.size());
        return {};
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return erroTipo(caminho, "numero", j);
        saida = j.template get<double>();
        return {};
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) <= 8);
        if (!j.is_number()) return erroTipo(caminho, "numero inteiro", j);
        if (j.is_number_float()) return erroTipo(caminho, "numero inteiro", j);
        if (j.is_number_unsigned()) {
            std::uint64_t u = j.template get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return erroTipo(caminho, "numero dentro do intervalo", j);
            saida = static_cast<T>(u);
            return {};
        }
        std::int64_t s = j.template get<std::int64_t>();  // negative: non-negative ones parse as unsigned
        if constexpr (std::is_unsigned_v<T>) {
            return erroTipo(caminho, "numero sem sinal", j);
        } else {
            if (s < static_cast<std::int64_t>(std::numeric_limits<T>::min()))
                return erroTipo(caminho, "numero dentro do intervalo", j);
            saida = static_cast<T>(s);
            return {};
        }
    } else {
        static_assert(EhRegistro<T>::value, "tipo de campo sem regra de JSON");
    }
}

}  // namespace detalhe

// Compact JSON (no white space), keys in field order.
template <class T>
std::string Compacto(const T& valor) {
    return detalhe::paraJson(valor).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// JSON with two-space indentation and no final line break (the form of files on disk).
template <class T>
std::string Indentado(const T& valor) {
    return detalhe::paraJson(valor).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// What a top-level null means: the zero value (answers of the node), or an error where a
// value must be present (a request body, a record typed by the user).
enum class Raiz { NuloEhZero, ExigeValor };

// A JSON type whose texts, keys and parser buffers live in wiped memory: for decoding text
// that holds a secret (the sealed payload of a wallet file).
using JsonSecreto =
    nlohmann::basic_json<std::map, std::vector, StringLimpa, bool, std::int64_t, std::uint64_t, double, AlocadorLimpo>;

namespace detalhe {
template <class T, class J>
Resultado<T> decodificarCom(std::string_view texto, Raiz raiz) {
    auto lido = lerPrimeiroValor<J>(texto);
    if (lido.erro) return {T{}, lido.erro};
    if (raiz == Raiz::ExigeValor && lido.valor.is_null())
        return {T{}, erroTipo("", EhLista<T>::value ? "lista" : "objeto", lido.valor)};
    Resultado<T> r;
    if (Erro erro = deJson(lido.valor, r.valor, "")) {
        limpar(r.valor);
        return {T{}, erro};
    }
    return r;
}
}  // namespace detalhe

// Decodes a JSON text into T (a record, a list, or a plain value) by the rules above.
template <class T>
Resultado<T> Decodificar(std::string_view texto, Raiz raiz = Raiz::NuloEhZero) {
    return detalhe::decodificarCom<T, nlohmann::json>(texto, raiz);
}

// Decodes a JSON list of T by the rules of Decodificar<std::vector<T>> (an element is decoded
// exactly as it would be there, its errors named "[i]..." alike), handing each element to
// `aoLer` as soon as it is decoded, so a long list costs what its decoded elements cost, not
// its tree. On an error the elements already handed over belong to a failed answer: the caller
// discards them. An `aoLer` that returns an Erro stops the reading when it sets one, and that
// error is the result.
template <class T, class F>
Erro DecodificarCadaElemento(std::string_view texto, F&& aoLer) {
    constexpr bool kPodeParar = std::is_same_v<std::invoke_result_t<F&, T&&>, Erro>;
    return detalhe::lerElementos(
        texto,
        [&](const nlohmann::json& j, std::size_t i) -> Erro {
            T elemento{};
            if (Erro erro = detalhe::deJson(j, elemento, "[" + std::to_string(i) + "]")) return erro;
            if constexpr (kPodeParar) {
                return aoLer(std::move(elemento));
            } else {
                aoLer(std::move(elemento));
                return {};
            }
        },
        kPodeParar);
}

// The same, for a text that holds a secret: nothing of it is left behind in freed memory except
// in T itself (whose secret fields the caller wipes).
template <class T>
Resultado<T> DecodificarSecreto(std::string_view texto, Raiz raiz = Raiz::NuloEhZero) {
    return detalhe::decodificarCom<T, JsonSecreto>(texto, raiz);
}

}  // namespace zorvan::codec
