#include "core/testing/RecordFormFixture.h"
#include "tables/FerramentasReceitas.h"
#include "framework/text/Win1252.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringConverter>
#include <QTemporaryDir>

namespace {

class RevenueTools : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::SenhaManutencaoAvancada = QStringLiteral("SEGREDO");
        core::AnoTrabalho = QStringLiteral("2024");
        core::DiretorioSistema = pasta.path();
    }
    void account(const QString& code, const QVariant& de, const QVariant& para)
    {
        exec(QStringLiteral("INSERT INTO RECEITAS (IDRECEITA, RECEITA, RECEITA_DE, RECEITA_PARA) VALUES (:C, 'X', :D, :P)"),
             {{"C", code}, {"D", de}, {"P", para}});
    }
    void iptu(const QString& imovel, const QString& ano, const QString& receita)
    {
        exec(QStringLiteral("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, IDRECEITA) VALUES (:I, '01', :A, :R)"),
             {{"I", imovel}, {"A", ano}, {"R", receita}});
    }
    void taxa(const QString& id, const QString& ano, const QString& receita)
    {
        exec(QStringLiteral("INSERT INTO OUTRASTAXAS (IDTAXA, ANO, IDRECEITA) VALUES (:I, :A, :R)"),
             {{"I", id}, {"A", ano}, {"R", receita}});
    }
    QString codeOf(const QString& table, const QString& where)
    {
        return scalar(QStringLiteral("SELECT IDRECEITA FROM ") + table + QStringLiteral(" WHERE ") + where).toString();
    }
    void writeFile(const QString& text) { writeBytes(fw::win1252::encode(text)); }
    // As Notepad saves "Unicode" (little-endian) and "Unicode big endian": the mark, then the text.
    static QByteArray utf16(const QString& text, bool little = true)
    {
        QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return (little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) + QByteArray(encoder.encode(text));
    }
    void writeBytes(const QByteArray& bytes)
    {
        QDir(pasta.path()).mkpath(QStringLiteral("A"));
        QFile f(pasta.filePath(QStringLiteral("A/receitas.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QStringList accounts()
    {
        QStringList rows;
        QSqlQuery q(dm.KDConnection->database());
        q.exec(QStringLiteral("SELECT IDRECEITA, RECEITA, RECEITA_DE, RECEITA_PARA, DIGITADO, D_CADASTRO, ALTERADO FROM "
                              "RECEITAS ORDER BY IDRECEITA"));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 7; ++i) cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Runs the import window as the clerk does, answering the replacement question when it comes.
    void runImport(std::optional<bool> confirm = true)
    {
        TFrm_Excel23 janela;
        janela.Senha->setText(QStringLiteral("SEGREDO"));
        if (confirm) messages.answer(*confirm);
        janela.Botao_Gerar->click();
        EXPECT_TRUE(janela.Botao_Gerar->isEnabled() && janela.Botao_Fechar->isEnabled());
    }
    QTemporaryDir pasta;
};

}  // namespace

TEST_F(RevenueTools, RenumberingMovesOlderCodesOnceWithTrueCounts)
{
    account(QStringLiteral("1.1.1.8.01.1.0.0"), QStringLiteral("1112.02.00.00"), QStringLiteral("1.1.1.8.01.1.0.0"));
    account(QStringLiteral("1.1.1.8.01.1.1.0"), QStringLiteral("1112.02.00.00"), QStringLiteral("1.1.1.8.01.1.1.0"));  // same older code: loses
    account(QStringLiteral("1.1.2.2.01.1.0.0"), QStringLiteral("1121.29.00.00"), QStringLiteral("1.1.2.2.01.1.0.0"));
    account(QStringLiteral("1.9.9.9.99.9.9.9"), QStringLiteral("1999.99.00.00"), QVariant());  // no current code
    iptu(QStringLiteral("01.001"), QStringLiteral("2019"), QStringLiteral("1112.02.00.00"));
    iptu(QStringLiteral("01.002"), QStringLiteral("2024"), QStringLiteral("1112.02.00.00"));
    iptu(QStringLiteral("01.003"), QStringLiteral("2024"), QStringLiteral("7777.77.77.77"));  // nobody's older code
    iptu(QStringLiteral("01.004"), QStringLiteral("2024"), QStringLiteral("1999.99.00.00"));
    iptu(QStringLiteral("01.005"), QStringLiteral("2010"), QStringLiteral("1121.29.00.00"));
    taxa(QStringLiteral("000001"), QStringLiteral("2024"), QStringLiteral("1121.29.00.00"));
    taxa(QStringLiteral("000002"), QStringLiteral("2023"), QStringLiteral("1121.29.00.00"));  // other year: stays
    taxa(QStringLiteral("000003"), QStringLiteral("2024"), QStringLiteral("1.1.2.2.01.1.0.0"));  // already current

    TFrm_EmentarioReceitaLDO janela;
    janela.Senha->setText(QStringLiteral("errada"));
    janela.Botao_Gerar->click();
    EXPECT_EQ(messages.last(), QStringLiteral("Atenção, procedimento cancelado! Senha não confere."));
    janela.Senha->setText(QStringLiteral("SEGREDO"));
    messages.answerText(std::nullopt);
    janela.Botao_Gerar->click();
    EXPECT_EQ(messages.last(), QStringLiteral("Atenção, procedimento cancelado."));
    EXPECT_EQ(codeOf("IPTU", "IDIMOVEL = '01.001'"), "1112.02.00.00");

    messages.answerText(QStringLiteral("2024"));
    janela.Botao_Gerar->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Outras Taxas 2024: 1 registro(s)"))) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("IPTU, todos os exercícios: 3 registro(s)")));
    EXPECT_EQ(codeOf("IPTU", "IDIMOVEL = '01.001'"), "1.1.1.8.01.1.0.0");  // lowest account wins, every year
    EXPECT_EQ(codeOf("IPTU", "IDIMOVEL = '01.002'"), "1.1.1.8.01.1.0.0");
    EXPECT_EQ(codeOf("IPTU", "IDIMOVEL = '01.003'"), "7777.77.77.77");
    EXPECT_EQ(codeOf("IPTU", "IDIMOVEL = '01.004'"), "1999.99.00.00");
    EXPECT_EQ(codeOf("IPTU", "IDIMOVEL = '01.005'"), "1.1.2.2.01.1.0.0");
    EXPECT_EQ(codeOf("OUTRASTAXAS", "IDTAXA = '000001'"), "1.1.2.2.01.1.0.0");
    EXPECT_EQ(codeOf("OUTRASTAXAS", "IDTAXA = '000002'"), "1121.29.00.00");

    // A second run finds nothing left to move.
    messages.answerText(QStringLiteral("2024"));
    janela.Botao_Gerar->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("2024: 0 registro(s)")));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("exercícios: 0 registro(s)")));
    EXPECT_TRUE(janela.Botao_Gerar->isEnabled() && janela.Botao_Fechar->isEnabled());
}

TEST_F(RevenueTools, RenumberingMovesAChainOneStepWhateverTheNumberOfCodes)
{
    // A → B and B → C: a row of A ends at B, not C, both with a few codes and with many.
    for (int extra : {0, 450}) {
        exec(QStringLiteral("DELETE FROM RECEITAS"));
        exec(QStringLiteral("DELETE FROM IPTU"));
        account(QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("B"));
        account(QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("C"));
        for (int i = 0; i < extra; ++i)
            account(QStringLiteral("X%1").arg(i), QStringLiteral("OLD%1").arg(i), QStringLiteral("X%1").arg(i));
        iptu(QStringLiteral("1"), QStringLiteral("2020"), QStringLiteral("A"));
        iptu(QStringLiteral("2"), QStringLiteral("2020"), QStringLiteral("B"));
        fw::data::Transaction t(*dm.KDConnection);
        const auto n = tables::RenumeraReceitas(*dm.KDConnection, QStringLiteral("2024"));
        t.commit();
        EXPECT_EQ(n.iptu, 2) << extra;
        EXPECT_EQ(codeOf("IPTU", "IDIMOVEL = '1'"), "B") << extra;
        EXPECT_EQ(codeOf("IPTU", "IDIMOVEL = '2'"), "C") << extra;
    }
}

TEST_F(RevenueTools, ImportReplacesEveryAccountFromEitherSeparator)
{
    account(QStringLiteral("OLD"), QVariant(), QVariant());
    const QString linhas[] = {
        QStringLiteral("CODIGO;NOME;X;DE;PARA\r\n1.1.1.8.01.1.0.0;IPTU PREDIAL;ignorada;1112.02.00.00;1.1.1.8.01.1.0.0\r\n"
                       "\r\n1.1.2.2.01.1.0.0;\"TAXA; LIXO\";;;\r\n1.1.1.8.01.1.0.0;REPETIDA;;;\r\n"),
        QStringLiteral("CODIGO,NOME,X,DE,PARA\n1.1.1.8.01.1.0.0,IPTU PREDIAL,ignorada,1112.02.00.00,1.1.1.8.01.1.0.0\n"
                       "\n1.1.2.2.01.1.0.0,\"TAXA; LIXO\",,,\n1.1.1.8.01.1.0.0,REPETIDA,,,\n")};
    QStringList primeiro;
    for (const QString& texto : linhas) {
        writeFile(texto);
        messages.clear();
        runImport();
        EXPECT_TRUE(messages.texts().join('\n').contains(QStringLiteral("Confirma a exclusão de")));
        EXPECT_EQ(messages.last(), QStringLiteral("Receitas importadas: 3.\rLinhas recusadas (código repetido): 1."));
        const QStringList contas = accounts();
        ASSERT_EQ(contas.size(), 3);
        EXPECT_EQ(contas[0], QStringLiteral("1.1.1.8.01.1.0.0|IPTU PREDIAL|1112.02.00.00|1.1.1.8.01.1.0.0|INSERIDO "
                                            "AUTOMATICAMENTE|2000-01-01|<null>"));
        EXPECT_EQ(contas[1], QStringLiteral("1.1.2.2.01.1.0.0|TAXA; LIXO|<null>|<null>|INSERIDO AUTOMATICAMENTE|2000-01-01|<null>"));
        EXPECT_EQ(contas[2].section('|', 0, 1), QStringLiteral("CODIGO|NOME"));  // a heading is an account
        if (primeiro.isEmpty()) primeiro = contas;
        else EXPECT_EQ(contas, primeiro);
    }
}

// The shapes a spreadsheet program or an editor saves the file in are read as the text they hold: "CSV UTF-8" with
// its byte-order mark, UTF-8 without it, UTF-16 with its mark (Notepad's "Unicode"), line ends of CR alone or CR CR
// LF, the end-of-file mark after the last line.
TEST_F(RevenueTools, ImportReadsEveryShapeOfTheTextAsWritten)
{
    const QString texto = QStringLiteral("1112.01.00;SERVIÇOS DE SAÚDE;;;\n1112.02.00;TAXA DE LIXO;;1112.01.00;\n1113.00.00;ÁGUA;;;\n");
    const QStringList esperadas{
        "1112.01.00|SERVIÇOS DE SAÚDE|<null>|<null>|INSERIDO AUTOMATICAMENTE|2000-01-01|<null>",
        "1112.02.00|TAXA DE LIXO|1112.01.00|<null>|INSERIDO AUTOMATICAMENTE|2000-01-01|<null>",
        "1113.00.00|ÁGUA|<null>|<null>|INSERIDO AUTOMATICAMENTE|2000-01-01|<null>"};
    const auto fins = [&](const char* fim) { return QString(texto).replace(QStringLiteral("\n"), QString::fromLatin1(fim)); };
    const struct { const char* caso; QByteArray bytes; } casos[] = {
        {"Windows-1252, CR LF", fw::win1252::encode(fins("\r\n"))},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + fins("\r\n").toUtf8()},
        {"UTF-8 without a mark", fins("\n").toUtf8()},
        {"CR alone", fw::win1252::encode(fins("\r"))},
        {"CR CR LF", fw::win1252::encode(fins("\r\r\n"))},
        {"the end-of-file mark after the last line", fw::win1252::encode(fins("\r\n")) + "\x1A"},
        {"the mark, Windows-1252", "\xEF\xBB\xBF" + fw::win1252::encode(fins("\r\n"))},
        {"Notepad's Unicode", utf16(fins("\r\n"))},
        {"Notepad's Unicode big endian", utf16(fins("\r\n"), false)},
    };
    for (const auto& c : casos) {
        exec(QStringLiteral("DELETE FROM RECEITAS"));
        account(QStringLiteral("OLD"), QVariant(), QVariant());
        writeBytes(c.bytes);
        messages.clear();
        runImport();
        EXPECT_EQ(messages.last(), QStringLiteral("Receitas importadas: 3.\rLinhas recusadas (código repetido): 0.")) << c.caso;
        EXPECT_EQ(accounts(), esperadas) << c.caso;
    }
}

// A quoted cell as spreadsheet programs write it (RFC 4180): a line break within it (Alt+Enter, saved as LF inside a
// file of CR LF lines, or as the file's own line end) and doubled quotes. A name's line break is one blank.
TEST_F(RevenueTools, ImportReadsQuotedCellsAsSpreadsheetsWriteThem)
{
    const QStringList esperadas{
        "1112.01.00|TAXA DE \"LIXO\" COLETA|<null>|<null>|INSERIDO AUTOMATICAMENTE|2000-01-01|<null>",
        "1121.01.00|TAXA DE LICENÇA – FUNCIONAMENTO|1121.00.00|1121.01.00|INSERIDO AUTOMATICAMENTE|2000-01-01|<null>",
        "1122.00.00|ÁGUA|<null>|<null>|INSERIDO AUTOMATICAMENTE|2000-01-01|<null>"};
    const struct { const char* caso; QString texto; } casos[] = {
        {"LF inside CR LF lines", QStringLiteral("1112.01.00;\"TAXA DE \"\"LIXO\"\" COLETA\";;;\r\n1121.01.00;\"TAXA DE LICENÇA –\n"
                                                 "FUNCIONAMENTO\";;1121.00.00;1121.01.00\r\n1122.00.00;ÁGUA;;;\r\n")},
        {"the line end inside", QStringLiteral("1112.01.00,\"TAXA DE \"\"LIXO\"\" COLETA\",,,\n1121.01.00,\"TAXA DE LICENÇA –\n"
                                               "FUNCIONAMENTO\",,1121.00.00,1121.01.00\n1122.00.00,ÁGUA,,,\n")},
    };
    for (const auto& c : casos) {
        exec(QStringLiteral("DELETE FROM RECEITAS"));
        writeFile(c.texto);
        messages.clear();
        runImport();
        EXPECT_EQ(messages.last(), QStringLiteral("Receitas importadas: 3.\rLinhas recusadas (código repetido): 0.")) << c.caso << messages.last().toStdString();
        EXPECT_EQ(accounts(), esperadas) << c.caso;
    }
}

TEST_F(RevenueTools, ImportRefusalsChangeNothing)
{
    account(QStringLiteral("KEEP"), QVariant(), QVariant());
    const QStringList antes = accounts();

    runImport(std::nullopt);  // missing file
    EXPECT_TRUE(messages.last().contains(QDir::toNativeSeparators(pasta.filePath(QStringLiteral("A/receitas.csv")))));
    EXPECT_EQ(accounts(), antes);

    writeFile(QStringLiteral("1;A;;;\n;SEM CODIGO;;;\n3;C;;;\n;;;x;\n4;D;;12345678901234567;\n"));
    messages.clear();
    runImport(std::nullopt);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("código da receita vazio na(s) linha(s) 2, 4")));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("valor maior que a coluna na(s) linha(s) 5")));
    EXPECT_EQ(accounts(), antes);

    // a spreadsheet's error saved into the file is no code and no name
    writeFile(QStringLiteral("1;A;;;\n#N/A;B;;;\n3;C;x;1;#REF!\n4;#DIV/0!;;Err:502;\n5;#TAXA;;N/A;\n"));
    messages.clear();
    runImport(std::nullopt);
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("erro da planilha no lugar de um texto na(s) célula(s) A2 \"#N/A\", "
                                                        "E3 \"#REF!\", B4 \"#DIV/0!\", D4 \"Err:502\"")))
        << messages.last().toStdString();
    EXPECT_EQ(accounts(), antes);

    // what the database cannot hold, named by line and column; text after the end-of-file mark
    const struct { QByteArray bytes; QString parte; } damaged[] = {
        {"1;A;;;\r\n2;SERVI\x80" "O \x90;;;\r\n", QStringLiteral("linha 2, coluna 11, o byte 0x90, que o Windows-1252 não define")},
        {QStringLiteral("1;AÇÃO;;;\n2;ЖУК;;;\n").toUtf8(), QStringLiteral("linha 2, coluna 3, \"Ж\"")},
        {utf16(QStringLiteral("1;AÇÃO;;;\r\n2;ЖУК;;;\r\n")), QStringLiteral("linha 2, coluna 3, \"Ж\"")},
        {utf16(QStringLiteral("1;AÇÃO;;;\r\n2;ЖУК;;;\r\n"), false), QStringLiteral("linha 2, coluna 3, \"Ж\"")},
        {"1;A;;;\r\n\x1A" "2;B;;;\r\n", QStringLiteral("texto depois da marca de fim de arquivo (Ctrl-Z) da linha 2")},
        {QByteArray("1;A;;;\r\n2;B\0;;;\r\n", 17), QStringLiteral("o arquivo não é um texto (linha 2)")},
        {"1;A;;;\r\n2;\"B;;;\r\n3;C;;;\r\n", QStringLiteral("aspas abertas na linha 2 não se fecham")},
    };
    for (const auto& d : damaged) {
        writeBytes(d.bytes);
        messages.clear();
        runImport(std::nullopt);
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Atenção, arquivo recusado, nenhuma receita foi alterada:")))
            << messages.last().toStdString();
        EXPECT_TRUE(messages.last().contains(d.parte)) << messages.last().toStdString();
        EXPECT_EQ(accounts(), antes);
    }

    writeFile(QStringLiteral("1;A;;;\n"));
    messages.clear();
    runImport(false);  // the replacement question answered No
    EXPECT_EQ(accounts(), antes);

    TFrm_Excel23 janela;
    janela.Senha->setText(QStringLiteral("x"));
    janela.Botao_Gerar->click();
    EXPECT_EQ(messages.last(), QStringLiteral("Atenção, procedimento cancelado! Senha não confere."));
    EXPECT_EQ(accounts(), antes);
}

TEST_F(RevenueTools, AnEmptyFileEmptiesTheTable)
{
    account(QStringLiteral("A"), QVariant(), QVariant());
    account(QStringLiteral("B"), QVariant(), QVariant());
    writeFile(QString());
    runImport();
    EXPECT_TRUE(messages.texts().join('\n').contains(QStringLiteral("Confirma a exclusão de 2 receita(s)")));
    EXPECT_EQ(count("RECEITAS"), 0);
    EXPECT_EQ(messages.last(), QStringLiteral("Receitas importadas: 0.\rLinhas recusadas (código repetido): 0."));
}
