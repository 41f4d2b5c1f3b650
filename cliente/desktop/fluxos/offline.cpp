/*
 * Builds a signed transfer from typed text and stores it as a file. AssinarOffline checks the
 * fields, fills the transaction, then signs and hashes one payload string and renders the JSON.
 * SalvarTransacaoOffline takes that rendered text and writes it unchanged. The time is passed in
 * by the caller, so the same time given to both puts the same number in the document and in the
 * file name.
 */
#include "cliente/desktop/fluxos/offline.h"

#include <charconv>
#include <ctime>
#include <optional>

#include <fmt/format.h>

#include "cliente/desktop/wallet/arquivos.h"
#include "cliente/desktop/wallet/storage.h"
#include "core/base/codec.h"
#include "core/base/sha256.h"
#include "core/bloco/quantia.h"

namespace zorvan::codec {
template <>
struct Descricao<fluxos::TransacaoOffline> {
    using T = fluxos::TransacaoOffline;
    // The order here is the byte order of the JSON keys; a new field belongs at its sorted place.
    static constexpr auto campos =
        std::make_tuple(campo("assinatura", &T::Assinatura), campo("de", &T::De), campo("gerado_em", &T::GeradoEm),
                        campo("nonce", &T::Nonce), campo("para", &T::Para), campo("taxa", &T::Taxa),
                        campo("tx_hash", &T::TxHash), campo("valor", &T::Valor));
};
}  // namespace zorvan::codec

namespace zorvan::fluxos {
namespace {

// Signed files are meant to be carried to another device: readable by all, written by the owner.
constexpr mode_t kModoArquivoOffline = 0644;

// Plain decimal digits, nothing else (no sign, no blanks), within 64 bits.
std::optional<std::uint64_t> lerSemSinal(std::string_view texto) {
    std::uint64_t n = 0;
    const char* fim = texto.data() + texto.size();
    const auto [resto, erro] = std::from_chars(texto.data(), fim, n);
    // from_chars stops at the first character that is not a digit, so "12a" leaves `resto` before
    // the end and is refused. A number past 64 bits, such as 18446744073709551616, sets `erro`.
    if (texto.empty() || erro != std::errc() || resto != fim) return std::nullopt;
    return n;
}

}  // namespace

Resultado<DocumentoOffline> AssinarOffline(const wallet::ChavePrivada& chave, const FormularioOffline& formulario,
                                           std::int64_t agora) {
    const std::string endereco = wallet::ObterEnderecoHexString(chave);

    const std::string destino(wallet::ApararEspacos(formulario.destino));
    if (!wallet::EnderecoValido(destino)) return {{}, Erro(kErroDestinoOffline)};
    if (destino == endereco) return {{}, Erro(kErroDestinoProprioOffline)};
    const auto quantia = bloco::LerQuantia(formulario.quantia);
    if (quantia.erro) return {{}, quantia.erro};
    // An unreadable fee is kept as nullopt and not reported; the default replaces it below. The
    // nonce has no such fallback.
    const auto taxa = lerSemSinal(wallet::ApararEspacos(formulario.taxa));
    const auto nonce = lerSemSinal(wallet::ApararEspacos(formulario.nonce));
    if (!nonce) return {{}, Erro(kErroNonceOffline)};

    DocumentoOffline d;
    TransacaoOffline& t = d.transacao;
    t.De = endereco;
    t.Para = destino;
    t.Valor = quantia.valor.zorvit;
    // "abc", an empty field and "0" all give 10000, while "250" gives 250.
    t.Taxa = taxa && *taxa != 0 ? *taxa : kTaxaOfflinePadrao;
    t.Nonce = *nonce;
    t.GeradoEm = agora;
    // These exact bytes are both signed and hashed, so field order and separators must not change.
    // An amount of 1.5 coins with the default fee and nonce 3 ends in ":150000000:10000:3".
    // GeradoEm is not part of it: signing again at another time leaves the hash as it was.
    d.payload = fmt::format("{}:{}:{}:{}:{}", t.De, t.Para, t.Valor, t.Taxa, t.Nonce);
    t.Assinatura = wallet::AssinarTransacao(chave, d.payload);
    // An empty signature is how a failed signing shows; stopping here keeps an unsigned document
    // from being returned.
    if (t.Assinatura.empty()) return {{}, Erro("falha ao assinar a transacao")};
    t.TxHash = Sha256Hex(d.payload);
    // Rendered last, because the text must contain the signature and the hash set above.
    d.texto = codec::Indentado(t);
    return {std::move(d), {}};
}

std::string NomeArquivoOffline(std::string_view endereco, std::int64_t agora) {
    return fmt::format("tx_assinada_{}_{}.signedtx", endereco.substr(0, 8), agora);
}

Resultado<std::string> SalvarTransacaoOffline(std::string_view texto, std::string_view endereco, std::int64_t agora) {
    // The folder must exist before the file can be written into it. A failure in either step gets
    // the same prefix.
    if (auto pasta = wallet::CriarDiretorioCarteiras(); pasta.erro)
        return {{}, Erro::Envolvendo("Falha ao salvar arquivo: ", pasta.erro)};
    std::string caminho = wallet::CaminhoNaPastaCarteiras(NomeArquivoOffline(endereco, agora));
    if (Erro e = wallet::arquivos::EscreverArquivoAtomico(caminho, texto, kModoArquivoOffline))
        return {{}, Erro::Envolvendo("Falha ao salvar arquivo: ", e)};
    return {std::move(caminho), {}};
}

std::string TextoTransacaoAssinada(const TransacaoOffline& transacao) {
    // substr shortens to what there is, so a hash below 16 characters is shown whole.
    return fmt::format(
        "Sua transação (Nonce #{}) foi assinada offline de forma determinística e segura!\n\nHash da TX: {}...\n\n"
        "Você pode ler o QR Code com a câmera do smartphone ou copiar o payload para transmitir.",
        transacao.Nonce, std::string_view(transacao.TxHash).substr(0, 16));
}

std::string TextoArquivoSalvo(std::string_view caminho) {
    return fmt::format("Arquivo gravado com sucesso em:\n{}", caminho);
}

std::int64_t AgoraEmSegundos() { return std::time(nullptr); }

}  // namespace zorvan::fluxos
