#include "cliente/desktop/fluxos/carteira.h"

#include <filesystem>
#include <system_error>

#include "cliente/desktop/fluxos/interno.h"
#include "cliente/desktop/wallet/storage.h"

namespace zorvan::fluxos {

std::string NomeArquivoCarteira(std::string_view endereco) {
    return "carteira_" + std::string(endereco.substr(0, 6)) + ".dat";
}

bool CarteiraListada(const std::string& caminho) {
    // Compared as files, not as texts: "./a", "a" and the full path name the same file.
    for (const auto& ref : wallet::ListarCarteiras()) {
        std::error_code erro;
        if (std::filesystem::equivalent(wallet::interno::resolverCaminhoArquivo(ref), caminho, erro)) return true;
    }
    return false;
}

namespace interno {

Resultado<CarteiraSalva> salvar(std::string_view mnemonic, std::string_view senha, std::string_view referencia,
                                std::string_view prefixoErro) {
    auto chave = wallet::MnemonicParaChavePrivada(mnemonic);
    if (chave.erro) return {{}, chave.erro};
    CarteiraSalva c;
    c.chave = std::move(chave.valor);
    c.endereco = wallet::ObterEnderecoHexString(c.chave);
    c.referencia = referencia.empty() ? NomeArquivoCarteira(c.endereco) : std::string(referencia);
    // Resolved before the write: a relative name resolves by what exists in the working folder.
    c.caminho = wallet::interno::resolverCaminhoArquivo(c.referencia);
    if (Erro e = wallet::SalvarCarteira(c.referencia, mnemonic, senha))
        return {{}, Erro::Envolvendo(std::string(prefixoErro), e)};
    return {std::move(c), {}};
}

}  // namespace interno
}  // namespace zorvan::fluxos
