/*
 * Fills an existing Firebird schema with rows the server generates itself in EXECUTE BLOCK loops,
 * so one statement per table crosses the connection. Every value derives from the loop counter, so
 * each run yields the same data. The fill comes first; the IPTU history is sized from the rows
 * already there, while the monthly indexes stand apart. A statement that fails ends the process
 * with its SQL and the error.
 */
#pragma once
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>

// The statement fixture: 200,000 charge rows, 8,000 in each of the 25 tables that the statements unite,
// 1,000 taxpayers; years 2015 to 2022, due dates from 01/01/2015 over ten years, every other row paid.
namespace bench {

constexpr int kTaxpayers = 1000;
// With 1,000 taxpayers this gives each of them eight rows per charge table, numbered by k from 0
// to 7.
constexpr int kRowsPerTable = 8000;

inline void run(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// An EXECUTE BLOCK that inserts `count` rows; i runs from 0, t is the taxpayer 1..kTaxpayers.
inline QString block(int count, QString insert)
{
    // Inside the block the DML reads the variables with a colon.
    static const QRegularExpression variable(QStringLiteral("\\b(i|t|k|id|dt)\\b"));
    // Matches whole lower-case words only, so IDIMOVEL and I_IDCONTRIBUINTE stay as they are while
    // "id, t" becomes ":id, :t". Text inside quotes is not spared: a lone lower-case i in a
    // literal would be changed too.
    insert.replace(variable, QStringLiteral(":\\1"));
    // For i = 2005: t = 6, k = 2, id = '002006' and dt = 2020-06-28. The due date follows i and
    // the charge year follows k, so the two need not agree. Dates start again at 2015-01-01 when i
    // reaches 3650.
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE t INTEGER; DECLARE k INTEGER; DECLARE id VARCHAR(6); "
               "DECLARE dt DATE; BEGIN WHILE (i < %1) DO BEGIN t = MOD(i, %2) + 1; k = i / %2; "
               "id = LPAD(i + 1, 6, '0'); dt = DATEADD(MOD(i, 3650) DAY TO DATE '2015-01-01'); %3; i = i + 1; END END")
        .arg(count).arg(kTaxpayers).arg(insert);
}

inline const QString kShared = QStringLiteral("N_VALORFINAL, D_VENCIMENTO, BB_CBARRAS, D_PAGAMENTO, N_PAGAMENTO");
// Same order as the columns in kShared. Only D_PAGAMENTO tells paid from unpaid, since N_PAGAMENTO
// is 10.50 in both. As kTaxpayers is even, i keeps its parity for a given taxpayer: all charges of
// odd-numbered taxpayers are paid and all those of even-numbered ones are open. The bar code
// depends on i alone, so it repeats from table to table.
inline const QString kSharedValues = QStringLiteral("10.50, dt, LPAD(i, 44, '8'), IIF(MOD(i, 2) = 0, dt, NULL), 10.50");

// Fresh index statistics, as a database in use would have after a backup and restore.
inline void refreshStatistics(QSqlQuery& q)
{
    // The optimizer chooses plans by the stored selectivity, which inserts do not update. SET
    // STATISTICS is not a PSQL statement, hence EXECUTE STATEMENT, and TRIM drops the padding of
    // the system table's fixed-width names.
    run(q, "EXECUTE BLOCK AS DECLARE n VARCHAR(63); BEGIN FOR SELECT RDB$INDEX_NAME FROM RDB$INDICES "
           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :n DO EXECUTE STATEMENT 'SET STATISTICS INDEX ' || TRIM(n); END");
}

inline void fill(QSqlDatabase db)
{
    QSqlQuery q(db);
    const QString taxpayerKey = QStringLiteral("LPAD(t, 6, '0')");
    // Taxpayer 7 owns '1.001.001.0007.0001'. The owner rows and the charge rows build their keys
    // from these same expressions, so a change made in only one place would leave charges that
    // join to no owner.
    const QString property = QStringLiteral("'1.001.001.' || LPAD(t, 4, '0') || '.0001'");
    // With exactly kTaxpayers rows, i + 1 equals t, the number that the later inserts use for the
    // owner. The name counts from 0, so taxpayer 1 is 'CONTRIBUINTE 0'.
    run(q, block(kTaxpayers, "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO) VALUES (i + 1, 'CONTRIBUINTE ' || i, 'F')"));
    run(q, block(kTaxpayers, "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES (" + property + ", t)"));
    run(q, block(kTaxpayers, "INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES (" + taxpayerKey + ", t)"));
    run(q, block(kTaxpayers, "INSERT INTO TAXI_PONTOS (IDPONTO, I_IDCONTRIBUINTE) VALUES (" + taxpayerKey + ", t)"));
    run(q, block(kTaxpayers, "INSERT INTO LOTES (IDLOTE, I_IDCONTRIBUINTE) VALUES ('001' || " + taxpayerKey + " || '00', t)"));
    // The IDREGISTRO and year '2020' written in these SUPER_ tables are the values that the
    // _PARCELAS rows below repeat as PARCELAMENTO and ANO.
    run(q, block(kTaxpayers, "INSERT INTO SUPER_IPTU2 (IDREGISTRO, IDIMOVEL, ANO) VALUES (" + taxpayerKey + ", " + property + ", '2020')"));
    run(q, block(kTaxpayers, "INSERT INTO SUPER_TLF2 (IDREGISTRO, IDINSCRICAO, ANO) VALUES (" + taxpayerKey + ", " + taxpayerKey + ", '2020')"));
    run(q, block(kTaxpayers, "INSERT INTO SUPER_TAXI2 (IDREGISTRO, IDPONTO, ANO) VALUES (" + taxpayerKey + ", " + taxpayerKey + ", '2020')"));
    run(q, block(kTaxpayers, "INSERT INTO SUPER_ISSQN2 (IDREGISTRO, I_IDCONTRIBUINTE, ANO) VALUES (" + taxpayerKey + ", t, '2020')"));
    run(q, block(kTaxpayers, "INSERT INTO SUPER_OUTRASTAXAS2 (IDREGISTRO, I_IDCONTRIBUINTE, ANO) VALUES (" + taxpayerKey + ", t, '2020')"));

    // k = 0 gives '2015' and k = 7 gives '2022'. Where PARCELA is fixed at '01', the year is what
    // tells apart the eight rows of one property, registration or taxi point.
    const QString year = QStringLiteral("CAST(2015 + k AS VARCHAR(4))");
    struct Table { const char* name; QString keys; QString values; };
    // Keys and values match by position, and the shared columns follow them. Rows reach their
    // taxpayer in three ways: through an owned object's key, directly through t with id as a
    // document number unique in the table, or through an instalment plan whose PARCELA runs from
    // '001' to '008'.
    const Table tables[] = {
        {"IPTU", "IDIMOVEL, PARCELA, ANO", property + ", '01', " + year},
        {"TLF", "IDINSCRICAO, PARCELA, ANO", taxpayerKey + ", '01', " + year},
        {"TAXI", "IDPONTO, PARCELA, ANO", taxpayerKey + ", '01', " + year},
        {"LOTESGUIAS", "IDLOTE, DOCUMENTO, ANO", "'001' || " + taxpayerKey + " || '00', id, " + year},
        {"LOTESTAXAS", "IDLOTE, DOCUMENTO, ANO", "'001' || " + taxpayerKey + " || '00', id, " + year},
        {"LOTESVENDAS", "IDLOTE, DOCUMENTO, ANO", "'001' || " + taxpayerKey + " || '00', id, " + year},
        {"HABITESE", "IDHABITESE, ANO, I_IDCONTRIBUINTE", "id, " + year + ", t"},
        {"ITBI", "IDITBI, ANO, I_IDADQUIRENTE", "id, " + year + ", t"},
        {"NOTAAVULSA", "IDNOTA, ANO, I_IDPRESTADOR", "id, " + year + ", t"},
        {"ALVARACONSTRUCAO", "IDALVARA, ANO, I_IDCONTRIBUINTE", "id, " + year + ", t"},
        {"ALVARADEMOLICAO", "IDALVARA, ANO, I_IDCONTRIBUINTE", "id, " + year + ", t"},
        {"ALVARADESMEMBRAMENTO", "IDALVARA, ANO, I_IDCONTRIBUINTE", "id, " + year + ", t"},
        {"ALVARALOTEAMENTO", "IDALVARA, ANO, I_IDCONTRIBUINTE", "id, " + year + ", t"},
        {"ALVARAOUTROS", "IDALVARA, ANO, I_IDCONTRIBUINTE", "id, " + year + ", t"},
        {"ALVARAREFORMA", "IDALVARA, ANO, I_IDCONTRIBUINTE", "id, " + year + ", t"},
        {"OUTRASTAXAS", "IDTAXA, ANO, I_IDCONTRIBUINTE", "id, " + year + ", t"},
        {"ISSQN", "IDISSQN, ANO, I_IDCONTRIBUINTE", "id, " + year + ", t"},
        {"IR", "IDIR, ANO, I_IDCONTRIBUINTE", "id, " + year + ", t"},
        {"FEIRA", "IDFEIRA, ANO, I_IDCONTRIBUINTE", "id, " + year + ", t"},
        {"CERTIDAO", "IDCERTIDAO, ANO, I_IDCONTRIBUINTE", "id, " + year + ", t"},
        {"IPTU_PARCELAS", "PARCELAMENTO, ANO, PARCELA", taxpayerKey + ", '2020', LPAD(k + 1, 3, '0')"},
        {"ISSQN_PARCELAS", "PARCELAMENTO, ANO, PARCELA", taxpayerKey + ", '2020', LPAD(k + 1, 3, '0')"},
        {"OUTRASTAXAS_PARCELAS", "PARCELAMENTO, ANO, PARCELA", taxpayerKey + ", '2020', LPAD(k + 1, 3, '0')"},
        {"TAXI_PARCELAS", "PARCELAMENTO, ANO, PARCELA", taxpayerKey + ", '2020', LPAD(k + 1, 3, '0')"},
        {"TLF_PARCELAS", "PARCELAMENTO, ANO, PARCELA", taxpayerKey + ", '2020', LPAD(k + 1, 3, '0')"},
    };
    // The five texts go in through one arg call, which substitutes them in a single pass, so none
    // is searched for place markers itself.
    for (const Table& t : tables)
        run(q, block(kRowsPerTable, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, %5)")
                                        .arg(t.name, t.keys, kShared, t.values, kSharedValues)));
    refreshStatistics(q);
}

// IGPM and IPCA rows for every month from January 2014 to December 2026.
inline void addIndexes(QSqlDatabase db)
{
    QSqlQuery q(db);
    // The 156 months are 13 years of 12. For m = 13 the row is month '02' of '2015' with 0.25 + 6
    // * 0.1 = 0.85. The colons are written out here because this text does not pass through
    // block().
    for (const char* tabela : {"IGPM", "IPCA"})
        run(q, QStringLiteral("EXECUTE BLOCK AS DECLARE m INTEGER = 0; BEGIN WHILE (m < 156) DO BEGIN "
                              "INSERT INTO %1 (MES, ANO, N_PERCENTUAL) VALUES (LPAD(MOD(:m, 12) + 1, 2, '0'), "
                              "CAST(2014 + :m / 12 AS VARCHAR(4)), 0.25 + MOD(:m, 7) * 0.1); m = m + 1; END END")
                   .arg(QLatin1String(tabela)));
}

// The history of a municipality's IPTU added to the fixture: properties of other owners (taxpayers above
// kTaxpayers), ten instalments a year over the fixture's ten years of due dates, until IPTU holds `rows` rows.
// The fixture's own taxpayers keep their rows, so a look-up of theirs should cost what it cost before.
inline void addIptuHistory(QSqlDatabase db, int rows)
{
    QSqlQuery q(db);
    run(q, "SELECT COUNT(*) FROM IPTU");
    q.next();
    // Each property takes 50 rows: ten instalments in each of five alternate years, 2015 to 2023
    // for even p and 2016 to 2024 for odd p, the last year unpaid. With 8,000 rows present and
    // 100,000 wanted, that is 1,840 properties. The division rounds down, so the total can end up
    // to 49 short, and a target at or below the present count adds nothing.
    const int properties = (rows - q.value(0).toInt()) / 50;
    // The '9.' prefix keeps these ids apart from the fixture's '1.' ones. Numbering starts at 0 on
    // each call, so a second call on the same database would produce the same ids again. Owners
    // run from 1001 to 41000 and then repeat; only their numbers are used, with no CONTRIBUINTES
    // rows added.
    run(q, QStringLiteral("EXECUTE BLOCK AS DECLARE p INTEGER = 0; BEGIN WHILE (p < %1) DO BEGIN "
                          "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES ('9.' || LPAD(:p, 7, '0'), %2 + MOD(:p, 40000)); "
                          "p = p + 1; END END")
               .arg(properties)
               .arg(kTaxpayers + 1));
    // Five years of ten instalments per property, due on the tenth of each month from 2015.
    run(q, QStringLiteral("EXECUTE BLOCK AS DECLARE p INTEGER = 0; DECLARE y INTEGER; DECLARE m INTEGER; DECLARE dt DATE; "
                          "BEGIN WHILE (p < %1) DO BEGIN y = 0; WHILE (y < 5) DO BEGIN m = 1; WHILE (m <= 10) DO BEGIN "
                          "dt = DATEADD(MONTH, m - 1, DATEADD(YEAR, 2 * y + MOD(:p, 2), DATE '2015-01-10')); "
                          "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, %2) VALUES ('9.' || LPAD(:p, 7, '0'), LPAD(:m, 2, '0'), "
                          "EXTRACT(YEAR FROM :dt), 10.50, :dt, '9' || LPAD(:p * 100 + :y * 10 + :m, 43, '0'), "
                          "IIF(:y < 4, :dt, NULL), 10.50); m = m + 1; END y = y + 1; END p = p + 1; END END")
               .arg(properties)
               .arg(kShared));
    // Needed again because the history changes how selective the IPTU and IMOVEIS indexes are; the
    // figures taken by the fill describe the smaller tables.
    refreshStatistics(q);
}

}  // namespace bench
