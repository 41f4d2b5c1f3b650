#pragma once
// The dashboard's seven views. Each builder gets the dashboard's shared state and returns the
// widget that fills the content area; it runs on the GUI thread at every redraw and caches
// nothing. Each view lives in its own source file. See dashboard.h for the rules they follow.
#include <QWidget>

#include <memory>

namespace zorvan::ui {

struct EstadoDashboard;
using Estado = std::shared_ptr<EstadoDashboard>;

QWidget* criarAbaInicio(const Estado& estado);     // "dashboard": balance card and telemetry
QWidget* criarAbaEnviar(const Estado& estado);     // "enviar": send form
QWidget* criarAbaReceber(const Estado& estado);    // "receber": address and its QR code
QWidget* criarAbaHistorico(const Estado& estado);  // "historico": the account's transactions
QWidget* criarAbaConfig(const Estado& estado);     // "config": theme, node, contacts, lock
QWidget* CriarAbaValidador(const Estado& estado);  // "validador": proof of history and stake
QWidget* CriarAbaAirGapped(const Estado& estado);  // "airgap": offline signing

// A stand-in for a view still to be written: its title in a card.
QWidget* AbaEmConstrucao(const Estado& estado, const char* id);

}  // namespace zorvan::ui
