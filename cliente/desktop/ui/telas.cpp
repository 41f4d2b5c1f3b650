/*
 * Builds the screens that come before the dashboard: login, creating a wallet, confirming its
 * words, and restoring one. Each function makes a fresh widget tree and hands it to
 * DefinirConteudo, and the buttons move on by calling another of these functions. Creation runs
 * from ExibirTelaSetup to ExibirQuizVerificacao, which carries the words in guarded memory; both
 * it and the restore screen finish in AbrirCarteiraSalva. The checks and the storage belong to the
 * fluxos functions, while the screens collect the texts, show the errors and open the dashboard.
 * Handlers hold the window through a QPointer and use the fields of their own screen directly.
 */
#include "cliente/desktop/ui/telas.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStringEncoder>

#include <chrono>
#include <memory>

#include "cliente/desktop/fluxos/login.h"
#include "cliente/desktop/fluxos/nova_carteira.h"
#include "cliente/desktop/fluxos/restaurar.h"
#include "cliente/desktop/ui/components.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/dialogos.h"
#include "cliente/desktop/ui/janela.h"
#include "cliente/desktop/ui/theme.h"
#include "cliente/desktop/wallet/storage.h"
#include "core/base/segredo.h"

namespace zorvan::ui {

namespace {

// Null when the running application is not a QApplication, since qobject_cast checks the real
// type.
QApplication* Aplicacao() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

// The frame of the full-window screens: the box in a card of the screen colour, padded,
// centred, in a vertical scroll area, so that a window lower than the card scrolls it instead
// of squeezing its wrapped texts.
QWidget* MolduraTela(QWidget* caixa) {
    // Read from the inside out: card, padding, centring, scroll area. The scroll area must be
    // outermost, so that the card keeps its height and the whole of it moves.
    return RolagemVertical(Centralizado(Acolchoado(CriarCardCustomizado(caixa, CorCartao()))));
}

// After a wallet-creating flow: the error dialog on failure; on success the dashboard of the
// saved wallet with the success dialog above it (it does not block). True on success.
bool AbrirCarteiraSalva(QMainWindow* janela, const Resultado<fluxos::CarteiraSalva>& salva, const QString& titulo,
                        const QString& modeloMensagem) {
    // On failure the current screen is left in place with its fields as typed, so the user can
    // correct them and try again; the callers clear their fields only on true.
    if (!salva.ok()) {
        MostrarErro(janela, Q(salva.erro.Mensagem()));
        return false;
    }
    // The wallet's reference takes the place of %1 in the message, so `modeloMensagem` must
    // contain that marker.
    MostrarInformacao(janela, titulo, modeloMensagem.arg(Q(salva.valor.referencia)));
    ExibirDashboard(janela, salva.valor.chave, salva.valor.referencia);
    return true;
}

}  // namespace

// The result owns its bytes. Callers pass `TextoDe(...).vista()` directly as an argument, which
// holds because the temporary lives until the end of the full expression, and so through the call;
// a view kept beyond that statement would dangle.
TextoSecreto TextoDe(const QString& texto) {
    // Encoded straight into guarded memory: no ordinary UTF-8 copy is ever made.
    QStringEncoder utf8(QStringEncoder::Utf8);
    // requiredSpace gives an upper bound, so the buffer is made large enough first and cut
    // afterwards. For "ação", four UTF-16 units become six bytes (1 + 2 + 2 + 1), and the resize
    // below keeps exactly those six.
    TextoSecreto s(static_cast<std::size_t>(utf8.requiredSpace(texto.size())), '\0');
    char* fim = utf8.appendToBuffer(s.data(), texto);
    s.resize(static_cast<std::size_t>(fim - s.data()));
    return s;
}

void ExibirTelaInicial(QMainWindow* janela) {
    // The list is read again at each call, so "back to the start" leads to the setup screen until
    // a first wallet is saved, and to the login screen from then on.
    if (!wallet::ListarCarteiras().empty()) ExibirTelaLogin(janela);
    else ExibirTelaSetup(janela);
}

void ExibirTelaLogin(QMainWindow* janela) {
    auto* carteiras = new SelecaoElidida;
    PrepararSelecao(carteiras);
    carteiras->setPlaceholderText(QStringLiteral("(Select one)"));
    // Together with the minimum length below, this sizes the box for 24 characters instead of its
    // longest entry, so a long path does not widen the form.
    carteiras->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    carteiras->setMinimumContentsLength(24);
    // The entry's bytes go with it, for they are what opens the file: a name or folder that is
    // not UTF-8 does not survive a trip through the shown text.
    for (const auto& ref : wallet::ListarCarteiras()) carteiras->addItem(Q(ref), QByteArray::fromStdString(ref));
    // A long path is elided in the middle in the box; the pointer shows it whole.
    QObject::connect(carteiras, &QComboBox::currentTextChanged, carteiras, &QWidget::setToolTip);
    // With no wallets the index is -1: the placeholder shows, and the unlock handler passes an
    // empty reference. This comes after the connection above, so a change of text made here
    // reaches the tooltip too.
    carteiras->setCurrentIndex(carteiras->count() > 0 ? 0 : -1);
    auto* rotuloCarteira = Rotulo(QStringLiteral("Carteira Cadastrada:"));
    rotuloCarteira->setBuddy(carteiras);
    carteiras->setAccessibleName(QStringLiteral("Carteira Cadastrada:"));

    auto* senha = CriarEntrada(QStringLiteral("Digite a senha de descriptografia..."), true);
    auto* rotuloSenha = Rotulo(QStringLiteral("Senha de Acesso:"));
    rotuloSenha->setBuddy(senha);

    // Becomes null if the window is destroyed, where a plain pointer would dangle in the handlers.
    QPointer<QMainWindow> jan(janela);
    auto* desbloquear = Botao(QStringLiteral("🔓  Desbloquear Carteira"), Importancia::Alta, [jan, carteiras, senha] {
        // Takes the stored bytes, not the shown text, and passes the same reference to both the
        // unlocking and the dashboard.
        const std::string referencia =
            carteiras->currentIndex() >= 0 ? carteiras->currentData().toByteArray().toStdString() : "";
        Resultado<wallet::ChavePrivada> chave;
        {
            // The inner block ends the wait cursor before an error dialog or the dashboard
            // appears; `chave` is declared outside it to outlive the block.
            CursorEspera espera;
            chave = fluxos::DesbloquearCarteira(referencia, TextoDe(senha->text()).vista());
        }
        if (!chave.ok()) {
            MostrarErro(jan, Q(chave.erro.Mensagem()));
            return;
        }
        // Reached only after a successful unlock; a failed one returns above and leaves the typed
        // password in the field.
        senha->clear();
        ExibirDashboard(jan, chave.valor, referencia);
    });

    auto* logo = new QWidget;
    auto* hl = new QHBoxLayout(logo);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addStretch(1);
    hl->addWidget(CriarLogoZorvan(56));
    hl->addStretch(1);

    auto* form = CaixaVertical({
        logo,
        RotuloCentrado(QStringLiteral("Zorvan Wallet"), true),
        RotuloCentrado(QStringLiteral("Acesse suas contas com criptografia nativa secp256k1"), false, true),
        Separador(),
        rotuloCarteira,
        carteiras,
        rotuloSenha,
        senha,
        RotuloVazio(),
        desbloquear,
        Separador(),
        Grade({Botao(QStringLiteral("➕  Nova Carteira"), [jan] { ExibirTelaSetup(jan); }),
               Botao(QStringLiteral("🔄  Restaurar via Seed"), [jan] { ExibirTelaRestaurar(jan); })},
              2),
        RotuloVazio(),
        Centralizado(Botao(QStringLiteral("🌓 Alternar Tema Claro/Escuro"),
                           [jan] {
                               // Colours are chosen while the widgets are built, so the login
                               // screen is built again after the switch. The new screen starts
                               // with an empty password and the first wallet selected.
                               AlternarTema(Aplicacao());
                               ExibirTelaLogin(jan);
                           })),
    });
    form->setMinimumWidth(380);

    auto* tela = Centralizado(CaixaVertical({
        Acolchoado(CriarCardCustomizado(form, CorCartao())),
        RotuloCentrado(QStringLiteral("Zorvan Blockchain • Proof of History • 100% Processos Nativos"), false, true),
    }));
    tela->setObjectName(QStringLiteral("telaLogin"));
    DefinirConteudo(janela, tela);
    // Focus belongs to a window, so it is set once the form is inside `janela`.
    carteiras->setFocus();
}

void ExibirTelaSetup(QMainWindow* janela) {
    // Every call generates another phrase, so coming back to this screen shows different words,
    // and those noted from an earlier visit do not belong to the new wallet. On failure nothing is
    // replaced: the previous screen stays under the error dialog.
    auto gerado = wallet::GerarMnemonicComTamanho(12);
    if (!gerado.ok()) {
        MostrarErro(janela, Q(gerado.erro.Mensagem()));
        return;
    }
    // The words stay only in this screen's handler and its labels, gone with the screen.
    auto mnemonic = std::make_shared<TextoSecreto>(std::move(gerado.valor));

    std::vector<QWidget*> celulas;
    int posicao = 1;
    // The words are views into `mnemonic`, which must outlive the loop; Q makes the text each
    // label shows.
    for (std::string_view palavra : fluxos::PalavrasDoMnemonic(mnemonic->vista())) {
        // The number is padded to two digits and counts from 1, so the cells run from "#01" to
        // "#12". It advances once per word, in phrase order, which is the order the user must
        // write down.
        auto* celula = CaixaVertical(
            {TextoColorido(QString::asprintf("#%02d", posicao++), CorTema(QStringLiteral("primary")), 11, true),
             RotuloNegrito(Q(palavra))});
        celulas.push_back(CriarCardCustomizado(celula));
    }

    QPointer<QMainWindow> jan(janela);
    auto* aviso =
        Rotulo(QStringLiteral("⚠️ ATENÇÃO: As 12 palavras abaixo representam a posse total dos seus fundos. "
                              "Anote-as em ordem em um local offline seguro. Nunca as compartilhe!"),
               {.quebrar = true});
    auto* logo = Centralizado(CriarLogoZorvan(42));
    auto* caixa = CaixaVertical({
        logo,
        RotuloCentrado(QStringLiteral("Criação de Carteira Segura (BIP-39)"), true),
        Separador(),
        aviso,
        Separador(),
        GradeAdaptativa(celulas, 3),
        Separador(),
        Botao(QStringLiteral("✅  Já anotei todas as 12 palavras com segurança"), Importancia::Alta,
              [jan, mnemonic] { ExibirQuizVerificacao(jan, mnemonic->vista()); }),
        Botao(QStringLiteral("Voltar ao Início"), [jan] { ExibirTelaInicial(jan); }),
    });
    caixa->setMinimumWidth(520);
    auto* tela = MolduraTela(caixa);
    tela->setObjectName(QStringLiteral("telaSetup"));
    DefinirConteudo(janela, tela);
}

void ExibirQuizVerificacao(QMainWindow* janela, std::string_view textoMnemonic) {
    // Copied before anything else: the view passed in points into the phrase held by the setup
    // screen's button handler, which goes away when this screen replaces that one. From here on
    // the save handler keeps this copy alive.
    auto mnemonic = std::make_shared<TextoSecreto>(textoMnemonic);
    // A phrase of fewer than 12 words cannot be quizzed, so the user starts again with a new one;
    // 11 words go back, 12 go on.
    if (fluxos::PalavrasDoMnemonic(mnemonic->vista()).size() < 12) {
        ExibirTelaSetup(janela);
        return;
    }
    // The clock only seeds the choice of which two words to ask for; the phrase was generated
    // before and does not depend on it.
    const auto agora = std::chrono::system_clock::now().time_since_epoch();
    const fluxos::PosicoesQuiz posicoes = fluxos::SortearPosicoesQuiz(
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(agora).count()));

    // The fields ask for the same `posicoes` that the save handler passes on, so the answers are
    // compared with the words requested. Drawing them again at saving time would break that match.
    auto* palavra1 = CriarEntrada(QStringLiteral("Palavra #%1").arg(posicoes.primeira));
    auto* palavra2 = CriarEntrada(QStringLiteral("Palavra #%1").arg(posicoes.segunda));
    auto* senha = CriarEntrada(QStringLiteral("Defina uma senha mestre (mínimo 6 caracteres)"), true);
    auto* confirmacao = CriarEntrada(QStringLiteral("Confirme sua senha"), true);

    QPointer<QMainWindow> jan(janela);
    // No field is checked here: both answers, the password and its confirmation go together to
    // SalvarNovaCarteira, and whatever it rejects returns as the error shown. The positions and
    // the shared phrase are captured by value, so they stay valid after this function returns.
    auto salvar = [jan, mnemonic, posicoes, palavra1, palavra2, senha, confirmacao] {
        Resultado<fluxos::CarteiraSalva> salva;
        {
            CursorEspera espera;
            salva = fluxos::SalvarNovaCarteira(mnemonic->vista(), posicoes, TextoDe(palavra1->text()).vista(),
                                               TextoDe(palavra2->text()).vista(), TextoDe(senha->text()).vista(),
                                               TextoDe(confirmacao->text()).vista());
        }
        if (AbrirCarteiraSalva(jan, salva, QStringLiteral("Carteira Pronta!"),
                               QStringLiteral("Carteira '%1' criada e criptografada com sucesso!"))) {
            senha->clear();
            confirmacao->clear();
        }
    };

    QPushButton* botaoSalvar = Botao(QStringLiteral("🔒  Criptografar e Salvar Carteira"), Importancia::Alta, salvar);
    // Enter in any of the four fields does what the button does, so both ways of submitting share
    // one handler.
    EnterAciona(botaoSalvar, {palavra1, palavra2, senha, confirmacao});

    auto* caixa = CaixaVertical({
        RotuloCentrado(QStringLiteral("Confirmação de Backup da Carteira"), true),
        Rotulo(QStringLiteral("Para garantir que seu backup está correto, digite as duas palavras solicitadas:"),
               {.quebrar = true}),
        Separador(),
        GradeAdaptativa({palavra1, palavra2}, 2),
        Rotulo(QStringLiteral("Nova Senha de Acesso:")),
        senha,
        confirmacao,
        Separador(),
        botaoSalvar,
        Botao(QStringLiteral("Cancelar"), [jan] { ExibirTelaInicial(jan); }),
    });
    caixa->setMinimumWidth(460);
    auto* tela = MolduraTela(caixa);
    tela->setObjectName(QStringLiteral("telaQuiz"));
    DefinirConteudo(janela, tela);
    // The first requested word is where typing starts, once the screen is in the window.
    palavra1->setFocus();
}

void ExibirTelaRestaurar(QMainWindow* janela) {
    auto* palavras = new QPlainTextEdit;
    VistaSemFundo(palavras);
    palavras->setPlaceholderText(QStringLiteral("palavra1 palavra2 ... palavra12"));
    palavras->setAccessibleName(palavras->placeholderText());
    palavras->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines break only between words, so a mnemonic word is never shown split over two lines.
    palavras->setWordWrapMode(QTextOption::WordWrap);
    // Without this, Tab would insert a tab character among the words instead of moving on to the
    // password.
    palavras->setTabChangesFocus(true);
    // The box keeps this height whatever is pasted; longer text scrolls inside it.
    palavras->setFixedHeight(110);
    auto* senha = CriarEntrada(QStringLiteral("Defina a nova senha para proteger este dispositivo"), true);
    auto* rotuloSenha = Rotulo(QStringLiteral("Senha de Acesso:"));
    rotuloSenha->setBuddy(senha);

    QPointer<QMainWindow> jan(janela);
    auto restaurar = [jan, palavras, senha] {
        Resultado<fluxos::CarteiraSalva> salva;
        {
            CursorEspera espera;
            // The text goes on as typed, line breaks included; splitting it into words and judging
            // them is left to RestaurarCarteira. Both temporaries last until the call returns.
            salva = fluxos::RestaurarCarteira(TextoDe(palavras->toPlainText()).vista(), TextoDe(senha->text()).vista());
        }
        if (AbrirCarteiraSalva(jan, salva, QStringLiteral("Sucesso"),
                               QStringLiteral("Carteira restaurada e salva como %1!"))) {
            palavras->clear();
            senha->clear();
        }
    };

    // Enter restores from the words too (pasted line breaks and Shift+Enter still break lines).
    QPushButton* botaoRestaurar = Botao(QStringLiteral("🔄  Restaurar e Abrir Carteira"), Importancia::Alta, restaurar);
    // The words box is a multi-line editor, where Enter would otherwise start a new line.
    EnterAciona(botaoRestaurar, {palavras, senha});

    auto* caixa = CaixaVertical({
        RotuloCentrado(QStringLiteral("Restaurar Carteira Existente"), true),
        Rotulo(QStringLiteral("Cole ou digite suas 12 palavras mnemônicas separadas por espaço:")),
        Separador(),
        palavras,
        rotuloSenha,
        senha,
        Separador(),
        botaoRestaurar,
        Botao(QStringLiteral("Voltar"), [jan] { ExibirTelaInicial(jan); }),
    });
    caixa->setMinimumWidth(480);
    auto* tela = MolduraTela(caixa);
    tela->setObjectName(QStringLiteral("telaRestaurar"));
    DefinirConteudo(janela, tela);
    palavras->setFocus();
}

}  // namespace zorvan::ui
