#include "framework/data/EngineErrors.h"
#include "framework/data/SqlValues.h"
#include <QSqlError>
#include <gtest/gtest.h>
#include <ibase.h>

using fw::data::DatabaseError;

// The failures the program tells apart, read out of the driver's text (the engine's messages as the driver joins
// them) and its SQL code.
TEST(EngineErrors, TheDriversTextSaysWhichFailureItIs)
{
    const struct {
        const char* text;
        int sqlCode;
        bool lost, cancelled, duplicate, conflict, timeout;
        qint64 concurrent;
    } rows[] = {
        {"Error writing data to the connection.\nsend_packet/send", -902, true, false, false, false, false, 0},
        {"Error reading data from the connection.", -902, true, false, false, false, false, 0},
        {"Connection lost to database", -902, true, false, false, false, false, 0},
        {"operation was cancelled", -901, false, true, false, false, false, 0},
        {"violation of PRIMARY or UNIQUE KEY constraint \"PK_T\" on table \"T\"\nProblematic key value is (\"ID\" = 1)",
         -803, false, false, true, false, false, 0},
        {"Unable to complete network request to host \"servidor\".\nFailed to establish a connection.", -902, true, false,
         false, false, false, 0},
        {"arithmetic exception, numeric overflow, or string truncation", -802, false, false, false, false, false, 0},
        {"deadlock\nupdate conflicts with concurrent update\nconcurrent transaction number is 1234", -913, false, false,
         false, true, false, 1234},
        {"lock time-out on wait transaction\ndeadlock\nupdate conflicts with concurrent update\n"
         "concurrent transaction number is 77",
         -901, false, false, false, true, true, 77},
        {"lock conflict on no wait transaction\ndeadlock", -901, false, false, false, true, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const DatabaseError e =
            fw::data::detail::toError(QSqlError(QString(), QString::fromUtf8(row.text), QSqlError::StatementError,
                                                QString::number(row.sqlCode)));
        EXPECT_EQ(e.sqlCode(), row.sqlCode);
        EXPECT_EQ(e.isConnectionLost(), row.lost);
        EXPECT_EQ(e.isCancelled(), row.cancelled);
        EXPECT_EQ(e.isDuplicateKey(), row.duplicate);
        EXPECT_EQ(e.isLockConflict(), row.conflict);
        EXPECT_EQ(e.isLockTimeout(), row.timeout);
        EXPECT_EQ(e.concurrentTransaction(), row.concurrent);
    }
}

// The engine's own status vector: its codes in order, the system's error and the transaction it names.
TEST(EngineErrors, TheStatusVectorGivesTheCodesAndTheirArguments)
{
    const ISC_STATUS lockTimeout[] = {isc_arg_gds, isc_lock_timeout, isc_arg_gds, isc_deadlock, isc_arg_gds,
                                      isc_update_conflict, isc_arg_gds, isc_concurrent_transaction, isc_arg_number, 55,
                                      isc_arg_end};
    const DatabaseError timeout = fw::data::detail::toError(reinterpret_cast<const long*>(lockTimeout));
    EXPECT_EQ(timeout.engineCodes(), (QList<qint64>{isc_lock_timeout, isc_deadlock, isc_update_conflict, isc_concurrent_transaction}));
    EXPECT_TRUE(timeout.isLockTimeout());
    EXPECT_TRUE(timeout.isLockConflict());
    EXPECT_EQ(timeout.concurrentTransaction(), 55);

    const ISC_STATUS refused[] = {isc_arg_gds, isc_io_error, isc_arg_string, ISC_STATUS("open"), isc_arg_gds,
                                  isc_io_open_err, isc_arg_unix, 13, isc_arg_end};
    const DatabaseError denied = fw::data::detail::toError(reinterpret_cast<const long*>(refused));
    EXPECT_EQ(denied.engineCodes(), (QList<qint64>{isc_io_error, isc_io_open_err}));
    EXPECT_TRUE(denied.isPermissionDenied());
    EXPECT_EQ(denied.systemError(), 13);
    EXPECT_EQ(denied.concurrentTransaction(), 0);
}
