// offline: the air-gapped view from the command line. Signs a transfer with the key of a wallet
// file (or of a mnemonic given on stdin) without any network, prints the signed document as the view's payload box shows it and, with
// --salvar, writes it into the wallet folder as the view's save button does.
#include <iostream>

#include "cli.h"
#include "cliente/desktop/fluxos/offline.h"
#include "cliente/desktop/wallet/chaves.h"

namespace zorvan::cli {
namespace {

int offline(const Argumentos& a) {
    // The key of a wallet file (its password asked for), or of a mnemonic read from stdin.
    const auto carteira = a.valor("--carteira");
    auto chave = carteira ? ChaveDaCarteira(*carteira) : ChaveDoMnemonico();
    if (chave.erro) return Falhar(chave.erro);

    // An option left out is a field left empty: the form's own check answers it.
    fluxos::FormularioOffline f;
    f.destino = a.valor("--para").value_or("");
    f.quantia = a.valor("--quantia").value_or("");
    f.taxa = a.valor("--taxa").value_or("");
    f.nonce = a.valor("--nonce").value_or("");
    const std::int64_t agora = fluxos::AgoraEmSegundos();
    auto documento = fluxos::AssinarOffline(chave.valor, f, agora);
    if (documento.erro) return Falhar(documento.erro);

    if (a.tem("--salvar")) {
        auto caminho = fluxos::SalvarTransacaoOffline(documento.valor.texto, documento.valor.transacao.De, agora);
        if (caminho.erro) return Falhar(caminho.erro);
        std::cerr << caminho.valor << "\n";
    }
    return Imprimir(documento.valor.texto);
}

Registro r(Comando{
    .nome = "offline",
    .uso = "offline [--carteira REF] --para ENDEREÇO --quantia ZVX [--taxa ZORVIT] --nonce N [--salvar]",
    .resumo = "assina uma transferência sem rede nenhuma e imprime o documento assinado",
    .detalhes = std::string("Entrada padrão: a senha da carteira REF ou, sem --carteira, o mnemônico.\n"
                            "  --carteira REF     a carteira cuja chave assina\n"
                            "  --para ENDEREÇO    o destino\n"
                            "  --quantia ZVX      a quantia, com \",\" ou \".\" decimal\n") +
                "  --taxa ZORVIT      a taxa em zorvit (padrão: " + std::to_string(fluxos::kTaxaOfflinePadrao) +
                ")\n"
                "  --nonce N          o nonce da conta\n"
                "  --salvar           grava também o documento na pasta de carteiras e imprime o caminho na\n"
                "                     saída de erro",
    .opcoesComValor = {"--carteira", "--para", "--quantia", "--taxa", "--nonce"},
    .opcoesSemValor = {"--salvar"},
    .executar = offline});

}  // namespace
}  // namespace zorvan::cli
