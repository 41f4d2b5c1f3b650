#pragma once
// The screens that fill the whole window: the first-screen routing, login, wallet creation
// with its backup quiz, and restore. Each builds its widgets afresh and replaces the window's
// content (the dashboard is in dashboard.h). The checks, their order and their messages live
// in fluxos; these only show them.
#include <QMainWindow>
#include <QString>

#include <string_view>

#include "core/base/segredo.h"

namespace zorvan::ui {

// Login when ListarCarteiras finds a wallet (computed afresh), wallet creation otherwise.
void ExibirTelaInicial(QMainWindow* janela);
// Pick a stored wallet and unlock it.
void ExibirTelaLogin(QMainWindow* janela);
// A fresh 12-word mnemonic shown once for the user to write down.
void ExibirTelaSetup(QMainWindow* janela);
// Asks for two of the words (one of 1-6, one of 7-12) and a new password, then seals and opens.
void ExibirQuizVerificacao(QMainWindow* janela, std::string_view mnemonic);
// A wallet rebuilt from a typed mnemonic under a new password.
void ExibirTelaRestaurar(QMainWindow* janela);

// The text of an entry (a password, a mnemonic) as UTF-8 in guarded memory, wiped when dropped.
// Qt's own string stays the entry's: the screens clear the entry when done.
TextoSecreto TextoDe(const QString& texto);

}  // namespace zorvan::ui
