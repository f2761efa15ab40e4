/*
 * Widens codes by character position alone: nothing is checked, and mid() past the end simply adds
 * nothing.
 */
#include "imports/ChaveImovel.h"

namespace imports {

QString ChaveImovel15(const QString& c)
{
    // The old separators, at positions 1, 4, 8 and 12, are skipped and written anew.
    return c.mid(0, 1) + QStringLiteral(".0") + c.mid(2, 2) + QLatin1Char('.') + c.mid(5, 3) + QStringLiteral(".0") +
           c.mid(9, 3) + QStringLiteral(".00") + c.mid(13, 2);
}

QString ChaveImovel17(const QString& c)
{
    return c.mid(0, 2) + QLatin1Char('0') + c.mid(2, 12) + QLatin1Char('0') + c.mid(14, 3);
}

}  // namespace imports
