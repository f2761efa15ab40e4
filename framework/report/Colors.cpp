/*
 * Maps colour names to fixed RGB values through a hash built on the first call and kept for the
 * life of the program. System colours such as the window and button face are constants here, so
 * they do not follow the desktop theme.
 */
#include "framework/report/Colors.h"
#include <QHash>

namespace fw::report {

QColor namedColor(const QString& name)
{
    static const QHash<QString, QColor> colors = {
        {"clblack", QColor(0, 0, 0)},          {"clmaroon", QColor(128, 0, 0)},
        {"clgreen", QColor(0, 128, 0)},        {"clolive", QColor(128, 128, 0)},
        {"clnavy", QColor(0, 0, 128)},         {"clpurple", QColor(128, 0, 128)},
        {"clteal", QColor(0, 128, 128)},       {"clgray", QColor(128, 128, 128)},
        {"clsilver", QColor(192, 192, 192)},   {"clred", QColor(255, 0, 0)},
        {"cllime", QColor(0, 255, 0)},         {"clyellow", QColor(255, 255, 0)},
        {"clblue", QColor(0, 0, 255)},         {"clfuchsia", QColor(255, 0, 255)},
        {"claqua", QColor(0, 255, 255)},       {"clwhite", QColor(255, 255, 255)},
        {"clltgray", QColor(192, 192, 192)},   {"cldkgray", QColor(128, 128, 128)},
        {"clmoneygreen", QColor(192, 220, 192)}, {"clskyblue", QColor(166, 202, 240)},
        {"clcream", QColor(255, 251, 240)},    {"clmedgray", QColor(160, 160, 164)},
        {"clwindow", QColor(255, 255, 255)},   {"clbtnface", QColor(240, 240, 240)},
        {"clinfobk", QColor(255, 255, 225)},   {"clwindowtext", QColor(0, 0, 0)},
    };
    // Keys are stored in lower case and the name is trimmed and lowered to match, so " clSilver "
    // gives 192, 192, 192. A new entry with a capital in its key would never be found.
    return colors.value(name.trimmed().toLower(), QColor());
}

}  // namespace fw::report
