#include "bank/Frm_RCB800.h"
#include "bank/RemessaRcb800.h"
#include "bank/testing/ListaDebitos.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/charges/CodigoBarras.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/ClientDataset.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/SystemDatabase.h"
#include "framework/text/Win1252.h"
#include <QApplication>
#include "framework/testing/Typing.h"
#include "framework/ui/DateEdit.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using bank::ConfiguracaoRcb800;
using bank::DebitoRcb800;
using bank::ParametrosRcb800;
using fw::Money;

namespace {

// Characters `de` to `ate` (1-based, both included) of a record.
QString pos(const QString& registro, int de, int ate) { return registro.mid(de - 1, ate - de + 1); }

QString brancos(int n) { return QString(n, QLatin1Char(' ')); }

const QString kNome = QStringLiteral("Prefeitura Municipal de São Padrão");

ConfiguracaoRcb800 configuracao()
{
    return {kNome, QStringLiteral("123456"), QStringLiteral("1234"), QStringLiteral("123456789")};
}

ParametrosRcb800 parametros(const QString& numero = QStringLiteral("7"))
{
    return {QDate(2022, 3, 5), QDate(2022, 5, 4), QDate(2022, 3, 6), QDate(2022, 8, 2), numero};
}

// A 55-character collection-code typed line: four blocks of 11 digits and their check digits.
const QString kLinha48 = QStringLiteral("81690000000 1 50901234560 2 00000420190 3 00000000000 4");
const QString kDigitos48 = core::SomenteNumeros(kLinha48);

DebitoRcb800 debito(const QString& tipo, const QString& cpf, const QString& cnpj)
{
    DebitoRcb800 d;
    d.Contribuinte = 42;
    d.Parcela = 3;
    d.Ano = QStringLiteral("2019");
    d.Tributo = QStringLiteral("I P T U");
    d.ValorFinal = Money::fromString(QStringLiteral("1.50"));
    d.Tipo = tipo;
    d.Cpf = cpf;
    d.Cnpj = cnpj;
    d.LinhaDigitavel = kLinha48;
    return d;
}

// A detail record of the debit list, field by field in the order the bank reads them.
QString detalheEsperado(const QString& documento14, const QString& pessoa, const QString& linha, int sequencia)
{
    return QStringLiteral("2") + kNome.leftJustified(60) + QStringLiteral("01") + documento14 +
           QStringLiteral("CONTRIBUINTE: 000042") + QStringLiteral("PARCELA:03  ANO:2019") +
           QStringLiteral("I P T U").leftJustified(100) + QStringLiteral("20220504") + linha +
           QStringLiteral("00000000150") + QStringLiteral("16") + QStringLiteral("003") + brancos(17) +
           QStringLiteral("00000015000") + linha + pessoa + brancos(75) +
           QString::number(sequencia).rightJustified(9, QLatin1Char('0'));
}

TEST(RegistrosRcb800, HeaderFieldByField)
{
    const QString h = bank::RegistroHeaderRcb800(configuracao(), parametros());
    EXPECT_EQ(h, QStringLiteral("A12345620220305RCB800 P 1234202200007202203062022080212345678") +
                     QStringLiteral("9") + brancos(379) + QStringLiteral("000000001"));
    const struct { int de, ate; const char* esperado; } campos[] = {
        {2, 7, "123456"}, {8, 15, "20220305"}, {16, 22, "RCB800 "}, {23, 24, "P "}, {25, 28, "1234"},
        {29, 32, "2022"}, {33, 37, "00007"}, {38, 45, "20220306"}, {46, 53, "20220802"}, {54, 62, "123456789"},
        {442, 450, "000000001"},
    };
    ASSERT_EQ(h.size(), 450);
    for (const auto& c : campos) EXPECT_EQ(pos(h, c.de, c.ate), QLatin1String(c.esperado)) << c.de << "-" << c.ate;
}

TEST(RegistrosRcb800, DetailFieldByFieldForEachKindOfPayer)
{
    const struct { const char *tipo, *cpf, *cnpj, *documento, *pessoa; } casos[] = {
        {"01", "123.456.789-09", "", "00012345678909", "1"},
        {"02", "", "12.345.678/0001-95", "12345678000195", "2"},
        {"02", "123.456.789-09", "", "00000000000000", "2"},  // company with an empty CNPJ
        {"01", "", "12.345.678/0001-95", "00000000000000", "1"},
        {"02", "", "12.ABC.345/01DE-35", "12ABC34501DE35", "2"},  // an alphanumeric CNPJ, with its letters
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento);
        const QString d = bank::RegistroDetalheRcb800(configuracao(), debito(c.tipo, c.cpf, c.cnpj), QDate(2022, 5, 4), 2);
        EXPECT_EQ(d, detalheEsperado(c.documento, c.pessoa, kDigitos48, 2));
        EXPECT_EQ(d.size(), 450);
        EXPECT_EQ(pos(d, 274, 284), QStringLiteral("00000000150"));
        EXPECT_EQ(pos(d, 307, 317), QStringLiteral("00000015000"));
        EXPECT_EQ(pos(d, 366, 366), QLatin1String(c.pessoa));
    }
}

TEST(RegistrosRcb800, TrailerAndWholeFile)
{
    EXPECT_EQ(bank::RegistroTrailerRcb800(3, 5), QStringLiteral("Z000000003") + brancos(431) + QStringLiteral("000000005"));
    const std::vector<DebitoRcb800> debitos(3, debito("01", "123.456.789-09", ""));
    const QByteArray arquivo = bank::ConteudoRemessaRcb800(configuracao(), parametros(), debitos);
    const QString esperado = bank::RegistroHeaderRcb800(configuracao(), parametros()) + QStringLiteral("\r\n") +
                             detalheEsperado("00012345678909", "1", kDigitos48, 2) + QStringLiteral("\r\n") +
                             detalheEsperado("00012345678909", "1", kDigitos48, 3) + QStringLiteral("\r\n") +
                             detalheEsperado("00012345678909", "1", kDigitos48, 4) + QStringLiteral("\r\n") +
                             QStringLiteral("Z000000003") + brancos(431) + QStringLiteral("000000005\r\n");
    EXPECT_EQ(arquivo, fw::win1252::encode(esperado));
    EXPECT_EQ(arquivo.mid(450 + 2 + 1 + 24, 2), QByteArray("S\xE3", 2));  // "São" in Windows-1252
}

TEST(RegistrosRcb800, SlipTypedLineMakesA448CharacterDetail)
{
    DebitoRcb800 d = debito("01", "123.456.789-09", "");
    const QString digitos47 = QString(47, QLatin1Char('7'));
    d.LinhaDigitavel = digitos47;
    const QString detalhe = bank::RegistroDetalheRcb800(configuracao(), d, QDate(2022, 5, 4), 2);
    EXPECT_EQ(detalhe, detalheEsperado("00012345678909", "1", digitos47, 2));
    EXPECT_EQ(detalhe.size(), 448);
}

TEST(RegistrosRcb800, NameAndNumber)
{
    EXPECT_EQ(bank::NomeArquivoRcb800(QStringLiteral("7")), QStringLiteral("RCB800_00007.REM"));
    EXPECT_EQ(bank::NomeArquivoRcb800(QStringLiteral("12345")), QStringLiteral("RCB800_12345.REM"));
}

// The run refuses what would write a file the bank rejects.
TEST(RegistrosRcb800, RefusedSettingsAndInput)
{
    const QString cancelado = QStringLiteral("Atenção, procedimento cancelado!\r\r");
    EXPECT_EQ(bank::RecusaRcb800(configuracao(), parametros()), QString());
    EXPECT_EQ(bank::RecusaRcb800(configuracao(), parametros(QStringLiteral("00000"))), QString());
    for (const char* numero : {"-1", "", "123456", "12a", " "})
        EXPECT_EQ(bank::RecusaRcb800(configuracao(), parametros(QLatin1String(numero))), QStringLiteral("Nº Remessa inválido!"))
            << numero;
    for (int i = 0; i < 4; ++i) {
        ParametrosRcb800 p = parametros();
        QDate* datas[] = {&p.DataRemessa, &p.DataVencimento, &p.VigenciaInicio, &p.VigenciaFim};
        *datas[i] = QDate();
        EXPECT_TRUE(bank::RecusaRcb800(configuracao(), p).startsWith(cancelado + QStringLiteral("Informe uma data válida"))) << i;
    }
    // The validity: one day is a period, a start after the end is refused as every period dialog refuses it.
    for (const auto& [inicio, fim, recusa] : {std::tuple{QDate(2022, 8, 2), QDate(2022, 8, 2), ""},
                                              std::tuple{QDate(2022, 8, 3), QDate(2022, 8, 2),
                                                         "Atenção, data inicial > que data final!\nInforme Datas corretamente."}}) {
        ParametrosRcb800 p = parametros();
        p.VigenciaInicio = inicio;
        p.VigenciaFim = fim;
        EXPECT_EQ(bank::RecusaRcb800(configuracao(), p), QString::fromUtf8(recusa)) << inicio.toString().toStdString();
    }
    for (const auto& [c6, c4, c9] : {std::tuple{"", "", ""}, std::tuple{"12345", "1234", "123456789"},
                                     std::tuple{"123456", "12a4", "123456789"}, std::tuple{"123456", "1234", ""}}) {
        ConfiguracaoRcb800 c = configuracao();
        c.Codigo6 = QLatin1String(c6);
        c.Codigo4 = QLatin1String(c4);
        c.Codigo9 = QLatin1String(c9);
        EXPECT_TRUE(bank::RecusaRcb800(c, parametros()).startsWith(cancelado + QStringLiteral("Códigos do convênio RCB800")));
    }
}

// Settings of the configured bank for the collection codes.
struct BancoConfigurado : ::testing::Test {
    QTemporaryDir pasta;
    void SetUp() override
    {
        bank::testing::ConfiguraListaDebitos(pasta.path());
        core::AgenciaBradesco = QStringLiteral("1234");
        core::CarteiraBradesco = QStringLiteral("09");
        core::ContaBradesco = QStringLiteral("0012345");
        core::DigitoContaBradesco = QStringLiteral("7");
    }
};

TEST_F(BancoConfigurado, DebtsThatDoNotFitTheirFieldsAreRefusedWithTheReason)
{
    const struct { qint64 contribuinte, parcela; const char* valor; const char* motivo; } casos[] = {
        {999999, 99, "9999999.99", nullptr},
        {1000000, 3, "1.50", "Código do contribuinte 1000000 passa de 6 dígitos."},
        {42, 100, "1.50", "Parcela 100 passa de 2 dígitos."},
        {42, 3, "10000000.00", "Valor 10000000.00 não cabe no arquivo (até 9999999.99)."},
        {42, 3, "1000000000.00", "Valor 1000000000.00 não cabe no arquivo (até 9999999.99)."},
        {42, 3, "0.00", "Valor zero ou negativo."},
    };
    for (const auto& c : casos) {
        DebitoRcb800 d = debito("01", "123.456.789-09", "");
        d.Contribuinte = c.contribuinte;
        d.Parcela = c.parcela;
        d.ValorFinal = Money::fromString(QLatin1String(c.valor));
        SCOPED_TRACE(c.valor);
        if (!c.motivo) {
            d.LinhaDigitavel = bank::LinhaDigitavelRcb800(d, QDate(2022, 5, 4));
            EXPECT_EQ(bank::RegistroDetalheRcb800(configuracao(), d, QDate(2022, 5, 4), 2).size(), 450);
            continue;
        }
        try {
            bank::LinhaDigitavelRcb800(d, QDate(2022, 5, 4));
            ADD_FAILURE() << "not refused";
        } catch (const fw::Error& erro) {
            EXPECT_EQ(erro.message(), QString::fromUtf8(c.motivo));
        }
        EXPECT_THROW(bank::RegistroDetalheRcb800(configuracao(), d, QDate(2022, 5, 4), 2), fw::Error);
    }
}

TEST_F(BancoConfigurado, CollectionCodeKeyCarriesTaxpayerAndYear)
{
    const DebitoRcb800 d = debito("01", "123.456.789-09", "");
    const Money valor = Money::fromString(QStringLiteral("1.50"));
    // Bank 001: due date day-month-year (or year-month-day when configured), "31", taxpayer, year.
    EXPECT_EQ(bank::LinhaDigitavelRcb800(d, QDate(2022, 5, 4)),
              core::GeraCodigoArrecadacao(QStringLiteral("0405202231000042201900000"), valor).LinhaDigitavel);
    core::VencimentoAnoMesDia = true;
    EXPECT_EQ(bank::LinhaDigitavelRcb800(d, QDate(2022, 5, 4)),
              core::GeraCodigoArrecadacao(QStringLiteral("2022050431000042201900000"), valor).LinhaDigitavel);
    // Any other bank: day-month-year whatever the setting says.
    core::CodigoBanco = QStringLiteral("999");
    EXPECT_EQ(bank::LinhaDigitavelRcb800(d, QDate(2022, 5, 4)),
              core::GeraCodigoArrecadacao(QStringLiteral("0405202231000042201900000"), valor).LinhaDigitavel);
    // Bradesco: agency, wallet, "31" + taxpayer + instalment without leading zeros + the year's fourth digit, account.
    core::CodigoBanco = QStringLiteral("237");
    const QString linha = bank::LinhaDigitavelRcb800(d, QDate(2022, 5, 4));
    EXPECT_EQ(linha, core::GeraBoletoBradesco(QStringLiteral("1234") + QStringLiteral("09") + QStringLiteral("31000042390") + QStringLiteral("0012345") + QStringLiteral("0"), valor,
                                              QDate(2022, 5, 4))
                         .LinhaDigitavel);
    EXPECT_EQ(core::SomenteNumeros(linha).size(), 47);
}

// The dialog on a real database: selection, file, messages.
struct DialogoRcb800 : BancoConfigurado {
    fw::testing::SystemDatabase banco;
    std::unique_ptr<core::TdmPrincipal> dm;
    fw::testing::MessageRecorder mensagens;

    void SetUp() override
    {
        BancoConfigurado::SetUp();
        dm = std::make_unique<core::TdmPrincipal>();
        banco.openWith(*dm->KDConnection);
        bank::testing::ConfiguraListaDebitos(pasta.path());
        executa({
            "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF, CNPJ) VALUES "
            "(1, 'José Açaí', 'F', '123.456.789-09', NULL)",
            "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF, CNPJ) VALUES "
            "(2, 'Empresa Ltda', 'J', NULL, '12.345.678/0001-95')",
            "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF, CNPJ) VALUES "
            "(3, 'Empresa sem CNPJ', 'J', '987.654.321-00', '')",
            "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF, CNPJ) VALUES "
            "(4, 'Tipo desconhecido', 'X', '111.222.333-44', NULL)",
            "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF, CNPJ) VALUES "
            "(5, 'CPF incompleto', 'F', '123.456.789', '12.345.678/0001')",
            "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF, CNPJ) VALUES "
            "(6, 'Sem documento', 'F', NULL, NULL)",
            "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES ('1.001.001.0001.0001', 1)",
        });
    }

    void executa(const QStringList& sql)
    {
        for (const QString& s : sql) dm->KDConnection->execute(s);
    }
    // An other-fee debt: key, taxpayer, year, value, due date, payment date.
    void taxa(const char* id, int contribuinte, const char* ano, const char* valor, const char* vencimento,
              const char* pagamento = nullptr)
    {
        dm->KDConnection->execute(
            QStringLiteral("INSERT INTO OUTRASTAXAS (IDTAXA, ANO, I_IDCONTRIBUINTE, N_VALORFINAL, D_VENCIMENTO, "
                           "D_PAGAMENTO) VALUES (:ID, :ANO, :C, :V, :D, :P)"),
            {{"ID", QLatin1String(id)}, {"ANO", QLatin1String(ano)}, {"C", contribuinte},
             {"V", QVariant::fromValue(Money::fromString(QLatin1String(valor)))}, {"D", QDate::fromString(vencimento, Qt::ISODate)},
             {"P", pagamento ? QVariant(QDate::fromString(pagamento, Qt::ISODate)) : QVariant(QMetaType::fromType<QDate>())}});
    }

    QString arquivo(const char* numero = "00007") const
    {
        return QDir(pasta.path()).filePath(QStringLiteral("REMESSA_BB/RCB800_%1.REM").arg(QLatin1String(numero)));
    }
    static QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The records of a file, each checked to end in CR LF.
    static QStringList registros(const QByteArray& conteudo)
    {
        QStringList r;
        for (const QByteArray& linha : conteudo.split('\n')) {
            if (linha.isEmpty()) continue;
            EXPECT_TRUE(linha.endsWith('\r'));
            r << fw::win1252::decode(linha.chopped(1));
        }
        EXPECT_TRUE(conteudo.endsWith("\r\n"));
        return r;
    }

    void preenche(bank::TFrm_RCB800& dialogo, const QString& numero = QStringLiteral("7"))
    {
        dialogo.DataRemessa->setDate(QDate(2022, 3, 5));
        dialogo.DataVencimento->setDate(QDate(2022, 5, 4));
        dialogo.DataVigencia_Inicio->setDate(QDate(2022, 3, 6));
        dialogo.DataVigencia_Fim->setDate(QDate(2022, 8, 2));
        dialogo.Remessa->setText(numero);
    }
};

TEST_F(DialogoRcb800, OpensFromTheRegistryWithItsDefaults)
{
    std::unique_ptr<QDialog> janela(core::FeatureRegistry::create(QStringLiteral("TFrm_RCB800"), nullptr));
    auto* dialogo = dynamic_cast<bank::TFrm_RCB800*>(janela.get());
    ASSERT_NE(dialogo, nullptr);
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Banco Brasil - RCB 800 - Arrecadação via Lista de Débitos"));
    EXPECT_EQ(dialogo->DataRemessa->date(), hoje);
    EXPECT_EQ(dialogo->DataVencimento->date(), hoje.addDays(60));
    EXPECT_EQ(dialogo->DataVigencia_Inicio->date(), hoje.addDays(1));
    EXPECT_EQ(dialogo->DataVigencia_Fim->date(), hoje.addDays(150));
    EXPECT_EQ(dialogo->Remessa->text(), QStringLiteral("00000"));
    EXPECT_EQ(dialogo->Remessa->maxLength(), 5);
    EXPECT_EQ(dialogo->Botao_Novo->text(), QStringLiteral("&Gerar Arquivo Banco do Brasil"));
    EXPECT_LE(dialogo->width(), 1366);
    EXPECT_LE(dialogo->height(), 768);
}

TEST_F(DialogoRcb800, NoDebtWritesHeaderAndTrailer)
{
    bank::TFrm_RCB800 dialogo;
    preenche(dialogo);
    dialogo.Botao_NovoClick();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Arquivo gerado com sucesso!")});
    const QStringList r = registros(le(arquivo()));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0], bank::RegistroHeaderRcb800(configuracao(), parametros()));
    EXPECT_EQ(r[1], QStringLiteral("Z000000000") + brancos(431) + QStringLiteral("000000002"));
    EXPECT_TRUE(dialogo.Botao_Novo->isEnabled());
    EXPECT_TRUE(dialogo.Botao_Fechar->isEnabled());
}

TEST_F(DialogoRcb800, WritesTheOpenDebtsOfTheFiveYearsOfCompleteTaxpayers)
{
    taxa("000001", 1, "2019", "1.50", "2019-03-10");
    taxa("000002", 2, "2020", "10.00", "2020-03-10");
    taxa("000003", 3, "2021", "20.00", "2021-03-10");
    taxa("000004", 4, "2017", "30.00", "2017-03-10");
    taxa("000010", 1, "2019", "5.00", "2019-04-10", "2019-04-01");  // paid
    taxa("000011", 1, "2019", "0.00", "2019-05-10");                // value zero
    taxa("000012", 1, "2022", "5.00", "2022-03-10");                // working year
    taxa("000013", 1, "2016", "5.00", "2016-03-10");                // six years back
    taxa("000014", 5, "2019", "5.00", "2019-03-10");                // incomplete CPF and CNPJ
    taxa("000015", 6, "2019", "5.00", "2019-03-10");                // no document
    taxa("000016", 99, "2019", "5.00", "2019-03-10");               // not in the register
    executa({"INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO) VALUES "
             "('1.001.001.0001.0001', '03', '2018', 7.25, '2018-06-10')"});

    bank::TFrm_RCB800 dialogo;
    preenche(dialogo);
    std::vector<int> progresso;
    QObject::connect(dialogo.Gauge1, &QProgressBar::valueChanged, [&](int v) { progresso.push_back(v); });
    dialogo.Botao_NovoClick();

    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Arquivo gerado com sucesso!")});
    const QByteArray conteudo = le(arquivo());
    const QStringList r = registros(conteudo);
    ASSERT_EQ(r.size(), 7);
    for (int i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].size(), 450) << i;
        EXPECT_EQ(pos(r[i], 442, 450), QString::number(i + 1).rightJustified(9, QLatin1Char('0')));
    }
    EXPECT_EQ(conteudo.size(), 7 * 452);
    EXPECT_EQ(pos(r[6], 1, 10), QStringLiteral("Z000000005"));
    // Ordered by tribute, then due date.
    const struct { const char *contribuinte, *parcela, *tributo, *documento, *pessoa, *valor, *valor100; } esperados[] = {
        {"000001", "PARCELA:03  ANO:2018", "I P T U", "00012345678909", "1", "00000000725", "00000072500"},
        {"000004", "PARCELA:00  ANO:2017", "OUTRAS TAXAS", "00011122233344", "1", "00000003000", "00000300000"},
        {"000001", "PARCELA:00  ANO:2019", "OUTRAS TAXAS", "00012345678909", "1", "00000000150", "00000015000"},
        {"000002", "PARCELA:00  ANO:2020", "OUTRAS TAXAS", "12345678000195", "2", "00000001000", "00000100000"},
        {"000003", "PARCELA:00  ANO:2021", "OUTRAS TAXAS", "00000000000000", "2", "00000002000", "00000200000"},
    };
    for (int i = 0; i < 5; ++i) {
        const QString& d = r[i + 1];
        const auto& e = esperados[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(pos(d, 1, 1), QStringLiteral("2"));
        EXPECT_EQ(pos(d, 2, 61), kNome.leftJustified(60));
        EXPECT_EQ(pos(d, 62, 63), QStringLiteral("01"));
        EXPECT_EQ(pos(d, 64, 77), QLatin1String(e.documento));
        EXPECT_EQ(pos(d, 78, 97), QStringLiteral("CONTRIBUINTE: ") + QLatin1String(e.contribuinte));
        EXPECT_EQ(pos(d, 98, 117), QLatin1String(e.parcela));
        EXPECT_EQ(pos(d, 118, 217), QString::fromLatin1(e.tributo).leftJustified(100));
        EXPECT_EQ(pos(d, 218, 225), QStringLiteral("20220504"));
        const QString chave = QStringLiteral("04052022") + QStringLiteral("31") + QLatin1String(e.contribuinte) +
                               pos(d, 114, 117) + QStringLiteral("00000");
        const QString linha = core::SomenteNumeros(
            core::GeraCodigoArrecadacao(chave, Money::fromCents(QString(e.valor).toLongLong())).LinhaDigitavel);
        EXPECT_EQ(pos(d, 226, 273), linha);
        EXPECT_EQ(pos(d, 274, 284), QLatin1String(e.valor));
        EXPECT_EQ(pos(d, 285, 289), QStringLiteral("16") + pos(d, 106, 107).rightJustified(3, QLatin1Char('0')));
        EXPECT_EQ(pos(d, 290, 306), brancos(17));
        EXPECT_EQ(pos(d, 307, 317), QLatin1String(e.valor100));
        EXPECT_EQ(pos(d, 318, 365), linha);
        EXPECT_EQ(pos(d, 366, 366), QLatin1String(e.pessoa));
        EXPECT_EQ(pos(d, 367, 441), brancos(75));
    }
    EXPECT_EQ(conteudo.mid(452 + 1 + 24, 2), QByteArray("S\xE3", 2));  // "São" in Windows-1252
    // The result rows keep their typed lines; nothing goes to the database.
    ASSERT_EQ(dialogo.cdsDados->recordCount(), 5);
    dialogo.cdsDados->first();
    EXPECT_EQ(core::SomenteNumeros(dialogo.cdsDados->field("BB_CBARRASN").asString()), pos(r[1], 226, 273));
    EXPECT_EQ(dialogo.cdsDados->field("TIPO").asString(), QStringLiteral("01"));
    EXPECT_EQ(dialogo.cdsDados->field("PARCELA").asInteger(), 3);
    EXPECT_TRUE(dm->KDConnection->scalar("SELECT COUNT(*) FROM OUTRASTAXAS WHERE BB_CBARRASN IS NOT NULL").toInt() == 0);
    EXPECT_TRUE(dialogo.ListaForaArquivo->isHidden());
    // The gauge moved to its end.
    ASSERT_FALSE(progresso.empty());
    EXPECT_EQ(progresso.back(), dialogo.Gauge1->maximum());
    EXPECT_GT(progresso.size(), 2u);
}

TEST_F(DialogoRcb800, BradescoSlipsMake448CharacterDetails)
{
    core::CodigoBanco = QStringLiteral("237");
    executa({"INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO) VALUES "
             "('1.001.001.0001.0001', '03', '2018', 7.25, '2018-06-10')"});
    bank::TFrm_RCB800 dialogo;
    preenche(dialogo);
    dialogo.Botao_NovoClick();
    const QStringList r = registros(le(arquivo()));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[1].size(), 448);
    const QString linha = core::SomenteNumeros(
        core::GeraBoletoBradesco(QStringLiteral("1234") + QStringLiteral("09") + QStringLiteral("31000001380") + QStringLiteral("0012345") + QStringLiteral("0"),
                                 Money::fromString(QStringLiteral("7.25")), QDate(2022, 5, 4))
            .LinhaDigitavel);
    EXPECT_EQ(pos(r[1], 226, 272), linha);
    EXPECT_EQ(pos(r[1], 273, 283), QStringLiteral("00000000725"));
    EXPECT_EQ(pos(r[1], 306, 316), QStringLiteral("00000072500"));
    EXPECT_EQ(pos(r[1], 317, 363), linha);
    EXPECT_EQ(pos(r[1], 364, 364), QStringLiteral("1"));
    EXPECT_EQ(pos(r[1], 440, 448), QStringLiteral("000000002"));
}

TEST_F(DialogoRcb800, OverWideDebtIsLeftOutAndListed)
{
    executa({"INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF) VALUES "
             "(1000000, 'Código longo', 'F', '123.456.789-09')"});
    taxa("000001", 1, "2019", "1.50", "2019-03-10");
    taxa("000002", 1000000, "2019", "1.50", "2019-03-11");
    taxa("000003", 2, "2020", "10000000.00", "2020-03-10");
    bank::TFrm_RCB800 dialogo;
    preenche(dialogo);
    dialogo.Botao_NovoClick();
    ASSERT_EQ(mensagens.texts().size(), 1);
    EXPECT_TRUE(mensagens.last().startsWith(QStringLiteral("Arquivo gerado com sucesso!\r\r1 débito(s) no arquivo; 2 deixado(s) fora")))
        << mensagens.last().toStdString();
    const QStringList r = registros(le(arquivo()));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(pos(r[1], 78, 97), QStringLiteral("CONTRIBUINTE: 000001"));
    EXPECT_EQ(pos(r[2], 1, 10), QStringLiteral("Z000000001"));
    EXPECT_EQ(pos(r[2], 442, 450), QStringLiteral("000000003"));
    ASSERT_EQ(dialogo.ListaForaArquivo->count(), 2);
    EXPECT_FALSE(dialogo.ListaForaArquivo->isHidden());
    EXPECT_TRUE(dialogo.ListaForaArquivo->item(0)->text().endsWith(QStringLiteral("Código do contribuinte 1000000 passa de 6 dígitos.")));
    EXPECT_TRUE(dialogo.ListaForaArquivo->item(1)->text().contains(QStringLiteral("Valor 10000000.00 não cabe")));
}

TEST_F(DialogoRcb800, SameNumberReplacesTheFile)
{
    taxa("000001", 1, "2019", "1.50", "2019-03-10");
    bank::TFrm_RCB800 dialogo;
    preenche(dialogo);
    dialogo.Botao_NovoClick();
    executa({"UPDATE OUTRASTAXAS SET D_PAGAMENTO = '2022-01-01'"});
    dialogo.Botao_NovoClick();
    EXPECT_EQ(registros(le(arquivo())).size(), 2);
    EXPECT_EQ(QDir(pasta.path() + "/REMESSA_BB").entryList(QDir::Files), QStringList{"RCB800_00007.REM"});
}

// Makes a folder refuse new files for the length of a test, as the clerk's read-only folder does.
class PastaSomenteLeitura {
public:
    explicit PastaSomenteLeitura(const QString& pasta) : pasta_(pasta)
    {
        if (geteuid() != 0) {
            ativa_ = QFile::setPermissions(pasta_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            return;
        }
        ativa_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), pasta_}) == 0;  // root ignores permissions
        imutavel_ = ativa_;
    }
    ~PastaSomenteLeitura()
    {
        if (imutavel_) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), pasta_});
        else QFile::setPermissions(pasta_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool ativa() const { return ativa_; }

private:
    QString pasta_;
    bool ativa_ = false;
    bool imutavel_ = false;
};

TEST_F(DialogoRcb800, FailedWriteKeepsTheEarlierFileAndSaysWhy)
{
    taxa("000001", 1, "2019", "1.50", "2019-03-10");
    {
        QFile anterior(arquivo());
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
    }
    bank::TFrm_RCB800 dialogo;
    preenche(dialogo);
    {
        PastaSomenteLeitura bloqueio(pasta.path() + "/REMESSA_BB");
        if (!bloqueio.ativa()) GTEST_SKIP() << "the folder cannot be made read-only here";
        dialogo.Botao_NovoClick();
    }
    ASSERT_EQ(mensagens.texts().size(), 1);
    EXPECT_TRUE(mensagens.last().startsWith(QStringLiteral("Atenção, procedimento cancelado!\r\rArquivo não gerado: ")));
    EXPECT_EQ(le(arquivo()), QByteArray("anterior"));
    EXPECT_EQ(QDir(pasta.path() + "/REMESSA_BB").entryList(QDir::Files), QStringList{"RCB800_00007.REM"});
    EXPECT_TRUE(dialogo.arquivoGerado().isEmpty());
    EXPECT_TRUE(dialogo.Botao_Novo->isEnabled());
    EXPECT_TRUE(dialogo.Botao_Fechar->isEnabled());
}

TEST_F(DialogoRcb800, RefusedRunsWriteNothing)
{
    taxa("000001", 1, "2019", "1.50", "2019-03-10");
    bank::TFrm_RCB800 dialogo;
    preenche(dialogo, QStringLiteral("-1"));
    dialogo.Botao_NovoClick();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Nº Remessa inválido!")});

    mensagens.clear();
    preenche(dialogo);
    dialogo.DataVigencia_Fim->setDate({});
    dialogo.Botao_NovoClick();
    ASSERT_EQ(mensagens.texts().size(), 1);
    EXPECT_TRUE(mensagens.last().contains(QStringLiteral("Informe uma data válida em \"Dt. Fim\"."))) << mensagens.last().toStdString();

    mensagens.clear();
    preenche(dialogo);
    dialogo.DataVigencia_Inicio->setDate(QDate(2022, 8, 3));
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    dialogo.Botao_NovoClick();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Atenção, data inicial > que data final!\nInforme Datas corretamente.")});
    EXPECT_TRUE(dialogo.DataVigencia_Inicio->hasFocus());

    mensagens.clear();
    preenche(dialogo);
    core::ConvenioRcb800Codigo9.clear();
    dialogo.Botao_NovoClick();
    ASSERT_EQ(mensagens.texts().size(), 1);
    EXPECT_TRUE(mensagens.last().contains(QStringLiteral("Códigos do convênio RCB800")));
    EXPECT_TRUE(QDir(pasta.path() + "/REMESSA_BB").entryList(QDir::Files).isEmpty());
}

TEST_F(DialogoRcb800, LeavingTheNumberWithTextSendsTheFocusBack)
{
    bank::TFrm_RCB800 dialogo;
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    dialogo.Remessa->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), dialogo.Remessa);
    dialogo.Remessa->setText(QStringLiteral("1a"));
    dialogo.DataRemessa->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Nº Remessa inválido!")});
    EXPECT_EQ(QApplication::focusWidget(), dialogo.Remessa);

    mensagens.clear();
    dialogo.Remessa->setText(QStringLiteral("12"));
    dialogo.DataRemessa->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(mensagens.texts().isEmpty());
}

}  // namespace

namespace {

TEST_F(DialogoRcb800, TheFourDatesAreTypedAfterTab)
{
    bank::TFrm_RCB800 dialogo;
    fw::testing::showActive(&dialogo);
    const struct {
        fw::ui::DateEdit* campo;
        const char* teclas;
        QDate data;            // null: refused
        const char* mensagem;  // on leaving the field
    } casos[] = {
        {dialogo.DataRemessa, "05032022", QDate(2022, 3, 5), ""},
        {dialogo.DataVencimento, "04/05/2022", QDate(2022, 5, 4), ""},
        {dialogo.DataVigencia_Inicio, "06032022", QDate(2022, 3, 6), ""},
        {dialogo.DataVigencia_Fim, "02082022", QDate(2022, 8, 2), ""},
        {dialogo.DataVigencia_Fim, "3208", {}, "Campo Dt. Fim: '32/08/' não é uma data válida."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.teclas);
        mensagens.clear();
        ASSERT_TRUE(fw::testing::typeInto(c.campo, QString::fromLatin1(c.teclas)));
        EXPECT_EQ(c.campo->date(), c.data);
        EXPECT_EQ(mensagens.texts().join('|'), QString::fromUtf8(c.mensagem));
    }
    // The refused date stops the run before anything is read or written.
    mensagens.clear();
    dialogo.Remessa->setText(QStringLiteral("7"));
    dialogo.Botao_NovoClick();
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), dialogo.DataVigencia_Fim);
}

}  // namespace
