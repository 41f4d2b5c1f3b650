// tx-payload, tx-hash, tx-json: a Transacao read from stdin through the record codec.
#include <iostream>

#include "cli.h"
#include "core/bloco/bloco_codec.h"

namespace zorvan::cli {
namespace {

int comTransacao(const std::function<std::string(const bloco::Transacao&)>& saida) {
    auto tx = codec::Decodificar<bloco::Transacao>(LerTudo(std::cin).vista(), codec::Raiz::ExigeValor);
    if (tx.erro) return Falhar(tx.erro);
    return Imprimir(saida(tx.valor));
}

Comando comandoTx(const char* nome, const std::function<std::string(const bloco::Transacao&)>& saida) {
    return Comando{nome, std::string(nome) + "   (stdin: a transacao em JSON)", 0, 0, {}, {},
                   [saida](const Argumentos&) { return comTransacao(saida); }};
}

Registro r1(comandoTx("tx-payload", bloco::PayloadAssinatura));
Registro r2(comandoTx("tx-hash", bloco::CalcularHash));
Registro r3(comandoTx("tx-json", [](const bloco::Transacao& tx) { return codec::Compacto(tx); }));

}  // namespace
}  // namespace zorvan::cli
