/*
 * Lets the codec's templates encode and decode three wallet records: each tuple pairs a JSON key
 * with a member pointer, and tuple order is the key order of the output.
 */
#pragma once
// The JSON descriptions of the contact and wallet-file records, for the codec.
#include "cliente/desktop/wallet/storage.h"
#include "core/base/codec.h"

namespace zorvan::codec {
template <>
struct Descricao<zorvan::wallet::Contato> {
    static constexpr auto campos = std::make_tuple(campo("nome", &zorvan::wallet::Contato::Nome),
                                                   campo("endereco", &zorvan::wallet::Contato::Endereco));
};
template <>
struct Descricao<zorvan::wallet::KeystoreData> {
    using K = zorvan::wallet::KeystoreData;
    // Renaming a key makes texts already written lose that field without an error: the old key is
    // ignored as unknown and the field keeps its zero value.
    static constexpr auto campos =
        std::make_tuple(campo("versao", &K::Versao), campo("algoritmo", &K::Algoritmo), campo("salt", &K::Salt),
                        campo("nonce", &K::Nonce), campo("ciphertext", &K::Ciphertext), campo("n", &K::N),
                        campo("r", &K::R), campo("p", &K::P));
};
template <>
struct Descricao<zorvan::wallet::PayloadCarteira> {
    using P = zorvan::wallet::PayloadCarteira;
    // An empty Apelido writes no "apelido" key, and the absent key reads back as empty; the other
    // two keys are written whatever their value.
    static constexpr auto campos =
        std::make_tuple(campo("mnemonic", &P::Mnemonic), campo("apelido", &P::Apelido, Omitir::QuandoVazio),
                        campo("criado_em", &P::CriadoEm));
};
}  // namespace zorvan::codec
