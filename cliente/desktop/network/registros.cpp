/*
 * Turns the wire tick into decimal text, so -5 becomes "-5".
 */
#include "cliente/desktop/network/registros.h"

namespace zorvan::network {

InfoRede ParaInfoRede(const RespostaInfo& resposta) {
    return InfoRede{std::to_string(resposta.PoHTick), resposta.PoHHash, resposta.BlocoAltura};
}

}  // namespace zorvan::network
