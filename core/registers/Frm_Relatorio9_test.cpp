#include "core/startup/Senha.h"
#include "core/testing/ListReportFixture.h"

using namespace core::testing;

TEST_F(ListReportFixture, UsersListShowsCodeNameAndCPFButNoPassword)
{
    for (const auto& [code, name] : {std::pair{"0002", "BEATRIZ"}, std::pair{"0001", "ADMINISTRADOR"}})
        exec(QStringLiteral("INSERT INTO USUARIOS (IDUSUARIO, USUARIO, CPF, SENHA, CONFIRMA, NIVEL) VALUES (?, ?, ?, ?, ?, ?)"),
             {QString::fromLatin1(code), QString::fromLatin1(name), QStringLiteral("111.444.777-35"),
              core::CodificaSenha(QStringLiteral("SEGREDO")), core::CodificaSenha(QStringLiteral("SEGREDO")),
              core::CodificaSenha(QStringLiteral("ADMINISTRADOR"))});
    QString pdf;
    onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "u.pdf"); };
    openList(QStringLiteral("TFrm_Relatorio9"), QStringLiteral("Relatório dos Usuários"));
    const QString text = pdfText(pdf);
    for (const char* expected : {"Relatório dos Usuários", "Código", "Usuário", "CPF", "0001", "ADMINISTRADOR", "0002",
                                 "BEATRIZ", "111.444.777-35", "Total de Registros : 002"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_LT(text.indexOf("0001"), text.indexOf("0002"));
    EXPECT_FALSE(text.contains(core::CodificaSenha(QStringLiteral("SEGREDO"))));
}
