#include "framework/ui/X11Repeat.h"
#include <QGuiApplication>
// Xlib last: its macros (KeyPress, None, Bool) clash with Qt's names.
#include <X11/XKBlib.h>

namespace fw::ui {

bool askForRepeatsWithoutRelease()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return false;
    // The flag belongs to the connection that asks: the program's own, which reads its keys.
    Bool supported = False;
    return XkbSetDetectableAutoRepeat(display, True, &supported) && supported;
}

}  // namespace fw::ui
