#include "core/base/codec.h"

namespace zorvan::codec::detalhe {
namespace {

std::string rotulo(std::string_view caminho) {
    return caminho.empty() ? std::string("valor") : "campo \"" + std::string(caminho) + "\"";
}

}  // namespace

template <class J>
Resultado<J> lerPrimeiroValor(std::string_view texto) {
    J j;
    try {
        auto entrada = nlohmann::detail::input_adapter(texto.begin(), texto.end());
        nlohmann::detail::parser<J, decltype(entrada)> leitor(std::move(entrada), nullptr, true, false);
        // Not strict: the first complete value is the answer, whatever follows it.
        leitor.parse(false, j);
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
