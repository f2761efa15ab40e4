#pragma once
// Test support for the debt notices: the list fixture's database and intercepted preview, the message recorder,
// the six years, and the printed letter compared with a reference text beside the test.
#include "core/notices/DialogoNotificacao.h"
#include "core/testing/ListReportFixture.h"
#include "framework/testing/MessageRecorder.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace core::testing {

class NotificacaoFixture : public ListReportFixture {
protected:
    fw::testing::MessageRecorder messages;

    void SetUp() override
    {
        ListReportFixture::SetUp();
        AnoDivida5 = QStringLiteral("2023");
        AnoDivida4 = QStringLiteral("2022");
        AnoDivida3 = QStringLiteral("2021");
        AnoDivida2 = QStringLiteral("2020");
        AnoDivida1 = QStringLiteral("2019");
        addOrgao(CNPJPrefeitura, QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA"), jpegOfColour(Qt::darkGreen));
        exec(QStringLiteral("UPDATE ORGAO SET ESTADO = 'ESTADO DE ALAGOAS', ENDERECO = 'PRACA CENTRAL, 1'"));
    }

    void contribuinte(int id, const QString& nome, const QString& cnpj = {})
    {
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, ENDERECO, CNPJ) VALUES (?, ?, ?, ?)"),
             {id, nome, QStringLiteral("RUA DAS FLORES, %1").arg(id), cnpj});
    }

    // Prints through the dialog as the menu does and returns the PDF of the preview ("" when none was shown).
    QString imprime(DialogoNotificacao& dialogo, int tipoRelatorio, const QString& inicio, const QString& fim)
    {
        TipoRelatorio = tipoRelatorio;
        dialogo.sInicio->setText(inicio);
        dialogo.sFim->setText(fim);
        QString pdf;
        bool bloqueado = false;
        onPreview = [&](fw::report::ReportPreview& preview) {
            bloqueado = !dialogo.Botao_Salvar->isEnabled() && !dialogo.Botao_Fechar->isEnabled();
            pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, QStringLiteral("n%1.pdf").arg(++impressoes));
        };
        dialogo.Botao_Salvar->click();
        if (!pdf.isEmpty()) EXPECT_TRUE(bloqueado);
        EXPECT_TRUE(dialogo.Botao_Salvar->isEnabled() && dialogo.Botao_Fechar->isEnabled());
        return pdf;
    }

    // The printed page from its top to the statement's captions (the amounts depend on today), line by line with
    // the spacing of the text extraction evened out (it follows the widest line of the page).
    static QString carta(const QString& pdf, int page = 1)
    {
        QString r;
        for (const QString& linha : pdfText(pdf, page).split(QLatin1Char('\n'))) {
            if (linha.contains(QStringLiteral("Parcelamento"))) break;
            if (!linha.trimmed().isEmpty()) r += linha.simplified() + QLatin1Char('\n');
        }
        return r;
    }

    // Compares with testdata/<name> beside `source`; FISCORA_GRAVA_REFERENCIAS=1 writes it instead (review the diff).
    static void comparaReferencia(const QString& texto, const char* source, const QString& nome)
    {
        // `source` is the test's __FILE__, relative to the build folder the compiler ran in (the test's parent).
        const QString fonte = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).filePath(QString::fromUtf8(source));
        const QString caminho = QFileInfo(fonte).dir().filePath(QStringLiteral("testdata/") + nome);
        if (qEnvironmentVariableIntValue("FISCORA_GRAVA_REFERENCIAS") == 1) {
            QDir().mkpath(QFileInfo(caminho).path());
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(texto.toUtf8());
            return;
        }
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "missing reference " << caminho.toStdString();
        EXPECT_EQ(texto.toStdString(), QString::fromUtf8(f.readAll()).toStdString()) << nome.toStdString();
    }

    int impressoes = 0;
};

}  // namespace core::testing
