/*
 * Checks the update lists on three levels: the statements as text, the verdict on single database
 * messages, and whole runs against real Firebird files in temporary places. The upgrade test
 * writes down no old schema. It reads from the lists what they create, add and widen, takes that
 * away from the catalogue of a new database, builds the remainder as an older database, runs the
 * lists on it and compares the two catalogues. Lists run in the order of kAllLists wherever
 * several are run on one database, and each database is reached through an Attachment, which turns
 * off the disk flush before it opens its connection.
 */
#include "framework/data/Connection.h"
#include "framework/data/DatabaseFile.h"
#include "framework/testing/Catalogue.h"
#include "framework/testing/SystemDatabase.h"
#include "schema/UpdateLists.h"
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ibase.h>

namespace {

using fw::testing::Catalogue;

// Running order that lets every list find what it builds on: the procedures read the columns of the others.
const QStringList kAllLists = {"AtualizarBancoII", "IndicesNovos", "AtualizarBanco", "AtualizarBancoIII", "SPNovas"};

// Makes the failures readable in a test's output, with each statement cut at 120 characters
// because a procedure body would bury the message.
QString text(const std::vector<schema::UpdateFailure>& failures)
{
    QString out;
    // The two texts go in through one arg() call, which fills %2 and %3 in a single pass, so a
    // percent sign and digit inside a statement is not taken for a placeholder.
    for (const auto& f : failures) out += QStringLiteral("#%1 %2\n  -> %3\n").arg(f.number).arg(f.statement.left(120), f.message);
    return out;
}

// Test databases need not survive a power cut: without a disk flush per commit the lists run in a fraction of the time.
void writeWithoutFlush(const QString& path)
{
    // The parameter buffer is a version byte followed by entries of tag, length and value. The
    // user name, for example, is its tag, the byte 6 and the six letters. The length is a single
    // byte, so a value longer than 255 bytes cannot be written this way.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    for (const auto& [tag, value] : {std::pair<char, QByteArray>{char(isc_dpb_user_name), "SYSDBA"},
                                     {char(isc_dpb_password), "masterkey"}}) {
        dpb.append(tag);
        dpb.append(char(value.size()));
        dpb.append(value);
    }
    // An entry of length 1 with value 0 switches forced writes off. Firebird keeps this setting in
    // the database file itself, so it still holds for connections made after this short attachment
    // has ended.
    dpb.append(char(isc_dpb_force_write));
    dpb.append(char(1));
    dpb.append(char(0));
    const QByteArray name = path.toLocal8Bit();
    ISC_STATUS_ARRAY status{};
    // The handle has to be zero before the attach call, which fills it in.
    isc_db_handle db = 0;
    // The call returns zero on success, so only a handle that was really opened is detached.
    if (!isc_attach_database(status, short(name.size()), name.constData(), &db, short(dpb.size()), dpb.constData()))
        isc_detach_database(status, &db);
}

// A connection of its own on a database file.
class Attachment {
public:
    explicit Attachment(const QString& path)
    {
        // Done first, through an attachment of its own that has ended by the time connection_
        // opens the file.
        writeWithoutFlush(path);
        connection_.setDatabaseName(path);
        connection_.open();
    }
    fw::data::Connection& connection() { return connection_; }
    QSqlDatabase db() const { return connection_.database(); }
    // For the statements that prepare a test. A refusal throws with the statement and the engine's
    // words, so the test fails at its preparation and not later on a misleading comparison.
    void run(const QString& sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql)) throw std::runtime_error((sql + "\n" + q.lastError().text()).toStdString());
    }

private:
    fw::data::Connection connection_;
};

// What the lists do to a schema, gathered from their text alone. Sets are used because a table or
// name may turn up in several statements or lists and must count once.
struct ListShape {
    std::set<QString> created;                              // tables the lists create
    std::map<QString, std::set<QString>> added, widened;    // table -> columns
    std::set<QString> constraints, procedures;              // names the lists make
};

// Tries each statement of all five lists against the patterns. The patterns depend on the exact
// spelling of the lists (capitals, single spaces, ", ADD" between columns), so a statement written
// differently would drop out of the comparison without an error.
ListShape shapeOfLists()
{
    ListShape s;
    static const QRegularExpression create(QStringLiteral("^CREATE TABLE (\\w+)"));
    // The dot must also match line breaks, or a statement spread over several lines would not be
    // recognised as an ALTER TABLE.
    static const QRegularExpression alter(QStringLiteral("^ALTER TABLE (\\w+) (.*)$"), QRegularExpression::DotMatchesEverythingOption);
    // Takes each column of a statement that adds several: "ADD CATEGORIA VARCHAR(50), ADD
    // COMBUSTIVEL VARCHAR(50)" gives CATEGORIA and COMBUSTIVEL. The comma in NUMERIC(15,2) starts
    // no new column, since no ", ADD" follows it.
    static const QRegularExpression add(QStringLiteral("(?:^|, )ADD (\\w+) "));
    static const QRegularExpression widen(QStringLiteral("^ALTER (\\w+) TYPE"));
    static const QRegularExpression constraint(QStringLiteral("ADD CONSTRAINT (\\w+)"));
    static const QRegularExpression procedure(QStringLiteral("^CREATE PROCEDURE (\\w+)"));
    for (const QString& list : kAllLists)
        for (const QString& st : schema::updateList(list)) {
            if (auto m = create.match(st); m.hasMatch()) s.created.insert(m.captured(1));
            if (auto m = procedure.match(st); m.hasMatch()) s.procedures.insert(m.captured(1));
            if (auto m = constraint.match(st); m.hasMatch()) s.constraints.insert(m.captured(1));
            const auto a = alter.match(st);
            if (!a.hasMatch()) continue;
            const QString rest = a.captured(2);
            // Without this the column pattern would read "ADD CONSTRAINT PK_A ..." as a new column
            // called CONSTRAINT. The constraint's own name has already been gathered above.
            if (rest.startsWith(QLatin1String("ADD CONSTRAINT")) || rest.startsWith(QLatin1String("DROP"))) continue;
            for (auto it = add.globalMatch(rest); it.hasNext();) s.added[a.captured(1)].insert(it.next().captured(1));
            if (auto w = widen.match(rest); w.hasMatch()) s.widened[a.captured(1)].insert(w.captured(1));
        }
    return s;
}

// Width a widened column had before the lists.
QString olderType(const QString& column)
{
    // Chosen by column name only, whatever the table. The width must be smaller than the one the
    // list asks for (SENHA goes from 20 to 128, IDRECEITAOCUPACAO from 13 to 16), otherwise the
    // list finds nothing to widen. A widened column that no rule names gets 13, so one with
    // another old width needs a rule here.
    if (column.startsWith(QLatin1String("DESCRICAO"))) return QStringLiteral("VARCHAR(500)");
    if (column == QLatin1String("TIPOATIVIDADE")) return QStringLiteral("VARCHAR(200)");
    if (column == QLatin1String("SENHA") || column == QLatin1String("CONFIRMA")) return QStringLiteral("VARCHAR(20)");
    return QStringLiteral("VARCHAR(13)");  // IDRECEITA, IDRECEITAISSQN, BB_NOSSONUM and the RECEITAS codes
}

// The database of an installation before the lists: the tables the lists do not create, without the columns
// they add and with the widened columns at their older width, each with its primary key; no procedures,
// no foreign keys, no indexes.
void createOlderDatabase(const QString& path, const Catalogue& current, const ListShape& shape)
{
    fw::data::createDatabaseFile(path);
    Attachment older(path);
    for (const auto& [table, columns] : current.columns) {
        // Left for the lists to create. Building it here would hide a faulty CREATE TABLE behind
        // an "already exists".
        if (shape.created.count(table)) continue;
        QStringList defs;
        for (const auto& [column, type] : columns) {
            // Widened is looked at before added. A column that is in both sets is therefore built
            // at its older width and not left out.
            const bool widened = shape.widened.count(table) && shape.widened.at(table).count(column);
            const bool added = shape.added.count(table) && shape.added.at(table).count(column);
            // The older type replaces the whole definition, so NOT NULL has to be carried over.
            // Firebird refuses a primary key on a column that allows nulls.
            if (widened) defs << column + " " + olderType(column) + (type.endsWith(" NOT NULL") ? " NOT NULL" : "");
            else if (!added) defs << column + " " + type;
        }
        older.run(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(", ")));
    }
    for (const auto& [name, definition] : current.constraints) {
        // The catalogue writes a constraint as table, colon and definition: "A: PRIMARY KEY (X)"
        // splits into the table A and the text "PRIMARY KEY (X)", which goes back into the
        // statement unchanged.
        const QString table = definition.section(':', 0, 0);
        if (shape.created.count(table) || !definition.contains(QLatin1String("PRIMARY KEY"))) continue;
        older.run(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3").arg(table, name, definition.section(": ", 1)));
    }
}

// Entries (columns of a table, or indexes) that differ between two catalogues, one line each; empty when they agree.
std::string differences(const std::map<QString, QString>& upgraded, const std::map<QString, QString>& created)
{
    QString out;
    // The first pass finds what is missing or different after the update, the second what only the
    // updated database has. Both are needed, since neither map has to contain the other. The
    // result is text so that a failed comparison with "" prints every difference at once.
    for (const auto& [name, definition] : created) {
        auto it = upgraded.find(name);
        if (it == upgraded.end()) out += QStringLiteral("  %1 missing (new database: %2)\n").arg(name, definition);
        else if (it->second != definition) out += QStringLiteral("  %1 %2 (new database: %3)\n").arg(name, it->second, definition);
    }
    for (const auto& [name, definition] : upgraded)
        if (!created.count(name)) out += QStringLiteral("  %1 %2 only after the update\n").arg(name, definition);
    return out.toStdString();
}

// Runs the five lists one after the other and adds up their results. Failed statements are tried
// again at the end of their own list, not after the last list, so the order of kAllLists still
// matters. Failure numbers count within one list and may repeat in the sum. A lost connection is
// seen here only through its entry in failures.
schema::UpdateResult runAll(fw::data::Connection& connection)
{
    schema::UpdateResult all;
    for (const QString& list : kAllLists) {
        const auto r = schema::runUpdateList(connection, schema::updateList(list));
        all.executed += r.executed;
        all.failures.insert(all.failures.end(), r.failures.begin(), r.failures.end());
    }
    return all;
}

TEST(UpdateLists, HoldTheirStatementsInOrder)
{
    // Exact counts, so that a statement lost or gained shows up even when none of the samples
    // below moves.
    const std::vector<std::pair<QString, size_t>> expected = {
        {"AtualizarBanco", 273}, {"AtualizarBancoII", 439}, {"AtualizarBancoIII", 8}, {"IndicesNovos", 34}, {"SPNovas", 2}};
    for (const auto& [name, count] : expected) EXPECT_EQ(schema::updateList(name).size(), count) << name.toStdString();

    // Places are counted from 0 here, while the samples of the second list use the 1-based numbers
    // that UpdateFailure reports.
    const auto first = schema::updateList("AtualizarBanco");
    EXPECT_EQ(first[0], "DROP PROCEDURE SP_EXTRATAO");
    EXPECT_TRUE(first[1].startsWith("CREATE PROCEDURE SP_EXTRATAO"));
    EXPECT_TRUE(first[1].contains(":e_contribuinte", Qt::CaseInsensitive));  // body as written, variables kept
    EXPECT_EQ(first[10], "ALTER TABLE TAXI ADD BRADESCO_06 VARCHAR(17)");
    EXPECT_EQ(first[76], "ALTER TABLE CONTRIBUINTES ADD CANDIDATO VARCHAR(1)");
    // "CREATE INDEX *" opens out from here to the end: places 77 to 272 are 196 statements, and 77
    // + 196 gives the 273 expected above. An index added to the creation scripts changes that
    // count too.
    EXPECT_EQ(first[77], "CREATE INDEX CONTRIBUINTES_I1 ON CONTRIBUINTES (CONTRIBUINTE)");  // every index of the scripts
    EXPECT_EQ(first[80], "CREATE INDEX IPTU_CBARRAS ON IPTU (BB_CBARRAS)");
    EXPECT_EQ(first[272], "CREATE INDEX SUPER_OUTRASTAXAS2_CONTRIB ON SUPER_OUTRASTAXAS2 (I_IDCONTRIBUINTE)");

    const auto second = schema::updateList("AtualizarBancoII");
    const std::vector<std::pair<int, QString>> samples = {
        {19, "ALTER TABLE ALIQUOTAISSQN ADD CONSTRAINT PK_ALIQUOTAISSQN PRIMARY KEY (I_D)"},
        {20, "ALTER TABLE ORGAO ADD TRATAMENTO VARCHAR(50)"},
        {65, "ALTER TABLE NOTAAVULSA ADD N_IRRF NUMERIC(15,2)"},
        {68, "ALTER TABLE VEICULOS ADD CATEGORIA VARCHAR(50), ADD COMBUSTIVEL VARCHAR(50)"},
        {211, "ALTER TABLE ORGAO ADD OBS_TAXI VARCHAR(500)"},
        {241, "ALTER TABLE RECEITAS DROP CONSTRAINT PK_RECEITAS"},
        {298, "ALTER TABLE TLF_INSCRICAO ADD OBS VARCHAR(1000)"},
        {318, "ALTER TABLE CERTIDAO ADD ID_IMOVEL VARCHAR(19)"},
        {320, "ALTER TABLE CONTRIBUINTES ADD NOME_FANTASIA VARCHAR(150)"},
        {389, "ALTER TABLE TLF_CNAESINF ADD CONSTRAINT PK_TLF_CNAESINF PRIMARY KEY (IDINSCRICAO, CNAE)"},
        {390, "ALTER TABLE FEIRA ALTER BB_NOSSONUM TYPE VARCHAR(20)"},
        {391, "ALTER TABLE TAXI ALTER IDRECEITAOCUPACAO TYPE VARCHAR(16)"},
        {399, "ALTER TABLE TAXI_APARCELAR ALTER IDRECEITAOCUPACAO TYPE VARCHAR(16)"},
        {400, "ALTER TABLE TLF_APARCELAR ADD BRADESCO_06 VARCHAR(17)"},
        {439, "ALTER TABLE IPTU_APARCELAR ADD N_VALORVENAL NUMERIC(15,2)"},
    };
    // The number 439 is the last statement, read at place 438.
    for (const auto& [number, statement] : samples) EXPECT_EQ(second[number - 1], statement) << number;
    EXPECT_TRUE(second[12].startsWith("CREATE TABLE CERTIDAO"));
    EXPECT_EQ(schema::updateList("IndicesNovos")[33], "ALTER TABLE TLF_PARCELAS ADD BB_BANCOBAIXA VARCHAR(5)");
}

TEST(UpdateLists, TellWhatIsAlreadyThereFromRealFailures)
{
    struct Case {
        const char* statement;
        const char* message;
        bool alreadyApplied;
    };
    // The message alone does not decide. "Does not exist" is harmless when a constraint is being
    // dropped, but a real failure when a column is added to a missing table. Nor does the
    // statement alone: the same DROP PROCEDURE passes when nothing is found and fails when
    // something depends on it. A key violation on RDB$RELATION_FIELDS, the engine's own table of
    // columns, means the column is already there. "At least 20" in answer to a request for 17
    // means the column is already wider.
    const Case cases[] = {
        {"CREATE TABLE A (X INTEGER)", "unsuccessful metadata update\nCREATE TABLE A failed\nTable A already exists", true},
        {"ALTER TABLE A ADD X VARCHAR(1)",
         "violation of PRIMARY or UNIQUE KEY constraint \"RDB$INDEX_15\" on table \"RDB$RELATION_FIELDS\"", true},
        {"ALTER TABLE A ADD CONSTRAINT PK_A PRIMARY KEY (X)", "Attempt to define a second PRIMARY KEY for the same table", true},
        {"ALTER TABLE A ALTER X TYPE VARCHAR(17)", "New size specified for column X must be at least 20 characters.", true},
        {"ALTER TABLE A DROP CONSTRAINT FK_A_1", "CONSTRAINT FK_A_1 does not exist.", true},
        {"DROP PROCEDURE SP_X", "Procedure SP_X not found", true},
        {"DROP INDEX A_I1", "Index not found", true},
        {"ALTER TABLE ZZ ADD X VARCHAR(1)", "Table ZZ does not exist", false},
        {"ALTER TABLE A ALTER ZZ TYPE VARCHAR(30)", "column ZZ does not exist in table/view A", false},
        {"ALTER TABLE B ADD CONSTRAINT FK_B_1 FOREIGN KEY (A) REFERENCES A (A)", "violation of FOREIGN KEY constraint \"FK_B_1\"", false},
        {"DROP PROCEDURE SP_X", "cannot delete\nPROCEDURE SP_X\nthere are 1 dependencies", false},
        {"CREATE PROCEDURE SP_X AS BEGIN END", "Column unknown\nNOPE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(schema::isAlreadyApplied(c.statement, c.message), c.alreadyApplied) << c.statement << " / " << c.message;
}

TEST(UpdateLists, SecondListOnAnEmptyDatabaseCreatesItsTablesAndRunsToTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VAZIO.FDB");
    fw::data::createDatabaseFile(path);
    Attachment empty(path);
    int steps = 0;
    // The callback keeps only the last number it was given. That it ends at 439 on a database
    // where many statements are refused shows that a refusal does not stop the calls.
    const auto result = schema::runUpdateList(empty.connection(), schema::updateList("AtualizarBancoII"), [&](int n) { steps = n; });
    EXPECT_EQ(result.executed, 439);
    EXPECT_EQ(steps, 439);
    EXPECT_FALSE(result.whollyApplied());  // every statement on a table it does not create fails and is listed
    const Catalogue made = Catalogue::read(empty.db());
    EXPECT_EQ(made.tables().size(), 38u);
    for (const QString& table : made.tables()) EXPECT_TRUE(made.constraints.count("PK_" + table)) << table.toStdString();
    // The 36 are 16 rates, 16 flags and the four columns I_D, D_DATA, DIGITADO and ALTERADO.
    EXPECT_EQ(made.columns.at("ALIQUOTAISSQN").size(), 36u);  // created with 7 rates, then 9 more and 16 flags
}

TEST(UpdateLists, BringAnOlderDatabaseToTheSchemaOfANewOne)
{
    fw::testing::SystemDatabase fresh;
    // The temporary Attachment lives until the end of this statement, so its connection is still
    // open while the catalogue is read.
    const Catalogue target = Catalogue::read(Attachment(fresh.path()).db());
    const ListShape shape = shapeOfLists();

    QTemporaryDir dir;
    const QString path = dir.filePath("ANTIGO.FDB");
    createOlderDatabase(path, target, shape);
    Attachment older(path);
    const auto result = runAll(older.connection());
    EXPECT_TRUE(result.whollyApplied()) << text(result.failures).toStdString();
    // Not const, because the comparisons below look names up with []. A missing constraint or
    // procedure then gives an empty text and a plain mismatch, where at() would throw and end the
    // test.
    Catalogue upgraded = Catalogue::read(older.db());

    // Only tables the lists work on are compared column by column; the others were copied from the
    // target and prove nothing.
    std::set<QString> touched = shape.created;
    for (const auto& [table, cols] : shape.added) touched.insert(table);
    for (const auto& [table, cols] : shape.widened) touched.insert(table);
    for (const QString& table : touched) {
        // These two must stop the test, since the at() calls that follow would throw for a missing
        // table.
        ASSERT_TRUE(target.columns.count(table)) << "not in the creation scripts: " << table.toStdString();
        ASSERT_TRUE(upgraded.columns.count(table)) << "not made by the lists: " << table.toStdString();
        EXPECT_EQ(differences(upgraded.columns.at(table), target.columns.at(table)), "") << table.toStdString();
    }
    for (const QString& name : shape.constraints) {
        ASSERT_TRUE(target.constraints.count(name)) << "not in the creation scripts: " << name.toStdString();
        EXPECT_EQ(upgraded.constraints[name].toStdString(), target.constraints.at(name).toStdString());
    }
    // Covers keys declared inside a CREATE TABLE as well, which shape.constraints does not hold
    // because it gathers only ADD CONSTRAINT.
    for (const QString& table : shape.created)
        for (const auto& [name, definition] : target.constraints)
            if (definition.startsWith(table + ": PRIMARY KEY")) EXPECT_EQ(upgraded.constraints.count(name), 1u) << name.toStdString();
    EXPECT_EQ(differences(upgraded.indexes, target.indexes), "");  // name, table, columns and uniqueness
    // Guards the loop below: if the pattern found no procedures, the loop would run zero times and
    // pass.
    EXPECT_EQ(shape.procedures.size(), 10u);
    for (const QString& name : shape.procedures)
        EXPECT_EQ(upgraded.procedures[name].toStdString(), target.procedures.at(name).toStdString()) << name.toStdString();
    // Widths written out here also hold the creation scripts to them. The comparison above would
    // accept a width that is wrong in both places.
    EXPECT_EQ(upgraded.columns.at("IR").at("BB_NOSSONUM").toStdString(), "VARCHAR(20)");
    EXPECT_EQ(upgraded.columns.at("FEIRA").at("BB_NOSSONUM").toStdString(), "VARCHAR(20)");
    EXPECT_EQ(upgraded.columns.at("TAXI").at("IDRECEITAOCUPACAO").toStdString(), "VARCHAR(16)");
    EXPECT_EQ(upgraded.columns.at("USUARIOS").at("SENHA").toStdString(), "VARCHAR(128)");  // room for a password hash
    EXPECT_EQ(upgraded.columns.at("USUARIOS").at("CONFIRMA").toStdString(), "VARCHAR(128)");
    // Parked debts hold every column of their tribute table.
    for (const QString family : {"TLF", "ISSQN", "OUTRASTAXAS", "TAXI", "IPTU"})
        for (const auto& [column, type] : upgraded.columns.at(family))
            EXPECT_EQ(upgraded.columns.at(family + "_APARCELAR").count(column), 1u) << family.toStdString() << " " << column.toStdString();
}

TEST(UpdateLists, WidenTheAgreementTablesAnEarlierRunCreatedNarrower)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PARCELADOS.FDB");
    fw::data::createDatabaseFile(path);
    Attachment earlier(path);
    const QStringList tables = {"IPTU_APARCELAR", "TLF_APARCELAR", "TAXI_APARCELAR", "ISSQN_APARCELAR",
                                "OUTRASTAXAS_APARCELAR", "LOTESTAXAS_APARCELAR", "LOTESTAXAS_PARCELAS"};
    // As an earlier version of the list made them: nosso numero 17, occupation account 13.
    for (const QString& st : schema::updateList("AtualizarBancoII"))
        for (const QString& table : tables)
            if (st.startsWith("CREATE TABLE " + table + " (")) {
                // Makes sure the replacement below has something to replace. If the list's text
                // changed, the table would be built at full width and the test would pass without
                // testing the widening.
                ASSERT_TRUE(st.contains("BB_NOSSONUM VARCHAR(20)")) << table.toStdString();
                // Works on a copy, since replace() changes the string in place. Tables without
                // IDRECEITAOCUPACAO pass through the second replacement unchanged.
                earlier.run(QString(st)
                                .replace("BB_NOSSONUM VARCHAR(20)", "BB_NOSSONUM VARCHAR(17)")
                                .replace("IDRECEITAOCUPACAO VARCHAR(16)", "IDRECEITAOCUPACAO VARCHAR(13)"));
            }
    ASSERT_EQ(Catalogue::read(earlier.db()).columns.at("TAXI_APARCELAR").at("IDRECEITAOCUPACAO").toStdString(), "VARCHAR(13)");

    // CREATE TABLE is refused for these seven tables, so only the later ALTER statements can widen
    // them. The result is not examined, because statements on tables that this database lacks are
    // bound to fail.
    schema::runUpdateList(earlier.connection(), schema::updateList("AtualizarBancoII"));
    const Catalogue upgraded = Catalogue::read(earlier.db());
    for (const QString& table : tables)
        EXPECT_EQ(upgraded.columns.at(table).at("BB_NOSSONUM").toStdString(), "VARCHAR(20)") << table.toStdString();
    EXPECT_EQ(upgraded.columns.at("TAXI_APARCELAR").at("IDRECEITAOCUPACAO").toStdString(), "VARCHAR(16)");
}

TEST(UpdateLists, RunAgainOnACurrentDatabaseChangeNothingAndReportNothing)
{
    fw::testing::SystemDatabase current;
    Attachment attachment(current.path());
    const Catalogue before = Catalogue::read(attachment.db());
    const auto result = runAll(attachment.connection());
    EXPECT_TRUE(result.whollyApplied()) << text(result.failures).toStdString();
    const Catalogue after = Catalogue::read(attachment.db());
    // An empty failure list would not be enough: the lists also drop things and create them again,
    // and only equal catalogues show that they came back the same.
    EXPECT_EQ(after.columns, before.columns);
    EXPECT_EQ(after.constraints, before.constraints);
    EXPECT_EQ(after.indexes, before.indexes);
    EXPECT_EQ(after.procedures, before.procedures);
}

TEST(UpdateLists, ListAFailureAndGoOnWithTheRest)
{
    fw::testing::SystemDatabase current;
    Attachment attachment(current.path());
    QSqlDatabase db = attachment.db();
    // The key has to go first, or the engine would refuse the orphan row inserted next.
    QSqlQuery q(db);
    // A charge of a TLF inscription that does not exist: its key cannot be put back.
    ASSERT_TRUE(q.exec("ALTER TABLE TLF DROP CONSTRAINT FK_TLF_1")) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO) VALUES ('999999', '00', '2022')"))
        << q.lastError().text().toStdString();
    const auto result = schema::runUpdateList(attachment.connection(), schema::updateList("AtualizarBancoII"));
    EXPECT_EQ(result.executed, 439);
    // The statement is refused twice, in the pass and again when retried, yet is listed once.
    // Adding a foreign key checks the rows already in the table, so the orphan row makes both
    // attempts fail.
    ASSERT_EQ(result.failures.size(), 1u) << text(result.failures).toStdString();
    EXPECT_EQ(result.failures[0].number, 157);
    EXPECT_TRUE(result.failures[0].statement.startsWith("ALTER TABLE TLF ADD CONSTRAINT FK_TLF_1"));
    EXPECT_TRUE(result.failures[0].message.contains("FK_TLF_1")) << result.failures[0].message.toStdString();
    EXPECT_EQ(Catalogue::read(db).columns.at("TLF_CNAESINF").size(), 5u);  // the statements after it ran
}

}  // namespace
