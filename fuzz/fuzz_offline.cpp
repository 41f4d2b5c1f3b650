// The offline document builder on arbitrary form fields, keys and times. A refusal carries one
// of the form's messages and no document; a document is valid JSON that carries exactly the
// transaction's fields (the destination unchanged, whatever bytes it holds), its hash is the
// payload's and its signature verifies with the wallet's own address.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "cliente/desktop/fluxos/offline.h"
#include "core/base/sha256.h"
#include "core/bloco/quantia.h"
#include "exigir.h"

namespace {

using namespace zorvan;

const wallet::ChavePrivada& chaveDeTeste() {
    static const wallet::ChavePrivada c =
        wallet::MnemonicParaChavePrivada(
            "abacate abacate abacate abacate abacate abacate abacate abacate abacate abacate abacate abater")
            .valor;
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    FuzzedDataProvider fdp(dados, tamanho);
    wallet::ChavePrivada chave = chaveDeTeste();
    if (fdp.ConsumeBool()) {  // any 32 bytes, the invalid scalars included
        auto bytes = fdp.ConsumeBytes<std::uint8_t>(32);
        bytes.resize(32);
        std::copy(bytes.begin(), bytes.end(), chave.data());
    }
    const std::int64_t agora = fdp.ConsumeIntegral<std::int64_t>();
    fluxos::FormularioOffline f;
    f.destino = fdp.ConsumeRandomLengthString(200);
    f.quantia = fdp.ConsumeRandomLengthString(64);
    f.taxa = fdp.ConsumeRandomLengthString(64);
    f.nonce = fdp.ConsumeRandomLengthString(64);

    const auto r = fluxos::AssinarOffline(chave, f, agora);
    if (!r.ok()) {
        static const std::set<std::string> mensagens = {fluxos::kErroDestinoOffline, fluxos::kErroDestinoProprioOffline,
                                                        bloco::kErroQuantiaInvalida, fluxos::kErroNonceOffline,
                                                        "falha ao assinar a transacao"};
        EXIGIR(mensagens.count(r.erro.Mensagem()) == 1);
        EXIGIR(r.valor.texto.empty());
        return 0;
    }

    const fluxos::TransacaoOffline& t = r.valor.transacao;
    EXIGIR(t.De == wallet::ObterEnderecoHexString(chave));
    EXIGIR(t.Para.size() == 66 && t.Para != t.De);
    EXIGIR(t.Taxa != 0);
    EXIGIR(t.GeradoEm == agora);
    EXIGIR(t.TxHash == Sha256Hex(r.valor.payload));
    EXIGIR(wallet::VerificarAssinatura(t.De, r.valor.payload, t.Assinatura));

    const auto j = nlohmann::json::parse(r.valor.texto, nullptr, /*allow_exceptions=*/false);
    EXIGIR(j.is_object() && j.size() == 8);
    EXIGIR(j.value("assinatura", "") == t.Assinatura);
    EXIGIR(j.value("de", "") == t.De);
    EXIGIR(j.value("para", "") == t.Para);
    EXIGIR(j.value("tx_hash", "") == t.TxHash);
    EXIGIR(j.value("gerado_em", std::int64_t{0}) == agora);
    EXIGIR(j.value("nonce", std::uint64_t{0}) == t.Nonce);
    EXIGIR(j.value("taxa", std::uint64_t{0}) == t.Taxa);
    EXIGIR(j.value("valor", std::uint64_t{0}) == t.Valor);
    EXIGIR(r.valor.texto.back() != '\n');
    return 0;
}
