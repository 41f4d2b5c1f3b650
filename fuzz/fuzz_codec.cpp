// The record codec on arbitrary text, for every record read from the node, from disk or from a
// request: it never crashes, both JSON types (plain and wiped) follow the same rules, a failure
// leaves the zero value with a message, and what was read is written back and read again
// unchanged, compact and indented.
#include <cstdint>
#include <string>
#include <string_view>

#include "cliente/desktop/network/registros_codec.h"
#include "cliente/desktop/wallet/storage_codec.h"
#include "core/bloco/bloco_codec.h"
#include "exigir.h"
#include "tools/node/registros.h"

namespace {

using namespace zorvan;

template <class T>
void exercitar(std::string_view texto) {
    for (auto raiz : {codec::Raiz::NuloEhZero, codec::Raiz::ExigeValor}) {
        auto comum = codec::Decodificar<T>(texto, raiz);
        auto secreto = codec::DecodificarSecreto<T>(texto, raiz);
        EXIGIR(comum.erro.Mensagem() == secreto.erro.Mensagem());
        const std::string compacto = codec::Compacto(comum.valor);
        EXIGIR(compacto == codec::Compacto(secreto.valor));
        if (comum.erro) {
            EXIGIR(!comum.erro.Mensagem().empty());
            EXIGIR(compacto == codec::Compacto(T{}));
            continue;
        }
        for (const std::string& escrito : {compacto, codec::Indentado(comum.valor)}) {
            auto relido = codec::Decodificar<T>(escrito, raiz);
            EXIGIR(relido.ok());
            EXIGIR(codec::Compacto(relido.valor) == compacto);
        }
    }
}

bool hexaMinusculo(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    // The first byte picks the record, so each input is decoded once per rule set and the
    // fuzzer learns each record's keys on its own.
    if (tamanho == 0) return 0;
    using Exercicio = void (*)(std::string_view);
    static constexpr Exercicio kRegistros[] = {
        exercitar<bloco::Transacao>,
        exercitar<bloco::TransacaoHistorico>,
        exercitar<std::vector<bloco::TransacaoHistorico>>,
        exercitar<network::InfoConta>,
        exercitar<network::RespostaInfo>,
        exercitar<network::RespostaTaxa>,
        exercitar<network::EstatisticasRede>,
        exercitar<network::InfoLider>,
        exercitar<network::InfoValidador>,
        exercitar<network::RespostaValidadores>,
        exercitar<network::PedidoFaucet>,
        exercitar<network::ReciboTransacao>,
        exercitar<wallet::KeystoreData>,
        exercitar<wallet::PayloadCarteira>,
        exercitar<std::vector<wallet::Contato>>,
        exercitar<node::Genesis>,
        exercitar<node::Bloco>,
    };
    const std::string_view texto(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
    kRegistros[dados[0] % std::size(kRegistros)](texto);

    // Whatever a transaction holds, its signing text and hash can be formed.
    if (dados[0] % std::size(kRegistros) != 0) return 0;
    if (auto tx = codec::Decodificar<bloco::Transacao>(texto); tx.ok()) {
        const std::string hash = bloco::CalcularHash(tx.valor);
        EXIGIR(hash.size() == 64 && hexaMinusculo(hash));
        EXIGIR(!bloco::PayloadAssinatura(tx.valor).empty());
    }
    return 0;
}
