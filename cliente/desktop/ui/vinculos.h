#pragma once
// A string binding: a text with a change signal; labels bound to it follow every change.
// Read and written on the GUI thread only.
#include <QLabel>
#include <QObject>
#include <QString>

namespace zorvan::ui {

class VinculoTexto : public QObject {
    Q_OBJECT
public:
    explicit VinculoTexto(QString inicial = {}, QObject* pai = nullptr) : QObject(pai), texto_(std::move(inicial)) {}
    const QString& Get() const { return texto_; }
    void Set(const QString& texto) {
        if (texto == texto_) return;
        texto_ = texto;
        emit alterado(texto_);
    }

signals:
    void alterado(const QString& texto);

private:
    QString texto_;
};

// Shows the binding's text in the label now and after every change, while both exist.
inline void VincularRotulo(QLabel* rotulo, VinculoTexto* vinculo) {
    rotulo->setText(vinculo->Get());
    QObject::connect(vinculo, &VinculoTexto::alterado, rotulo, &QLabel::setText);
}

}  // namespace zorvan::ui
