/*
 * Turns mnemonic text kept in a file into a signing key with its address. Loading reads the file,
 * trims its line ending and derives the key. The create path tries that load first and generates a
 * mnemonic only when the file is absent or none was named, so an unreadable or invalid file ends
 * in an error and is not replaced. Loaded and fresh mnemonics go through the same derivation.
 */
#include "tools/node/chaves_no.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cliente/desktop/wallet/arquivos.h"

namespace zorvan::node {
namespace fs = std::filesystem;
namespace {

Resultado<ChaveNo> derivar(std::string_view mnemonic) {
    auto chave = wallet::MnemonicParaChavePrivada(mnemonic);
    if (chave.erro) return {{}, chave.erro};
    ChaveNo c;
    c.chave = std::move(chave.valor);
    c.endereco = wallet::ObterEnderecoHexString(c.chave);
    return {std::move(c), {}};
}

Erro erroArquivo(const char* acao, const fs::path& p) {
    return Erro(std::string("nao foi possivel ") + acao + " " + p.string() + ": " + std::strerror(errno));
}

}  // namespace

Resultado<std::optional<ChaveNo>> CarregarChave(const fs::path& arquivo) {
    int fd = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file counts as "no key"; a permission error reported that way would make
        // the caller generate another key over this one.
        if (errno == ENOENT) return {std::nullopt, {}};
        return {{}, erroArquivo("ler", arquivo)};
    }
    TextoSecreto conteudo;
    conteudo.reserve(512);
    char buf[256];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Built before the close, which may change errno.
            Erro e = erroArquivo("ler", arquivo);
            ::close(fd);
            return {{}, e};
        }
        if (n == 0) break;
        conteudo.append(buf, static_cast<std::size_t>(n));
        // Bounds memory on a huge file: 16 full reads give 4096 bytes and go on, the 17th gives
        // 4352 and stops.
        if (conteudo.size() > 4096) break;
    }
    ::close(fd);
    OPENSSL_cleanse(buf, sizeof buf);  // a plain memset of a dead buffer may be left out
    while (!conteudo.empty() && (conteudo.back() == '\n' || conteudo.back() == '\r')) conteudo.pop_back();
    auto c = derivar(conteudo.vista());
    if (c.erro) return {{}, Erro::Envolvendo(arquivo.string() + ": ", c.erro)};
    return {std::move(c.valor), {}};
}

Resultado<ChaveNo> CarregarOuCriarChave(const std::optional<fs::path>& arquivo) {
    if (arquivo) {
        auto lida = CarregarChave(*arquivo);
        if (lida.erro) return {{}, lida.erro};
        if (lida.valor) return {std::move(*lida.valor), {}};
    }
    auto mnemonic = wallet::GerarMnemonicComTamanho(12);
    if (mnemonic.erro) return {{}, mnemonic.erro};
    if (arquivo) {
        TextoSecreto conteudo = mnemonic.valor;
        conteudo.push_back('\n');
        // Owner-only from the first byte, written whole and renamed into place.
        if (Erro e = wallet::arquivos::EscreverArquivoAtomico(arquivo->string(), conteudo.vista(), 0600))
            return {{}, e};
    }
    // Reached only after any requested write succeeded, so no key is returned that a restart would
    // lose.
    return derivar(mnemonic.valor.vista());
}

}  // namespace zorvan::node
