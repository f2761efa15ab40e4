#include "framework/files/Paths.h"
#include "framework/Error.h"
#include <QDir>
#include <QFileInfo>

namespace fw::files {

QString joinPath(const QString& folder, const QString& relative)
{
    QString tail = relative;
    tail.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (tail.startsWith(QLatin1Char('/'))) tail.remove(0, 1);
    QString head = folder;  // a real folder: a backslash in it is part of a name, as Linux allows
    while (head.size() > 1 && head.endsWith(QLatin1Char('/'))) head.chop(1);
    if (head.isEmpty()) return tail;
    if (tail.isEmpty()) return head;
    return head.endsWith(QLatin1Char('/')) ? head + tail : head + QLatin1Char('/') + tail;
}

QString findPath(const QString& folder, const QString& relative)
{
    const QString wanted = joinPath(folder, relative);
    if (QFileInfo::exists(wanted)) return wanted;
    QString tail = relative;
    tail.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString found = joinPath(folder, QString());
    for (const QString& part : tail.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QDir dir(found.isEmpty() ? QStringLiteral(".") : found);
        QString match;
        for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry == part) { match = entry; break; }
            if (match.isEmpty() && entry.compare(part, Qt::CaseInsensitive) == 0) match = entry;
        }
        if (match.isEmpty()) return wanted;
        found = joinPath(found, match);
    }
    return found;
}

void refuseFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        throw Error(QStringLiteral("%1 é uma pasta, não um arquivo.").arg(QDir::toNativeSeparators(path)));
}

}  // namespace fw::files
