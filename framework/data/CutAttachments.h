#pragma once
#include <QSqlDatabase>
#include <ibase.h>
#include <mutex>
#include <set>

// What the watch did to a connection's attachment, learnt by the call it did it under. Inside framework/data only.
namespace fw::data {

// The attachments the watch cut. The client library lets a rollback on a cut link succeed, so a rollback learns
// of the cut here.
struct CutAttachments {
    std::mutex mutex;
    std::set<isc_db_handle> handles;
    void add(isc_db_handle attachment)
    {
        std::lock_guard lock(mutex);
        handles.insert(attachment);
    }
    // Whether `attachment` was cut; forgotten, since its handle may be given to a later attachment.
    bool take(isc_db_handle attachment)
    {
        std::lock_guard lock(mutex);
        return handles.erase(attachment) > 0;
    }
};

CutAttachments& cutAttachments();

// The attachments whose call the watch cancelled for waiting on a row past the lock bound: the call's failure is
// then a row in use.
CutAttachments& cancelledWaits();

isc_db_handle attachmentOf(const QSqlDatabase& db);

}  // namespace fw::data
