// The headers a screen includes: plain C++ only, so widget code never compiles against the JSON
// library or OpenSSL (they stay inside the libraries). Checked when this file compiles.
#include "cliente/desktop/fluxos/abreviar.h"
#include "cliente/desktop/fluxos/carteira.h"
#include "cliente/desktop/fluxos/configuracoes.h"
#include "cliente/desktop/fluxos/contato.h"
#include "cliente/desktop/fluxos/envio.h"
#include "cliente/desktop/fluxos/historico.h"
#include "cliente/desktop/fluxos/login.h"
#include "cliente/desktop/fluxos/moeda.h"
#include "cliente/desktop/fluxos/nova_carteira.h"
#include "cliente/desktop/fluxos/offline.h"
#include "cliente/desktop/fluxos/restaurar.h"
#include "cliente/desktop/fluxos/selecao_contato.h"
#include "cliente/desktop/fluxos/validador.h"
#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/network/registros.h"
#include "cliente/desktop/wallet/bip39.h"
#include "cliente/desktop/wallet/chaves.h"
#include "cliente/desktop/wallet/storage.h"
#include "cliente/desktop/wallet/transferencia.h"
#include "core/base/erro.h"
#include "core/base/segredo.h"
#include "core/bloco/bloco.h"
#include "core/bloco/quantia.h"

#if defined(INCLUDE_NLOHMANN_JSON_HPP_) || defined(INCLUDE_NLOHMANN_JSON_FWD_HPP_) || \
    defined(NLOHMANN_JSON_VERSION_MAJOR)
#error "a header for the screens includes nlohmann/json"
#endif
#if defined(OPENSSL_E_OS2_H) || defined(HEADER_E_OS2_H) || defined(OPENSSL_CRYPTO_H) || defined(HEADER_CRYPTO_H)
#error "a header for the screens includes OpenSSL"
#endif
