#pragma once
// The application's identity and its preference store.
#include <QSettings>
#include <memory>

namespace zorvan::ui {

// Fixed for good: the preference store is keyed by it, so changing it would lose the settings.
inline constexpr const char* kIdAplicacao = "io.zorvan.wallet";
inline constexpr const char* kTituloJanela = "Zorvan Desktop Wallet | Next-Gen Fast Finality";

// The application's preferences: an INI file named after kIdAplicacao in the user's
// configuration folder (tests redirect it with QSettings::setPath).
inline std::unique_ptr<QSettings> AbrirPreferencias() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kIdAplicacao);
}

}  // namespace zorvan::ui
