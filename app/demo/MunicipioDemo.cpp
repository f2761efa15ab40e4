#include "app/demo/MunicipioDemo.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "framework/report/Jpeg.h"
#include "schema/SchemaBuilder.h"
#include <QFile>
#include <QPainter>
#include <QPainterPath>

// The seed travels inside the program as a Qt resource of this static library: registered by hand.
static void registraSemente() { Q_INIT_RESOURCE(demo); }

namespace demo {

QImage logomarcaDemo()
{
    QImage image(289, 301, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A plain shield with the initials: clearly a placeholder, never a real coat of arms.
    QPainterPath escudo;
    escudo.moveTo(40, 30);
    escudo.lineTo(249, 30);
    escudo.lineTo(249, 160);
    escudo.quadTo(249, 250, 144.5, 280);
    escudo.quadTo(40, 250, 40, 160);
    escudo.closeSubpath();
    p.fillPath(escudo, QColor(0x2E, 0x5E, 0x8C));
    p.setPen(QPen(QColor(0xC8, 0xA4, 0x3C), 8));
    p.drawPath(escudo);
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPixelSize(64);
    fonte.setBold(true);
    p.setFont(fonte);
    p.setPen(Qt::white);
    p.drawText(QRect(40, 70, 209, 120), Qt::AlignCenter, QStringLiteral("PMD"));
    return image;
}

void semeiaMunicipioDemo(fw::data::Connection& conexao)
{
    registraSemente();
    QFile arquivo(QStringLiteral(":/demo/MunicipioDemo.sql"));
    if (!arquivo.open(QIODevice::ReadOnly)) throw fw::Error(QStringLiteral("Semente da demonstração ausente."));
    const QString script = QString::fromUtf8(arquivo.readAll());
    fw::data::Transaction transacao(conexao);
    if (conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM ORGAO")).toInt() > 0)
        throw fw::Error(QStringLiteral("Este banco já tem um órgão cadastrado; a demonstração vai somente para um banco novo."));
    for (const QString& comando : schema::splitStatements(script)) {
        try {
            conexao.execute(comando);
        } catch (const fw::Error& erro) {
            throw fw::Error(erro.message() + QStringLiteral("\n") + comando.left(200));
        }
    }
    conexao.execute(QStringLiteral("UPDATE ORGAO SET B_LOGOMARCA = :LOGO"),
                    {{QStringLiteral("LOGO"), fw::jpeg::encode(logomarcaDemo(), 90)}});
    transacao.commit();
}

}  // namespace demo
