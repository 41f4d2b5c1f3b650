#include "core/base/segredo.h"

#include <openssl/crypto.h>

namespace zorvan {

void LimparMemoria(void* p, std::size_t n) noexcept { OPENSSL_cleanse(p, n); }

}  // namespace zorvan
