#include "core/Globals.h"
#include "core/charges/RequisicaoPix.h"
#include "framework/Error.h"
#include "framework/testing/MessageRecorder.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace core;
using fw::Money;

namespace {

class PastaPix : public ::testing::Test {
protected:
    void SetUp() override
    {
        salvo_ = DiretorioSistema;
        DiretorioSistema = pasta_.path();
    }
    void TearDown() override { DiretorioSistema = salvo_; }

    void criaPastas() { ASSERT_TRUE(QDir(pasta_.path()).mkpath("pix-arrecacao-bb/qrcode")); }
    QByteArray requisicao() const
    {
        QFile f(CaminhoRequisicaoPix());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir pasta_;

private:
    QString salvo_;
};

bool apareceEm(const QString& caminho, int milissegundos)
{
    QDeadlineTimer prazo(milissegundos);
    while (!QFile::exists(caminho)) {
        if (prazo.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

}  // namespace

TEST_F(PastaPix, WritesTheRequestByteForByte)
{
    criaPastas();
    GravaRequisicaoPix("81610000001234512341005202201000123012200000", "IPTU", Money::fromString("123.45"), QDate(2022, 5, 10));
    EXPECT_EQ(requisicao(), QByteArray("{\r\n"
                                       "\"codigoBarra\": \"81610000001234512341005202201000123012200000\",\r\n"
                                       "\"descricaoPagamento\": \"IPTU\",\r\n"
                                       "\"valorOriginal\": 123.45,\r\n"
                                       "\"dataVencimento\": \"2022-05-10\"\r\n"
                                       "}\r\n"));

    // Each request replaces the previous one; text is single-byte Windows-1252.
    GravaRequisicaoPix("", QString::fromUtf8("Certidão"), Money::fromString("0.5"), QDate(2023, 1, 2));
    EXPECT_EQ(requisicao(), QByteArray("{\r\n"
                                       "\"codigoBarra\": \"\",\r\n"
                                       "\"descricaoPagamento\": \"Certid\xe3o\",\r\n"
                                       "\"valorOriginal\": 0.50,\r\n"
                                       "\"dataVencimento\": \"2023-01-02\"\r\n"
                                       "}\r\n"));

    const struct { const char* valor; const char* escrito; } casos[] = {
        {"0.5", "0.50"}, {"1234.5", "1234.50"}, {"1234567.891", "1234567.89"}, {"0.005", "0.01"}, {"0", "0.00"}};
    for (const auto& c : casos) {
        GravaRequisicaoPix("1", "TLF", Money::fromString(c.valor), QDate(2022, 5, 10));
        EXPECT_TRUE(requisicao().contains(QByteArray("\"valorOriginal\": ") + c.escrito + ",\r\n")) << c.valor;
    }
}

TEST_F(PastaPix, MissingFolderFailsAndCreatesNothing)
{
    EXPECT_THROW(GravaRequisicaoPix("1", "IPTU", Money(1), QDate(2022, 5, 10)), fw::Error);
    EXPECT_FALSE(QDir(pasta_.path()).exists("pix-arrecacao-bb"));
}

TEST_F(PastaPix, QrPicturePath)
{
    EXPECT_EQ(CaminhoQRCode("816123"), pasta_.path() + "/pix-arrecacao-bb/qrcode/gerado/816123.png");
}

TEST_F(PastaPix, SaveOrderOfACharge)
{
    criaPastas();
    const QString marca = pasta_.filePath("iniciado.txt");
    {
        QFile bat(pasta_.filePath("pixpix.bat"));
        ASSERT_TRUE(bat.open(QIODevice::WriteOnly));
        bat.write("echo ok > iniciado.txt\n");
    }
    const RequisicaoPix pedido{"816", "IPTU", Money(10), QDate(2022, 5, 10)};
    fw::testing::MessageRecorder mensagens;

    // A save that fails writes no request.
    EXPECT_THROW(GravaCobrancaComPix([] { throw fw::Error("falhou"); }, pedido, false), fw::Error);
    EXPECT_FALSE(QFile::exists(CaminhoRequisicaoPix()));

    // A paid row gets no request.
    bool gravou = false;
    EXPECT_FALSE(GravaCobrancaComPix([&] { gravou = true; }, pedido, true));
    EXPECT_TRUE(gravou);
    EXPECT_FALSE(QFile::exists(CaminhoRequisicaoPix()));

    // The request follows the save, and the tool starts from the working folder.
    bool requisicaoAntes = true;
    EXPECT_TRUE(GravaCobrancaComPix([&] { requisicaoAntes = QFile::exists(CaminhoRequisicaoPix()); }, pedido, false));
    EXPECT_FALSE(requisicaoAntes);
    EXPECT_TRUE(requisicao().contains("\"codigoBarra\": \"816\",\r\n"));
    EXPECT_TRUE(apareceEm(marca, 5000));

    // Without the folder the save still stands, silently.
    QDir(pasta_.filePath("pix-arrecacao-bb")).removeRecursively();
    gravou = false;
    EXPECT_FALSE(GravaCobrancaComPix([&] { gravou = true; }, pedido, false));
    EXPECT_TRUE(gravou);
    EXPECT_TRUE(mensagens.messages().empty());
}
