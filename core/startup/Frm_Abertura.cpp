#include "core/startup/Frm_Abertura.h"
#include "core/startup/Configuracao.h"
#include "core/Globals.h"
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>

namespace core {
namespace {

// Built-in square picture: a blue gradient with the system's title.
QPixmap imagemEmbutida()
{
    QPixmap imagem(512, 512);
    QPainter pintor(&imagem);
    QLinearGradient fundo(0, 0, 0, 512);
    fundo.setColorAt(0, QColor(24, 70, 128));
    fundo.setColorAt(1, QColor(120, 170, 220));
    pintor.fillRect(imagem.rect(), fundo);
    QFont fonte = pintor.font();
    fonte.setPixelSize(48);
    fonte.setBold(true);
    pintor.setFont(fonte);
    pintor.setPen(Qt::white);
    pintor.drawText(imagem.rect(), Qt::AlignCenter, TituloSistema.isEmpty() ? QStringLiteral("Fiscora") : TituloSistema);
    return imagem;
}

}  // namespace

TFrm_Abertura::TFrm_Abertura(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Frm_Abertura"));
    setFixedSize(493, 370);
    // The splash stays open behind the main window; closing the main window alone must end the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);

    QPixmap arquivo;
    if (arquivo.load(CaminhoSistema(QStringLiteral("TELA_PRINCIPAL.JPG"))) && !arquivo.isNull()) {
        Image1->setPixmap(arquivo);
        imagemEmbutida_ = false;
    } else {
        Image1->setPixmap(imagemEmbutida());
    }

    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        move(area.center() - rect().center());
    }
}

QPixmap TFrm_Abertura::imagem() const { return Image1->pixmap(); }

void TFrm_Abertura::showEvent(QShowEvent* event)
{
    // Corners cut by a circle of radius 350 centred at (250, 250).
    setMask(QRegion(QRect(QPoint(-100, -100), QPoint(599, 599)), QRegion::Ellipse));
    QWidget::showEvent(event);
}

}  // namespace core
