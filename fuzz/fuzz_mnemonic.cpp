// The mnemonic check (MnemonicParaEntropia) and NormalizarMnemonic.
// Free text: normalising twice changes nothing and leaves single spaces between words, no blank
// at either end; a text that passes the check holds exactly the words of its entropy, and its
// normalised form passes with the same entropy.
// Built from entropy (first byte odd): the mnemonic of any entropy passes the check and gives the
// entropy back, also after the user's typing habits (capitals, odd blanks) are normalised away.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cliente/desktop/wallet/bip39.h"
#include "cliente/desktop/wallet/chaves.h"
#include "exigir.h"

namespace {

using namespace zorvan;
using namespace zorvan::wallet;

void textoLivre(std::string_view texto) {
    const TextoSecreto normal = NormalizarMnemonic(texto);
    EXIGIR(NormalizarMnemonic(normal.vista()) == normal);
    EXIGIR(normal.empty() || (normal.vista().front() != ' ' && normal.back() != ' '));
    EXIGIR(normal.vista().find("  ") == std::string_view::npos);
    for (std::size_t i = 0; i < normal.size();) {
        std::int32_t c = 0;
        const std::size_t prox = ProximoCodigoUtf8(normal.vista(), i, c);
        EXIGIR(prox > i && prox <= normal.size());
        EXIGIR(c == ' ' || !EhEspacoUnicode(c));
        i = prox;
    }

    const auto entropia = MnemonicParaEntropia(texto);
    if (!entropia.ok()) {
        EXIGIR(entropia.erro.Mensagem() == kErroMnemonicInvalido && entropia.valor.empty());
        return;
    }
    EXIGIR(EntropiaParaMnemonic(entropia.valor.data(), entropia.valor.size()) == normal);
    const auto deNovo = MnemonicParaEntropia(normal.vista());
    EXIGIR(deNovo.ok() && deNovo.valor == entropia.valor);
}

// Blanks a user may type between words: White_Space code points of several UTF-8 lengths.
constexpr std::string_view kBrancos[] = {" ", "  ", "\t", "\n", "\r\n", "\xc2\xa0", "\xe2\x80\x83", "\xe3\x80\x80"};

void aPartirDaEntropia(FuzzedDataProvider& fdp) {
    const std::size_t n = 16 + 4 * fdp.ConsumeIntegralInRange<std::size_t>(0, 4);
    std::vector<std::uint8_t> bytes = fdp.ConsumeBytes<std::uint8_t>(n);
    bytes.resize(n);
    const TextoSecreto mnemonic = EntropiaParaMnemonic(bytes.data(), bytes.size());
    auto volta = MnemonicParaEntropia(mnemonic.vista());
    EXIGIR(volta.ok());
    EXIGIR(std::vector<std::uint8_t>(volta.valor.begin(), volta.valor.end()) == bytes);
    EXIGIR(NormalizarMnemonic(mnemonic.vista()) == mnemonic);

    // As typed: capitals here and there, blanks of every kind around and between the words.
    std::string digitado(kBrancos[fdp.ConsumeIntegralInRange<std::size_t>(0, 7)]);
    for (char c : mnemonic.vista()) {
        if (c == ' ') digitado += kBrancos[fdp.ConsumeIntegralInRange<std::size_t>(0, 7)];
        else digitado += fdp.ConsumeBool() ? static_cast<char>(c - 'a' + 'A') : c;
    }
    digitado += kBrancos[fdp.ConsumeIntegralInRange<std::size_t>(0, 7)];
    EXIGIR(NormalizarMnemonic(digitado) == mnemonic);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    if (tamanho == 0) return 0;
    if (dados[0] & 1) {
        FuzzedDataProvider fdp(dados + 1, tamanho - 1);
        aPartirDaEntropia(fdp);
    } else {
        textoLivre(std::string_view(reinterpret_cast<const char*>(dados + 1), tamanho - 1));
    }
    return 0;
}
