#include "core/reports/ListReport.h"
#include <QFont>
#include <QImage>
#include <QPainter>

// Lists of the permit and habite-se charges, one per table: number, year and date of issue.

namespace {

// The generic permits' list keeps a picture of its own instead of the organisation's logo: a plain crest.
QImage brasao()
{
    QImage imagem(96, 96, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(0, 51, 102), 4));
    pintor.setBrush(QColor(220, 232, 245));
    const QPointF escudo[] = {{12, 10}, {84, 10}, {84, 50}, {48, 88}, {12, 50}};
    pintor.drawPolygon(escudo, 5);
    pintor.setFont(QFont(QStringLiteral("Arial"), 22, QFont::Bold));
    pintor.drawText(QRectF(12, 14, 72, 40), Qt::AlignCenter, QStringLiteral("PM"));
    return imagem;
}

}  // namespace

class TFrm_Relatorio60 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio60(QWidget* owner = nullptr) : ListaEmissoes(owner, QStringLiteral("ALVARAS"), QStringLiteral("IDALVARA"))
    {
        setLogoFixo(brasao());
    }
};

class TFrm_Relatorio71 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio71(QWidget* owner = nullptr)
        : ListaEmissoes(owner, QStringLiteral("ALVARACONSTRUCAO"), QStringLiteral("IDALVARA"))
    {
    }
};

class TFrm_Relatorio72 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio72(QWidget* owner = nullptr) : ListaEmissoes(owner, QStringLiteral("ALVARAREFORMA"), QStringLiteral("IDALVARA")) {}
};

class TFrm_Relatorio73 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio73(QWidget* owner = nullptr) : ListaEmissoes(owner, QStringLiteral("ALVARADESMEMBRAMENTO"), QStringLiteral("IDALVARA")) {}
};

class TFrm_Relatorio74 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio74(QWidget* owner = nullptr) : ListaEmissoes(owner, QStringLiteral("ALVARADEMOLICAO"), QStringLiteral("IDALVARA")) {}
};

class TFrm_Relatorio75 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio75(QWidget* owner = nullptr) : ListaEmissoes(owner, QStringLiteral("ALVARALOTEAMENTO"), QStringLiteral("IDALVARA")) {}
};

class TFrm_Relatorio76 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio76(QWidget* owner = nullptr) : ListaEmissoes(owner, QStringLiteral("ALVARAOUTROS"), QStringLiteral("IDALVARA")) {}
};

class TFrm_Relatorio77 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio77(QWidget* owner = nullptr) : ListaEmissoes(owner, QStringLiteral("HABITESE"), QStringLiteral("IDHABITESE")) {}
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio60)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio71)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio72)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio73)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio74)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio75)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio76)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio77)
