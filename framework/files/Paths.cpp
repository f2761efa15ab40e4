#include "framework/files/Paths.h"

namespace fw::files {

QString joinPath(const QString& folder, const QString& relative)
{
    QString tail = relative;
    tail.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (tail.startsWith(QLatin1Char('/'))) tail.remove(0, 1);
    QString head = folder;
    head.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (head.size() > 1 && head.endsWith(QLatin1Char('/'))) head.chop(1);
    if (head.isEmpty()) return tail;
    if (tail.isEmpty()) return head;
    return head.endsWith(QLatin1Char('/')) ? head + tail : head + QLatin1Char('/') + tail;
}

}  // namespace fw::files
