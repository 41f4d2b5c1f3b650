// The settings view: theme, the node (tested before it is used), adding a contact, the wallet
// file in use, and locking the wallet. The texts and checks live in fluxos.
#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>

#include "cliente/desktop/fluxos/configuracoes.h"
#include "cliente/desktop/fluxos/contato.h"
#include "cliente/desktop/network/api_cliente.h"
#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/dialogos.h"
#include "cliente/desktop/ui/tarefas.h"
#include "cliente/desktop/ui/telas.h"
#include "cliente/desktop/ui/theme.h"

namespace zorvan::ui {

QWidget* criarAbaConfig(const Estado& estado) {
    std::weak_ptr<EstadoDashboard> fraco = estado;
    // Theme: applied and stored, then the whole dashboard is drawn again in it.
    auto tema = [fraco](const char* nome) {
        return [fraco, nome] {
            DefinirTema(qobject_cast<QApplication*>(QCoreApplication::instance()), QString::fromLatin1(nome));
            if (auto e = fraco.lock(); e && e->redesenhar) e->redesenhar();
        };
    };
    const bool escuro = temaAtual == QLatin1String("dark");
    auto* botaoEscuro = Botao(QStringLiteral("🌙 Modo Noturno (Cyberpunk)"),
                              escuro ? Importancia::Alta : Importancia::Normal, tema("dark"));
    auto* botaoClaro = Botao(QStringLiteral("☀️ Modo Claro (Clean)"),
                             escuro ? Importancia::Normal : Importancia::Alta, tema("light"));

    auto* no = new QLineEdit(Q(network::GetNodeURL()));
    no->setObjectName(QStringLiteral("entradaNo"));
    no->setAccessibleName(QStringLiteral("Endereço do Nó RPC / REST da Blockchain"));
    // A failure text holds the address typed and can be long: it wraps inside the card.
    auto* latencia = Rotulo(Q(fluxos::kLatenciaInicial), {.quebrarQualquer = true});
    latencia->setObjectName(QStringLiteral("latencia"));
    // What the entry holds, kept beyond the view: an answer that comes after the view was left
    // or rebuilt still switches the node, to the text the entry last held.
    auto textoNo = std::make_shared<std::string>(no->text().toStdString());
    QObject::connect(no, &QLineEdit::textChanged, no, [textoNo](const QString& t) { *textoNo = t.toStdString(); });
    // The test runs in the background with the text of the moment of the press, exactly as typed
    // (blanks around an address make it fail visibly, and the node stays as it was); the node
    // switches only on success, to the entry's text when the answer arrives, as long as the
    // dashboard lives. Only the label is left alone once its view is gone.
    QPointer<QLabel> pLatencia(latencia);
    auto testar = [fraco, no, textoNo, pLatencia] {
        auto e = fraco.lock();
        if (!e) return;
        const std::string url = no->text().toStdString();
        ExecutarParaDashboard(
            e, [url] { return network::TestarConexao(url); },
            [textoNo, pLatencia](EstadoDashboard&, const Resultado<std::chrono::nanoseconds>& r) {
                if (r.ok()) network::SetNodeURL(*textoNo);
                if (pLatencia) pLatencia->setText(Q(fluxos::TextoTesteConexao(r)));
            });
    };

    auto* nome = CriarEntrada(QStringLiteral("Nome do Contato"));
    auto* endereco = CriarEntrada(QStringLiteral("Endereço Hex (66 caracteres)"));
    auto salvarContato = [fraco, nome, endereco] {
        auto e = fraco.lock();
        if (!e) return;
        auto contato = fluxos::AdicionarContato(nome->text().toStdString(), endereco->text().toStdString());
        if (contato.erro) {
            MostrarErro(e->janela, Q(contato.erro.Mensagem()));
            return;
        }
        MostrarInformacao(e->janela, QStringLiteral("Salvo"),
                          QStringLiteral("Contato '%1' adicionado!").arg(Q(contato.valor.Nome)));
        nome->clear();
        endereco->clear();
    };

    // Locking shows the login screen; replacing the dashboard stops its poller and wipes the key.
    auto bloquear = [fraco] {
        if (auto e = fraco.lock(); e && e->janela) ExibirTelaLogin(e->janela);
    };

    // Two forms, each with its own Enter: the node, and the contact.
    QPushButton* botaoTestar = Botao(QStringLiteral("Testar e Salvar RPC"), testar);
    EnterAciona(botaoTestar, {no});
    QPushButton* botaoSalvarContato = Botao(QStringLiteral("Salvar no Catálogo"), salvarContato);
    EnterAciona(botaoSalvarContato, {nome, endereco});

    auto* caixa = CaixaVertical({
        RotuloNegrito(QStringLiteral("⚙️  Configurações & Temas")),
        Separador(),
        RotuloNegrito(QStringLiteral("🎨  Aparência da Carteira:")),
        GradeAdaptativa({botaoEscuro, botaoClaro}, 2),
        Separador(),
        Rotulo(QStringLiteral("Endereço do Nó RPC / REST da Blockchain:")),
        no,
        botaoTestar,
        latencia,
        Separador(),
        RotuloNegrito(QStringLiteral("📖  Adicionar Contato")),
        nome,
        endereco,
        botaoSalvarContato,
        Separador(),
        Rotulo(QStringLiteral("Arquivo de Carteira Ativo: %1").arg(Q(estado->arquivoCarteira)), {.quebrarQualquer = true}),
        RotuloVazio(),
        Botao(QStringLiteral("🔒  Bloquear Carteira (Sair)"), Importancia::Perigo, bloquear),
    });
    static_cast<QBoxLayout*>(caixa->layout())->addStretch(1);

    auto* raiz = MolduraAba(caixa);
    raiz->setObjectName(QStringLiteral("config"));
    return raiz;
}

}  // namespace zorvan::ui
