#pragma once
// The account's cryptographic core: a BIP-39 mnemonic over the Portuguese word list gives one
// secp256k1 private key; the address is the compressed public key in hexadecimal.
// All functions are stateless apart from the word list, installed once and then read-only,
// and may be called from any thread.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/erro.h"
#include "core/base/segredo.h"

namespace zorvan::wallet {

using ChavePrivada = ArraySecreto<32>;

inline constexpr const char* kErroMnemonicInvalido = "palavras de seguranca invalidas";

// Installs the compiled-in Portuguese word list as the mnemonic facility's list. Programs call
// it first thing; later calls do nothing. Every mnemonic function installs it itself if needed.
void InstalarListaPalavras();

// A fresh mnemonic: 24 words when `palavras` is 24, otherwise 12. Error: the random source's.
Resultado<TextoSecreto> GerarMnemonicComTamanho(int palavras);

// Checks the mnemonic (12/15/18/21/24 words of the list, case-sensitive, checksum) and derives
// the key: SHA-256 of the BIP-39 seed (PBKDF2-HMAC-SHA512 of the text exactly as given, salt
// "mnemonic", 2048 rounds), reduced modulo the curve order.
// Error: kErroMnemonicInvalido.
Resultado<ChavePrivada> MnemonicParaChavePrivada(std::string_view mnemonic);

// The compressed public key of the key, as 66 lower-case hexadecimal characters.
std::string ObterEnderecoHexString(const ChavePrivada& chave);

// ECDSA (RFC 6979, low S) over SHA-256 of the payload: r then s, 128 lower-case hex characters.
std::string AssinarTransacao(const ChavePrivada& chave, std::string_view payload);

// Trims Unicode White_Space, lower-cases (simple mapping) and joins the words with one space.
TextoSecreto NormalizarMnemonic(std::string_view texto);

// The text without the Unicode White_Space around it (the set NormalizarMnemonic trims: blanks,
// tabs, line breaks, no-break space, ideographic space...), so that what is pasted from a web
// page or a chat reads as typed. Bytes that are not UTF-8 count as text. A view into `texto`.
std::string_view ApararEspacos(std::string_view texto);

// True when the text is 66 hex characters that parse as a compressed secp256k1 public key.
bool EnderecoValido(std::string_view endereco);

// True when the 128-hex signature (r, s; low S) verifies over SHA-256 of the payload with the
// public key of `endereco`.
bool VerificarAssinatura(std::string_view endereco, std::string_view payload, std::string_view assinatura);

// A public key parsed once, for a caller that checks many signatures of one address (parsing a
// compressed key costs a square root). Its bytes mean nothing outside these functions.
struct ChavePublica {
    std::array<unsigned char, 64> dados{};
};

// Parses the address into `chave`; false (and `chave` unspecified) when EnderecoValido is false.
bool LerChavePublica(std::string_view endereco, ChavePublica& chave);

// VerificarAssinatura with the key already parsed.
bool VerificarAssinatura(const ChavePublica& chave, std::string_view payload, std::string_view assinatura);

}  // namespace zorvan::wallet
