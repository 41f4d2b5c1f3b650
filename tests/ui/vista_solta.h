#pragma once
// One dashboard view built alone: a dashboard state whose frame is the view itself, without a
// status poller (so the node sees only what the view itself asks), and the view as the window's
// content.
#include <QMainWindow>

#include <memory>
#include <string>
#include <utility>

#include "cliente/desktop/ui/abas.h"
#include "cliente/desktop/ui/dashboard.h"
#include "cliente/desktop/ui/janela.h"
#include "cliente/desktop/wallet/chaves.h"
#include "suporte/carteira_teste.h"
#include "ui/suporte_ui.h"

namespace zorvan::teste {

struct VistaSolta {
    std::shared_ptr<ui::EstadoDashboard> estado;
    QWidget* vista = nullptr;
};

inline VistaSolta MostrarVistaSolta(QMainWindow* janela, QWidget* (*construir)(const ui::Estado&)) {
    VistaSolta v;
    v.estado = std::make_shared<ui::EstadoDashboard>();
    v.estado->janela = janela;
    v.estado->chave = wallet::MnemonicParaChavePrivada(kMnemonicTeste).valor;
    v.estado->endereco = wallet::ObterEnderecoHexString(v.estado->chave);
    v.estado->arquivoCarteira = "carteira_032864.dat";
    v.vista = construir(v.estado);
    v.estado->frame = v.vista;  // the lone view stands for the frame: the dashboard lives while it is shown
    ui::DefinirConteudo(janela, v.vista);
    return v;
}

// The title and text of the message box that is open (empty when none), which is then closed.
inline std::pair<QString, QString> LerEFecharDialogo() {
    QMessageBox* m = MensagemAberta();
    if (!m) return {};
    std::pair<QString, QString> r{m->windowTitle(), m->text()};
    FecharMensagens();
    return r;
}

}  // namespace zorvan::teste
