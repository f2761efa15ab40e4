#include "framework/data/CutAttachments.h"
#include <QSqlDriver>
#include <QVariant>

namespace fw::data {

CutAttachments& cutAttachments()
{
    static CutAttachments cut;
    return cut;
}

CutAttachments& cancelledWaits()
{
    static CutAttachments cancelled;
    return cancelled;
}

isc_db_handle attachmentOf(const QSqlDatabase& db)
{
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() ? handle.value<isc_db_handle>() : 0;
}

}  // namespace fw::data
