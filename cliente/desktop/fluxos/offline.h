#pragma once
// The air-gapped form below the widgets: its checks in their order with their messages, and the
// signed offline transaction that the view shows (box, QR code, file) and `zorvan-cli offline`
// prints. Nothing here touches the network.
#include <cstdint>
#include <string>
#include <string_view>

#include "cliente/desktop/wallet/chaves.h"
#include "core/base/erro.h"

namespace zorvan::fluxos {

inline constexpr std::uint64_t kTaxaOfflinePadrao = 10000;

inline constexpr const char* kErroDestinoOffline =
    "Endereço de destino inválido! Deve conter exatamente 66 caracteres hexadecimais.";
inline constexpr const char* kErroDestinoProprioOffline = "O endereço de destino não pode ser o seu próprio endereço.";
inline constexpr const char* kErroNonceOffline = "Digite um Nonce sequencial numérico válido (ex: 0, 1, 2...).";
// The amount's message is the shared conversion's own, bloco::kErroQuantiaInvalida.
inline constexpr const char* kAvisoSemTransacaoOffline = "Nenhuma transação assinada gerada ainda.";

// The form's four fields exactly as typed.
struct FormularioOffline {
    std::string destino;
    std::string quantia;  // coins
    std::string taxa;     // zorvit; empty, 0 or not a number means kTaxaOfflinePadrao
    std::string nonce;
};

// The signed offline transaction; its JSON keys are the field names in snake case, in this
// (byte-sorted) order.
struct TransacaoOffline {
    std::string Assinatura;     // "assinatura": 128 hex, over SHA-256 of the payload
    std::string De;             // "de": the wallet's own address
    std::int64_t GeradoEm = 0;  // "gerado_em": seconds since 1970-01-01 UTC
    std::uint64_t Nonce = 0;    // "nonce"
    std::string Para;           // "para": the destination, trimmed
    std::uint64_t Taxa = 0;     // "taxa": zorvit
    std::string TxHash;         // "tx_hash": SHA-256 of the payload, 64 hex
    std::uint64_t Valor = 0;    // "valor": zorvit
};

struct DocumentoOffline {
    TransacaoOffline transacao;
    std::string payload;  // "de:para:valor:taxa:nonce", the bytes signed and hashed
    std::string texto;    // the JSON document: two-space indentation, no final line break
};

// Checks the form in order, stopping at the first failure: destination (white space around it
// removed, ApararEspacos) an address (wallet::EnderecoValido); not the own address (exact bytes); the amount (the shared
// conversion); the fee (digits only after trimming, else the default; never fails); the nonce
// (digits only after trimming, 0 allowed). Then signs the payload with the key, hashes it and
// writes the document with `agora` as "gerado_em".
// Errors: kErroDestinoOffline, kErroDestinoProprioOffline, bloco::kErroQuantiaInvalida,
// kErroNonceOffline, or "falha ao assinar a transacao" for a key that cannot sign.
[[nodiscard]] Resultado<DocumentoOffline> AssinarOffline(const wallet::ChavePrivada& chave,
                                                         const FormularioOffline& formulario, std::int64_t agora);

// "tx_assinada_<first 8 characters of the address>_<agora>.signedtx"
std::string NomeArquivoOffline(std::string_view endereco, std::int64_t agora);

// Writes the document's text as the whole file NomeArquivoOffline(endereco, agora) in the wallet
// folder, atomically (the whole text or the previous file, never a torn one), mode 0644; a file
// of that name is replaced. Returns the file's path.
// Error: "Falha ao salvar arquivo: %v" with the writer's message (or CriarDiretorioCarteiras's).
[[nodiscard]] Resultado<std::string> SalvarTransacaoOffline(std::string_view texto, std::string_view endereco,
                                                            std::int64_t agora);

// The signing success dialog's text: the nonce and the first 16 characters of the hash.
std::string TextoTransacaoAssinada(const TransacaoOffline& transacao);
// The save success dialog's text with the file's path.
std::string TextoArquivoSalvo(std::string_view caminho);

// Seconds since 1970-01-01 UTC, for "gerado_em" and the file name.
std::int64_t AgoraEmSegundos();

}  // namespace zorvan::fluxos
