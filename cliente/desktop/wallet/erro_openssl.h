#pragma once
// The text of OpenSSL's most recent error, for the wallet's own error values.
#include <openssl/err.h>

#include <string>

#include "core/base/erro.h"

namespace zorvan::wallet {

// OpenSSL's latest error message, or `alternativa` when its queue is empty; leaves the queue
// empty, so a stale entry never reaches a later message.
inline Erro ErroOpenSSL(const char* alternativa) {
    const unsigned long codigo = ERR_get_error();
    ERR_clear_error();
    if (codigo == 0) return Erro(alternativa);
    char texto[256];
    ERR_error_string_n(codigo, texto, sizeof texto);
    return Erro(texto);
}

}  // namespace zorvan::wallet
