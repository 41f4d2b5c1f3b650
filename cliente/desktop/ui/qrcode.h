#pragma once
// QR codes as PNG images, and the label that shows one.
#include <QByteArray>
#include <QLabel>
#include <QString>

#include <string>
#include <string_view>

#include "core/base/erro.h"

namespace zorvan::ui {

// An image resource: a name and its PNG bytes.
struct RecursoImagem {
    std::string nome;
    QByteArray png;
};

// The text as a QR code (error correction level M, 4-module quiet zone) in a PNG of
// tamanho × tamanho pixels (256 when tamanho is 0 or less), named "qrcode.png".
// Error: "falha ao gerar qrcode: %v" with the encoder's reason (a text too long for any QR
// version, for one). Touches no widget; any thread may call it.
Resultado<RecursoImagem> GerarQRCodeResource(std::string_view texto, int tamanho);

// A label showing the image at least `minimo` pixels square, scaled to fit its area with its
// proportions kept; `nomeAcessivel` is what a screen reader says for it.
QLabel* CriarImagem(const RecursoImagem& recurso, int minimo, const QString& nomeAcessivel);

}  // namespace zorvan::ui
