// tx-payload, tx-hash, tx-json: a Transacao read from stdin through the record codec.
#include <iostream>

#include "cli.h"
#include "core/bloco/bloco_codec.h"

namespace zorvan::cli {
namespace {

// Shared body of the three commands: the whole of stdin is one document, and saida runs only on a
// transaction that decoded, so it needs no error path of its own.
int comTransacao(const std::function<std::string(const bloco::Transacao&)>& saida) {
    auto tx = codec::Decodificar<bloco::Transacao>(LerTudo(std::cin).vista(), codec::Raiz::ExigeValor);
    if (tx.erro) return Falhar(tx.erro);
    return Imprimir(saida(tx.valor));
}

// The lambda must capture saida by value: the Comando is stored in the table and runs from main,
// long after this reference parameter has gone.
Comando comandoTx(const char* nome, std::string resumo, const std::function<std::string(const bloco::Transacao&)>& saida) {
    return Comando{.nome = nome,
                   .uso = nome,
                   .resumo = std::move(resumo),
                   .detalhes = "Entrada padrão: a transação em JSON.",
                   .executar = [saida](const Argumentos&) { return comTransacao(saida); }};
}

Registro r1(comandoTx("tx-payload", "imprime o payload de assinatura da transação", bloco::PayloadAssinatura));
Registro r2(comandoTx("tx-hash", "imprime o hash da transação", bloco::CalcularHash));
Registro r3(comandoTx("tx-json", "imprime a transação em JSON compacto, com todos os campos",
                      [](const bloco::Transacao& tx) { return codec::Compacto(tx); }));

}  // namespace
}  // namespace zorvan::cli
