#include "bank/Frm_Baixar.h"
#include "bank/testing/Retornos.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/menu/FeatureRegistry.h"
#include "core/runs/BatchRun.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/testing/Typing.h"
#include <QApplication>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace bank;
using namespace bank::testing;
using fw::Money;

namespace {

class Baixar : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        escolheBanco(1, QStringLiteral("Banco do Brasil"));
    }
    void TearDown() override
    {
        core::BancoBaixa = 0;
        RecordFormFixture::TearDown();
    }
    void escolheBanco(int banco, const QString& nome)
    {
        core::BancoBaixa = banco;
        core::NomeBancoBaixa = nome;
    }
    void sql(const QString& texto, const fw::data::Params& params = {}) { dm.KDConnection->execute(texto, params); }
    // A charge row with its bar code, amount due and Bradesco number.
    void cobranca(const QString& tabela, const QStringList& chaves, const QStringList& valores, const QString& codigo,
                  const QString& valorFinal = QStringLiteral("10.00"), const QString& nossoNumero = {})
    {
        fw::data::Params params{{"B", codigo}, {"V", QVariant::fromValue(Money::fromString(valorFinal))}, {"N", nossoNumero}};
        QStringList marcas;
        for (int i = 0; i < valores.size(); ++i) {
            marcas << QStringLiteral(":C%1").arg(i);
            params.insert(QStringLiteral("C%1").arg(i), valores[i]);
        }
        sql(QStringLiteral("INSERT INTO %1 (%2, BB_CBARRAS, N_VALORFINAL, BRADESCO_11) VALUES (%3, :B, :V, :N)")
                .arg(tabela, chaves.join(u','), marcas.join(u',')),
            params);
    }
    // The FEBRABAN payment lines with accented text in their authentication (columns 118-140).
    static QStringList comAcentos(QStringList linhas)
    {
        for (QString& linha : linhas)
            if (linha.startsWith(u'G')) poe(linha, 118, QStringLiteral("AUTENTICAÇÃO SÃO JOSÉ"));
        return linhas;
    }
    QString arquivo(const QStringList& linhas) { return bytes(linhas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n"); }
    QString bytes(const QByteArray& conteudo)
    {
        const QString caminho = pasta.filePath(QStringLiteral("retorno%1.txt").arg(++arquivos));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
    void processa(const QString& caminho)
    {
        messages.clear();
        form.escolheArquivo(caminho);
        form.Botao_ImprimirClick();
    }
    // The settlement columns as text ("" for null): payment date, credit date, amount paid, bank.
    QStringList colunas(const QString& tabela, const QString& condicao)
    {
        QSqlQuery q(dm.KDConnection->database());
        q.exec(QStringLiteral("SELECT D_PAGAMENTO, D_LIBERACAO, CAST(N_PAGAMENTO AS VARCHAR(20)), BB_BANCOBAIXA FROM %1 WHERE %2")
                   .arg(tabela, condicao));
        if (!q.next()) return {};
        return {q.value(0).toDate().toString(Qt::ISODate), q.value(1).toDate().toString(Qt::ISODate), q.value(2).toString(),
                q.value(3).toString()};
    }
    int pagos() { return pagosEm(QStringLiteral("CERTIDAO")) + pagosEm(QStringLiteral("IPTU")) + pagosEm(QStringLiteral("TLF_PARCELAS")); }
    int pagosEm(const QString& tabela) { return count(tabela, QStringLiteral("D_PAGAMENTO IS NOT NULL")); }

    TFrm_Baixar form;
    QTemporaryDir pasta;
    int arquivos = 0;
};

// "Procurar" by its letter: a file chosen hands the focus to "Processar Arquivo"; the dialog cancelled leaves it on "Procurar".
TEST_F(Baixar, AFileChosenWithProcurarHandsTheFocusToProcessarArquivo)
{
    const QString caminho = arquivo({QStringLiteral("A")});
    core::testing::showActive(form);
    for (const bool escolhe : {false, true}) {
        form.Button1->setFocus();
        bool fechado = false;
        quandoAparecer<QFileDialog>([&](QFileDialog& dialogo) {
            if (escolhe) dialogo.selectFile(caminho);
            escolhe ? static_cast<QDialog&>(dialogo).accept() : dialogo.reject();  // as its buttons do
            fechado = true;
        });
        fw::testing::typeAsTheWindowSystem(form.windowHandle(), Qt::Key_P, Qt::AltModifier);  // "&Procurar"
        ASSERT_TRUE(QTest::qWaitFor([&] { return fechado && !form.Button1->isDown(); }, 5000)) << escolhe;
        QApplication::setActiveWindow(&form);  // back from the dialog, as the window system does
        QApplication::processEvents();
        if (escolhe) EXPECT_EQ(form.Arquivo->text(), caminho);
        EXPECT_EQ(QApplication::focusWidget(), escolhe ? static_cast<QWidget*>(form.Botao_Imprimir) : form.Button1) << escolhe;
    }
}

TEST_F(Baixar, FebrabanFileSettlesOpenRowsOnceAndSaysWhyOfEveryOtherLine)
{
    QString digitoErrado = barras(6);
    digitoErrado[3] = QChar(u'0' + (digitoErrado[3].digitValue() + 1) % 10);
    cobranca("CERTIDAO", {"IDCERTIDAO", "ANO"}, {"000001", "2022"}, barras(1));
    cobranca("TLF_PARCELAS", {"PARCELAMENTO", "ANO", "PARCELA"}, {"000007", "2022", "001"}, barras(2));
    cobranca("IPTU", {"IDIMOVEL", "PARCELA", "ANO"}, {"01.01.001.0001.001", "01", "2022"}, barras(3), "123.45");
    cobranca("IPTU", {"IDIMOVEL", "PARCELA", "ANO"}, {"01.01.001.0002.001", "01", "2022"}, barras(4), "232.33");
    cobranca("OUTRASTAXAS", {"IDTAXA", "ANO"}, {"000003", "2022"}, barras(5));
    cobranca("CERTIDAO", {"IDCERTIDAO", "ANO"}, {"000006", "2022"}, digitoErrado);
    const QString caminho = arquivo(arquivoFebraban("001", {
        linhaFebraban(barras(1), "0000000050", "00"),                        // 2: CERTIDAO
        linhaFebraban(barras(2), "0000000030", "00"),                        // 3: agreement instalment
        linhaFebraban(barras(3), "0000000123", "45"),                        // 4: IPTU with its amount
        linhaFebraban(barras(4), "0000000200", "00"),                        // 5: IPTU, another amount
        linhaFebraban(barras(5), "0000000000", "00"),                        // 6: a zero amount
        linhaFebraban(barras(1), "0000000050", "00"),                        // 7: paid twice
        linhaFebraban(barras(9), "0000000010", "00"),                        // 8: unknown
        linhaFebraban(QString(44, u' '), "0000000010", "00"),                // 9: blank bar code
        linhaFebraban(barras(2), "0000000030", "00", "20221345"),            // 10: bad date
        linhaFebraban(digitoErrado, "0000000010", "00"),                     // 11: its check digit fails
    }));
    processa(caminho);

    EXPECT_EQ(colunas("CERTIDAO", "IDCERTIDAO = '000001'"),
              (QStringList{"2022-03-15", "2022-03-17", "50.00", "00001"}));
    EXPECT_EQ(colunas("TLF_PARCELAS", "PARCELAMENTO = '000007'"),
              (QStringList{"2022-03-15", "2022-03-17", "30.00", "00001"}));
    EXPECT_EQ(colunas("IPTU", "IDIMOVEL = '01.01.001.0001.001'").value(2), "123.45");
    EXPECT_EQ(colunas("IPTU", "IDIMOVEL = '01.01.001.0002.001'").value(0), "");
    EXPECT_EQ(colunas("OUTRASTAXAS", "IDTAXA = '000003'").value(2), "0.00");
    EXPECT_EQ(colunas("IPTU", "IDIMOVEL = '01.01.001.0001.001'").value(3), "00001");
    EXPECT_EQ(colunas("CERTIDAO", "IDCERTIDAO = '000006'").value(0), "");

    const QString branco(44, u' ');
    EXPECT_EQ(TFrm_Baixar::entradas(form.LB_Aprocessar), (QStringList{barras(1), barras(2), barras(3), barras(4), barras(5),
                                                                      barras(1), barras(9), branco, barras(2), digitoErrado}));
    EXPECT_EQ(TFrm_Baixar::entradas(form.LB_Baixado), (QStringList{barras(1), barras(2), barras(3), barras(5)}));
    EXPECT_EQ(TFrm_Baixar::entradas(form.LB_NaoBaixado),
              (QStringList{barras(4) + "  (linha 5: valor pago 200,00 difere do valor da parcela 232,33)",
                           barras(1) + "  (linha 7: já baixado)", barras(9) + "  (linha 8: não encontrado)",
                           branco + "  (linha 9: código de barras não tem 44 dígitos)",
                           barras(2) + "  (linha 10: data de pagamento inválida (colunas 22-29): \"20221345\")",
                           digitoErrado + "  (linha 11: dígito verificador do código de barras não confere)"}));
    // The whole reason can be read without scrolling sideways.
    EXPECT_TRUE(form.LB_NaoBaixado->wordWrap());
    EXPECT_EQ(form.LB_NaoBaixado->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
              barras(4) + "  (linha 5: valor pago 200,00 difere do valor da parcela 232,33)");
    EXPECT_EQ(form.L1->text(), "10  Registros a Processar ");
    EXPECT_EQ(form.L2->text(), "04  Registros Baixados ");
    EXPECT_EQ(form.L3->text(), "06  Registros não Baixados ");
    EXPECT_EQ(messages.texts(), QStringList{"10  -  Registros a Processar \r04  -  Registros Baixados    \r"
                                            "06  -  Registros Não Baixados\r01  -  Registros Já Baixados\r"
                                            "03  -  Registros Recusados\r"});
    EXPECT_EQ(form.Gauge1->value(), form.Gauge1->maximum());
    EXPECT_TRUE(form.Botao_Imprimir->isEnabled());

    // Read again: nothing is written and every settled line is said to be paid already.
    sql("UPDATE CERTIDAO SET BB_BANCOBAIXA = 'MARCA' WHERE D_PAGAMENTO IS NOT NULL");
    processa(caminho);
    EXPECT_EQ(colunas("CERTIDAO", "IDCERTIDAO = '000001'").value(3), "MARCA");
    EXPECT_TRUE(TFrm_Baixar::entradas(form.LB_Baixado).isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{"10  -  Registros a Processar \r00  -  Registros Baixados    \r"
                                            "10  -  Registros Não Baixados\r05  -  Registros Já Baixados\r"
                                            "03  -  Registros Recusados\r"});
}

TEST_F(Baixar, ThreePaymentsSettleWhateverTheLineEnds)
{
    for (int i = 1; i <= 3; ++i)
        cobranca("CERTIDAO", {"IDCERTIDAO", "ANO"}, {QStringLiteral("00000%1").arg(i), "2022"}, barras(i));
    const QStringList linhas = arquivoFebraban("001", {linhaFebraban(barras(1), "0000000010", "00"),
                                                       linhaFebraban(barras(2), "0000000020", "00"),
                                                       linhaFebraban(barras(3), "0000000030", "00")});
    const struct {
        const char* nome;
        QByteArray conteudo;
    } casos[] = {
        {"CR LF", linhas.join("\r\n").toLatin1() + "\r\n"},
        {"LF", linhas.join("\n").toLatin1() + "\n"},
        {"CR", linhas.join("\r").toLatin1() + "\r"},
        {"CR CR LF", linhas.join("\r\r\n").toLatin1() + "\r\r\n"},
        {"BOM", "\xEF\xBB\xBF" + linhas.join("\r\n").toLatin1()},
        {"end-of-file mark on a line of its own", linhas.join("\r\n").toLatin1() + "\r\n\x1A\r\n"},
        {"UTF-8 without its mark, an accented name in the header", [&] {
             QStringList comNome = linhas;
             poe(comNome.first(), 23, QStringLiteral("PREF SÃO JOSÉ"));
             return comNome.join("\r\n").toUtf8() + "\r\n";
         }()},
        // The settlement packs each line's key, amount and dates for the database byte by byte: accents read around
        // them must not move them.
        {"Windows-1252, accents in each payment line's authentication",
         comAcentos(linhas).join("\r\n").toLatin1() + "\r\n"},
        {"UTF-8, accents in each payment line's authentication", comAcentos(linhas).join("\r\n").toUtf8() + "\r\n"},
    };
    for (const auto& c : casos) {
        sql("UPDATE CERTIDAO SET D_PAGAMENTO = NULL, D_LIBERACAO = NULL, N_PAGAMENTO = NULL, BB_BANCOBAIXA = NULL");
        processa(bytes(c.conteudo));
        EXPECT_EQ(pagosEm("CERTIDAO"), 3) << c.nome;
        EXPECT_EQ(messages.texts(), QStringList{"03  -  Registros a Processar \r03  -  Registros Baixados    \r"
                                                "00  -  Registros Não Baixados\r"}) << c.nome;
        EXPECT_EQ(colunas("CERTIDAO", "IDCERTIDAO = '000003'").value(2), "30.00") << c.nome;
    }
}

// Files as banks send them, credited days after the payment and after the file's own date (and today): each
// settles its row with the payment date, the credit date and the amount as read.
TEST_F(Baixar, TheBanksFloatSettlesWithTheCreditDate)
{
    cobranca("CERTIDAO", {"IDCERTIDAO", "ANO"}, {"000001", "2012"}, barras(1), "10.00", "00000000011");
    QStringList febraban = arquivoFebraban("001", {linhaFebraban(barras(1), "0000000123", "45", "20120411", "20120416")});
    febraban.first() = cabecalhoFebraban("001", "2", "20120411");
    QStringList semData = arquivoFebraban("001", {linhaFebraban(barras(1), "0000000010", "00", "20120411", "20120412")});
    QStringList cnab = arquivoCnab({linhaCnab("00000000011", "0000000009876", "110412", "130412")});
    cnab.first() = cabecalhoCnab("237", "2", "110412");
    QStringList cnabComAcentos = cnab;
    poe(cnabComAcentos[1], 38, QStringLiteral("CONCEIÇÃO JOSÉ"));  // the company's own control field
    const struct {
        const char* caso;
        QStringList linhas;
        int banco;
        QStringList colunas;
    } casos[] = {
        {"FEBRABAN, credit D+5", febraban, 1, {"2012-04-11", "2012-04-16", "123.45", "00001"}},
        {"FEBRABAN without a header date, credit tomorrow", semData, 1, {"2012-04-11", "2012-04-12", "10.00", "00001"}},
        {"Bradesco CNAB 400, credit D+2", numera(cnab), 2237, {"2012-04-11", "2012-04-13", "98.76", "02237"}},
        {"Bradesco CNAB 400, accents in the company's field", numera(cnabComAcentos), 2237,
         {"2012-04-11", "2012-04-13", "98.76", "02237"}},
    };
    core::DefineHoje(QDate(2012, 4, 11));
    for (const auto& c : casos) {
        escolheBanco(c.banco, c.banco == 1 ? QStringLiteral("Banco do Brasil") : QStringLiteral("Bradesco - CNAB 400"));
        sql("UPDATE CERTIDAO SET D_PAGAMENTO = NULL, D_LIBERACAO = NULL, N_PAGAMENTO = NULL, BB_BANCOBAIXA = NULL");
        processa(arquivo(c.linhas));
        EXPECT_EQ(messages.texts(), QStringList{"01  -  Registros a Processar \r01  -  Registros Baixados    \r"
                                                "00  -  Registros Não Baixados\r"}) << c.caso;
        EXPECT_EQ(colunas("CERTIDAO", "IDCERTIDAO = '000001'"), c.colunas) << c.caso;
    }
    core::DefineHoje({});
}

TEST_F(Baixar, AFileThatIsNotWholeWritesNothingAndSaysWhy)
{
    for (int i = 1; i <= 3; ++i) {
        cobranca("CERTIDAO", {"IDCERTIDAO", "ANO"}, {QStringLiteral("00000%1").arg(i), "2022"}, barras(i));
        cobranca("ITBI", {"IDITBI", "ANO"}, {QStringLiteral("00000%1").arg(i), "2022"}, barras(100 + i), "10.00",
                 QStringLiteral("0000000001%1").arg(i));
    }
    const QStringList febraban = arquivoFebraban("001", {linhaFebraban(barras(1), "0000000010", "00"),
                                                         linhaFebraban(barras(2), "0000000020", "00"),
                                                         linhaFebraban(barras(3), "0000000030", "00")});
    const QStringList cnab = arquivoCnab({linhaCnab("00000000011", "0000000001000"), linhaCnab("00000000012", "0000000001000"),
                                          linhaCnab("00000000013", "0000000001000")});
    QStringList semTrailer = febraban, contaErrada = febraban, totalErrado = febraban, semSequencia = cnab, curta = cnab,
                longa = cnab;
    semTrailer.removeLast();
    contaErrada.last() = trailerFebraban(6, 6000);
    totalErrado.last() = trailerFebraban(5, 5000);
    QStringList valorIlegivel = febraban;
    valorIlegivel[1] = linhaFebraban(barras(1), "000000001X", "00");
    semSequencia.removeAt(2);
    curta[3].remove(75, 1);  // the nosso número shifted by one column
    longa[3].insert(75, u'0');
    const struct {
        QStringList linhas;
        int banco;
        QString problema;
    } casos[] = {
        {semTrailer, 1, "Linha 4: o arquivo termina sem o trailer (registro Z)"},
        {contaErrada, 1, "Linha 5: o trailer conta 6 registros, o arquivo tem 5"},
        {totalErrado, 1, "Linha 5: o trailer soma 50,00, os registros G somam 60,00"},
        {valorIlegivel, 1, "Linha 2: valor ilegível\rLinha 5: o trailer soma 60,00, os registros G somam 50,00"},
        {semSequencia, 2237, "Linha 3: número sequencial \"000004\", esperado 000003"},
        {curta, 2237, "Linha 4: linha com 399 colunas, são necessárias 400"},
        {longa, 2237, "Linha 4: linha com 401 colunas, são necessárias 400"},
    };
    for (const auto& c : casos) {
        escolheBanco(c.banco, c.banco == 1 ? QStringLiteral("Banco do Brasil") : QStringLiteral("Bradesco"));
        processa(arquivo(c.linhas));
        ASSERT_EQ(messages.texts().size(), 1) << c.problema.toStdString();
        EXPECT_TRUE(messages.last().startsWith("Atenção, procedimento cancelado!\r\rArquivo incompleto ou alterado; "
                                               "nenhum registro foi baixado:\r" + c.problema))
            << messages.last().toStdString();
        EXPECT_EQ(pagosEm("CERTIDAO") + pagosEm("ITBI"), 0) << c.problema.toStdString();
        EXPECT_TRUE(TFrm_Baixar::entradas(form.LB_Baixado).isEmpty());
    }
}

// Two whole returns in one file: refused, saying what the file holds, nothing written.
TEST_F(Baixar, TwoReturnsInOneFileAreToldAsSuch)
{
    for (int i = 1; i <= 3; ++i)
        cobranca("CERTIDAO", {"IDCERTIDAO", "ANO"}, {QStringLiteral("00000%1").arg(i), "2022"}, barras(i));
    const QStringList primeiro = arquivoFebraban("001", {linhaFebraban(barras(1), "0000000010", "00")});
    const QStringList segundo = arquivoFebraban("001", {linhaFebraban(barras(2), "0000000020", "00"),
                                                        linhaFebraban(barras(3), "0000000030", "00")});
    processa(arquivo(primeiro + segundo));
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado!\r\rO arquivo tem 2 retornos juntos: um "
                                            "segundo cabeçalho está na linha 4. Processe cada retorno em um arquivo "
                                            "separado; nenhum registro foi baixado."});
    EXPECT_EQ(pagosEm("CERTIDAO"), 0);
}

TEST_F(Baixar, OnlyPaymentOccurrencesSettleACnabCharge)
{
    escolheBanco(2237, QStringLiteral("Bradesco"));
    const QStringList ocorrencias{"02", "03", "06", "09", "10", "15", "16", "17"};
    QStringList linhas;
    for (int i = 0; i < ocorrencias.size(); ++i) {
        const QString nosso = QStringLiteral("000000000%1").arg(i + 10);
        cobranca("CERTIDAO", {"IDCERTIDAO", "ANO"}, {QStringLiteral("00000%1").arg(i), "2022"}, barras(i + 1), "10.00", nosso);
        linhas << linhaCnab(nosso, "0000000001234", "150322", "170322", ocorrencias[i]);
    }
    processa(arquivo(arquivoCnab(linhas)));
    EXPECT_EQ(pagosEm("CERTIDAO"), 4);
    for (const char* paga : {"000002", "000005", "000006", "000007"})
        EXPECT_EQ(colunas("CERTIDAO", QStringLiteral("IDCERTIDAO = '%1'").arg(paga)).value(2), "12.34") << paga;
    EXPECT_EQ(TFrm_Baixar::entradas(form.LB_NaoBaixado),
              (QStringList{"00000000010  (linha 2: ocorrência 02 não é pagamento)",
                           "00000000011  (linha 3: ocorrência 03 não é pagamento)",
                           "00000000013  (linha 5: ocorrência 09 não é pagamento)",
                           "00000000014  (linha 6: ocorrência 10 não é pagamento)"}));
    EXPECT_EQ(messages.texts(), QStringList{"08  -  Registros a Processar \r04  -  Registros Baixados    \r"
                                            "04  -  Registros Não Baixados\r04  -  Registros Recusados\r"});
}

TEST_F(Baixar, AKeyInTwoTablesSettlesBothAndAHandSettledRowStays)
{
    sql("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000001')");
    cobranca("TLF", {"IDINSCRICAO", "PARCELA", "ANO"}, {"000001", "01", "2022"}, barras(8));
    cobranca("TLF_PARCELAS", {"PARCELAMENTO", "ANO", "PARCELA"}, {"000001", "2022", "001"}, barras(8));
    cobranca("CERTIDAO", {"IDCERTIDAO", "ANO"}, {"000004", "2022"}, barras(6));
    sql("UPDATE CERTIDAO SET D_PAGAMENTO = '2022-01-10', N_PAGAMENTO = 7 WHERE IDCERTIDAO = '000004'");
    processa(arquivo(arquivoFebraban("001", {linhaFebraban(barras(8), "0000000010", "00"),
                                             linhaFebraban(barras(6), "0000000010", "00")})));
    EXPECT_EQ(pagosEm("TLF"), 1);
    EXPECT_EQ(pagosEm("TLF_PARCELAS"), 1);
    EXPECT_EQ(colunas("CERTIDAO", "IDCERTIDAO = '000004'"), (QStringList{"2022-01-10", "", "7.00", ""}));
    EXPECT_EQ(TFrm_Baixar::entradas(form.LB_Baixado), (QStringList{barras(8), barras(8)}));
    EXPECT_EQ(messages.texts(), QStringList{"02  -  Registros a Processar \r02  -  Registros Baixados    \r"
                                            "01  -  Registros Não Baixados\r01  -  Registros Já Baixados\r"});
}

TEST_F(Baixar, ALineGoesFirstToTheTableItsTributeCodeNamesAndElsewhereWhenNotThere)
{
    sql("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000001')");
    cobranca("TLF", {"IDINSCRICAO", "PARCELA", "ANO"}, {"000001", "01", "2022"}, barrasDoTributo("05", 1));
    cobranca("IPTU", {"IDIMOVEL", "PARCELA", "ANO"}, {"01.01.001.0001.001", "01", "2022"}, barrasDoTributo("01", 2), "123.45");
    cobranca("IPTU", {"IDIMOVEL", "PARCELA", "ANO"}, {"01.01.001.0002.001", "01", "2022"}, barrasDoTributo("01", 3), "232.33");
    // Imported with another layout: its code names TLF but the row is a certificate's.
    cobranca("CERTIDAO", {"IDCERTIDAO", "ANO"}, {"000004", "2022"}, barrasDoTributo("05", 4));
    cobranca("ISSQN", {"IDISSQN", "ANO"}, {"000005", "2022"}, barrasDoTributo("04", 5));
    sql("UPDATE ISSQN SET D_PAGAMENTO = '2022-01-10' WHERE IDISSQN = '000005'");
    const QString caminho = arquivo(arquivoFebraban("001", {
        linhaFebraban(barrasDoTributo("05", 1), "0000000010", "00"),
        linhaFebraban(barrasDoTributo("01", 2), "0000000123", "45"),
        linhaFebraban(barrasDoTributo("01", 3), "0000000200", "00"),
        linhaFebraban(barrasDoTributo("05", 4), "0000000010", "00"),
        linhaFebraban(barrasDoTributo("04", 5), "0000000010", "00"),
        linhaFebraban(barrasDoTributo("11", 6), "0000000010", "00"),
    }));
    processa(caminho);
    EXPECT_EQ(pagosEm("TLF"), 1);
    EXPECT_EQ(colunas("IPTU", "IDIMOVEL = '01.01.001.0001.001'").value(2), "123.45");
    EXPECT_EQ(colunas("IPTU", "IDIMOVEL = '01.01.001.0002.001'").value(0), "");
    EXPECT_EQ(colunas("CERTIDAO", "IDCERTIDAO = '000004'").value(2), "10.00");
    EXPECT_EQ(TFrm_Baixar::entradas(form.LB_NaoBaixado),
              (QStringList{barrasDoTributo("01", 3) + "  (linha 4: valor pago 200,00 difere do valor da parcela 232,33)",
                           barrasDoTributo("04", 5) + "  (linha 6: já baixado)",
                           barrasDoTributo("11", 6) + "  (linha 7: não encontrado)"}));
    EXPECT_EQ(messages.texts(), QStringList{"06  -  Registros a Processar \r03  -  Registros Baixados    \r"
                                            "03  -  Registros Não Baixados\r01  -  Registros Já Baixados\r"});
    processa(caminho);
    EXPECT_EQ(messages.texts(), QStringList{"06  -  Registros a Processar \r00  -  Registros Baixados    \r"
                                            "06  -  Registros Não Baixados\r04  -  Registros Já Baixados\r"});
}

TEST(Baixa, TheTributeCodeOfEachKindOfKey)
{
    const struct { LayoutRetorno layout; const char* chave; const char* codigo; } casos[] = {
        {LayoutRetorno::RetornoArrecadacaoFebraban, "81610000001234512342022051001000123012200000", "01"},
        {LayoutRetorno::RetornoArrecadacaoFebraban, "23794898100000123451234090500012322000123450", "05"},
        {LayoutRetorno::RetornoArrecadacaoFebraban, "10492898100000123451234560010200142301220002", "01"},
        {LayoutRetorno::RetornoArrecadacaoFebraban, "34191234500000123450000000000000000000000000", ""},
        {LayoutRetorno::RetornoArrecadacaoFebraban, "8161000000123451234202205100", ""},
        {LayoutRetorno::RetornoBradescoCnab400, "18000451000", "18"},
    };
    for (const auto& c : casos) EXPECT_EQ(codigoTributoDaChave(c.layout, c.chave), c.codigo) << c.chave;
    for (const TabelaBaixa& t : TabelasBaixa()) EXPECT_EQ(t.codigoTributo.size(), 2) << t.tabela.toStdString();
}

TEST_F(Baixar, AnUpdateTheDatabaseRefusesLeavesOnlyItsLineUnsettled)
{
    sql("CREATE EXCEPTION E_BLOQUEADA 'pagamento bloqueado'");
    sql("CREATE TRIGGER T_BLOQUEIA FOR CERTIDAO BEFORE UPDATE AS BEGIN "
        "IF (NEW.IDCERTIDAO = '000002') THEN EXCEPTION E_BLOQUEADA; END");
    for (int i = 1; i <= 3; ++i)
        cobranca("CERTIDAO", {"IDCERTIDAO", "ANO"}, {QStringLiteral("00000%1").arg(i), "2022"}, barras(i));
    processa(arquivo(arquivoFebraban("001", {linhaFebraban(barras(1), "0000000010", "00"),
                                             linhaFebraban(barras(2), "0000000010", "00"),
                                             linhaFebraban(barras(3), "0000000010", "00")})));
    EXPECT_EQ(pagosEm("CERTIDAO"), 2);
    const QStringList naoBaixados = TFrm_Baixar::entradas(form.LB_NaoBaixado);
    ASSERT_EQ(naoBaixados.size(), 1);
    EXPECT_TRUE(naoBaixados[0].startsWith(barras(2) + "  (linha 3: ")) << naoBaixados[0].toStdString();
    EXPECT_TRUE(naoBaixados[0].contains("pagamento bloqueado")) << naoBaixados[0].toStdString();
    EXPECT_EQ(messages.texts(), QStringList{"03  -  Registros a Processar \r02  -  Registros Baixados    \r"
                                            "01  -  Registros Não Baixados\r01  -  Registros Recusados\r"});
}

TEST_F(Baixar, ARunBrokenOffWritesNothingAndARerunCompletes)
{
    QStringList linhas;
    for (int i = 1; i <= 150; ++i) {
        cobranca("CERTIDAO", {"IDCERTIDAO", "ANO"}, {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), "2022"}, barras(i));
        linhas << linhaFebraban(barras(i), "0000000010", "00");
    }
    const QString caminho = arquivo(arquivoFebraban("001", linhas));
    core::BatchRun::setStepObserver([this](int passo) {
        if (passo == 50) dm.KDConnection->close();
    });
    processa(caminho);
    core::BatchRun::setStepObserver({});
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith("Atenção, procedimento cancelado!\r\rLinha ")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().endsWith("\r\rNenhum registro foi baixado."));
    EXPECT_TRUE(form.Botao_Imprimir->isEnabled());
    EXPECT_TRUE(TFrm_Baixar::entradas(form.LB_Baixado).isEmpty());
    dm.KDConnection->open();
    EXPECT_EQ(pagosEm("CERTIDAO"), 0);

    processa(caminho);
    EXPECT_EQ(pagosEm("CERTIDAO"), 150);
    EXPECT_EQ(messages.texts(), QStringList{"150  -  Registros a Processar \r150  -  Registros Baixados    \r"
                                            "00  -  Registros Não Baixados\r"});
}

TEST_F(Baixar, BadInputChangesNothing)
{
    form.Botao_ImprimirClick();
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, primeiro informe arquivo."});

    cobranca("CERTIDAO", {"IDCERTIDAO", "ANO"}, {"000001", "2022"}, barras(1));
    const QString naoLeitura = "Atenção, procedimento cancelado!\r\rArquivo não pode ser lido:\r";
    for (const QString& caminho : {pasta.filePath("naoexiste.txt"), pasta.path()}) {
        processa(caminho);
        ASSERT_EQ(messages.texts().size(), 1) << caminho.toStdString();
        EXPECT_TRUE(messages.last().startsWith(naoLeitura + caminho)) << messages.last().toStdString();
    }

    const QString vazio = pasta.filePath("vazio.txt");
    QFile(vazio).open(QIODevice::WriteOnly);
    processa(vazio);
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado!\r\rArquivo vazio:\r" + vazio});

    QFile ilegivel(arquivo(arquivoFebraban("001", {linhaFebraban(barras(1), "0000000010", "00")})));
    ilegivel.setPermissions(QFileDevice::Permissions());
    if (!ilegivel.open(QIODevice::ReadOnly)) {  // root reads anything
        processa(ilegivel.fileName());
        EXPECT_TRUE(messages.last().startsWith(naoLeitura)) << messages.last().toStdString();
    }

    escolheBanco(104, QStringLiteral("Caixa Econômica Federal"));
    processa(arquivo(arquivoFebraban("001", {linhaFebraban(barras(1), "0000000010", "00")})));
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado!\r\rArquivo remessa, não é Caixa Econômica Federal"});
    EXPECT_EQ(TFrm_Baixar::entradas(form.LB_Aprocessar), QStringList{barras(1)});

    escolheBanco(1, QStringLiteral("Banco do Brasil"));
    QStringList remessa = arquivoFebraban("001", {linhaFebraban(barras(1), "0000000010", "00")});
    remessa.first() = cabecalhoFebraban("001", "1");
    processa(arquivo(remessa));
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado!\r\rArquivo de remessa, não de retorno."});

    // Ten megabytes of junk: no header, and it says so first.
    QByteArray lixo(10 * 1024 * 1024, '\0');
    quint32 semente = 7;
    for (char& c : lixo) c = char((semente = semente * 1103515245u + 12345u) >> 24);
    lixo.replace('\x1A', '\x1B');  // the end-of-file mark has a rule of its own: text after it refuses the file
    processa(bytes(lixo));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith("Atenção, procedimento cancelado!\r\rArquivo incompleto ou alterado; "
                                           "nenhum registro foi baixado:\rLinha 1: falta o cabeçalho (registro A)"))
        << messages.last().left(200).toStdString();
    EXPECT_TRUE(messages.last().contains("\re mais ")) << messages.last().right(100).toStdString();
    EXPECT_EQ(pagosEm("CERTIDAO"), 0);

    processa(arquivo(arquivoFebraban("001", {})));
    EXPECT_EQ(messages.texts(), QStringList{"00  -  Registros a Processar \r00  -  Registros Baixados    \r"
                                            "00  -  Registros Não Baixados\r"});
    EXPECT_EQ(form.L1->text(), "00  Registros a Processar ");
}

// Each file the window refuses before it writes a thing, with the clerk's message.
TEST_F(Baixar, AFileOfAnotherLayoutOrDatedAheadOrTooBigIsRefusedWholeWithItsReason)
{
    cobranca("CERTIDAO", {"IDCERTIDAO", "ANO"}, {"000001", "2022"}, barras(1), "10.00", "00000000011");
    const QStringList febraban = arquivoFebraban("237", {linhaFebraban(barras(1), "0000000010", "00")});
    const QStringList cnab = arquivoCnab({linhaCnab("00000000011", "0000000001000")});
    QStringList adiante = arquivoFebraban("237", {linhaFebraban(barras(1), "0000000010", "00", "20991231")});
    adiante.first() = cabecalhoFebraban("237", "2", "20220320");
    const QString grande = pasta.filePath("grande.ret");
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(2LL * 1024 * 1024 * 1024));  // sparse: nothing written on disk
    }
    const QString cancelado = "Atenção, procedimento cancelado!\r\r";
    const struct {
        QString caminho;
        int banco;
        QString nome;
        QString mensagem;
    } casos[] = {
        {arquivo(cnab), 237, "Bradesco", cancelado + "Arquivo no leiaute CNAB 400 do Bradesco; Bradesco lê o leiaute FEBRABAN de arrecadação."},
        {arquivo(febraban), 2237, "Bradesco - CNAB 400", cancelado + "Arquivo no leiaute FEBRABAN de arrecadação; Bradesco - CNAB 400 lê o leiaute CNAB 400 do Bradesco."},
        {arquivo(adiante), 237, "Bradesco", cancelado + "Arquivo incompleto ou alterado; nenhum registro foi baixado:\r"
                                                        "Linha 2: pagamento em 31/12/2099, depois da data do arquivo (20/03/2022)"},
        {grande, 237, "Bradesco", cancelado + "Arquivo não pode ser lido:\r" + grande + "\rO arquivo tem 2.048 MB; um arquivo de retorno não passa de 64 MB."},
        {pasta.path(), 237, "Bradesco", cancelado + "Arquivo não pode ser lido:\r" + pasta.path() + "\rÉ uma pasta, não um arquivo."},
    };
    for (const auto& c : casos) {
        escolheBanco(c.banco, c.nome);
        processa(c.caminho);
        EXPECT_EQ(messages.texts(), QStringList{c.mensagem});
        EXPECT_EQ(pagosEm("CERTIDAO"), 0) << c.mensagem.toStdString();
        EXPECT_TRUE(TFrm_Baixar::entradas(form.LB_Baixado).isEmpty());
    }
}

TEST(Baixa, CountsAndTargets)
{
    EXPECT_EQ(formataContagem(0), "00");
    EXPECT_EQ(formataContagem(7), "07");
    EXPECT_EQ(formataContagem(1234), "1.234");
    EXPECT_EQ(formataContagem(1234567), "1.234.567");

    EXPECT_EQ(TabelasBaixa().size(), 28u);
    EXPECT_EQ(tabelasNaOrdem(LayoutRetorno::RetornoArrecadacaoFebraban).front().tabela, "IPTU");
    EXPECT_EQ(tabelasNaOrdem(LayoutRetorno::RetornoArrecadacaoFebraban)[4].tabela, "NOTAAVULSA");
    EXPECT_EQ(tabelasNaOrdem(LayoutRetorno::RetornoBradescoCnab400).front().tabela, "NOTAAVULSA");
    EXPECT_EQ(tabelasNaOrdem(LayoutRetorno::RetornoBradescoCnab400).back().tabela, "TLF_PARCELAS");
    EXPECT_EQ(bancoBaixaMascarado(2237), "02237");
    EXPECT_EQ(bancoBaixaMascarado(4), "00004");
    EXPECT_TRUE(comparaValor(LayoutRetorno::RetornoArrecadacaoFebraban, "IPTU"));
    EXPECT_FALSE(comparaValor(LayoutRetorno::RetornoBradescoCnab400, "IPTU"));
    EXPECT_FALSE(comparaValor(LayoutRetorno::RetornoArrecadacaoFebraban, "CERTIDAO"));
    EXPECT_TRUE(core::FeatureRegistry::has("TFrm_Baixar"));
}

}  // namespace
