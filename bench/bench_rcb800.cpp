// The debit list for Banco do Brasil over 100,000 open debts (selection, collection codes, result rows, file)
// against the plain driver reading the same selection in one transaction; five alternating pairs, the median of
// each with min and max.
// Judged: ratio at most 1.5.
#include "bench/BestOf.h"
#include "bench/LeituraDriver.h"
#include "bank/Frm_RCB800.h"
#include "bank/testing/ListaDebitos.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/SystemDatabase.h"
#include <QApplication>
#include "framework/ui/DateEdit.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

// Debts are numbered from 0, so the codes run from 000000 to 099999 and fit the six digits they
// are padded to.
const int kDebitos = 100000;
const int kContribuintes = 5000;
const int kPares = 5;

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::testing::SystemDatabase banco;
    core::TdmPrincipal dm;
    banco.openWith(*dm.KDConnection);
    fw::data::Connection& c = *dm.KDConnection;
    // Every fourth taxpayer is of type 'J', the others 'F'. The CPF repeats after 1,000 taxpayers
    // and the CNPJ is the same for all, so neither identifies a row here.
    c.execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF, CNPJ) VALUES (:I, 'CONTRIBUINTE ' || :I, "
        "IIF(MOD(:I, 4) = 0, 'J', 'F'), '123.456.' || LPAD(MOD(:I, 1000), 3, '0') || '-09', '12.345.678/0001-95'); "
        "I = I + 1; END END").arg(kContribuintes));
    // Each taxpayer gets 100,000 / 5,000 = 20 debts, all of one year because 5 divides 5,000. Due
    // dates run from 2017-01-10 to 1,799 days later, in December 2021. Dividing by 100.0 instead
    // of 100 keeps a fraction in the amounts.
    c.execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
        "INSERT INTO OUTRASTAXAS (IDTAXA, ANO, I_IDCONTRIBUINTE, N_VALORFINAL, D_VENCIMENTO) VALUES ("
        "LPAD(:I, 6, '0'), 2017 + MOD(:I, 5), 1 + MOD(:I, %2), 10 + MOD(:I, 5000) / 100.0, "
        "DATEADD(MOD(:I, 1800) DAY TO DATE '2017-01-10')); I = I + 1; END END").arg(kDebitos).arg(kContribuintes));
    // Reading the table once here keeps the first visit to freshly inserted rows out of the timed
    // turns.
    c.scalar(QStringLiteral("SELECT COUNT(*) FROM OUTRASTAXAS"));

    QTemporaryDir pasta;
    bank::testing::ConfiguraListaDebitos(pasta.path());
    fw::testing::MessageRecorder mensagens;

    bank::TFrm_RCB800 dialogo;
    dialogo.DataRemessa->setDate(QDate(2022, 3, 5));
    // This number matches the 00001 in the file name below; change both together.
    dialogo.Remessa->setText(QStringLiteral("1"));
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("REMESSA_BB/RCB800_00001.REM"));

    // The dates and years have to let through every debt of the fixture, 2017 to 2021, since the
    // driver side is given kDebitos as its row count.
    const QVariantMap valores{{"DTI", QDate(2000, 1, 1)}, {"DTF", QDate(2100, 12, 31)}, {"TTRIBUTO", core::TributoTodos},
                              {"ANO1", core::AnoDivida1}, {"ANO2", core::AnoDivida2}, {"ANO3", core::AnoDivida3},
                              {"ANO4", core::AnoDivida4}, {"ANO5", core::AnoDivida5}};
    const auto leDriver = [&] { return double(tempoDoDriver(c, {dialogo.sqlDados->sql()}, valores, kDebitos)); };

    const auto geraLista = [&] {
        // Without this, the success message of an earlier turn could pass for that of a failed
        // one.
        mensagens.clear();
        QElapsedTimer t;
        t.start();
        dialogo.Botao_NovoClick();
        const qint64 ms = t.elapsed();
        if (mensagens.last() != QStringLiteral("Arquivo gerado com sucesso!")) qFatal("the run failed");
        // The size must be 100,002 * 452 = 45,200,904 bytes, so a debt left out or written twice
        // ends the benchmark instead of giving a flattering time.
        if (QFile(arquivo).size() != qint64(kDebitos + 2) * 452) qFatal("the file is not whole");
        return double(ms);
    };
    // Both sides return whole milliseconds, so the casts back from double lose nothing.
    const Turns turnos = alternating(kPares, [&] { return qint64(leDriver()); }, [&] { return qint64(geraLista()); });
    std::printf("debit list of %d open debts:\n", kDebitos);
    const bool held = judge("  debit list / plain driver", turnos, 1.5);
    printLoad();
    return held ? 0 : 1;
}
