#include "core/base/codec.h"

#include <cctype>

namespace zorvan::codec::detalhe {
namespace {

std::string nomeTipo(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::object: return "objeto";
        case nlohmann::json::value_t::array: return "lista";
        case nlohmann::json::value_t::string: return "texto";
        case nlohmann::json::value_t::boolean: return "booleano";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return "numero " + v.dump();
        case nlohmann::json::value_t::null: return "null";
        default: return "valor";
    }
}

std::string rotulo(std::string_view caminho) {
    return caminho.empty() ? std::string("valor") : "campo \"" + std::string(caminho) + "\"";
}

}  // namespace

Resultado<nlohmann::json> lerPrimeiroValor(std::string_view texto) {
    nlohmann::json j;
    try {
        nlohmann::detail::json_sax_dom_parser<nlohmann::json> sax(j, true);
        // Not strict: the first complete value is the answer, whatever follows it.
        nlohmann::json::sax_parse(texto.begin(), texto.end(), &sax, nlohmann::json::input_format_t::json, false);
    } catch (const nlohmann::json::parse_error& e) {
        if (texto.find_first_not_of(" \t\r\n") == std::string_view::npos)
            return {{}, Erro("json invalido: texto vazio")};
        return {{}, Erro("json invalido na posicao " + std::to_string(e.byte))};
    } catch (const std::exception&) {
        return {{}, Erro("json invalido")};
    }
    return {std::move(j), {}};
}

const nlohmann::json* procurarChave(const nlohmann::json& objeto, std::string_view chave) {
    auto exato = objeto.find(chave);
    if (exato != objeto.end()) return &*exato;
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        const std::string& k = it.key();
        if (k.size() != chave.size()) continue;
        bool igual = true;
        for (std::size_t i = 0; i < k.size() && igual; ++i)
            igual = std::tolower(static_cast<unsigned char>(k[i])) == std::tolower(static_cast<unsigned char>(chave[i]));
        if (igual) return &it.value();
    }
    return nullptr;
}

Erro erroTipo(std::string_view caminho, std::string_view esperado, const nlohmann::json& v) {
    return Erro("json: " + rotulo(caminho) + " espera " + std::string(esperado) + ", recebeu " + nomeTipo(v));
}

Erro erroFaixa(std::string_view caminho, std::string_view esperado, const nlohmann::json& v) {
    return Erro("json: " + rotulo(caminho) + " espera " + std::string(esperado) + ", recebeu " + v.dump());
}

}  // namespace zorvan::codec::detalhe
