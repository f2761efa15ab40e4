#include "core/charges/LogotipoBanco.h"
#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace core {

namespace {

QColor corDoBanco(const QString& numero)
{
    if (numero == QLatin1String("004")) return {0x9c, 0x2a, 0x1f};
    if (numero == QLatin1String("104")) return {0x1f, 0x6e, 0x9c};
    if (numero == QLatin1String("237")) return {0xb0, 0x10, 0x30};
    return {0x1f, 0x4e, 0x9c};
}

}  // namespace

// A plain badge with the bank's number: the windows only need to show which bank they work for.
QLabel* logotipoBanco(QWidget* pai, const QString& numero)
{
    QPixmap figura(150, 56);
    figura.fill(Qt::transparent);
    QPainter pintor(&figura);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(corDoBanco(numero));
    pintor.setPen(Qt::NoPen);
    pintor.drawRoundedRect(figura.rect().adjusted(1, 1, -1, -1), 10, 10);
    QFont fonte = pintor.font();
    fonte.setPixelSize(30);
    fonte.setBold(true);
    pintor.setFont(fonte);
    pintor.setPen(Qt::white);
    pintor.drawText(figura.rect(), Qt::AlignCenter, numero);
    pintor.end();
    auto* rotulo = new QLabel(pai);
    rotulo->setObjectName(QStringLiteral("Imagem_") + numero);
    rotulo->setPixmap(figura);
    rotulo->setVisible(false);
    return rotulo;
}

}  // namespace core
