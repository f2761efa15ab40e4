#pragma once
// A working folder of its own for a test that saves charges: the PIX request folder and the tool "pixpix.bat"
// in place, and the previous DiretorioSistema put back when it goes.
#include "core/Globals.h"
#include "core/charges/RequisicaoPix.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace core::testing {

class PastaPixDeTeste {
public:
    PastaPixDeTeste() : salvo_(DiretorioSistema)
    {
        DiretorioSistema = pasta_.path();
        EXPECT_TRUE(QDir(pasta_.path()).mkpath(QStringLiteral("pix-arrecacao-bb/qrcode/gerado")));
        QFile ferramenta(pasta_.filePath(QStringLiteral("pixpix.bat")));
        EXPECT_TRUE(ferramenta.open(QIODevice::WriteOnly));
    }
    ~PastaPixDeTeste() { DiretorioSistema = salvo_; }
    PastaPixDeTeste(const PastaPixDeTeste&) = delete;
    PastaPixDeTeste& operator=(const PastaPixDeTeste&) = delete;

    QString caminho() const { return pasta_.path(); }
    // The request written last (empty when none), and whether one was written since the last call.
    static QByteArray requisicao()
    {
        QFile f(CaminhoRequisicaoPix());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool requisicaoGravada() { return QFile::remove(CaminhoRequisicaoPix()); }

private:
    QTemporaryDir pasta_;
    QString salvo_;
};

}  // namespace core::testing
