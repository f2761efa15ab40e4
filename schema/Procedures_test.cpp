#include "framework/testing/SystemDatabase.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

// One debt in each charge table, all of taxpayer 1, year 2021, due 10/03/2021, open; then the procedures' rows.
namespace {

struct Member {
    const char* table;
    const char* keyColumns;  // besides the shared columns
    const char* keyValues;
    const char* tributo;
    const char* documento;
    const char* parcela;
    const char* imovel;
    const char* receita;
    const char* dividaAtiva;
};

const Member kMembers[] = {
    {"IPTU", "IDIMOVEL, PARCELA", "'1.001.001.0001.0001', '01'", "I P T U", "000000", "01", "1.001.001.0001.0001", "1.1.1.8.01.1.0.0", "I P T U"},
    {"HABITESE", "IDHABITESE, I_IDCONTRIBUINTE, IDIMOVEL", "'000002', 1, '1.001.001.0001.0001'", "H A B I T E - S E", "000002", "00", "1.001.001.0001.0001", "1.1.2.1.01.1.1.3", "H A B I T E - S E"},
    {"ITBI", "IDITBI, I_IDADQUIRENTE, IDIMOVEL", "'000003', 1, '1.001.001.0001.0001'", "I T B I", "000003", "00", "1.001.001.0001.0001", "1.1.1.8.01.4.0.0", "I T B I"},
    {"NOTAAVULSA", "IDNOTA, I_IDPRESTADOR", "'000004', 1", "NOTA FISCAL DE SERVICOS - AVULSA", "000004", "00", "", "1.1.1.8.02.3.0.0", "NOTA FISCAL DE SERVICOS - AVULSA"},
    {"ALVARACONSTRUCAO", "IDALVARA, I_IDCONTRIBUINTE", "'000005', 1", "ALVARA DE CONSTRUCAO", "000005", "00", "", "1.1.2.1.01.1.1.3", "ALVARA DE CONSTRUCAO"},
    {"ALVARADEMOLICAO", "IDALVARA, I_IDCONTRIBUINTE", "'000006', 1", "ALVARA DEMOLICAO", "000006", "00", "", "1.1.2.1.01.1.1.3", "ALVARA DEMOLICAO"},
    {"ALVARADESMEMBRAMENTO", "IDALVARA, I_IDCONTRIBUINTE", "'000007', 1", "ALVARA DESMEMBRAMENTO", "000007", "00", "", "1.1.2.1.01.1.1.3", "ALVARA DESMEMBRAMENTO"},
    {"ALVARALOTEAMENTO", "IDALVARA, I_IDCONTRIBUINTE", "'000008', 1", "ALVARA LOTEAMENTO", "000008", "00", "", "1.1.2.1.01.1.1.3", "ALVARA LOTEAMENTO"},
    {"ALVARAOUTROS", "IDALVARA, I_IDCONTRIBUINTE", "'000009', 1", "ALVARA OUTROS", "000009", "00", "", "1.1.2.1.01.1.1.3", "ALVARA OUTROS"},
    {"ALVARAREFORMA", "IDALVARA, I_IDCONTRIBUINTE", "'000010', 1", "ALVARA REFORMA", "000010", "00", "", "1.1.2.1.01.1.1.3", "ALVARA REFORMA"},
    {"OUTRASTAXAS", "IDTAXA, I_IDCONTRIBUINTE, IDRECEITA", "'000011', 1, '1.1.2.1.01.9.9.9'", "OUTRAS TAXAS", "000011", "00", "", "1.1.2.1.01.9.9.9", "OUTRAS TAXAS"},
    {"ISSQN", "IDISSQN, I_IDCONTRIBUINTE", "'000012', 1", "ISSQN", "000012", "00", "", "1.1.1.8.02.3.0.0", "I S S Q N"},
    {"IR", "IDIR, I_IDCONTRIBUINTE", "'000013', 1", "IMPOSTO DE RENDA", "000013", "00", "", "1.1.1.3.03.1.1.0", "IMPOSTO DE RENDA"},
    {"TLF", "IDINSCRICAO, PARCELA", "'000014', '02'", "T L F", "000014", "02", "1.001.001.0001.0001", "1.1.2.1.01.1.1.0", "T L F"},
    {"TAXI", "IDPONTO, PARCELA", "'000015', '03'", "T A X I", "000015", "03", "", "1.1.2.1.01.1.1.5", "T A X I"},
    {"FEIRA", "IDFEIRA, I_IDCONTRIBUINTE", "'000016', 1", "F E I R A  L I V R E", "000016", "00", "", "1.1.2.1.01.1.1.5", "FEIRA"},
    {"LOTESGUIAS", "IDLOTE, DOCUMENTO", "'001001-0001', '000017'", "GUIA DE SEPULTAMENTO", "000017", "", "001001-0001", "1.1.2.2.01.1.1.0", "GUIA DE SEPULTAMENTO"},
    {"LOTESTAXAS", "IDLOTE, DOCUMENTO", "'001001-0001', '000018'", "TAXA CEMITERIO", "000018", "", "001001-0001", "1.1.2.2.01.1.1.0", "TAXA DE CEMITERIO"},
    {"LOTESVENDAS", "IDLOTE, DOCUMENTO", "'001001-0001', '000019'", "LOTE CEMITERIO", "000019", "", "001001-0001", "1.1.2.2.01.1.1.0", "LOTES CEMITERIO"},
    {"CERTIDAO", "IDCERTIDAO, I_IDCONTRIBUINTE", "'000020', 1", "CERTIDAO", "000020", "00", "", "1.1.2.2.01.1.1.1", "CERTIDAO"},
    {"IPTU_PARCELAS", "PARCELAMENTO, PARCELA", "'000021', '012'", "I P T U - PARCELAMENTO", "000021", "12", "1.001.001.0001.0001", "1.1.1.3.03.1.3.0", "IPTU_PARCELADO"},
    {"ISSQN_PARCELAS", "PARCELAMENTO, PARCELA", "'000022', '001'", "ISSQN - PARCELAMENTO", "000022", "01", "", "1.1.1.3.03.1.3.0", "ISSQN_PARCELADO"},
    {"OUTRASTAXAS_PARCELAS", "PARCELAMENTO, PARCELA, IDRECEITA", "'000023', '001', '1.1.2.1.01.8.8.8'", "OUTRAS TAXAS - PARCELAMENTO", "000023", "01", "", "1.1.1.3.03.1.3.0", "OUTRASTAXAS_PARCELADO"},
    {"TAXI_PARCELAS", "PARCELAMENTO, PARCELA", "'000024', '001'", "T A X I - PARCELAMENTO", "000024", "01", "", "1.1.1.3.03.1.3.0", "TAXI_PARCELADO"},
    {"TLF_PARCELAS", "PARCELAMENTO, PARCELA", "'000025', '001'", "T L F - PARCELAMENTO", "000025", "01", "", "1.1.1.3.03.1.3.0", "TLF_PARCELADO"},
};

// Revenue codes of SP_DIVIDAATIVARECEITA where they differ from the statement family's.
QString debtRevenue(const Member& m)
{
    const QString table = m.table;
    if (table == "IPTU_PARCELAS") return "1.1.1.8.01.1.0.0";
    if (table == "ISSQN_PARCELAS") return "1.1.1.8.02.3.0.0";
    if (table == "TAXI_PARCELAS") return "1.1.2.1.01.1.1.5";
    if (table == "TLF_PARCELAS") return "1.1.2.1.01.1.1.0";
    if (table == "OUTRASTAXAS_PARCELAS") return "1.1.2.1.01.8.8.8";
    return m.receita;
}

class Procedures : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = database_.open();
        const char* registers[] = {
            "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF, ENDERECO, CEP) VALUES "
            "(1, 'MARIA DA SILVA COSTA PEREIRA DE ALBUQUERQUE NETA', 'F', '123.456.789-09', 'RUA DAS FLORES', '57000-000')",
            "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO) VALUES (2, 'OUTRO', 'J')",
            "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES ('1.001.001.0001.0001', 1)",
            "INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, IDIMOVEL) VALUES ('000014', 1, '1.001.001.0001.0001')",
            "INSERT INTO TAXI_PONTOS (IDPONTO, I_IDCONTRIBUINTE) VALUES ('000015', 1)",
            "INSERT INTO LOTES (IDLOTE, I_IDCONTRIBUINTE) VALUES ('001001-0001', 1)",
            "INSERT INTO SUPER_IPTU2 (IDREGISTRO, IDIMOVEL, ANO) VALUES ('000021', '1.001.001.0001.0001', '2021')",
            "INSERT INTO SUPER_ISSQN2 (IDREGISTRO, I_IDCONTRIBUINTE, ANO) VALUES ('000022', 1, '2021')",
            "INSERT INTO SUPER_OUTRASTAXAS2 (IDREGISTRO, I_IDCONTRIBUINTE, ANO) VALUES ('000023', 1, '2021')",
            "INSERT INTO SUPER_TAXI2 (IDREGISTRO, IDPONTO, ANO) VALUES ('000024', '000015', '2021')",
            "INSERT INTO SUPER_TLF2 (IDREGISTRO, IDINSCRICAO, ANO) VALUES ('000025', '000014', '2021')",
            "INSERT INTO FEIRA_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES ('000026', 1)",
            "INSERT INTO FEIRA_ABATE (IDINSCRICAO, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO) VALUES ('000026', '001', '2021', 9, '2021-03-10')",
            "INSERT INTO FEIRA_METROS (IDINSCRICAO, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO) VALUES ('000026', '001', '2021', 9, '2021-03-10')",
            "INSERT INTO FEIRA_TARIMBA (IDINSCRICAO, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO) VALUES ('000026', '001', '2021', 9, '2021-03-10')",
        };
        for (const char* sql : registers) run(sql);
        int value = 1;
        for (const Member& m : kMembers)
            run(QStringLiteral("INSERT INTO %1 (%2, ANO, N_VALORFINAL, D_VENCIMENTO, D_LIBERACAO, BB_BANCOBAIXA, BB_CBARRASN, "
                               "BRADESCO_11) VALUES (%3, '2021', %4, '2021-03-10', '2021-03-12', '00237', 'LINHA', '99')")
                    .arg(m.table, m.keyColumns, m.keyValues).arg(value++));
    }

    void run(const QString& sql)
    {
        QSqlQuery q(db_);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << "\n" << q.lastError().text().toStdString();
    }

    // Rows of a procedure as "column=value" maps; the column names in order go to `columns`.
    std::vector<QVariantMap> select(const QString& sql, QStringList* columns = nullptr)
    {
        QSqlQuery q(db_);
        std::vector<QVariantMap> rows;
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        if (columns) {
            columns->clear();
            for (int i = 0; i < q.record().count(); ++i) *columns << q.record().fieldName(i);
        }
        while (q.next()) {
            QVariantMap row;
            for (int i = 0; i < q.record().count(); ++i) row[q.record().fieldName(i)] = q.value(i);
            rows.push_back(row);
        }
        return rows;
    }

    fw::testing::SystemDatabase database_;
    QSqlDatabase db_;
};

const QStringList kStatementColumns = {"R_IMOVEL", "R_DOCUMENTO", "R_PARCELA", "R_ANO", "R_VALOR", "R_DVENCIMENTO",
                                       "R_VALORPAGO", "R_DPAGAMENTO", "R_BB_BANCOBAIXA", "R_TRIBUTO", "R_CONTRIBUINTE"};

void expectStatementRows(const std::vector<QVariantMap>& rows, bool withRevenue)
{
    ASSERT_EQ(rows.size(), std::size(kMembers));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Member& m = kMembers[i];
        const QVariantMap& r = rows[i];
        SCOPED_TRACE(m.table);
        EXPECT_EQ(r["R_TRIBUTO"].toString().toStdString(), m.tributo);
        EXPECT_EQ(r["R_DOCUMENTO"].toString().toStdString(), m.documento);
        EXPECT_EQ(r["R_PARCELA"].toString().toStdString(), m.parcela);
        EXPECT_EQ(r["R_IMOVEL"].toString().toStdString(), m.imovel);
        EXPECT_EQ(r["R_CONTRIBUINTE"].toInt(), 1);
        EXPECT_EQ(r["R_ANO"].toString(), "2021");
        EXPECT_EQ(r["R_VALOR"].toDouble(), double(i + 1));
        EXPECT_EQ(r["R_BB_BANCOBAIXA"].toString(), "00237");
        if (withRevenue) EXPECT_EQ(r["R_IDRECEITA"].toString().toStdString(), m.receita);
    }
}

TEST_F(Procedures, StatementOfOneTaxpayerUnitesTheTwentyFiveMembers)
{
    QStringList columns;
    const auto rows = select("SELECT * FROM SP_EXTRATAO(1, '2021-03-10', '2021-03-10')", &columns);
    EXPECT_EQ(columns, kStatementColumns + QStringList{"R_BB_CBARRASN"});
    expectStatementRows(rows, false);
    for (const auto& r : rows) {
        EXPECT_EQ(r["R_VALORPAGO"].toDouble(), 0.0);  // unpaid: 0, not NULL
        EXPECT_TRUE(r["R_DPAGAMENTO"].isNull());
        EXPECT_EQ(r["R_BB_CBARRASN"].toString(), "LINHA");
    }
    EXPECT_TRUE(select("SELECT * FROM SP_EXTRATAO(2, '2000-01-01', '2030-12-31')").empty());
    EXPECT_TRUE(select("SELECT * FROM SP_EXTRATAO(1, '2021-03-11', '2030-12-31')").empty());
}

TEST_F(Procedures, DateRangeAndYearProcedures)
{
    QStringList columns;
    expectStatementRows(select("SELECT * FROM SP_EXTRATAOGERALVENCIMENTO('2021-03-10', '2021-03-10')", &columns), true);
    EXPECT_EQ(columns, QStringList{"R_IDRECEITA"} + kStatementColumns);

    // Unpaid debts are in neither the payment nor the credit procedure.
    EXPECT_TRUE(select("SELECT * FROM SP_EXTRATAOGERALPAGAMENTO('2000-01-01', '2030-12-31')").empty());
    expectStatementRows(select("SELECT * FROM SP_EXTRATAOGERALLIBERACAO('2021-03-12', '2021-03-12')", &columns), true);
    QStringList credit = QStringList{"R_IDRECEITA"} + kStatementColumns;
    credit.replace(credit.indexOf("R_DPAGAMENTO"), "R_DLIBERACAO");
    EXPECT_EQ(columns, credit);

    for (const Member& m : kMembers) run(QStringLiteral("UPDATE %1 SET D_PAGAMENTO = '2021-04-01'").arg(m.table));
    run("UPDATE IPTU SET N_PAGAMENTO = 1.50");
    const auto paid = select("SELECT * FROM SP_EXTRATAOGERALPAGAMENTO('2021-04-01', '2021-04-01')", &columns);
    EXPECT_EQ(columns, QStringList{"R_IDRECEITA"} + kStatementColumns);
    expectStatementRows(paid, true);
    EXPECT_EQ(paid.at(0).value("R_VALORPAGO").toDouble(), 1.5);
    EXPECT_EQ(paid.at(1).value("R_VALORPAGO").toDouble(), 0.0);  // paid with NULL N_PAGAMENTO

    expectStatementRows(select("SELECT * FROM SP_EXTRATAOGERALANO('2021')", &columns), false);
    EXPECT_EQ(columns, kStatementColumns);
    EXPECT_TRUE(select("SELECT * FROM SP_EXTRATAOGERALANO('2020')").empty());
}

TEST_F(Procedures, NullDueDateIsInNoStatement)
{
    run("UPDATE IPTU SET D_VENCIMENTO = NULL");
    EXPECT_EQ(select("SELECT * FROM SP_EXTRATAO(1, '1900-01-01', '2100-12-31')").size(), std::size(kMembers) - 1);
    EXPECT_EQ(select("SELECT * FROM SP_EXTRATAOGERALVENCIMENTO('1900-01-01', '2100-12-31')").size(), std::size(kMembers) - 1);
}

TEST_F(Procedures, YearlySumsOfOpenDebts)
{
    QStringList columns;
    auto rows = select("SELECT * FROM SP_DIVIDAATIVA('2021')", &columns);
    EXPECT_EQ(columns, (QStringList{"R_TRIBUTO", "R_ANO", "R_VALOR"}));
    ASSERT_EQ(rows.size(), std::size(kMembers));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["R_TRIBUTO"].toString().toStdString(), kMembers[i].dividaAtiva);
        EXPECT_EQ(rows[i]["R_VALOR"].toDouble(), double(i + 1));
    }
    rows = select("SELECT * FROM SP_DIVIDAATIVARECEITA('2021')", &columns);
    EXPECT_EQ(columns, (QStringList{"R_TRIBUTO", "R_ANO", "R_VALOR"}));
    ASSERT_EQ(rows.size(), std::size(kMembers));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]["R_TRIBUTO"].toString(), debtRevenue(kMembers[i])) << kMembers[i].table;

    // Paying every debt but the IPTU one leaves one row.
    for (const Member& m : kMembers)
        if (QString(m.table) != "IPTU") run(QStringLiteral("UPDATE %1 SET D_PAGAMENTO = '2021-04-01'").arg(m.table));
    rows = select("SELECT * FROM SP_DIVIDAATIVA('2021')");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["R_TRIBUTO"].toString(), "I P T U");
}

TEST_F(Procedures, RevenueSumsOverAYearRangeInAscendingOrder)
{
    run("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL) VALUES ('1.001.001.0001.0001', '01', '2019', 7)");
    run("INSERT INTO ISSQN (IDISSQN, ANO, N_VALORFINAL) VALUES ('000099', '2020', 8)");
    QStringList columns;
    const auto rows = select("SELECT * FROM SP_DIVIDAATIVARECEITAANOS('1900', 2019, 2021)", &columns);
    EXPECT_EQ(columns, (QStringList{"R_TRIBUTO", "R_ANO", "R_VALOR"}));
    ASSERT_EQ(rows.size(), std::size(kMembers) + 2);
    EXPECT_EQ(rows[0]["R_ANO"].toString(), "2019");
    EXPECT_EQ(rows[1]["R_ANO"].toString(), "2020");
    EXPECT_EQ(rows[1]["R_TRIBUTO"].toString(), "1.1.1.8.02.3.0.0");
    for (size_t i = 2; i < rows.size(); ++i) EXPECT_EQ(rows[i]["R_ANO"].toString(), "2021");
    EXPECT_TRUE(select("SELECT * FROM SP_DIVIDAATIVARECEITAANOS('2021', 2021, 2020)").empty());
}

TEST_F(Procedures, FairFeesAreInNoProcedure)
{
    for (const char* sql : {"SELECT * FROM SP_EXTRATAO(1, '1900-01-01', '2100-12-31')",
                            "SELECT * FROM SP_EXTRATAOGERALVENCIMENTO('1900-01-01', '2100-12-31')",
                            "SELECT * FROM SP_EXTRATAOGERALANO('2021')", "SELECT * FROM SP_DIVIDAATIVA('2021')"})
        EXPECT_EQ(select(sql).size(), std::size(kMembers)) << sql;
}

const QStringList kBradescoColumns = {"R_DOCUMENTO", "R_PARCELA", "R_ANO", "R_N_VALORFINAL", "R_D_VENCIMENTO", "R_D_EMISSAO",
                                      "R_I_IDCONTRIBUINTE", "R_BRADESCO_06", "R_BRADESCO_07", "R_BRADESCO_11", "R_BRADESCO_12",
                                      "R_TIPO", "R_CONTRIBUINTE", "R_D_PAGAMENTO", "R_CPF", "R_CNPJ", "R_ENDERECO", "R_TRIBUTO",
                                      "R_CEP"};

TEST_F(Procedures, BradescoRemittanceOfOneCharge)
{
    QStringList columns;
    auto rows = select("SELECT * FROM SP_MANDABRADESCO('1.001.001.0001.0001', '000000', '01', '2021')", &columns);
    EXPECT_EQ(columns, kBradescoColumns);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["R_TRIBUTO"].toString(), "I P T U");
    EXPECT_EQ(rows[0]["R_DOCUMENTO"].toString(), "000000");
    EXPECT_EQ(rows[0]["R_PARCELA"].toString(), "01");
    EXPECT_EQ(rows[0]["R_D_EMISSAO"].toDate(), QDate(2021, 3, 10));  // IPTU: the due date
    EXPECT_EQ(rows[0]["R_TIPO"].toString(), "01");
    EXPECT_EQ(rows[0]["R_CONTRIBUINTE"].toString(), "MARIA DA SILVA COSTA PEREIRA DE ALBUQUER");  // 40 characters
    EXPECT_EQ(rows[0]["R_CPF"].toString(), "123.456.789-09");
    EXPECT_EQ(rows[0]["R_CEP"].toString(), "57000-000");
    EXPECT_EQ(rows[0]["R_I_IDCONTRIBUINTE"].toInt(), 1);

    rows = select("SELECT * FROM SP_MANDABRADESCO('0.000.000.0000.0000', '000014', '02', '2021')");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["R_TRIBUTO"].toString(), "T L F");
    rows = select("SELECT * FROM SP_MANDABRADESCO('0.000.000.0000.0000', '000004', '00', '2021')");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["R_TRIBUTO"].toString(), "NOTA FISCAL DE SERVICOS - AVULSA");
}

TEST_F(Procedures, BradescoRemittanceOfADueDate)
{
    QStringList columns;
    const auto rows = select("SELECT * FROM SP_MANDABRADESCOVARIOS('2021-03-10', '2021')", &columns);
    EXPECT_EQ(columns, kBradescoColumns);
    QStringList tributes;
    for (const auto& r : rows) tributes << r["R_TRIBUTO"].toString();
    EXPECT_EQ(tributes, (QStringList{"OUTRAS TAXAS", "NOTA FISCAL DE SERVICOS - AVULSA", "T L F", "I P T U", "ISSQN"}));
    EXPECT_TRUE(select("SELECT * FROM SP_MANDABRADESCOVARIOS('2021-03-11', '2021')").empty());
}

// The taxpayer certificate reads a taxpayer's debts through the taxpayer's own statement in place of the general
// one filtered by taxpayer: both give the same rows, one from each member table.
TEST_F(Procedures, TaxpayerStatementGivesTheGeneralStatementsRowsOfThatTaxpayer)
{
    run("INSERT INTO OUTRASTAXAS (IDTAXA, ANO, I_IDCONTRIBUINTE, N_VALORFINAL, D_VENCIMENTO) VALUES ('000099', '2021', 2, 5, '2021-03-10')");
    const QString colunas = "R_IMOVEL, R_DOCUMENTO, R_PARCELA, R_ANO, R_VALOR, R_DVENCIMENTO, R_VALORPAGO, R_DPAGAMENTO, "
                            "R_TRIBUTO, R_CONTRIBUINTE";
    const QString ordem = " ORDER BY R_TRIBUTO, R_DOCUMENTO, R_PARCELA";
    const auto proprio = select("SELECT " + colunas + " FROM SP_EXTRATAO(1, '0001-01-01', '2021-12-31')" + ordem);
    const auto geral = select("SELECT " + colunas + " FROM SP_EXTRATAOGERALVENCIMENTO('0001-01-01', '2021-12-31') "
                              "WHERE R_CONTRIBUINTE = 1" + ordem);
    EXPECT_EQ(proprio.size(), std::size(kMembers));
    EXPECT_EQ(proprio, geral);
}

}  // namespace
