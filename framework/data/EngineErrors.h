#pragma once
#include "framework/data/Connection.h"
#include <QList>
#include <QString>

// The engine's failures as the program tells them apart: its status codes, read from its status vector or, for
// the driver's failures, out of the driver's text. Inside framework/data only.
namespace fw::data {

// The engine's codes of a link to the database that broke or is not there.
const QList<qint64>& brokenLinkCodes();

// The engine's codes of a database file the embedded engine could not read or write.
const QList<qint64>& fileCodes();

// The engine's codes of a row another transaction changed or holds.
const QList<qint64>& lockConflictCodes();

// Whether `codes` hold any of `wanted`.
bool hasAny(const QList<qint64>& codes, const QList<qint64>& wanted);

// The fixed words of an engine message, as the engine writes it: up to its first argument.
QString engineWords(qint64 code);

// The codes of the failures the program tells apart, found in a message of the driver, which hands over the
// engine's text and SQL code but not its codes.
QList<qint64> codesInText(const QString& text);

}  // namespace fw::data
