// zorvan-node: the local development node.
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "cliente/desktop/wallet/arquivos.h"
#include "cliente/desktop/wallet/chaves.h"
#include "core/base/segredo.h"
#include "tools/node/no.h"

namespace {

using zorvan::node::OpcoesNo;

// Shared by the full help, which goes to stdout, and by usage errors, which go to stderr, so a
// change to an option here shows in both.
constexpr const char* kUso =
    "uso: zorvan-node [--host ENDEREÇO] [--porta PORTA] [--dados PASTA] [--genesis ARQUIVO]\n"
    "                 [--bloco-ms MS] [--taxa-minima ZORVIT] [--sem-faucet] [--arquivo-porta ARQUIVO]\n"
    "       zorvan-node --help | --version\n";

// The whole help: every option with its default, taken from the options' own defaults.
void escreverAjuda(std::ostream& saida) {
    const OpcoesNo padrao;
    saida << kUso
          << "\nNó local de desenvolvimento da carteira Zorvan, com faucet: não é um nó da rede.\n"
             "Escuta só no endereço de loopback, se não for pedido outro.\n\n"
             "opções:\n"
             "  --host ENDEREÇO          endereço em que escuta (padrão: "
          << padrao.host
          << ")\n"
             "  --porta PORTA            porta em que escuta, de 0 a 65535; 0 toma uma livre (padrão: "
          << padrao.porta
          << ")\n"
             "  --dados PASTA            pasta do estado, um banco SQLite (padrão: nenhuma; o estado fica\n"
             "                           na memória e se perde quando o nó para)\n"
             "  --genesis ARQUIVO        gênese de um estado novo; um estado de outra gênese é recusado\n"
             "                           (padrão: nenhum; três validadores com chaves novas)\n"
             "  --bloco-ms MS            intervalo entre blocos, em milissegundos (padrão: "
          << padrao.blocoMs
          << ")\n"
             "                           O que custa: a memória se estabiliza (o cache de 16 MiB do\n"
             "                           banco; ~28 MB ao todo), mas os dados crescem cerca de 530 bytes\n"
             "                           por bloco vazio, uns 90 MB por dia com blocos de 500 ms\n"
             "                           (sem --dados, esse crescimento fica na memória)\n"
             "  --taxa-minima ZORVIT     menor taxa aceita, em zorvit (padrão: "
          << padrao.taxaMinima
          << ")\n"
             "  --sem-faucet             sem faucet (padrão: "
          << (padrao.faucet ? "com faucet" : "sem faucet")
          << ")\n"
             "  --arquivo-porta ARQUIVO  grava nesse arquivo a porta em que escuta, útil com --porta 0\n"
             "                           (padrão: nenhum)\n"
             "  -h, --help, --ajuda      esta ajuda\n"
             "  --version                a versão, numa linha\n\n"
             "Saída: 0 parado por SIGINT ou SIGTERM; 1 não pôde começar, ou parou porque o estado não\n"
             "pôde ser gravado; 2 uso incorreto. \"man zorvan-node\" explica cada opção.\n";
}

// Returns the exit status the help promises for incorrect use, so main can report a bad option and
// leave in a single return statement. Nothing has been opened or created at that point.
int usoIncorreto(const std::string& motivo) {
    std::cerr << "zorvan-node: " << motivo << "\n" << kUso << "(zorvan-node --help lista as opções)\n";
    return 2;
}

// Succeeds only when the whole text is one number that fits T. std::from_chars stops at the first
// foreign character, so "80a" parses 80 but leaves p at the "a" and is refused. An empty text, a
// leading space or a "+" fails too, and so does a minus sign when T is unsigned, as with
// --taxa-minima.
template <class T>
bool numero(const std::string& s, T& saida) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), saida);
    return ec == std::errc() && p == s.data() + s.size();
}

// The node calls logar from several threads, such as the workers and the block producer; the lock
// lets one line finish before another starts.
std::mutex logMu;
void logar(const std::string& linha) {
    std::lock_guard<std::mutex> l(logMu);
    std::fprintf(stderr, "%s\n", linha.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    zorvan::ProtegerProcesso();  // the faucet's and the validators' keys live here
    // Must come before No::Criar, which reads or generates the mnemonics of the node's keys.
    zorvan::wallet::InstalarListaPalavras();
    OpcoesNo op;
    op.log = logar;
    std::string arquivoPorta;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current one and moves i past it, so the loop does not read
        // the value as an option. At the end of the list it returns false and leaves v as it was.
        auto valor = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--ajuda" || a == "--help" || a == "-h") {
            escreverAjuda(std::cout);
            return 0;
        } else if (a == "--version") {
            std::cout << "zorvan-node " << ZORVAN_VERSAO << "\n";
            return 0;
        } else if (a == "--sem-faucet") {
            op.faucet = false;
        } else if (a == "--host") {
            if (!valor(op.host)) return usoIncorreto("falta o valor de --host");
        } else if (a == "--porta") {
            // The number goes straight into op.porta and the range is checked afterwards: 65536
            // parses as an int and is refused only by the last test. 0 passes, since it asks for a
            // free port.
            if (!valor(v) || !numero(v, op.porta) || op.porta < 0 || op.porta > 65535)
                return usoIncorreto("--porta espera um número de 0 a 65535");
        } else if (a == "--dados") {
            // An empty value is refused because assigning it would still set the optional, and the
            // node would take the option as given.
            if (!valor(v) || v.empty()) return usoIncorreto("falta o valor de --dados");
            op.dados = v;
        } else if (a == "--genesis") {
            if (!valor(v) || v.empty()) return usoIncorreto("falta o valor de --genesis");
            op.genesis = v;
        } else if (a == "--bloco-ms") {
            if (!valor(v) || !numero(v, op.blocoMs) || op.blocoMs < 1)
                return usoIncorreto("--bloco-ms espera um número positivo");
        } else if (a == "--taxa-minima") {
            if (!valor(v) || !numero(v, op.taxaMinima)) return usoIncorreto("--taxa-minima espera um número");
        } else if (a == "--arquivo-porta") {
            if (!valor(arquivoPorta) || arquivoPorta.empty()) return usoIncorreto("falta o valor de --arquivo-porta");
        } else {
            return usoIncorreto("opção desconhecida: " + a);
        }
    }

    // Signals are taken by one thread only, which stops the server; the threads started later
    // inherit the mask.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    // Has to run before any thread exists, or that thread could take the signal with its default
    // action and kill the process. A SIGINT that arrives while No::Criar is still working stays
    // pending until the watcher's sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    // Each open connection takes a descriptor: use all the system allows.
    rlimit descritores{};
    // Raises the soft limit to the hard one, which needs no privilege. If either call fails the
    // node goes on with the limit it had.
    if (::getrlimit(RLIMIT_NOFILE, &descritores) == 0 && descritores.rlim_cur < descritores.rlim_max) {
        descritores.rlim_cur = descritores.rlim_max;
        (void)::setrlimit(RLIMIT_NOFILE, &descritores);
    }
    // A file size limit then fails the write, which the node reports, instead of killing it.
    ::signal(SIGXFSZ, SIG_IGN);

    auto no = zorvan::node::No::Criar(op);
    if (no.erro) {
        std::cerr << "zorvan-node: " << no.erro.Mensagem() << "\n";
        return 1;
    }
    auto porta = no.valor->Ligar();
    if (porta.erro) {
        std::cerr << "zorvan-node: " << porta.erro.Mensagem() << "\n";
        return 1;
    }
    if (!no.valor->EnderecoFaucet().empty()) logar("zorvan-node faucet: " + no.valor->EnderecoFaucet());
    // Prints the port Ligar returned, not op.porta, which is still 0 when a free port was asked
    // for.
    logar("zorvan-node ouvindo em http://" + op.host + ":" + std::to_string(porta.valor));
    // Written whole and renamed, so a reader never sees half a number.
    if (!arquivoPorta.empty()) {
        // Written only after Ligar has bound the socket, so whoever waits for this file finds in
        // it the port really taken, even with --porta 0.
        if (zorvan::Erro e = zorvan::wallet::arquivos::EscreverArquivoAtomico(
                arquivoPorta, std::to_string(porta.valor) + "\n", 0644)) {
            std::cerr << "zorvan-node: " << e.Mensagem() << "\n";
            return 1;
        }
    }

    // The watcher borrows the node through this raw pointer; the join before main returns keeps
    // the node alive for as long as the thread uses it.
    zorvan::node::No* ptr = no.valor.get();
    std::atomic<bool> sinalRecebido{false};
    std::thread vigia([ptr, sinais, &sinalRecebido] {
        int sinal = 0;
        sigwait(&sinais, &sinal);
        // Set before Parar: once Servir returns because of the signal, main must already see the
        // flag, or it would treat an ordinary stop as an unexpected one.
        sinalRecebido = true;
        ptr->Parar();
    });
    ptr->Servir();
    // The server may also stop without a signal (a storage failure stops it): the watcher is
    // then still waiting for one, so send it one rather than wait forever.
    const bool inesperado = !sinalRecebido;
    // Read before Encerrar, so that a failure arising only while closing is reported below as a
    // closing error and not as the cause of the stop.
    const zorvan::Erro falha = ptr->FalhaDeGravacao();
    if (inesperado) {
        if (!falha) logar("zorvan-node: o servidor parou sem sinal");
        // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread): blocked in every thread, taken by sigwait
        pthread_kill(vigia.native_handle(), SIGTERM);
    }
    zorvan::Erro erro = ptr->Encerrar();
    if (falha) logar("zorvan-node: parado porque o estado nao pode ser gravado: " + falha.Mensagem());
    else if (erro) logar("zorvan-node: erro ao encerrar: " + erro.Mensagem());
    // Ends in both cases: the watcher has either taken a real signal or the SIGTERM sent above.
    // Its call to Parar may overlap Encerrar, but it must be over before the node is destroyed.
    vigia.join();
    logar("zorvan-node encerrado");
    // The condition groups as (erro || inesperado), so 0 needs both a stop by signal and a closing
    // without error.
    return erro || inesperado ? 1 : 0;
}
