#include "imports/FonteTextoFixo.h"
#include "imports/ImportacaoEspecial.h"
#include "imports/testing/ArquivoGerado.h"
#include "imports/testing/LinhaFixa.h"
#include "imports/testing/ImportacaoFixture.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStringConverter>
#include <QTest>

using imports::SecaoEspecial;
using imports::testing::ImportacaoFixture;
using S = SecaoEspecial;

namespace {

using Linha = imports::testing::LinhaFixa;

QString imovel(const QString& codigo, const QString& venal = "004000")
{
    return Linha().em(13, "DONO").em(97, "1").em(180, "00000001").em(321, "12345678901").em(362, codigo).em(457, venal)
        .em(463, "00").em(512, "01");
}

QString debito(const QString& codigo, int blocos, int escritos, const QString& pagamento = "00000000")
{
    Linha l;
    l.em(3, codigo).em(9, QString::number(blocos).rightJustified(5, u'0'));
    for (int j = 0; j < escritos; ++j) {
        const int o = 85 * j;
        l.em(14 + o, "10032014").em(22 + o, "00000100").em(30 + o, "00").em(32 + o, "2014").em(59 + o, pagamento)
            .em(67 + o, "00000000").em(75 + o, "00").em(94 + o, QString::number(j + 1).rightJustified(2, u'0')).em(98 + o, " ");
    }
    return l;
}

QString nota(const QString& tomador, const QString& numero)
{
    return Linha().em(1, tomador).em(123, "12345678000199").em(137, "2").em(176, numero).em(182, "PRESTADOR")
        .em(318, "1").em(307, "98765432100").em(375, "05032014").em(464, "00000150").em(472, "00").em(1241, "03")
        .em(1243, "33");
}

QString comercio(const QString& inicio, const QString& inscricao)
{
    return Linha().em(1, inicio).em(89, "1").em(92, "00012345678901").em(160, inscricao).em(174, "LOJA").em(278, "0001");
}

// A street as the older system writes it: key, name and district, padded to the district's last column.
QString rua(const QString& chave, const QString& nome, const QString& bairro)
{
    return Linha().em(1, chave).em(9, nome).em(42, bairro).ate(71);
}

// The same, padded with blanks to 100 columns, as some exporters write it.
QString rua100(const QString& chave, const QString& nome, const QString& bairro)
{
    return Linha().em(1, rua(chave, nome, bairro)).ate(100);
}

// A property line of 520 columns, as the older system writes them: blanks past its last field.
QString imovel520(const QString& codigo)
{
    return Linha().em(1, imovel(codigo)).ate(520);
}

// As Notepad saves "Unicode" and "Unicode big endian": the mark, then the text; or as some exporters write it,
// without the mark.
QByteArray utf16(const QString& texto, bool little = true, bool marca = true)
{
    QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           marca ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(texto);
}

QString semBrancosNoFim(QString linha)
{
    while (linha.endsWith(u' ')) linha.chop(1);
    return linha;
}

// A property line of 520 columns whose owner's name holds tabs as characters.
QString comTabulacoes(const QString& codigo)
{
    return Linha().em(1, imovel520(codigo)).em(13, QStringLiteral("JOSÉ\tDA\tCONCEIÇÃO"));
}

// A line with each tab turned into the blanks up to its stop, every 8 columns, as an editor saves it.
QString expandida(const QString& linha)
{
    QString l;
    for (const QChar c : linha) {
        if (c != u'\t') l += c;
        else do l += u' '; while (l.size() % 8);
    }
    return l;
}

QString pagamento(const QString& tipo, const QString& devedor, const QString& parcela = "01")
{
    return Linha().em(1, "20140305").em(9, tipo).em(11, "2014").em(17, parcela).em(21, devedor).em(27, "0000011000")
        .em(37, "0000001000").em(47, " ");
}

class ImportacaoEspecial : public ImportacaoFixture {
protected:
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        QDir(lado.path()).mkpath(QStringLiteral("a"));
    }

    void arquivo(const QString& nome, const QStringList& linhas, const QByteArray& fim = "\r\n")
    {
        QFile f(lado.filePath(QStringLiteral("a/") + nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& l : linhas) f.write(fw::win1252::encode(l) + fim);
    }

    // Checks the sections and runs the import with the maintenance password, Yes to a question.
    void executa(TFrm_ImportacaoEspecial& form, std::initializer_list<S> secoes)
    {
        for (S s : secoes) form.caixa(s)->setChecked(true);
        messages.clear();
        messages.answer(true);
        importa(form, QStringLiteral("manut"));
    }

    // One row in each table the sections write, and what they all hold.
    void umaLinhaEmCadaTabela()
    {
        for (const char* sql : {"INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'VELHA')",
                                "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (1, 'ANTIGO')",
                                "INSERT INTO IMOVEIS (IDIMOVEL) VALUES ('9.999.999.9999.9999')",
                                "INSERT INTO NOTAAVULSA (IDNOTA, ANO) VALUES ('000099', '2014')",
                                "INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000099')",
                                "INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO) VALUES ('000099', '01', '2014')",
                                "INSERT INTO ITBI (IDITBI, ANO) VALUES ('000099', '2014')",
                                "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO) VALUES ('9.999.999.9999.9999', '01', '2014')"})
            exec(QString::fromLatin1(sql));
    }
    QString tabelas()
    {
        QStringList linhas;
        for (const char* tabela : {"LOGRADOUROS", "CONTRIBUINTES", "IMOVEIS", "NOTAAVULSA", "TLF_INSCRICAO", "TLF", "ITBI", "IPTU"})
            linhas << QStringLiteral("%1: %2").arg(QString::fromLatin1(tabela)).arg(count(QString::fromLatin1(tabela)));
        linhas << scalar("SELECT LOGRADOURO FROM LOGRADOUROS").toString() << scalar("SELECT CONTRIBUINTE FROM CONTRIBUINTES").toString();
        return linhas.join(u'\n');
    }

    // Counts of one section from the closing message.
    static QString contagem(const QString& resumo, const QString& legenda)
    {
        for (const QString& linha : resumo.split(u'\r'))
            if (linha.startsWith(legenda + u':')) return linha.mid(legenda.size() + 2);
        return {};
    }
};

TEST_F(ImportacaoEspecial, TheFormOpensWithItsDefaults)
{
    TFrm_ImportacaoEspecial form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Importação Lirotama - Especial"));
    EXPECT_EQ(form.Contribuintes_01->text(), "0");
    EXPECT_EQ(form.Contribuintes_02->text(), "12000");
    EXPECT_EQ(form.Contribuintes_03->text(), "50000");
    EXPECT_EQ(form.Contribuintes_04->text(), "4449");
    EXPECT_EQ(form.Arquivo->text(), "Informe Arquivo");
    for (QCheckBox* c : form.Caixas) EXPECT_FALSE(c->isChecked());
    EXPECT_EQ(form.caixa(S::BaixaITBI)->objectName(), "C_BAIXAITBI");
    EXPECT_TRUE(form.LImporta->styleSheet().contains("color: purple")) << form.LImporta->styleSheet().toStdString();
    QStringList avisos;
    EXPECT_EQ(imports::secaoTextoFixo(S::ContribuintesImoveis, lado.path(), {}, avisos).legendaFim,
              "F I M  -  CONTRIBUINTES ÍMÓVEIS");
    EXPECT_TRUE(imports::secaoTextoFixo(S::Imoveis, lado.path(), {}, avisos).legendaFim.isEmpty());
}

TEST_F(ImportacaoEspecial, EnterMovesOnFromAFieldAndPressesTheFocusedButton)
{
    TFrm_ImportacaoEspecial form;
    core::testing::showActive(form);
    form.Contribuintes_01->setFocus();
    QTest::keyClick(form.Contribuintes_01, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.Contribuintes_02);
    form.Senha->setFocus();
    QTest::keyClicks(form.Senha, "errada");
    QTest::keyClick(form.Senha, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.B_Importar);
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    QTest::keyClick(form.B_Importar, Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado! Senha não confere."});
}

TEST_F(ImportacaoEspecial, NoBoxCheckedChecksThePasswordAndReadsNothing)
{
    TFrm_ImportacaoEspecial form;
    importa(form, "errada");
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado! Senha não confere."});
    messages.clear();
    importa(form, "manut");
    EXPECT_EQ(messages.texts(), QStringList{"Importação concluida!"});
    EXPECT_TRUE(form.contagens().isEmpty());
    EXPECT_EQ(form.Arquivo->text(), "Informe Arquivo");
}

TEST_F(ImportacaoEspecial, AStartingNumberThatIsNotWholeRunsNothing)
{
    arquivo("TABLOG_QZ.TXT", {Linha().em(1, "00000001").em(9, "RUA A")});
    TFrm_ImportacaoEspecial form;
    form.Contribuintes_03->setText("50.000");
    executa(form, {S::Logradouros});
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.last().contains("Prestadores")) << messages.last().toStdString();
    EXPECT_EQ(count("LOGRADOUROS"), 0);
}

// A street key with a letter among its digits is no key 0: the file is refused naming it, and the old streets stay.
TEST_F(ImportacaoEspecial, AStreetKeyThatIsNoNumberRefusesTheFile)
{
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'VELHA')");
    arquivo("TABLOG_QZ.TXT", {Linha().em(1, "00000007").em(9, "RUA DAS FLORES").em(42, "CENTRO"),
                              Linha().em(1, "12A45678").em(9, "RUA TORTA"), Linha().em(1, "1B345678").em(9, "RUA X")});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::Logradouros});
    EXPECT_TRUE(messages.last().contains(
        "TABLOG_QZ.TXT, linha 2: I_IDLOGRADOURO (colunas 1-8): \"12A45678\" não é um número (só algarismos, brancos "
        "apenas à esquerda).")) << messages.last().toStdString();
    EXPECT_EQ(scalar("SELECT LIST(I_IDLOGRADOURO) FROM LOGRADOUROS").toString(), "99");

    arquivo("TABLOG_QZ.TXT", {Linha().em(1, "00000007").em(9, "RUA DAS FLORES").em(42, "CENTRO"),
                              Linha().em(1, "      12").em(9, "RUA NOVA")});
    executa(form, {});
    EXPECT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    EXPECT_EQ(scalar("SELECT LOGRADOURO FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 12").toString(), "RUA NOVA");
    EXPECT_EQ(scalar("SELECT BAIRRO FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 7").toString(), "CENTRO");
    EXPECT_EQ(count("LOGRADOUROS", "I_IDLOGRADOURO = 99"), 0);
    EXPECT_TRUE(form.Arquivo->text().endsWith("a/TABLOG_QZ.TXT")) << form.Arquivo->text().toStdString();
}

TEST_F(ImportacaoEspecial, ALongPathOfTheFileBeingReadKeepsTheWindowOnTheScreenAndShowsTheFileName)
{
    const QString pasta = lado.filePath(QString(12, u'p') + QStringLiteral("/uma pasta de rede muito comprida/") +
                                        QString(120, u'x') + QStringLiteral("/importacao"));
    ASSERT_TRUE(QDir().mkpath(pasta + QStringLiteral("/a")));
    QFile f(pasta + QStringLiteral("/a/TABLOG_QZ.TXT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString(Linha().em(1, "00000007").em(9, "RUA DAS FLORES")).toLatin1() + "\r\n");
    f.close();
    core::DiretorioSistema = pasta;
    TFrm_ImportacaoEspecial form;
    core::testing::showActive(form);
    executa(form, {S::Logradouros});
    EXPECT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    EXPECT_LE(form.frameGeometry().width(), 1366);
    EXPECT_LE(form.minimumSizeHint().width(), 1366);
    EXPECT_TRUE(form.Arquivo->text().endsWith("a/TABLOG_QZ.TXT")) << form.Arquivo->text().toStdString();
    EXPECT_EQ(form.Arquivo->toolTip(), f.fileName());
}

TEST_F(ImportacaoEspecial, OwnersAndPropertiesFromOneFile)
{
    arquivo("CADIMO_QZ.TXT", {imovel("0001"), imovel("    "), imovel("0003"), imovel("0004"), imovel("0005")});
    TFrm_ImportacaoEspecial form;
    form.Contribuintes_01->setText("100");
    executa(form, {S::Imoveis, S::ContribuintesImoveis});
    const QString fim = messages.last();
    EXPECT_EQ(contagem(fim, "CONTRIBUINTES DOS IMÓVEIS"), "5 lido(s), 5 importado(s), 0 já existente(s), 0 pulado(s), 0 recusado(s)");
    EXPECT_EQ(contagem(fim, "IMÓVEIS"), "5 lido(s), 4 importado(s), 0 já existente(s), 1 pulado(s), 0 recusado(s)");
    EXPECT_EQ(scalar("SELECT I_IDCONTRIBUINTE FROM IMOVEIS WHERE IDIMOVEL = '0.000.000.0000.0005'").toInt(), 105);
    EXPECT_EQ(count("CONTRIBUINTES", "I_IDCONTRIBUINTE = 105"), 1);
    EXPECT_EQ(scalar("SELECT N_VVENAL || '|' || N_IPTU || '|' || N_TLIMPEZA || '|' || N_TAXAS || '|' || N_IPTUTOTAL "
                     "FROM IMOVEIS WHERE IDIMOVEL = '0.000.000.0000.0001'").toString(),
              "6540.00|65.40|9.81|12.78|78.18");
}

// An owner the database refuses (a CPF an earlier owner holds, where an installation keeps CPFs unique) leaves out
// the property that points at it, told with its line and the owner's; the other owners' properties are stored.
TEST_F(ImportacaoEspecial, APropertyOfARefusedOwnerIsRefusedNamingIt)
{
    exec("CREATE UNIQUE INDEX CONTRIBUINTES_CPF_UNICO ON CONTRIBUINTES (CPF)");
    arquivo("CADIMO_QZ.TXT", {imovel("0001"), imovel("0002"), Linha().em(1, imovel("0003")).em(321, "98765432100")});
    TFrm_ImportacaoEspecial form;
    form.Contribuintes_01->setText("100");
    executa(form, {S::Imoveis, S::ContribuintesImoveis});
    const QString fim = messages.last();
    EXPECT_EQ(contagem(fim, "CONTRIBUINTES DOS IMÓVEIS"), "3 lido(s), 2 importado(s), 0 já existente(s), 0 pulado(s), 1 recusado(s)")
        << fim.toStdString();
    EXPECT_EQ(contagem(fim, "IMÓVEIS"), "3 lido(s), 2 importado(s), 0 já existente(s), 0 pulado(s), 1 recusado(s)")
        << fim.toStdString();
    EXPECT_TRUE(fim.contains("IMÓVEIS, CADIMO_QZ.TXT, linha 2: I_IDCONTRIBUINTE 102 aponta para um registro recusado de "
                             "CONTRIBUINTES (CONTRIBUINTES DOS IMÓVEIS, CADIMO_QZ.TXT, linha 2)")) << fim.toStdString();
    EXPECT_EQ(scalar("SELECT CAST(LIST(IDIMOVEL || ':' || I_IDCONTRIBUINTE, ' ') AS VARCHAR(100)) FROM "
                     "(SELECT IDIMOVEL, I_IDCONTRIBUINTE FROM IMOVEIS ORDER BY 1)").toString(),
              "0.000.000.0000.0001:101 0.000.000.0000.0003:103");
    EXPECT_EQ(scalar("SELECT CAST(LIST(I_IDCONTRIBUINTE) AS VARCHAR(100)) FROM CONTRIBUINTES").toString(), "101,103");
}

TEST_F(ImportacaoEspecial, ADamagedValueOnTheLastLineWritesNothing)
{
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (1, 'ANTIGO')");
    arquivo("CADIMO_QZ.TXT", {imovel("0001"), imovel("0002"), imovel("0003", "00A000")});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::ContribuintesImoveis, S::Imoveis});
    const QString falha = messages.last();
    EXPECT_TRUE(falha.contains("linha 3")) << falha.toStdString();
    EXPECT_TRUE(falha.contains("N_VVENAL")) << falha.toStdString();
    EXPECT_FALSE(falha.contains("concluida")) << falha.toStdString();
    EXPECT_EQ(count("IMOVEIS"), 0);
    EXPECT_EQ(scalar("SELECT CONTRIBUINTE FROM CONTRIBUINTES").toString(), "ANTIGO");
}

TEST_F(ImportacaoEspecial, AMissingOrUtf8FileChangesNothing)
{
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'VELHA')");
    TFrm_ImportacaoEspecial form;
    executa(form, {S::Logradouros});
    EXPECT_TRUE(messages.last().contains("TABLOG_QZ.TXT")) << messages.last().toStdString();
    EXPECT_EQ(count("LOGRADOUROS"), 1);

    QFile f(lado.filePath("a/tablog_qz.txt"));  // found whatever the case of its name
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("00000001RUA DAS FLORES\r\n00000002PRA\xc3\x87" "A DA MATRIZ\r\n");
    f.close();
    messages.clear();
    messages.answer(true);
    importa(form, "manut");
    // a file written whole in UTF-8 is read as written
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Importação concluida!"))) << messages.last().toStdString();
    EXPECT_EQ(scalar("SELECT TRIM(LOGRADOURO) FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 2").toString(),
              QStringLiteral("PRAÇA DA MATRIZ"));
    EXPECT_EQ(count("LOGRADOUROS"), 2);
}

// Files as an old system leaves them damaged, each given to the section that reads it: refused naming the file,
// the line and the field, with every table as it was.
TEST_F(ImportacaoEspecial, ADamagedFileIsRefusedNamingTheLineAndChangesNothing)
{
    umaLinhaEmCadaTabela();
    const QString antes = tabelas();
    const QByteArray binario = QByteArrayLiteral("PK\x03\x04\x14\x00\x06\x00\xc3\xa7\x00\x00[Content_Types].xml\r\n\x00\x01");
    const auto linhas = [](const QStringList& l) { return (l.join("\r\n") + "\r\n").toLatin1(); };
    const QByteArray duasCodificacoes = QString(imovel("0001")).replace(12, 17, QStringLiteral("JOSÉ DA CONCEIÇÃO")).toUtf8() + "\r\n" +
                                        QString(imovel("0002")).replace(12, 11, QStringLiteral("JOÃO DÁVILA")).toUtf8() + "\r\n" +
                                        QString(imovel("0003")).replace(12, 7, QStringLiteral("ANTÔNIO")).toLatin1() + "\r\n";
    const QString antonio = QString(imovel("0001")).replace(12, 7, QStringLiteral("ANTÔNIO"));
    const QByteArray ruaUtf8 = rua("00000008", QStringLiteral("RUA SÃO JOÃO"), QStringLiteral("SÃO JOSÉ")).toUtf8();
    QByteArray utf8MaisUma;
    for (const char* chave : {"00000001", "00000002", "00000003", "00000004"})
        utf8MaisUma += rua(chave, QStringLiteral("RUA SÃO JOÃO"), QStringLiteral("SÃO JOSÉ")).toUtf8() + "\r\n";
    utf8MaisUma += rua("00000005", QStringLiteral("RUA JOSÉ"), "CENTRO").toLatin1() + "\r\n";
    const struct { S secao; QByteArray conteudo; QStringList partes; } casos[] = {
        {S::Logradouros, linhas({"00000007RUA A", "0000"}), {"TABLOG_QZ.TXT, linha 2", "corta I_IDLOGRADOURO (colunas 1-8)"}},
        {S::Logradouros, binario, {"TABLOG_QZ.TXT não é um arquivo de texto (linha 1)"}},
        {S::ContribuintesImoveis, linhas({imovel("0001"), imovel("0002").left(325)}),
         {"CADIMO_QZ.TXT, linha 2", "a linha tem 325 colunas e corta CPF (colunas 321-331)"}},
        {S::Imoveis, linhas({imovel("0001"), imovel("0002")}) + "\x1A" + linhas({imovel("0003")}),
         {"CADIMO_QZ.TXT", "texto depois da marca de fim de arquivo (Ctrl-Z) da linha 3"}},
        {S::TLF, linhas({debito("000099", 1, 1), debito("000099", 1, 1)}) + QByteArray("\x1A\x1A\r\n \0\x1A" "X", 8),
         {"DEBITO_QZ_TLF.TXT", "texto depois da marca de fim de arquivo (Ctrl-Z) da linha 3"}},
        {S::TLF, linhas({debito("000099", 1, 1), debito("000098", 1, 1).left(31)}),
         {"DEBITO_QZ_TLF.TXT, linha 2", "a linha tem 31 colunas e termina antes de ANO (colunas 32-35)"}},
        {S::IPTU, linhas({debito("000123", 1, 1), debito("000124", 1, 1).left(31)}),
         {"DEBITON_QZ_IPTU.TXT, linha 2", "a linha tem 31 colunas e termina antes de ANO (colunas 32-35)"}},
        {S::TLF, linhas({debito("000099", 1, 1), debito("000098", 1, 1).left(35)}),
         {"DEBITO_QZ_TLF.TXT, linha 2", "a linha tem 35 colunas e termina antes de PARCELA (colunas 94-95)"}},
        {S::TLF, linhas({debito("000099", 1, 1), debito("000098", 1, 1, "05032014").left(66)}),
         {"DEBITO_QZ_TLF.TXT, linha 2", "termina antes de N_PAGAMENTO (colunas 67-76), valor do pagamento de 05/03/2014"}},
        {S::Imoveis, linhas({imovel("0001"), imovel("0002").left(460)}),
         {"CADIMO_QZ.TXT, linha 2", "a linha tem 460 colunas e corta N_VVENAL (colunas 457-464)"}},
        {S::Imoveis, linhas({imovel("0001"), imovel("0002") + QString(4000, u'9')}),
         {"A linha 2 do arquivo", "CADIMO_QZ.TXT passa de 4096 caracteres"}},
        {S::Logradouros, "00000007RUA A\r\n" + QByteArray(3 * 1024 * 1024, 'X'),
         {"A linha 2 do arquivo", "TABLOG_QZ.TXT passa de 4096 caracteres"}},
        {S::BaixaIPTU, linhas({pagamento("01", "000123"), pagamento("01", "000124").replace(0, 8, "0102 021")}),
         {"ARQDIA_QZ.TXT, linha 2", "D_PAGAMENTO (colunas 1-8): \"0102 021\" não é uma data (oito dígitos)"}},
        {S::Imoveis, linhas({imovel("0001").left(100), imovel("0002").left(100)}),
         {"CADIMO_QZ.TXT tem 2 linha(s) e nenhuma dá um registro de IMOVEIS",
          "Pulada(s): 2, linha sem código do imóvel (colunas 362-365)."}},
        // blank lines after the last one are no lines: the refusal names the last one
        {S::Imoveis, linhas({imovel("0001").left(100), imovel("0002").left(100), "", ""}),
         {"CADIMO_QZ.TXT, linha 2", "CADIMO_QZ.TXT tem 2 linha(s) e nenhuma dá um registro de IMOVEIS"}},
        {S::ContribuintesTomadores, linhas({nota("TOMADOR UM", "000001"), nota("TOMADOR DOIS", "000002").left(130)}),
         {"CADFIS_QZ.TXT, linha 2", "corta CNPJ (colunas 123-136)"}},
        {S::ContribuintesPrestadores, linhas({nota("TOMADOR UM", "000001"), nota("TOMADOR DOIS", "000002").left(310)}),
         {"CADFIS_QZ.TXT, linha 2", "corta CNPJ (colunas 304-317)"}},
        {S::Notas, linhas({nota("TOMADOR UM", "000001"), nota("TOMADOR DOIS", "000002").left(470)}),
         {"CADFIS_QZ.TXT, linha 2", "corta N_TOTALNOTA (colunas 464-473)"}},
        {S::Notas, linhas({nota("  ", "000001"), nota("  ", "000002")}),
         {"nenhuma dá um registro de NOTAAVULSA", "2, linha vazia ou começada por dois brancos (colunas 1-2)"}},
        {S::ContribuintesTLF, linhas({comercio("01", "000011"), comercio("02", "000012").left(100)}),
         {"CADCOM_QZ.TXT, linha 2", "corta CNPJ (colunas 92-105)"}},
        {S::InscricaoTLF, linhas({comercio("01", "000011"), comercio("02", "000012").left(280)}),
         {"CADCOM_QZ.TXT, linha 2", "corta IDIMOVEL (colunas 278-281)"}},
        {S::TLF, linhas({debito("000099", 1, 1), debito("000099", 1, 1).left(11)}),
         {"DEBITO_QZ_TLF.TXT, linha 2", "corta quantidade de parcelas (colunas 9-13)"}},
        {S::ITBI, linhas({debito("000123", 2, 2).left(150)}), {"DEBITOI_QZ_ITBI.TXT, linha 1", "corta D_PAGAMENTO (colunas 144-151)"}},
        {S::ITBI, linhas({debito("000123", 2, 1)}), {"DEBITOI_QZ_ITBI.TXT, linha 1", "2 parcelas pedem 183"}},
        {S::IPTU, linhas({debito("000123", 1, 1), "", debito("000124", 1, 1)}),
         {"DEBITON_QZ_IPTU.TXT, linha 2", "a linha tem 0 colunas e termina antes de IDIMOVEL (colunas 5-8)"}},
        {S::BaixaIPTU, linhas({pagamento("01", "000123"), pagamento("01", "000124").left(30)}),
         {"ARQDIA_QZ.TXT, linha 2", "corta N_PAGAMENTO (colunas 27-36)"}},
        {S::BaixaTLF, linhas({pagamento("07", "000099"), pagamento("07", "000099", "02").left(40)}),
         {"ARQDIA_QZ.TXT, linha 2", "corta N_MULTA (colunas 37-46)"}},
        {S::BaixaITBI, linhas({pagamento("08", "000099"), pagamento("08", "000099").left(20)}),
         {"ARQDIA_QZ.TXT, linha 2", "termina antes de IDITBI (colunas 21-26)"}},
        {S::BaixaIPTU, linhas({pagamento("01", "000123"), QString(pagamento("01", "000124")).replace(0, 8, "20990101")}),
         {"ARQDIA_QZ.TXT, linha 2", "D_PAGAMENTO (colunas 1-8): pagamento em 01/01/2099, depois de hoje"}},
        // numbers that are no numbers, years, instalments and payment dates that are none
        {S::ITBI, linhas({debito("000123", 1, 1), QString(debito("000124", 1, 1)).replace(21, 10, "00001O3456")}),
         {"DEBITOI_QZ_ITBI.TXT, linha 2", "N_VALOR (colunas 22-31): \"00001O3456\" não é um número"}},
        {S::TLF, linhas({QString(debito("000099", 1, 1, "05042014")).replace(66, 10, "0000O67890")}),
         {"DEBITO_QZ_TLF.TXT, linha 1", "N_PAGAMENTO (colunas 67-76): \"0000O67890\" não é um número"}},
        {S::TLF, linhas({debito("000099", 1, 1), QString(debito("000098", 1, 1)).replace(31, 4, "2O14")}),
         {"DEBITO_QZ_TLF.TXT, linha 2", "ANO (colunas 32-35): \"2O14\" não é um ano"}},
        {S::IPTU, linhas({QString(debito("000123", 2, 2)).replace(116, 4, "0000")}),
         {"DEBITON_QZ_IPTU.TXT, linha 1", "ANO (colunas 117-120): \"0000\" não é um ano"}},
        {S::IPTU, linhas({QString(debito("000123", 1, 1)).replace(93, 2, "O1")}),
         {"DEBITON_QZ_IPTU.TXT, linha 1", "PARCELA (colunas 94-95): \"O1\" não é uma parcela"}},
        {S::ITBI, linhas({QString(debito("000123", 1, 1)).replace(21, 10, "-000012345")}),
         {"DEBITOI_QZ_ITBI.TXT, linha 1", "N_VALOR (colunas 22-31): \"-000012345\" não é um número"}},
        {S::IPTU, linhas({QString(debito("000123", 1, 1)).replace(21, 10, "00000123 5")}),
         {"DEBITON_QZ_IPTU.TXT, linha 1", "N_VALOR (colunas 22-31): \"00000123 5\" não é um número"}},
        {S::TLF, linhas({debito("000099", 1, 1, "31022014")}),
         {"DEBITO_QZ_TLF.TXT, linha 1", "D_PAGAMENTO (colunas 59-66): \"31022014\" não é uma data do calendário"}},
        {S::BaixaTLF, linhas({pagamento("07", "000099"), QString(pagamento("07", "000099", "02")).replace(0, 8, "20140231")}),
         {"ARQDIA_QZ.TXT, linha 2", "D_PAGAMENTO (colunas 1-8): \"20140231\" não é uma data do calendário"}},
        {S::BaixaIPTU, linhas({pagamento("01", "000123"), QString(pagamento("01", "000124")).replace(26, 10, "-000011000")}),
         {"ARQDIA_QZ.TXT, linha 2", "N_PAGAMENTO (colunas 27-36): \"-000011000\" não é um número"}},
        {S::BaixaITBI, linhas({pagamento("08", "000099"), QString(pagamento("08", "000099")).replace(10, 4, "0000")}),
         {"ARQDIA_QZ.TXT, linha 2", "ANO (colunas 11-14): \"0000\" não é um ano"}},
        // lines that hold no record
        {S::BaixaIPTU, linhas({pagamento("01", "000123"), "20140306"}),
         {"ARQDIA_QZ.TXT, linha 2", "a linha tem 8 colunas e termina antes de tipo de tributo (colunas 9-10)"}},
        {S::BaixaTLF, linhas({pagamento("07", "000099"), "", "2014", pagamento("07", "000099", "02")}),
         {"ARQDIA_QZ.TXT, linha 3", "a linha tem 4 colunas e termina antes de tipo de tributo (colunas 9-10)"}},
        // a kind that is no kind, a key with a letter: no payment skipped, no row invented
        {S::BaixaTLF, linhas({pagamento("07", "000099"), QString(pagamento("07", "000099", "02")).replace(8, 2, "O7")}),
         {"ARQDIA_QZ.TXT, linha 2", "tipo de tributo (colunas 9-10): \"O7\" não é um tipo de tributo (dois algarismos)"}},
        {S::BaixaIPTU, linhas({pagamento("01", "000123"), pagamento("01", "0001O2")}),
         {"ARQDIA_QZ.TXT, linha 2", "IDIMOVEL (colunas 23-26): \"01O2\" não é um número"}},
        {S::BaixaTLF, linhas({pagamento("07", "000099"), pagamento("07", "0000O9", "02")}),
         {"ARQDIA_QZ.TXT, linha 2", "IDINSCRICAO (colunas 21-26): \"0000O9\" não é um número"}},
        {S::TLF, linhas({debito("000099", 1, 1), debito("0000O8", 1, 1)}),
         {"DEBITO_QZ_TLF.TXT, linha 2", "IDINSCRICAO (colunas 3-8): \"0000O8\" não é um número"}},
        {S::Notas, linhas({nota("TOMADOR UM", "000001"), nota("TOMADOR DOIS", "00000Z")}),
         {"CADFIS_QZ.TXT, linha 2", "IDNOTA (colunas 176-181): \"00000Z\" não é um número"}},
        {S::InscricaoTLF, linhas({comercio("01", "000011"), comercio("02", "0000I2")}),
         {"CADCOM_QZ.TXT, linha 2", "IDINSCRICAO (colunas 160-165): \"0000I2\" não é um número"}},
        // a payment after today, from a debt block as from the payments file
        {S::TLF, linhas({debito("000099", 1, 1), debito("000098", 1, 1, "05042099")}),
         {"DEBITO_QZ_TLF.TXT, linha 2", "D_PAGAMENTO (colunas 59-66): pagamento em 05/04/2099, depois de hoje"}},
        {S::ITBI, linhas({debito("000123", 1, 1, "05042099")}),
         {"DEBITOI_QZ_ITBI.TXT, linha 1", "D_PAGAMENTO (colunas 59-66): pagamento em 05/04/2099, depois de hoje"}},
        // UTF-8 throughout, with characters Windows-1252 lacks: the database cannot hold them, named by their line
        {S::ContribuintesImoveis,
         (QString(imovel("0001")).toLatin1() + "\r\n" + QString(imovel("0002")).replace(12, 4, "JOS\u00c9").toUtf8() + "\r\n" +
          QString(imovel("0003")).replace(12, 9, QStringLiteral("ЖУК ЖУКОВ")).toUtf8() + "\r\n"),
         {"CADIMO_QZ.TXT, linha 3 (gravado em UTF-8)", "O caractere \"Ж\" da coluna 13 não existe em Windows-1252"}},
        {S::Imoveis, QString(imovel("0001")).replace(12, 9, QStringLiteral("ЖУК \U0001F600")).toUtf8() + "\r\n",
         {"CADIMO_QZ.TXT, linha 1 (gravado em UTF-8)", "O caractere \"Ж\" da coluna 13 não existe em Windows-1252"}},
        // the byte-order mark, then Windows-1252: a Windows-1252 text a UTF-8 editor marked
        {S::ContribuintesImoveis, "\xef\xbb\xbf" + QString(imovel("0001")).replace(12, 9, QStringLiteral("CONCEIÇÃO")).toLatin1() + "\r\n",
         {"CADIMO_QZ.TXT começa pela marca de um texto UTF-8 (BOM), mas o seu texto está gravado em Windows-1252 (linha 1)"}},
        // lines saved in UTF-8, then one in Windows-1252: the UTF-8 lines line up only as UTF-8, the odd one is named
        {S::ContribuintesImoveis, duasCodificacoes,
         {"CADIMO_QZ.TXT mistura duas codificações: a linha 3 está gravada em Windows-1252 (ANSI), as outras em UTF-8"}},
        {S::Imoveis, duasCodificacoes,
         {"CADIMO_QZ.TXT mistura duas codificações: a linha 3 está gravada em Windows-1252 (ANSI), as outras em UTF-8"}},
        // written in a DOS code page: bytes Windows-1252 leaves without a character
        {S::ContribuintesImoveis, linhas({imovel("0001")}) + QByteArray(imovel("0002").toLatin1()).replace(12, 14, "JOS\x90 CONCEI\x80\xC7" "O") + "\r\n",
         {"CADIMO_QZ.TXT, linha 2, coluna 16: o byte 0x90 não é um caractere de Windows-1252"}},
        {S::Logradouros, "00000007RUA DA CONCEI\x80\xC7\x8D" "O\r\n", {"TABLOG_QZ.TXT, linha 1, coluna 24: o byte 0x8D não é um caractere"}},
        // a street saved in UTF-8 among Windows-1252 ones, before or after them; trimmed, it lines up in neither for sure
        {S::Logradouros, rua("00000007", "RUA JOSÉ", "CENTRO").toLatin1() + "\r\n" + ruaUtf8 + "\r\n",
         {"TABLOG_QZ.TXT mistura duas codificações: a linha 2 está gravada em UTF-8"}},
        {S::Logradouros, ruaUtf8 + "\r\n" + rua("00000007", "RUA JOSÉ", "CENTRO").toLatin1() + "\r\n",
         {"TABLOG_QZ.TXT mistura duas codificações: a linha 1 está gravada em UTF-8"}},
        {S::Logradouros, rua("00000007", "RUA JOSÉ", "CENTRO").toLatin1() + "\r\n" + ruaUtf8.trimmed() + "\r\n",
         {"TABLOG_QZ.TXT mistura duas codificações: a linha 2 está gravada em UTF-8",
          "ela mostra \"SÃƒO\" na coluna 13, onde se escreveu \"SÃO\""}},
        // the same lines saved in UTF-8, each whose only characters beyond ASCII are symbols, or bytes Windows-1252
        // lacks, or characters the database cannot hold: refused as UTF-8, that character named
        {S::Logradouros, rua("00000007", "RUA JOSÉ", "CENTRO").toLatin1() + "\r\n" +
                             semBrancosNoFim(rua("00000008", QStringLiteral("RUA 1° DE MAIO"), "CENTRO")).toUtf8() + "\r\n",
         {"TABLOG_QZ.TXT mistura duas codificações: a linha 2 está gravada em UTF-8",
          "ela mostra \"1Â°\" na coluna 13, onde se escreveu \"1°\""}},
        {S::Logradouros, rua("00000007", "RUA JOSÉ", "CENTRO").toLatin1() + "\r\n" +
                             rua("00000008", QStringLiteral("RUA JOSE\u00a0BONIFACIO"), "CENTRO").toUtf8() + "\r\n",
         {"TABLOG_QZ.TXT mistura duas codificações: a linha 2 está gravada em UTF-8", "ela mostra \"JOSEÂ"}},
        {S::Logradouros, rua("00000007", "RUA JOSÉ", "CENTRO").toLatin1() + "\r\n" +
                             semBrancosNoFim(rua("00000008", QStringLiteral("RUA DO ÍNDIO"), QStringLiteral("ÁGUA BRANCA"))).toUtf8() + "\r\n",
         {"TABLOG_QZ.TXT mistura duas codificações: a linha 2 está gravada em UTF-8",
          "ela tem na coluna 17 o byte 0x8D, que o Windows-1252 não tem, onde se escreveu \"ÍNDIO\""}},
        {S::ContribuintesImoveis, linhas({antonio}) + QString(imovel("0002")).replace(12, 12, QStringLiteral("JOSÉ → FILHO")).toUtf8() + "\r\n",
         {"CADIMO_QZ.TXT mistura duas codificações: a linha 2 está gravada em UTF-8",
          "O caractere \"→\" da coluna 18 não existe em Windows-1252 e não pode ser gravado no banco de dados"}},
        {S::Imoveis, linhas({antonio}) + QString(imovel("0002")).replace(12, 10, QStringLiteral("JOSÉ\u200bFILHO")).toUtf8() + "\r\n",
         {"CADIMO_QZ.TXT mistura duas codificações: a linha 2 está gravada em UTF-8", "da coluna 17 não existe em Windows-1252"}},
        {S::ContribuintesImoveis,
         linhas({antonio}) + QString(imovel("0002")).replace(12, 17, QStringLiteral("JOSE\u0301 DA CONCEIC\u0327A\u0303O")).toUtf8() + "\r\n",
         {"CADIMO_QZ.TXT mistura duas codificações: a linha 2 está gravada em UTF-8", "onde se escreveu \"JOSÉ\""}},
        {S::ContribuintesTLF,
         linhas({Linha().em(1, comercio("01", "000011")).em(174, QStringLiteral("LOJA DO JOSÉ"))}) +
             QString(Linha().em(1, "02").em(89, "2").em(92, "12345678000199").em(160, "000012").em(174, QStringLiteral("LOJA A – LOJA B"))).toUtf8() + "\r\n",
         {"CADCOM_QZ.TXT mistura duas codificações: a linha 2 está gravada em UTF-8", "onde se escreveu \"–\""}},
        // an old register's bend and a UTF-8 symbol in one line: nothing decides how it was written
        {S::Logradouros, linhas({rua("00000007", "RUA JOSÉ", "CENTRO"), semBrancosNoFim(rua("00000008", QStringLiteral("RUA JOSÃ© 1Â° ANDAR"), "CENTRO"))}),
         {"TABLOG_QZ.TXT, linha 2: não se pode saber se a linha está gravada em Windows-1252 (ANSI), como as outras, ou em UTF-8",
          "ela mostra \"JOSÃ©\" na coluna 13; lida em UTF-8, \"JOSé\""}},
        // tabs where an editor took blanks away: every column after them moves
        {S::Logradouros, "00000011RUA B\r\n00000012RUA A\t\t\t\t CENTRO\r\n", {"TABLOG_QZ.TXT, linha 2, coluna 14: uma tabulação"}},
        {S::Imoveis, linhas({imovel("0001"), QString(imovel("0002")).replace(16, 8, "\t")}), {"CADIMO_QZ.TXT, linha 2, coluna 17: uma tabulação"}},
        // lines padded past their record's end, an editor's tabs for the blanks before a field: the fields stand at
        // their columns only with the tabs expanded, as the file's other lines show
        {S::Logradouros, linhas({rua100("00000007", "RUA B", "CENTRO"), rua100("00000008", "RUA A", "CENTRO").replace(13, 27, "\t\t\t\t")}),
         {"TABLOG_QZ.TXT, linha 2, coluna 14: uma tabulação", "ela desloca os campos depois dela"}},
        {S::ContribuintesImoveis, linhas({imovel520("0001"), "\t" + imovel520("0002").mid(8)}),
         {"CADIMO_QZ.TXT, linha 2, coluna 1: uma tabulação", "ela desloca os campos depois dela"}},
        {S::Imoveis, linhas({imovel520("0001"), "\t" + imovel520("0002").mid(8)}),
         {"CADIMO_QZ.TXT, linha 2, coluna 1: uma tabulação", "ela desloca os campos depois dela"}},
        // a trimmed line with a tab for one blank, its district where it belongs: nothing shows it is
        {S::Logradouros, linhas({"00000011RUA B", semBrancosNoFim(rua("00000012", "RUA A", "CENTRO")).replace(13, 1, "\t")}),
         {"TABLOG_QZ.TXT, linha 2, coluna 14: uma tabulação", "não se pode saber onde começam os campos depois dela"}},
        // a tab in a due date of a whole debt line: no empty date, damage
        {S::IPTU, linhas({debito("000123", 1, 1), QString(debito("000124", 1, 1)).replace(17, 1, "\t")}),
         {"DEBITON_QZ_IPTU.TXT, linha 2", "D_VENCIMENTO (colunas 14-21): \"1003<TAB>014\" não é uma data"}},
        // a tab in place of one character of a whole record: its field's own check names it
        {S::Imoveis, linhas({imovel("0001"), imovel("0002", "00\t068")}),
         {"CADIMO_QZ.TXT, linha 2", "N_VVENAL (colunas 457-464): \"00<TAB>06800\" não é um número"}},
        {S::IPTU, linhas({debito("000123", 1, 1), QString(debito("000124", 1, 1)).replace(21, 10, "00001\t2345")}),
         {"DEBITON_QZ_IPTU.TXT, linha 2", "N_VALOR (colunas 22-31): \"00001<TAB>2345\" não é um número"}},
        // a UTF-8 line whose word has a capital inside it (a blank left out): the accent's own case is that of its
        // word, so the line is UTF-8 among Windows-1252 ones
        {S::Logradouros, rua("00000007", QStringLiteral("RUA JOSÉ"), "CENTRO").toLatin1() + "\r\n" +
                             semBrancosNoFim(rua("00000008", QStringLiteral("RUA JoséDe Alencar"), "Centro")).toUtf8() + "\r\n",
         {"TABLOG_QZ.TXT mistura duas codificações: a linha 2 está gravada em UTF-8", "onde se escreveu \"JoséDe\""}},
        {S::Logradouros, rua("00000007", QStringLiteral("RUA JOSÉ"), "CENTRO").toLatin1() + "\r\n" +
                             semBrancosNoFim(rua("00000008", "RUA DAS FLORES", QStringLiteral("Jardim SãoPaulo"))).toUtf8() + "\r\n",
         {"TABLOG_QZ.TXT mistura duas codificações: a linha 2 está gravada em UTF-8", "onde se escreveu \"SãoPaulo\""}},
        {S::ContribuintesTLF,
         linhas({Linha().em(1, comercio("01", "000011")).em(174, QStringLiteral("LOJA DO JOSÉ"))}) +
             QString(Linha().em(1, "02").em(89, "2").em(92, "12345678000199").em(160, "000012")
                         .em(174, QStringLiteral("Loja do JoséDe Alencar"))).toUtf8() + "\r\n",
         {"CADCOM_QZ.TXT mistura duas codificações: a linha 2 está gravada em UTF-8", "onde se escreveu \"JoséDe\""}},
        // a line from a DOS program among Windows-1252 ones: code page 850 bytes that Windows-1252 reads as a symbol
        // inside a word
        {S::ContribuintesImoveis, linhas({antonio}) + QByteArray(imovel("0002").toLatin1()).replace(12, 17, "JO\xC7O DA CONCEI\x80\xC7O") + "\r\n",
         {"CADIMO_QZ.TXT, linha 2, coluna 27", "\"CONCEI€ÇO\"", "code page 850", "\"CONCEIÇÃO\""}},
        {S::Imoveis, linhas({antonio}) + QByteArray(imovel("0002").toLatin1()).replace(12, 17, "JO\xC7O DA CONCEI\x80\xC7O") + "\r\n",
         {"CADIMO_QZ.TXT, linha 2, coluna 27", "code page 850"}},
        // an editor expanded the tabs of line 1 (owners' names hold tabs as characters): no tab is left, its fields
        // stand 12 columns right of the other lines'
        {S::ContribuintesImoveis, linhas({expandida(comTabulacoes("0001")), comTabulacoes("0002"), comTabulacoes("0003")}),
         {"CADIMO_QZ.TXT, linha 1", "os campos não estão nas suas colunas", "532 colunas", "as outras linhas do arquivo, 520"}},
        {S::Imoveis, linhas({expandida(comTabulacoes("0001")), comTabulacoes("0002"), comTabulacoes("0003")}),
         {"CADIMO_QZ.TXT, linha 1", "os campos não estão nas suas colunas"}},
        // lines 1 to 4 in UTF-8, line 5 appended in Windows-1252, with the byte-order mark or without: line 5 is named
        {S::Logradouros, utf8MaisUma, {"TABLOG_QZ.TXT mistura duas codificações: a linha 5 está gravada em Windows-1252 (ANSI), as outras em UTF-8"}},
        {S::Logradouros, "\xef\xbb\xbf" + utf8MaisUma,
         {"TABLOG_QZ.TXT mistura duas codificações: a linha 5 está gravada em Windows-1252 (ANSI), as outras em UTF-8"}},
        // a name padded with NUL bytes in place of blanks
        {S::ContribuintesImoveis, linhas({imovel("0001"), QString(imovel("0002")).replace(16, 26, QString(26, QChar(0)))}),
         {"CADIMO_QZ.TXT, linha 2, coluna 17: bytes NUL", "CONTRIBUINTE (colunas 13-42)"}},
        // a tab among the digits of a number: that field's damage
        {S::Logradouros, linhas({rua("00000007", "RUA A", "CENTRO"), rua("0000\t008", "RUA B", "CENTRO")}),
         {"TABLOG_QZ.TXT, linha 2", "I_IDLOGRADOURO (colunas 1-8): \"0000<TAB>008\" não é um número"}},
        // a spreadsheet's empty first column: a tab before a street's key, the tab told as one
        {S::Logradouros, linhas({rua("00000007", "RUA A", "CENTRO"), "\t" + rua("00000008", "RUA B", "CENTRO").mid(1)}),
         {"TABLOG_QZ.TXT, linha 2", "I_IDLOGRADOURO (colunas 1-8)", "<TAB>", "tabulação"}},
        {S::TLF, linhas({debito("000099", 1, 1), QString(debito("000098", 1, 1)).replace(94, 1, "\t")}),
         {"DEBITO_QZ_TLF.TXT, linha 2", "PARCELA (colunas 94-95): \"0<TAB>\" não é uma parcela"}},
        {S::TLF, linhas({debito("000099", 1, 1), semBrancosNoFim(debito("000098", 1, 1, "0504\t014"))}),
         {"DEBITO_QZ_TLF.TXT, linha 2", "D_PAGAMENTO (colunas 59-66): \"0504<TAB>014\" não é uma data"}},
        // a UTF-8 file whose copy stopped inside a character: the file is cut there, whatever its lines before say
        {S::Logradouros, rua("00000001", QStringLiteral("RUA SÃO JOÃO"), "CENTRO").toUtf8() + "\r\n" +
                             QString(rua("00000002", QStringLiteral("RUA DA CONCEIÇÃO"), "")).left(23).toUtf8().chopped(1),
         {"TABLOG_QZ.TXT termina no meio de um caractere UTF-8, na linha 2, coluna 23"}},
        {S::Logradouros, rua("00000001", QStringLiteral("RUA SÃO JOÃO"), "CENTRO").toUtf8() + "\r\n" +
                             rua("00000002", QStringLiteral("RUA JOSÉ"), "CENTRO").toUtf8() + "\r\n" + "00000003RUA B\r\n" +
                             QString(rua("00000004", QStringLiteral("RUA DA CONCEIÇÃO"), "")).left(23).toUtf8().chopped(1),
         {"TABLOG_QZ.TXT termina no meio de um caractere UTF-8, na linha 4, coluna 23"}},
        // a marked UTF-8 file whose copy stopped in its last line, short of its record: the Windows-1252 reading, one
        // column longer, reaching the owner's first column is where the copy stopped, no sign of its encoding
        {S::ContribuintesImoveis, "\xef\xbb\xbf" + QStringLiteral("10 JOSÉ     ").toUtf8(),
         {"CADIMO_QZ.TXT termina na linha 1 antes do fim do seu registro (coluna 513), sem quebra de linha",
          "a cópia do arquivo foi cortada ali"}},
        // UTF-16 without its mark, as an exporter writes it: every second byte NUL
        {S::Logradouros, utf16(rua("00000007", "RUA SÃO JOÃO", "CENTRO") + "\r\n").mid(2),
         {"TABLOG_QZ.TXT está gravado em UTF-16", "sem a marca"}},
        // Notepad's "Unicode", in either byte order
        {S::Logradouros, utf16(rua("00000007", "RUA SÃO JOÃO", "CENTRO") + "\r\n"),
         {"TABLOG_QZ.TXT está gravado em UTF-16", "grave-o de novo em Windows-1252"}},
        {S::Logradouros, utf16(rua("00000007", "RUA SÃO JOÃO", "CENTRO") + "\r\n", false),
         {"TABLOG_QZ.TXT está gravado em UTF-16", "grave-o de novo em Windows-1252"}},
        // an exporter's debts in UTF-16 without the mark, every second byte a NUL: UTF-16 all the same
        {S::IPTU, utf16(QString::fromLatin1(linhas({debito("000123", 1, 1), debito("000124", 1, 1)})), true, false),
         {"DEBITON_QZ_IPTU.TXT está gravado em UTF-16", "grave-o de novo em Windows-1252"}},
        {S::IPTU, utf16(QString::fromLatin1(linhas({debito("000123", 1, 1), debito("000124", 1, 1)})), false, false),
         {"DEBITON_QZ_IPTU.TXT está gravado em UTF-16", "grave-o de novo em Windows-1252"}},
        // code page 850's "á" is Windows-1252's no-break space: a DOS program's streets, or one of its lines among
        // Windows-1252 ones, are told as code page 850, never stored with a blank for the letter
        {S::Logradouros,
         imports::testing::gerado::emCp850(rua("00000007", QStringLiteral("Av. Paraná"), "Centro") + "\r\n" +
                                          rua("00000008", QStringLiteral("Farmácia Central"), "Centro") + "\r\n"),
         {"TABLOG_QZ.TXT, linha 1", "code page 850", "\"Paraná\""}},
        {S::Logradouros,
         linhas({rua("00000007", QStringLiteral("RUA JOSÉ"), "CENTRO")}) +
             imports::testing::gerado::emCp850(rua("00000008", QStringLiteral("Rua Goiás"), "Centro")) + "\r\n",
         {"TABLOG_QZ.TXT, linha 2", "code page 850", "\"Goiás\""}},
        // a UTF-8 file whose copy stopped after the first byte of a quote ("RUA “"): "RUA â" is no register's text
        {S::Logradouros, QByteArray("00000001RUA \xE2"), {"TABLOG_QZ.TXT", "termina no meio de um caractere UTF-8"}},
        // code page 860, the Portuguese DOS one, is named as such
        {S::Logradouros, linhas({rua("00000007", QStringLiteral("RUA JOSÉ"), "CENTRO")}) + "00000008Rua S\x84o Jo\x84o\r\n",
         {"TABLOG_QZ.TXT, linha 2", "code page 860", "\"São\""}},
        // a Mac's line: no encoding reads it as a register's text
        {S::Logradouros, linhas({rua("00000007", QStringLiteral("RUA JOSÉ"), "CENTRO")}) + "00000008Rua S\x8Bo Jo\x8Bo\r\n",
         {"TABLOG_QZ.TXT, linha 2, coluna 14", "nenhuma codificação lê a linha", "\"S‹o\""}},
        {S::ContribuintesPrestadores, linhas({nota("TOMADOR UM", "000001"), nota("TOMADOR DOIS", "000002").left(150)}),
         {"CADFIS_QZ.TXT, linha 2", "a linha tem 150 colunas e termina antes de CONTRIBUINTE (colunas 182-221), o primeiro "
                                    "campo do registro"}},
    };
    for (const auto& c : casos) {
        const imports::DeclaracaoSecao& d = imports::declaracao(c.secao);
        QFile f(lado.filePath(QStringLiteral("a/") + d.arquivo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.conteudo);
        f.close();
        TFrm_ImportacaoEspecial form;
        executa(form, {c.secao});
        const QString falha = messages.last();
        for (const QString& parte : c.partes) EXPECT_TRUE(falha.contains(parte)) << d.legenda.toStdString() << ": " << falha.toStdString();
        EXPECT_TRUE(falha.startsWith("Atenção, procedimento cancelado!")) << falha.toStdString();
        EXPECT_EQ(tabelas(), antes) << d.legenda.toStdString();
        f.remove();
    }
}

// Files as editors, transfers and old systems leave them: lines without their trailing blanks, ended by CR CR LF,
// dates the layout leaves empty. Each is imported and stored as it stands.
// An owner written in Windows-1252 whose name holds bytes that would also form a UTF-8 pair ("JOSÉ" and a no-break
// space, C9 A0) is imported as written; an empty line between two owners gives no owner and uses up its number,
// so that the properties after it keep theirs.
TEST_F(ImportacaoEspecial, AWindows1252OwnerAndAnEmptyLineBetweenOwners)
{
    arquivo("CADIMO_QZ.TXT", {Linha().em(1, imovel("0001")).em(13, QStringLiteral("JOSÉ\u00a0DA CONCEIÇÃO")), "",
                              QString(60, u' '), imovel("0004")});
    TFrm_ImportacaoEspecial form;
    form.Contribuintes_01->setText("100");
    executa(form, {S::ContribuintesImoveis, S::Imoveis});
    const QString fim = messages.last();
    EXPECT_TRUE(fim.startsWith("Importação concluida!")) << fim.toStdString();
    EXPECT_EQ(contagem(fim, "CONTRIBUINTES DOS IMÓVEIS"), "4 lido(s), 2 importado(s), 0 já existente(s), 2 pulado(s), 0 recusado(s)")
        << fim.toStdString();
    EXPECT_EQ(scalar("SELECT LIST(I_IDCONTRIBUINTE) FROM (SELECT I_IDCONTRIBUINTE FROM CONTRIBUINTES ORDER BY 1)").toString(),
              "101,104");
    EXPECT_EQ(scalar("SELECT TRIM(CONTRIBUINTE) FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = 101").toString(),
              QStringLiteral("JOSÉ\u00a0DA CONCEIÇÃO"));
    EXPECT_EQ(scalar("SELECT I_IDCONTRIBUINTE FROM IMOVEIS WHERE IDIMOVEL = '0.000.000.0000.0004'").toInt(), 104);
}

// A Windows-1252 register that keeps old mojibake ("JOSÃ©": bytes that are also a UTF-8 pair) and a name pasted
// with a no-break space after "É" (C9 A0, also a UTF-8 pair) lines up as Windows-1252: imported as written.
TEST_F(ImportacaoEspecial, AWindows1252RegisterKeepingOldMojibakeIsImportedAsWritten)
{
    const QString nomes[] = {QStringLiteral("JOSÃ© DA SILVA"), QStringLiteral("JOSÉ\u00a0DA PENHA"), QStringLiteral("ANTÔNIO")};
    arquivo("CADIMO_QZ.TXT", {Linha().em(1, imovel("0001")).em(13, nomes[0]), Linha().em(1, imovel("0002")).em(13, nomes[1]),
                              Linha().em(1, imovel("0003")).em(13, nomes[2])});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::ContribuintesImoveis, S::Imoveis});
    const QString fim = messages.last();
    EXPECT_TRUE(fim.startsWith("Importação concluida!")) << fim.toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(scalar(QStringLiteral("SELECT TRIM(CONTRIBUINTE) FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = %1").arg(i + 1))
                      .toString(), nomes[i]);
        EXPECT_EQ(scalar(QStringLiteral("SELECT I_IDCONTRIBUINTE || '|' || N_VVENAL FROM IMOVEIS WHERE IDIMOVEL = "
                                        "'0.000.000.0000.000%1'").arg(i + 1)).toString(),
                  QStringLiteral("%1|6540.00").arg(i + 1));
    }
}

// Streets as the older system writes them in Windows-1252, whole or trimmed, one keeping old mojibake written
// whole, a tab inside the district, the free text the line ends with, where it moves no field, and a tab for one
// blank of a name on a whole line, its district at its own column: imported as written.
TEST_F(ImportacaoEspecial, StreetsInWindows1252AndTabsAsCharactersOfTheirFieldsAreImportedAsWritten)
{
    arquivo("TABLOG_QZ.TXT", {rua("00000007", QStringLiteral("RUA JOSÉ"), "CENTRO"),
                              semBrancosNoFim(rua("00000008", QStringLiteral("RUA SÃO JOÃO"), QStringLiteral("SÃO JOSÉ"))),
                              rua("00000009", QStringLiteral("RUA JOSÃ© DA SILVA"), "CENTRO"),
                              Linha().em(1, "00000010").em(9, "RUA B").em(42, "VILA\tNOVA"),
                              rua("00000011", "RUA\tDAS FLORES", "CENTRO"),
                              rua("00000012", QStringLiteral("Rua “das Flores”"), QStringLiteral("Escola ‘Padre Anchieta’"))});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::Logradouros});
    const QString fim = messages.last();
    EXPECT_TRUE(fim.startsWith("Importação concluida!")) << fim.toStdString();
    const struct { int chave; QString rua; } casos[] = {
        {7, QStringLiteral("RUA JOSÉ/CENTRO")}, {8, QStringLiteral("RUA SÃO JOÃO/SÃO JOSÉ")},
        {9, QStringLiteral("RUA JOSÃ© DA SILVA/CENTRO")}, {10, QStringLiteral("RUA B/VILA\tNOVA")},
        {11, QStringLiteral("RUA\tDAS FLORES/CENTRO")}, {12, QStringLiteral("Rua “das Flores”/Escola ‘Padre Anchieta’")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(scalar(QStringLiteral("SELECT TRIM(LOGRADOURO) || '/' || TRIM(BAIRRO) FROM LOGRADOUROS WHERE "
                                        "I_IDLOGRADOURO = %1").arg(c.chave)).toString(), c.rua) << c.chave;
}

// Windows-1252 streets whose bytes also read as UTF-8, each after a street that does not: an old register's bent
// name ("JOSÃ©", which as UTF-8 would put a small letter inside capitals) on a trimmed line, on a whole record whose
// district fills its columns and on a whole record with a blank more; "JOSÉ" then a no-break space (as UTF-8, a
// letter Windows-1252 lacks) on a trimmed line, and on a whole line after an ASCII one, the whole file then reading
// as UTF-8 (as "ɠ", a letter of another alphabet); an old register's bend on a whole line after an ASCII one, the
// whole file's bytes UTF-8 but its district at its column only as Windows-1252. Each is imported as written.
TEST_F(ImportacaoEspecial, StreetsWhoseBytesAlsoReadAsUtf8AreImportedAsWritten)
{
    const QString jose = rua("00000007", QStringLiteral("RUA JOSÉ"), "CENTRO");
    const struct { QString linha, rua; QString primeira; } casos[] = {
        {semBrancosNoFim(rua("00000008", QStringLiteral("RUA JOSÃ© DA SILVA"), "CENTRO")), QStringLiteral("RUA JOSÃ© DA SILVA/CENTRO")},
        {Linha().em(1, "00000008").em(9, QStringLiteral("RUA JOSÉ\u00a0")), QStringLiteral("RUA JOSÉ\u00a0/")},
        {rua("00000008", QStringLiteral("RUA JOSÃ© DA SILVA"), "CONJUNTO RESIDENCIAL SAO JORGE"),
         QStringLiteral("RUA JOSÃ© DA SILVA/CONJUNTO RESIDENCIAL SAO JORGE")},
        {rua("00000008", QStringLiteral("RUA JOSÃ© DA SILVA"), "CENTRO") + " ", QStringLiteral("RUA JOSÃ© DA SILVA/CENTRO")},
        {rua("00000008", QStringLiteral("RUA SÃ£O JORGE"), "CENTRO"), QStringLiteral("RUA SÃ£O JORGE/CENTRO")},
        {rua("00000008", QStringLiteral("RUA JOSÉ\u00a0BONIFACIO"), "CENTRO"), QStringLiteral("RUA JOSÉ\u00a0BONIFACIO/CENTRO"),
         rua("00000007", "RUA DAS FLORES", "CENTRO")},
        {rua("00000008", QStringLiteral("RUA JOSÃ©"), "CENTRO"), QStringLiteral("RUA JOSÃ©/CENTRO"),
         rua("00000007", "RUA DAS FLORES", "CENTRO")},
    };
    for (const auto& c : casos) {
        arquivo("TABLOG_QZ.TXT", {c.primeira.isEmpty() ? jose : c.primeira, c.linha});
        TFrm_ImportacaoEspecial form;
        executa(form, {S::Logradouros});
        const QString fim = messages.last();
        EXPECT_TRUE(fim.startsWith("Importação concluida!")) << c.rua.toStdString() << ": " << fim.toStdString();
        EXPECT_EQ(scalar("SELECT TRIM(LOGRADOURO) || '/' || TRIM(BAIRRO) FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 8").toString(), c.rua);
    }
}

// An owner's name holding a tab in a record written whole, every column in place: the tab is a character of the
// name, stored with it, and the fields after it are read from their columns.
TEST_F(ImportacaoEspecial, ATabInAnOwnersNameOfAWholeRecordIsStoredWithTheName)
{
    arquivo("CADIMO_QZ.TXT", {Linha().em(1, imovel("0001")).em(13, QStringLiteral("JOSÉ\tDA CONCEIÇÃO")), imovel("0002")});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::ContribuintesImoveis, S::Imoveis});
    const QString fim = messages.last();
    EXPECT_TRUE(fim.startsWith("Importação concluida!")) << fim.toStdString();
    EXPECT_EQ(scalar("SELECT TRIM(CONTRIBUINTE) FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = 1").toString(),
              QStringLiteral("JOSÉ\tDA CONCEIÇÃO"));
    EXPECT_EQ(scalar("SELECT I_IDCONTRIBUINTE || '|' || N_VVENAL || '|' || IDTIPOIMOVEL FROM IMOVEIS WHERE IDIMOVEL = "
                     "'0.000.000.0000.0001'").toString(), "1|6540.00|E000");
}

// A licence-fee business whose name keeps old mojibake ("LOJA DO JOSÃ©"), its line ending without the property
// code, after a business written in Windows-1252: nothing in the line tells UTF-8, so it is read as the file's other
// lines are. Its taxpayer is stored as written; it gives no inscription.
TEST_F(ImportacaoEspecial, ALicenceFeeBusinessKeepingOldMojibakeWithoutItsPropertyCodeIsRead)
{
    arquivo("CADCOM_QZ.TXT", {Linha().em(1, comercio("01", "000011")).em(174, QStringLiteral("LOJA DO JOSÉ")),
                              Linha().em(1, "02").em(89, "1").em(95, "12345678901").em(160, "000012")
                                  .em(174, QStringLiteral("LOJA DO JOSÃ©"))});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::ContribuintesTLF, S::InscricaoTLF});
    const QString fim = messages.last();
    EXPECT_TRUE(fim.startsWith("Importação concluida!")) << fim.toStdString();
    EXPECT_EQ(scalar("SELECT TRIM(CONTRIBUINTE) FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = 4450").toString(),
              QStringLiteral("LOJA DO JOSÉ"));
    EXPECT_EQ(scalar("SELECT TRIM(CONTRIBUINTE) FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = 4451").toString(),
              QStringLiteral("LOJA DO JOSÃ©"));
    EXPECT_EQ(count("TLF_INSCRICAO"), 1);
    EXPECT_EQ(count("TLF_INSCRICAO", "IDINSCRICAO = '000011'"), 1);
}

// Payment lines padded past their last field (N_MULTA, columns 37-46): to 80 columns with a tab among the blanks,
// and trimmed with a tab right after it. What pads a line moves no field: both payments are read.
TEST_F(ImportacaoEspecial, ATabPaddingAPaymentLinePastItsLastFieldIsRead)
{
    arquivo("ARQDIA_QZ.TXT", {Linha().em(1, pagamento("01", "000123")).em(60, "\t").ate(80),
                              semBrancosNoFim(pagamento("01", "000124")) + "\t"});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::BaixaIPTU});
    const QString fim = messages.last();
    EXPECT_TRUE(fim.startsWith("Importação concluida!")) << fim.toStdString();
    EXPECT_EQ(count("IPTU"), 2);
    for (const char* imovel : {"0.000.000.0000.0123", "0.000.000.0000.0124"})
        EXPECT_EQ(scalar("SELECT D_PAGAMENTO || '|' || N_PAGAMENTO FROM IPTU WHERE IDIMOVEL = :I", {{"I", QString::fromLatin1(imovel)}}).toString(),
                  "2014-03-05|110.00") << imovel;
}

// A key written right-aligned with blanks meets the key another file writes with zeros: the payment of "   777"
// settles the debt 000777 the debt file opened, that of "    23" the IPTU of 0.000.000.0000.0023. A payment whose
// inscription is in no register is refused by the database: told in Portuguese with its file, line and key, and
// the run does not end as if all had been imported.
TEST_F(ImportacaoEspecial, KeysWrittenWithBlanksOnTheLeftMeetTheirZerosAndARefusedKeyIsNamed)
{
    exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000777')");
    exec("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR) VALUES ('0.000.000.0000.0023', '01', '2014', 100)");
    arquivo("DEBITO_QZ_TLF.TXT", {debito("000777", 1, 1)});
    arquivo("ARQDIA_QZ.TXT", {pagamento("07", "   777"), pagamento("01", "    23"), pagamento("07", "   778")});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::TLF, S::BaixaIPTU, S::BaixaTLF});
    const QString fim = messages.last();
    EXPECT_FALSE(fim.contains("concluida")) << fim.toStdString();
    EXPECT_TRUE(fim.startsWith("Atenção: 1 linha(s) recusada(s), não gravada(s)")) << fim.toStdString();
    EXPECT_EQ(contagem(fim, "BAIXA TLF"), "3 lido(s), 1 importado(s), 0 já existente(s), 1 pulado(s), 1 recusado(s)") << fim.toStdString();
    EXPECT_TRUE(fim.contains("BAIXA TLF, ARQDIA_QZ.TXT, linha 3: IDINSCRICAO 000778 não existe no cadastro a que a linha "
                             "se refere (FK_TLF_1)")) << fim.toStdString();
    for (const QString& ingles : {"violation", "FOREIGN", "constraint", "Problematic"})
        EXPECT_FALSE((fim + messages.messages().back().detail).contains(ingles, Qt::CaseInsensitive)) << ingles.toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) || '|' || MAX(D_PAGAMENTO) || '|' || MAX(N_PAGAMENTO) FROM TLF").toString(),
              "1|2014-03-05|110.00");
    EXPECT_EQ(scalar("SELECT COUNT(*) || '|' || MAX(D_PAGAMENTO) || '|' || MAX(IDIMOVEL) FROM IPTU").toString(),
              "1|2014-03-05|0.000.000.0000.0023");
}

TEST_F(ImportacaoEspecial, ValidFilesAreImportedAsTheyStand)
{
    exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000777')");
    exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000778')");
    exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000779')");
    arquivo("DEBITO_QZ_TLF.TXT", {debito("000777", 1, 1, "05042014").left(95),
                                  QString(debito("000778", 1, 1)).replace(13, 8, "  /  /  "),
                                  QString(debito("000779", 1, 1)).replace(13, 8, "10-03-14")}, "\r\r\n");
    arquivo("CADIMO_QZ.TXT", {semBrancosNoFim(Linha().em(1, imovel("0001")).em(512, "  ")), imovel("0002")});
    arquivo("CADFIS_QZ.TXT", {Linha().em(1, nota("TOMADOR UM", "000001")).em(375, "05-03-14"),
                              nota("TOMADOR DOIS", "000002")});
    {
        // the end-of-file mark on a line of its own: the text ends before it
        QFile cadfis(lado.filePath(QStringLiteral("a/CADFIS_QZ.TXT")));
        ASSERT_TRUE(cadfis.open(QIODevice::Append));
        cadfis.write("\x1A\r\n");
    }
    TFrm_ImportacaoEspecial form;
    executa(form, {S::ContribuintesImoveis, S::Imoveis, S::ContribuintesTomadores, S::ContribuintesPrestadores,
                   S::Notas, S::TLF});
    const QString fim = messages.last();
    EXPECT_TRUE(fim.startsWith("Importação concluida!")) << fim.toStdString();
    EXPECT_EQ(contagem(fim, "T L F"), "3 lido(s), 3 importado(s), 0 já existente(s), 0 pulado(s), 0 recusado(s)")
        << fim.toStdString();
    const struct { const char* consulta; const char* valor; } casos[] = {
        {"SELECT D_VENCIMENTO || '|' || D_PAGAMENTO || '|' || N_VALOR || '|' || PARCELA || '|' || ANO FROM TLF "
         "WHERE IDINSCRICAO = '000777'", "2014-03-10|2014-04-05|100.00|01|2014"},
        {"SELECT COALESCE(CAST(D_VENCIMENTO AS VARCHAR(10)), 'vazia') || '|' || N_VALOR FROM TLF WHERE IDINSCRICAO = '000778'", "vazia|100.00"},
        {"SELECT D_VENCIMENTO || '|' || N_VALOR FROM TLF WHERE IDINSCRICAO = '000779'", "2014-03-10|100.00"},
        {"SELECT IDTIPOIMOVEL || '|' || N_VVENAL || '|' || I_IDCONTRIBUINTE FROM IMOVEIS "
         "WHERE IDIMOVEL = '0.000.000.0000.0001'", "T000|6540.00|1"},
        {"SELECT IDTIPOIMOVEL FROM IMOVEIS WHERE IDIMOVEL = '0.000.000.0000.0002'", "E000"},
        {"SELECT TRIM(CONTRIBUINTE) || '|' || CPF FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = 1", "DONO|123.456.789-01"},
        {"SELECT COALESCE(CAST(D_EMISSAO AS VARCHAR(10)), 'vazia') || '|' || ANO || '|' || N_TOTALNOTA FROM NOTAAVULSA WHERE IDNOTA = '000001'",
         "2014-03-05|2014|150.00"},
        {"SELECT D_EMISSAO || '|' || ANO FROM NOTAAVULSA WHERE IDNOTA = '000002'", "2014-03-05|2014"},
        {"SELECT COUNT(*) || '|' || MAX(I_IDCONTRIBUINTE) FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE > 12000 "
         "AND I_IDCONTRIBUINTE < 50000", "2|12002"},
    };
    for (const auto& c : casos) EXPECT_EQ(scalar(QString::fromLatin1(c.consulta)).toString(), QString::fromUtf8(c.valor)) << c.consulta;
}

// A blank line between two properties is skipped by the owners' section and the properties' one alike.
TEST_F(ImportacaoEspecial, ABlankLineBetweenPropertiesIsToldAlikeByBothSections)
{
    arquivo("CADIMO_QZ.TXT", {imovel("0001"), "", imovel("0003")});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::ContribuintesImoveis, S::Imoveis});
    const QString fim = messages.last();
    EXPECT_EQ(fim.count(QStringLiteral("1 pulado(s): linha em branco")), 2) << fim.toStdString();
}

TEST_F(ImportacaoEspecial, BlankLinesAtTheEndAreNoLinesAndTheSkippedOnesAreCountedWithTheirReason)
{
    arquivo("CADIMO_QZ.TXT", {imovel("0001"), imovel("    "), imovel("0003"), "", "     "});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::ContribuintesImoveis, S::Imoveis});
    const QString fim = messages.last();
    EXPECT_EQ(contagem(fim, "CONTRIBUINTES DOS IMÓVEIS"), "3 lido(s), 3 importado(s), 0 já existente(s), 0 pulado(s), 0 recusado(s)")
        << fim.toStdString();
    EXPECT_EQ(contagem(fim, "IMÓVEIS"), "3 lido(s), 2 importado(s), 0 já existente(s), 1 pulado(s), 0 recusado(s)");
    EXPECT_TRUE(fim.contains("recusado(s)\r    1 pulado(s): linha sem código do imóvel (colunas 362-365)")) << fim.toStdString();
    EXPECT_EQ(count("IMOVEIS"), 2);
}

// Repeated property codes: every repeat is refused and counted; the closing message's details name the first
// hundred by their line and count the rest, so that a run keeps no more of them however many there are.
TEST_F(ImportacaoEspecial, RepeatedPropertyCodesAreAllCountedAndTheFirstHundredNamed)
{
    QStringList linhas{imovel("0001"), imovel("0002")};
    for (int i = 0; i < 120; ++i) linhas << imovel("0001");
    arquivo("CADIMO_QZ.TXT", linhas);
    TFrm_ImportacaoEspecial form;
    executa(form, {S::ContribuintesImoveis, S::Imoveis});
    const fw::Message& fim = messages.messages().back();
    EXPECT_EQ(contagem(fim.text, "IMÓVEIS"), "122 lido(s), 2 importado(s), 0 já existente(s), 0 pulado(s), 120 recusado(s)")
        << fim.text.toStdString();
    const QStringList detalhe = fim.detail.split(u'\n');
    ASSERT_EQ(detalhe.size(), 101) << fim.detail.left(300).toStdString();
    EXPECT_TRUE(detalhe.front().startsWith("IMÓVEIS, CADIMO_QZ.TXT, linha 3: ")) << detalhe.front().toStdString();
    EXPECT_TRUE(detalhe[99].startsWith("IMÓVEIS, CADIMO_QZ.TXT, linha 102: ")) << detalhe[99].toStdString();
    EXPECT_EQ(detalhe.back(), "… e mais 20 recusas");
    // The box itself says how many were refused and names as many as it shows.
    EXPECT_TRUE(fim.text.startsWith("Atenção: 120 linha(s) recusada(s)")) << fim.text.left(100).toStdString();
    EXPECT_TRUE(fim.text.endsWith("\r… e mais 100 recusas")) << fim.text.right(100).toStdString();
    EXPECT_EQ(count("IMOVEIS"), 2);
}

// A file still being copied while it is read (the copy goes on after the reading began, a half line or whole ones):
// refused, saying it changed while read, never read up to a half-written line.
TEST_F(ImportacaoEspecial, AFileAppendedToWhileReadIsRefusedSayingItChanged)
{
    const QString caminho = lado.filePath(QStringLiteral("a/TABLOG_QZ.TXT"));
    const struct { const char* caso; QByteArray acrescimo; } casos[] = {
        {"a half line", "00000510RUA"},
        {"a whole line", (rua("00000511", "RUA D", "CENTRO") + QStringLiteral("\r\n")).toLatin1()},
    };
    for (const auto& c : casos) {
        arquivo("TABLOG_QZ.TXT", {rua("00000001", "RUA A", "CENTRO"), rua("00000002", "RUA B", "CENTRO")});
        imports::FonteTextoFixo fonte(S::Logradouros, caminho, {}, [&](const QString& lido) {
            QFile f(lido);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(c.acrescimo);
        });
        fonte.abre();
        QStringList lidas;
        try {
            for (QVariantList v; fonte.proxima(v); v.clear()) lidas << v.value(0).toString();
            ADD_FAILURE() << c.caso << ": read whole, " << lidas.join(',').toStdString();
        } catch (const fw::Error& erro) {
            EXPECT_TRUE(erro.message().contains(QStringLiteral("o arquivo %1 mudou enquanto era lido").arg(caminho)))
                << c.caso << ": " << erro.message().toStdString();
        }
    }
}

// Lines ended by a lone CR, as an old Mac writes them, are lines like any other.
TEST_F(ImportacaoEspecial, LinesEndedByALoneCarriageReturnAreEachALine)
{
    arquivo("CADIMO_QZ.TXT", {imovel("0001"), imovel("0002"), imovel("0003")}, "\r");
    TFrm_ImportacaoEspecial form;
    executa(form, {S::ContribuintesImoveis, S::Imoveis});
    EXPECT_EQ(contagem(messages.last(), "IMÓVEIS"), "3 lido(s), 3 importado(s), 0 já existente(s), 0 pulado(s), 0 recusado(s)")
        << messages.last().toStdString();
    EXPECT_EQ(count("IMOVEIS"), 3);
}

TEST_F(ImportacaoEspecial, AFolderInPlaceOfItsFileIsToldAsAFolderAndChangesNothing)
{
    umaLinhaEmCadaTabela();
    const QString antes = tabelas();
    ASSERT_TRUE(QDir(lado.path()).mkpath(QStringLiteral("a/CADIMO_QZ.TXT")));
    TFrm_ImportacaoEspecial form;
    executa(form, {S::ContribuintesImoveis, S::Imoveis});
    EXPECT_TRUE(messages.last().contains("CADIMO_QZ.TXT é uma pasta, não um arquivo.")) << messages.last().toStdString();
    EXPECT_EQ(tabelas(), antes);
}

TEST_F(ImportacaoEspecial, AnEmptyFileLeavesAReplacedTableAsItWas)
{
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'VELHA')");
    arquivo("TABLOG_QZ.TXT", {});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::Logradouros});
    const QString mensagens = messages.texts().join('\n');
    EXPECT_TRUE(mensagens.contains("não tem linhas")) << mensagens.toStdString();
    EXPECT_EQ(count("LOGRADOUROS"), 1);
}

TEST_F(ImportacaoEspecial, InvoicePartiesInvoicesTaxpayersAndInscriptions)
{
    arquivo("CADFIS_QZ.TXT", {nota("TOMADOR UM", "000001"), nota("  ", "000002"), nota("TOMADOR TRES", "000003")});
    arquivo("CADCOM_QZ.TXT", {comercio("01", "000011"), comercio("  ", "000012"), comercio("03", "000013")});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::ContribuintesTomadores, S::ContribuintesPrestadores, S::Notas, S::ContribuintesTLF, S::InscricaoTLF});
    const QString fim = messages.last();
    EXPECT_EQ(contagem(fim, "NOTA AVULSA"), "3 lido(s), 2 importado(s), 0 já existente(s), 1 pulado(s), 0 recusado(s)") << fim.toStdString();
    EXPECT_EQ(scalar("SELECT I_IDTOMADOR || '|' || I_IDPRESTADOR || '|' || N_VALOR FROM NOTAAVULSA WHERE IDNOTA = '000003'")
                  .toString(), "12002|50002|5.00");
    EXPECT_EQ(scalar("SELECT CONTRIBUINTE FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = 12002").toString().trimmed(), "TOMADOR TRES");
    EXPECT_EQ(scalar("SELECT I_IDCONTRIBUINTE FROM TLF_INSCRICAO WHERE IDINSCRICAO = '000013'").toInt(), 4451);
    EXPECT_EQ(scalar("SELECT CPF FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = 4451").toString(), "123.456.789-01");
    EXPECT_EQ(count("TLF_INSCRICAO"), 2);
}

// A taxpayer the database refuses (its CPF another taxpayer holds, where an installation keeps CPFs unique) leaves
// out the inscription that points at it, told with the line it came from and the taxpayer's; the other taxpayer's
// inscription is stored.
TEST_F(ImportacaoEspecial, AnInscriptionOfARefusedTaxpayerIsRefusedNamingIt)
{
    exec("CREATE UNIQUE INDEX CONTRIBUINTES_CPF_UNICO ON CONTRIBUINTES (CPF)");
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (1, 'ANTIGO', '987.654.321-00')");
    arquivo("CADCOM_QZ.TXT", {comercio("01", "000011"), Linha().em(1, comercio("02", "000012")).em(95, "98765432100")});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::ContribuintesTLF, S::InscricaoTLF});
    const QString fim = messages.last();
    EXPECT_EQ(contagem(fim, "CONTRIBUINTES - TLF"), "2 lido(s), 1 importado(s), 0 já existente(s), 0 pulado(s), 1 recusado(s)")
        << fim.toStdString();
    EXPECT_EQ(contagem(fim, "INSCRIÇÃO TLF"), "2 lido(s), 1 importado(s), 0 já existente(s), 0 pulado(s), 1 recusado(s)")
        << fim.toStdString();
    EXPECT_TRUE(fim.contains("\r    1 recusado(s) por apontar para registro(s) recusado(s)")) << fim.toStdString();
    EXPECT_TRUE(fim.contains("INSCRIÇÃO TLF, CADCOM_QZ.TXT, linha 2: I_IDCONTRIBUINTE 4451 aponta para um registro recusado "
                             "de CONTRIBUINTES (CONTRIBUINTES - TLF, CADCOM_QZ.TXT, linha 2)")) << fim.toStdString();
    EXPECT_EQ(scalar("SELECT CAST(LIST(IDINSCRICAO || ':' || I_IDCONTRIBUINTE) AS VARCHAR(100)) FROM TLF_INSCRICAO").toString(),
              "000011:4450");
    EXPECT_EQ(scalar("SELECT CAST(LIST(I_IDCONTRIBUINTE) AS VARCHAR(100)) FROM CONTRIBUINTES").toString(), "1,4450");
}

TEST_F(ImportacaoEspecial, ReplacingTheInscriptionsAsksNamingTheLicenceFeesThatGoWithThem)
{
    exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000099')");
    exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, D_PAGAMENTO) VALUES ('000099', '01', '2014', '2014-02-02')");
    arquivo("CADCOM_QZ.TXT", {comercio("01", "000011")});
    TFrm_ImportacaoEspecial form;
    form.caixa(S::InscricaoTLF)->setChecked(true);
    importa(form, "manut");  // No to the question
    ASSERT_EQ(messages.messages().size(), 1u);
    const fw::Message& pergunta = messages.messages()[0];
    EXPECT_EQ(pergunta.preselected, fw::Button::No);
    EXPECT_TRUE(pergunta.text.contains("TLF_INSCRICAO: 1 registro(s), e com eles 1 registro(s) de TLF (1 pago(s))"))
        << pergunta.text.toStdString();
    EXPECT_EQ(count("TLF"), 1);
    executa(form, {});
    EXPECT_EQ(count("TLF"), 0);
    EXPECT_EQ(scalar("SELECT IDINSCRICAO FROM TLF_INSCRICAO").toString(), "000011");
}

TEST_F(ImportacaoEspecial, DebtsAppendAndASecondRunFindsThemPresent)
{
    arquivo("DEBITON_QZ_IPTU.TXT", {debito("000123", 3, 3), debito("000124", 1, 1, "30121899")});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::IPTU});
    EXPECT_EQ(contagem(messages.last(), "I P T U"), "4 lido(s), 4 importado(s), 0 já existente(s), 0 pulado(s), 0 recusado(s)");
    EXPECT_EQ(count("IPTU", "IDIMOVEL = '0.000.000.0000.0123'"), 3);
    EXPECT_EQ(count("IPTU", "IDIMOVEL = '0.000.000.0000.0124' AND D_PAGAMENTO IS NULL"), 1);
    messages.clear();
    messages.answer(true);
    importa(form, "manut");
    EXPECT_EQ(contagem(messages.last(), "I P T U"), "4 lido(s), 0 importado(s), 4 já existente(s), 0 pulado(s), 0 recusado(s)");
    EXPECT_EQ(count("IPTU"), 4);
}

TEST_F(ImportacaoEspecial, ADebtLineShorterThanItsCountWritesNothing)
{
    arquivo("DEBITO_QZ_TLF.TXT", {debito("000777", 1, 1), debito("000777", 2, 1)});
    exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000777')");
    TFrm_ImportacaoEspecial form;
    executa(form, {S::TLF});
    EXPECT_TRUE(messages.last().contains("linha 2")) << messages.last().toStdString();
    EXPECT_EQ(count("TLF"), 0);
}

TEST_F(ImportacaoEspecial, PaymentsSettleOpenDebtsOrArriveAsPaidRows)
{
    exec("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR) VALUES ('0.000.000.0000.0123', '01', '2014', 100)");
    exec("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR, D_PAGAMENTO, N_PAGAMENTO) "
         "VALUES ('0.000.000.0000.0124', '01', '2014', 100, '2014-01-02', 100)");
    exec("INSERT INTO ITBI (IDITBI, ANO, N_VALOR) VALUES ('000555', '2014', 110)");
    arquivo("ARQDIA_QZ.TXT", {pagamento("01", "000123"), pagamento("02", "000124"), pagamento("01", "000125"),
                              pagamento("05", "000126"), pagamento("08", "000555")});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::BaixaIPTU, S::BaixaITBI});
    const QString fim = messages.last();
    EXPECT_EQ(contagem(fim, "BAIXA IPTU"), "5 lido(s), 2 importado(s), 1 já existente(s), 2 pulado(s), 0 recusado(s)") << fim.toStdString();
    EXPECT_EQ(scalar("SELECT D_PAGAMENTO || '|' || N_PAGAMENTO || '|' || N_VALOR FROM IPTU WHERE IDIMOVEL = '0.000.000.0000.0123'")
                  .toString(), "2014-03-05|110.00|100.00");
    EXPECT_EQ(scalar("SELECT D_PAGAMENTO || '|' || N_PAGAMENTO FROM IPTU WHERE IDIMOVEL = '0.000.000.0000.0124'").toString(),
              "2014-01-02|100.00");
    EXPECT_EQ(scalar("SELECT N_VALOR || '|' || N_MULTA || '|' || N_VALORFINAL || '|' || D_VENCIMENTO FROM IPTU "
                     "WHERE IDIMOVEL = '0.000.000.0000.0125'").toString(), "100.00|10.00|110.00|2014-03-05");
    EXPECT_EQ(count("IPTU", "IDIMOVEL = '0.000.000.0000.0126'"), 0);
    EXPECT_EQ(scalar("SELECT D_PAGAMENTO || '|' || N_PAGAMENTO FROM ITBI WHERE IDITBI = '000555'").toString(), "2014-03-05|110.00");
}


// Payments with blank lines between them, as an editor leaves them, and a debt whose empty payment date is written
// with its separators only, as the older system prints an empty masked date: read as they were.
TEST_F(ImportacaoEspecial, BlankLinesBetweenPaymentsAndEmptyMaskedDatesAreRead)
{
    exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000099')");
    exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR) VALUES ('000099', '01', '2014', 100)");
    arquivo("ARQDIA_QZ.TXT", {pagamento("07", "000099"), "", "     ", pagamento("07", "000099", "02"), ""});
    arquivo("DEBITON_QZ_IPTU.TXT", {debito("000123", 1, 1, "  /  /  "), debito("000124", 1, 1, "05042014")});
    TFrm_ImportacaoEspecial form;
    executa(form, {S::BaixaTLF, S::IPTU});
    const QString fim = messages.last();
    EXPECT_TRUE(fim.startsWith("Importação concluida!")) << fim.toStdString();
    EXPECT_EQ(contagem(fim, "BAIXA TLF"), "4 lido(s), 2 importado(s), 0 já existente(s), 2 pulado(s), 0 recusado(s)") << fim.toStdString();
    for (const char* parcela : {"01", "02"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT D_PAGAMENTO || '|' || N_PAGAMENTO FROM TLF WHERE IDINSCRICAO = '000099' "
                                        "AND PARCELA = '%1'").arg(QString::fromLatin1(parcela))).toString(),
                  "2014-03-05|110.00") << parcela;
    EXPECT_EQ(scalar("SELECT COALESCE(CAST(D_PAGAMENTO AS VARCHAR(10)), 'vazia') FROM IPTU WHERE IDIMOVEL = '0.000.000.0000.0123'")
                  .toString(), "vazia");
    EXPECT_EQ(scalar("SELECT D_PAGAMENTO FROM IPTU WHERE IDIMOVEL = '0.000.000.0000.0124'").toDate(), QDate(2014, 4, 5));
}

TEST_F(ImportacaoEspecial, TheHiddenItemRunsTheImportThroughItsMenuAction)
{
    core::UsuarioAdministrador = true;
    for (const auto& item : core::menu::menuItems())
        if (item.window == "TFrm_ImportacaoEspecial") EXPECT_FALSE(item.visibleFor(core::CodigoCliente));
    arquivo("TABLOG_QZ.TXT", {Linha().em(1, "00000007").em(9, "RUA NOVA")});
    EXPECT_EQ(abre("Importação - Lirotama", "TFrm_ImportacaoEspecial",
                   [](QDialog& janela) {
                       auto& form = static_cast<TFrm_ImportacaoEspecial&>(janela);
                       form.caixa(S::Logradouros)->setChecked(true);
                       form.Senha->setText("manut");
                       form.B_Importar->click();
                   }),
              "TFrm_ImportacaoEspecial");
    core::UsuarioAdministrador = false;
    EXPECT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    EXPECT_EQ(count("LOGRADOUROS", "I_IDLOGRADOURO = 7"), 1);
}

}  // namespace
