/*
 * Turns text into a QR code and shows it. The encoder yields a square of modules, which is drawn
 * in black on a white greyscale image and packed as PNG in memory; CriarImagem decodes those bytes
 * again for a label that rescales them.
 */
#include "cliente/desktop/ui/qrcode.h"

#include <qrencode.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace zorvan::ui {

namespace {

constexpr int kZonaSilenciosa = 4;

struct LiberarQr {
    void operator()(QRcode* q) const { QRcode_free(q); }
};

// Shows its pixmap scaled to the label's size, proportions kept.
class ImagemAjustada : public QLabel {
public:
    explicit ImagemAjustada(QPixmap original) : original_(std::move(original)) {
        setAlignment(Qt::AlignCenter);
        setPixmap(original_);
    }
    const QPixmap& original() const { return original_; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        // Scales from the original each time, so shrinking and growing again loses no detail.
        setPixmap(original_.scaled(e->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

private:
    QPixmap original_;
};

}  // namespace

Resultado<RecursoImagem> GerarQRCodeResource(std::string_view texto, int tamanho) {
    if (tamanho <= 0) tamanho = 256;
    const std::string copia(texto);  // the encoder wants a terminated string
    // Cleared so that an older error is not reported as the encoder's.
    errno = 0;
    std::unique_ptr<QRcode, LiberarQr> qr(QRcode_encodeString(copia.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    if (!qr) {
        const int codigo = errno ? errno : EINVAL;
        return {{}, Erro(std::string("falha ao gerar qrcode: ") + std::strerror(codigo))};
    }
    // Modules mapped onto whole pixels (edges rounded), so the code stays sharp at any size.
    const int modulos = qr->width + 2 * kZonaSilenciosa;
    QImage img(tamanho, tamanho, QImage::Format_Grayscale8);
    img.fill(255);
    // First pixel of module `i`, rounded down. With 21 + 8 = 29 modules in 256 pixels, modules 4,
    // 5 and 6 start at 35, 44 and 52; neighbours share an edge, so no gap opens between them.
    auto borda = [&](int i) { return static_cast<int>(static_cast<long long>(i) * tamanho / modulos); };
    for (int y = 0; y < qr->width; ++y) {
        for (int x = 0; x < qr->width; ++x) {
            // Only the lowest bit of a module's byte says whether it is dark.
            if (!(qr->data[y * qr->width + x] & 1)) continue;
            const int x0 = borda(x + kZonaSilenciosa), x1 = borda(x + kZonaSilenciosa + 1);
            const int y0 = borda(y + kZonaSilenciosa), y1 = borda(y + kZonaSilenciosa + 1);
            for (int py = y0; py < y1; ++py) std::memset(img.scanLine(py) + x0, 0, static_cast<std::size_t>(x1 - x0));
        }
    }
    RecursoImagem r{"qrcode.png", {}};
    QBuffer buf(&r.png);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "PNG")) return {{}, Erro("falha ao gerar qrcode: falha ao gravar PNG")};
    return {std::move(r), {}};
}

QLabel* CriarImagem(const RecursoImagem& recurso, int minimo, const QString& nomeAcessivel) {
    QPixmap pixmap;
    pixmap.loadFromData(recurso.png, "PNG");
    auto* l = new ImagemAjustada(pixmap);
    // A `minimo` above 0 also overrides the label's own minimum, the pixmap's size, so layouts can
    // shrink it.
    l->setMinimumSize(minimo, minimo);
    l->setAccessibleName(nomeAcessivel);
    return l;
}

}  // namespace zorvan::ui
