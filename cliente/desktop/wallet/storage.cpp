#include "cliente/desktop/wallet/storage_codec.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <system_error>

#include <nlohmann/detail/output/output_adapters.hpp>
#include <nlohmann/detail/output/serializer.hpp>

#include "cliente/desktop/wallet/arquivos.h"
#include "cliente/desktop/wallet/erro_openssl.h"
#include "core/base/hexa.h"
#include "core/base/sha256.h"

namespace zorvan::wallet {
namespace {

constexpr const char* kPastaCarteiras = "kuvra_wallet";
constexpr const char* kArquivoContatos = "contatos.json";
constexpr const char* kSementeLegado = "cofre_chave_pimen_v3";
constexpr std::uint64_t kScryptN = 32768, kScryptR = 8, kScryptP = 1;
constexpr std::size_t kTamanhoChave = 32, kTamanhoNonce = 12, kTamanhoTag = 16, kTamanhoSalt = 32;
constexpr mode_t kModoArquivo = 0600;
constexpr mode_t kModoPasta = 0700;

using ChaveAes = ArraySecreto<kTamanhoChave>;

std::string variavel(const char* nome) {
    const char* v = std::getenv(nome);
    return v ? std::string(v) : std::string();
}

bool existe(const std::string& caminho) {
    struct stat st {};
    return ::lstat(caminho.c_str(), &st) == 0;
}

// Joins a folder and a name; "." joins to the bare name, as the working folder is implied.
std::string juntar(const std::string& pasta, std::string_view nome) {
    if (pasta.empty() || pasta == ".") return std::string(nome);
    if (pasta.back() == '/') return pasta + std::string(nome);
    return pasta + "/" + std::string(nome);
}

// mkdir -p, each folder it creates owner-only. An error only when the folder is not there
// afterwards: "<the folder that could not be made>: <the system's reason>".
Erro criarPastas(const std::string& caminho) {
    int motivo = 0;
    std::string falhou;
    for (std::size_t pos = 1; pos <= caminho.size(); ++pos) {
        if (pos != caminho.size() && caminho[pos] != '/') continue;
        std::string prefixo = caminho.substr(0, pos);
        if (prefixo.empty() || prefixo.back() == '/') continue;
        // umask may have cleared owner bits; the folder is new and empty, so set them exactly.
        if (::mkdir(prefixo.c_str(), kModoPasta) == 0) {
            ::chmod(prefixo.c_str(), kModoPasta);
        } else if (errno != EEXIST && motivo == 0) {
            motivo = errno;
            falhou = prefixo;
        }
    }
    struct stat st {};
    if (::stat(caminho.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    if (motivo == 0) {  // every name existed: something that is not a folder stands at the last one
        motivo = ENOTDIR;
        falhou = caminho;
    }
    return Erro(falhou + ": " + std::generic_category().message(motivo));
}

// The user's configuration folder, or empty when it cannot be determined.
std::string pastaConfiguracao() {
    std::string xdg = variavel("XDG_CONFIG_HOME");
    if (!xdg.empty()) return xdg;
    std::string home = variavel("HOME");
    if (home.empty()) return {};
    return juntar(home, ".config");
}

bool casaPadraoCarteira(std::string_view nome) {
    constexpr std::string_view inicio = "carteira_", fim = ".dat";
    return nome.size() >= inicio.size() + fim.size() && nome.substr(0, inicio.size()) == inicio &&
           nome.substr(nome.size() - fim.size()) == fim;
}

// Names in the folder matching "carteira_*.dat", in ascending byte order; an unreadable folder
// contributes nothing.
std::vector<std::string> carteirasNaPasta(const std::string& pasta) {
    std::vector<std::string> nomes;
    DIR* d = ::opendir(pasta.c_str());
    if (d == nullptr) return nomes;
    while (const dirent* e = ::readdir(d))
        if (casaPadraoCarteira(e->d_name)) nomes.emplace_back(e->d_name);
    ::closedir(d);
    std::sort(nomes.begin(), nomes.end());  // char_traits<char> compares as unsigned bytes
    return nomes;
}

std::string instante() { return std::to_string(static_cast<long long>(std::time(nullptr))); }

// "<base><sufixo>-<time>", then "-2", "-3", ... until a name that does not exist yet.
template <class Acao>
Erro comNomeLivre(const std::string& base, Acao acao) {
    const std::string raiz = base + "-" + instante();
    for (int k = 1; k <= 1000; ++k) {
        std::string nome = k == 1 ? raiz : raiz + "-" + std::to_string(k);
        if (existe(nome)) continue;
        Erro erro = acao(nome);
        if (!erro || !existe(nome)) return erro;  // lost a race for the name: try the next
    }
    return Erro(base + ": nenhum nome livre");
}

// ---- cryptography -------------------------------------------------------------------------

interno::FonteAleatoria& fonteAleatoria() {
    static interno::FonteAleatoria f;
    return f;
}

Erro aleatorio(std::uint8_t* destino, std::size_t n) {
    if (fonteAleatoria()) return fonteAleatoria()(destino, n);
    if (RAND_bytes(destino, static_cast<int>(n)) != 1) return ErroOpenSSL("fonte aleatoria indisponivel");
    return {};
}

// scrypt into a 32-byte key, with libsodium's scrypt (its SIMD salsa20/8 measured 0.70-0.98x
// of OpenSSL's time, never slower; same function, same keys). It takes no memory cap: the
// parameters were checked against the bounds before (or are our own constants), and that check
// is the cap.
Erro derivarScrypt(std::string_view senha, const std::uint8_t* salt, std::size_t tamanhoSalt, std::uint64_t n,
                   std::uint64_t r, std::uint64_t p, ChaveAes& chave) {
#ifdef ZORVAN_SEAM_DERIVACAO
    if (interno::derivacaoDeTeste) return interno::derivacaoDeTeste(senha, salt, tamanhoSalt, n, r, p, chave.data());
#endif
    static const bool iniciado = sodium_init() >= 0;
    if (!iniciado) return Erro("libsodium indisponivel");
    if (r > UINT32_MAX || p > UINT32_MAX) return Erro("scrypt recusou os parametros");
    static const std::uint8_t vazio = 0;  // libsodium wants non-null pointers even for empty input
    if (crypto_pwhash_scryptsalsa208sha256_ll(
            senha.empty() ? &vazio : reinterpret_cast<const std::uint8_t*>(senha.data()), senha.size(),
            tamanhoSalt == 0 ? &vazio : salt, tamanhoSalt, n, static_cast<std::uint32_t>(r),
            static_cast<std::uint32_t>(p), chave.data(), chave.size()) != 0)
        return Erro("scrypt recusou os parametros: " + std::generic_category().message(errno));
    return {};
}

struct LiberarCtx {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }  // also wipes the key schedule
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, LiberarCtx>;

// AES-256-GCM with a 12-byte nonce and no additional data: ciphertext followed by the tag.
Resultado<std::vector<std::uint8_t>> selar(const ChaveAes& chave, const std::uint8_t* nonce, std::string_view texto) {
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kTamanhoNonce, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, chave.data(), nonce) != 1)
        return {{}, ErroOpenSSL("falha ao preparar AES-256-GCM")};
    std::vector<std::uint8_t> saida(texto.size() + kTamanhoTag);
    int n1 = 0, n2 = 0;
    if (EVP_EncryptUpdate(ctx.get(), saida.data(), &n1, reinterpret_cast<const unsigned char*>(texto.data()),
                          static_cast<int>(texto.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), saida.data() + n1, &n2) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTamanhoTag, saida.data() + n1 + n2) != 1)
        return {{}, ErroOpenSSL("falha ao cifrar com AES-256-GCM")};
    saida.resize(static_cast<std::size_t>(n1 + n2) + kTamanhoTag);
    return {std::move(saida), {}};
}

// Opens a seal; any failure to authenticate (wrong key, damaged data, too short) is
// "senha incorreta", as the two cannot be told apart.
Resultado<TextoSecreto> abrir(const ChaveAes& chave, const std::uint8_t* nonce, const std::uint8_t* selado,
                              std::size_t tamanho) {
    if (tamanho < kTamanhoTag) return {{}, Erro("senha incorreta")};
    const std::size_t n = tamanho - kTamanhoTag;
    Ctx ctx(EVP_CIPHER_CTX_new());
    TextoSecreto texto(n + 1, '\0');  // +1: never a zero-length buffer
    int n1 = 0, n2 = 0;
    std::uint8_t tag[kTamanhoTag];
    std::copy(selado + n, selado + tamanho, tag);
    auto* dados = reinterpret_cast<unsigned char*>(texto.data());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kTamanhoNonce, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, chave.data(), nonce) != 1)
        return {{}, ErroOpenSSL("falha ao preparar AES-256-GCM")};
    if (EVP_DecryptUpdate(ctx.get(), dados, &n1, selado, static_cast<int>(n)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTamanhoTag, tag) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), dados + n1, &n2) != 1) {
        ERR_clear_error();
        return {{}, Erro("senha incorreta")};
    }
    texto.resize(static_cast<std::size_t>(n1) + static_cast<std::size_t>(n2));
    return {std::move(texto), {}};
}

// Wipes a std::string we cannot avoid (a record field) before it is freed.
struct LimparTexto {
    std::string& s;
    ~LimparTexto() { OPENSSL_cleanse(s.data(), s.capacity()); }
};

// The payload as compact JSON, serialised straight into wiped memory: the record's encoding
// still comes from its one description, only the buffers are ours.
TextoSecreto payloadCompacto(const PayloadCarteira& payload) {
    nlohmann::ordered_json j = codec::detalhe::paraJson(payload);
    std::vector<char, AlocadorLimpo<char>> saida;
    saida.reserve(256 + 2 * payload.Mnemonic.size());
    {
        nlohmann::detail::serializer<nlohmann::ordered_json> s(nlohmann::detail::output_adapter<char>(saida), ' ',
                                                               nlohmann::ordered_json::error_handler_t::replace);
        s.dump(j, false, false, 0);
    }
    if (auto it = j.find("mnemonic"); it != j.end() && it->is_string()) {
        auto& m = it->get_ref<std::string&>();
        OPENSSL_cleanse(m.data(), m.capacity());
    }
    return TextoSecreto(saida.data(), saida.size());
}

}  // namespace

// ---- internals --------------------------------------------------------------------------------

namespace interno {

std::string resolverCaminhoArquivo(std::string_view referencia) {
    std::string ref(referencia);
    if (!ref.empty() && ref.front() == '/') return ref;
    if (!ref.empty() && existe(ref)) return ref;
    return juntar(ObterDiretorioCarteiras(), ref);
}

std::string caminhoContatos() { return juntar(ObterDiretorioCarteiras(), kArquivoContatos); }

std::string caminhoTrava() { return juntar(ObterDiretorioCarteiras(), kArquivoTrava); }

Erro validarParametrosScrypt(std::uint64_t n, std::uint64_t r, std::uint64_t p) {
    if (n < 2 || (n & (n - 1)) != 0)
        return Erro("n deve ser uma potencia de dois maior que 1 (recebido " + std::to_string(n) + ")");
    if (p > kScryptPMaximo)
        return Erro("p acima do limite de " + std::to_string(kScryptPMaximo) + " (recebido " + std::to_string(p) + ")");
    // 128·r·N·p <= kScryptMemoriaMaxima, written so that nothing overflows (r, p >= 1 here).
    const std::uint64_t limite = kScryptMemoriaMaxima / 128;
    if (r > limite || n > limite / r || n * r > limite / p)
        return Erro("parametros exigem memoria ou tempo demais (128*r*n*p acima de " +
                    std::to_string(kScryptMemoriaMaxima) + " bytes; n=" + std::to_string(n) +
                    " r=" + std::to_string(r) + " p=" + std::to_string(p) + ")");
    return {};
}

#ifdef ZORVAN_SEAM_DERIVACAO
DerivacaoDeTeste derivacaoDeTeste = nullptr;
#endif

FonteAleatoria DefinirFonteAleatoria(FonteAleatoria f) {
    FonteAleatoria anterior = std::move(fonteAleatoria());
    fonteAleatoria() = std::move(f);
    return anterior;
}

}  // namespace interno

namespace {

Resultado<arquivos::Trava> travarPasta() {
    // A folder that cannot be made is the cause to report, not the lock file missing in it.
    if (auto pasta = CriarDiretorioCarteiras(); pasta.erro) return {{}, pasta.erro};
    auto trava = arquivos::Travar(interno::caminhoTrava());
    if (trava.erro) return {{}, Erro::Envolvendo("falha ao travar a pasta de carteiras: ", trava.erro)};
    return trava;
}

}  // namespace

// ---- wallet folder and listing --------------------------------------------------------------

namespace {

// The wallet folder's path, made when missing; why it could not be made goes to `erro`.
std::string pastaCarteiras(Erro& erro) {
    std::string base = pastaConfiguracao();
    if (base.empty()) base = variavel("FILESDIR");
    if (base.empty()) return ".";  // the working folder: nothing to create
    std::string pasta = juntar(base, kPastaCarteiras);
    if (Erro e = criarPastas(pasta)) erro = Erro::Envolvendo("falha ao criar a pasta de carteiras: ", e);
    return pasta;
}

}  // namespace

std::string ObterDiretorioCarteiras() {
    Erro ignorado;  // reported by the write that needs the folder
    return pastaCarteiras(ignorado);
}

Resultado<std::string> CriarDiretorioCarteiras() {
    Erro erro;
    std::string pasta = pastaCarteiras(erro);
    if (erro) return {{}, erro};
    return {std::move(pasta), {}};
}

std::string CaminhoNaPastaCarteiras(std::string_view nome) { return juntar(ObterDiretorioCarteiras(), nome); }

std::vector<std::string> ListarCarteiras() {
    std::vector<std::string> resultado;
    std::set<std::string> vistos;
    auto acrescentar = [&](const std::string& nome) {
        if (vistos.insert(nome).second) resultado.push_back(nome);
    };
    for (const auto& nome : carteirasNaPasta(".")) acrescentar(nome);
    if (existe("carteira.dat")) acrescentar("carteira.dat");

    const std::string pasta = ObterDiretorioCarteiras();
    if (pasta == ".") return resultado;
    for (const auto& nome : carteirasNaPasta(pasta)) {
        std::string completo = juntar(pasta, nome);
        if (vistos.count(nome) || vistos.count(completo)) continue;
        vistos.insert(nome);
        resultado.push_back(completo);
    }
    return resultado;
}

// ---- saving and opening wallets -------------------------------------------------------------

namespace {

// The newest "<path>.bak-<seconds>[-<k>]" (the latest seconds, then the highest k, as
// comNomeLivre numbers them) holds exactly `conteudo`. False when there is none or it cannot
// be read: then a new copy is made.
bool copiaMaisRecenteIgual(const std::string& caminho, const std::string& conteudo) {
    const auto barra = caminho.find_last_of('/');
    const std::string pasta = barra == std::string::npos ? "." : (barra == 0 ? "/" : caminho.substr(0, barra));
    const std::string prefixo = (barra == std::string::npos ? caminho : caminho.substr(barra + 1)) + ".bak-";
    auto numero = [](std::string_view t, unsigned long long& n) {
        if (t.empty() || t.size() > 19 || t.find_first_not_of("0123456789") != std::string_view::npos) return false;
        n = std::stoull(std::string(t));
        return true;
    };
    std::pair<unsigned long long, unsigned long long> melhor{0, 0};
    std::string nomeMelhor;
    DIR* d = ::opendir(pasta.c_str());
    if (d == nullptr) return false;
    while (const dirent* e = ::readdir(d)) {
        std::string_view nome = e->d_name;
        if (nome.size() <= prefixo.size() || nome.substr(0, prefixo.size()) != prefixo) continue;
        std::string_view resto = nome.substr(prefixo.size());
        const auto traco = resto.find('-');
        unsigned long long segundos = 0, k = 1;
        if (!numero(resto.substr(0, traco), segundos)) continue;
        if (traco != std::string_view::npos && !numero(resto.substr(traco + 1), k)) continue;
        if (nomeMelhor.empty() || std::make_pair(segundos, k) > melhor) {
            melhor = {segundos, k};
            nomeMelhor = std::string(nome);
        }
    }
    ::closedir(d);
    if (nomeMelhor.empty()) return false;
    auto copia = arquivos::LerArquivo(juntar(pasta, nomeMelhor));
    return !copia.erro && copia.valor == conteudo;
}

}  // namespace

Erro SalvarCarteira(std::string_view referencia, std::string_view mnemonic, std::string_view senha) {
    const std::string caminho = interno::resolverCaminhoArquivo(referencia);

    std::uint8_t salt[kTamanhoSalt];
    if (Erro e = aleatorio(salt, sizeof salt)) return Erro::Envolvendo("falha ao gerar salt seguro: ", e);

    ChaveAes chave;
    if (Erro e = derivarScrypt(senha, salt, sizeof salt, kScryptN, kScryptR, kScryptP, chave))
        return Erro::Envolvendo("falha na derivacao scrypt: ", e);

    std::uint8_t nonce[kTamanhoNonce];
    if (Erro e = aleatorio(nonce, sizeof nonce)) return e;

    PayloadCarteira payload;
    LimparTexto limparMnemonic{payload.Mnemonic};
    payload.Mnemonic.assign(mnemonic.data(), mnemonic.size());
    payload.CriadoEm = std::time(nullptr);
    TextoSecreto texto = payloadCompacto(payload);

    auto selado = selar(chave, nonce, texto.vista());
    if (selado.erro) return selado.erro;

    KeystoreData k;
    k.Versao = 2;
    k.Algoritmo = "scrypt-aes256gcm";
    k.Salt = hexa::Codificar(salt, sizeof salt);
    k.Nonce = hexa::Codificar(nonce, sizeof nonce);
    k.Ciphertext = hexa::Codificar(selado.valor);
    k.N = kScryptN;
    k.R = kScryptR;
    k.P = kScryptP;
    const std::string documento = codec::Indentado(k);

    // Another program may be saving the same file: its check, copy and rename must not
    // interleave with ours, or a file would be replaced without its copy.
    auto trava = travarPasta();
    if (trava.erro) return trava.erro;
    arquivos::RemoverTemporariosAbandonados(caminho);
    // Two addresses can share the six characters of a file name: whatever is there now is
    // kept beside it, byte for byte, under a name the listing never shows; unless the newest
    // copy already holds exactly those bytes (a save that failed after making it).
    struct stat st {};
    if (::lstat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        auto antigo = arquivos::LerArquivo(caminho);
        Erro erro = antigo.erro;
        if (!erro && !copiaMaisRecenteIgual(caminho, antigo.valor))
            erro = comNomeLivre(caminho + ".bak", [&](const std::string& nome) {
                return arquivos::CriarArquivoExclusivo(nome, antigo.valor, kModoArquivo);
            });
        if (erro) return Erro::Envolvendo("falha ao guardar copia da carteira existente: ", erro);
    }
    return arquivos::EscreverArquivoAtomico(caminho, documento, kModoArquivo);
}

Resultado<TextoSecreto> CarregarCarteira(std::string_view referencia, std::string_view senha) {
    const std::string caminho = interno::resolverCaminhoArquivo(referencia);
    auto lido = arquivos::LerArquivo(caminho);
    if (lido.erro) return {{}, Erro::Envolvendo("carteira nao encontrada: ", lido.erro)};
    const std::string& conteudo = lido.valor;

    auto k = codec::Decodificar<KeystoreData>(conteudo);
    if (k.erro || k.valor.Versao < 2) {
        // Legacy: hexadecimal of nonce + sealed mnemonic, key from a fixed salt.
        auto bytes = hexa::Decodificar(conteudo);
        if (!bytes) return {{}, Erro("formato de carteira nao reconhecido")};
        // Checked before deriving only to save the derivation; scrypt with these constants
        // cannot fail on its parameters, so the outcome is the same.
        if (bytes->size() < kTamanhoNonce) return {{}, Erro("arquivo corrompido")};
        const Digest32 salt = Sha256(kSementeLegado);
        ChaveAes chave;
        if (Erro e = derivarScrypt(senha, salt.data(), salt.size(), kScryptN, kScryptR, kScryptP, chave))
            return {{}, e};
        return abrir(chave, bytes->data(), bytes->data() + kTamanhoNonce, bytes->size() - kTamanhoNonce);
    }

    const KeystoreData& d = k.valor;
    auto salt = hexa::Decodificar(d.Salt);
    if (!salt) return {{}, Erro("salt invalido no arquivo")};
    auto nonce = hexa::Decodificar(d.Nonce);
    if (!nonce) return {{}, Erro("nonce invalido")};
    // GCM would take any length; only 12 bytes is this format's nonce.
    if (nonce->size() != kTamanhoNonce)
        return {{}, Erro("nonce invalido: " + std::to_string(nonce->size()) + " bytes, esperados 12")};
    auto selado = hexa::Decodificar(d.Ciphertext);
    if (!selado) return {{}, Erro("ciphertext corrompido")};

    const std::uint64_t n = d.N ? d.N : kScryptN, r = d.R ? d.R : kScryptR, p = d.P ? d.P : kScryptP;
    // Checked before deriving: a hostile file must not make us allocate or spin.
    if (Erro e = interno::validarParametrosScrypt(n, r, p)) return {{}, Erro::Envolvendo("erro na chave scrypt: ", e)};
    ChaveAes chave;
    if (Erro e = derivarScrypt(senha, salt->data(), salt->size(), n, r, p, chave))
        return {{}, Erro::Envolvendo("erro na chave scrypt: ", e)};

    auto texto = abrir(chave, nonce->data(), selado->data(), selado->size());
    if (texto.erro) return texto;

    auto payload = codec::DecodificarSecreto<PayloadCarteira>(texto.valor.vista());
    LimparTexto limparMnemonic{payload.valor.Mnemonic};
    if (!payload.erro && !payload.valor.Mnemonic.empty()) return {TextoSecreto(payload.valor.Mnemonic), {}};
    return texto;
}

// ---- contacts ---------------------------------------------------------------------------------

namespace {

// Pasta: a folder stands at the catalogue's name. It is no catalogue to set aside (it may hold
// anything), so a save must fail there rather than move it. Grande: a file past the reading
// bound, the user's contacts all the same (written by another program, or by hand): a save
// leaves it where it is.
enum class Catalogo { Ausente, Lido, Ilegivel, Pasta, Grande };

struct LeituraCatalogo {
    std::vector<Contato> contatos;
    Catalogo situacao = Catalogo::Ausente;
    Erro erro;  // why it could not be read
};

LeituraCatalogo lerCatalogo(const std::string& caminho) {
    if (!existe(caminho)) return {};
    auto lido = arquivos::LerArquivo(caminho);
    if (lido.erro) {
        struct stat st {};
        if (::stat(caminho.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {{}, Catalogo::Pasta, lido.erro};
        if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > arquivos::kTamanhoMaximoLeitura)
            return {{}, Catalogo::Grande, lido.erro};
        return {{}, existe(caminho) ? Catalogo::Ilegivel : Catalogo::Ausente, lido.erro};
    }
    auto lista = codec::Decodificar<std::vector<Contato>>(lido.valor);
    if (lista.erro) return {{}, Catalogo::Ilegivel, lista.erro};
    return {std::move(lista.valor), Catalogo::Lido, {}};
}

}  // namespace

std::vector<Contato> ListarContatos() { return lerCatalogo(interno::caminhoContatos()).contatos; }

Erro SalvarContato(std::string_view nome, std::string_view endereco) {
    const std::string caminho = interno::caminhoContatos();
    // Without it, two programs saving at once both read the old list and one contact is lost.
    auto trava = travarPasta();
    if (trava.erro) return trava.erro;
    arquivos::RemoverTemporariosAbandonados(caminho);
    auto leitura = lerCatalogo(caminho);
    if (leitura.situacao == Catalogo::Pasta) return leitura.erro;
    if (leitura.situacao == Catalogo::Grande)
        return Erro::Envolvendo("catalogo de contatos grande demais para ler, nada foi alterado: ", leitura.erro);
    // A catalogue we cannot read is the user's data all the same: it is set aside untouched
    // before the new list takes its place.
    if (leitura.situacao == Catalogo::Ilegivel) {
        Erro erro = comNomeLivre(caminho + ".ilegivel", [&](const std::string& destino) {
            return arquivos::RenomearSemSubstituir(caminho, destino);
        });
        if (erro) return Erro::Envolvendo("falha ao separar o catalogo ilegivel: ", erro);
    }
    auto& lista = leitura.contatos;
    auto it = std::find_if(lista.begin(), lista.end(), [&](const Contato& c) { return c.Nome == nome; });
    if (it != lista.end()) it->Endereco = std::string(endereco);
    else lista.push_back(Contato{std::string(nome), std::string(endereco)});
    std::string documento = codec::Indentado(lista);
    // What is written must be read again: past the bound, the next listing would be empty.
    if (documento.size() > arquivos::kTamanhoMaximoLeitura)
        return Erro("catalogo de contatos cheio: com este contato teria " + std::to_string(documento.size()) +
                    " bytes, o maximo e " + std::to_string(arquivos::kTamanhoMaximoLeitura) + "; nada foi alterado");
    return arquivos::EscreverArquivoAtomico(caminho, documento, kModoArquivo);
}

}  // namespace zorvan::wallet
