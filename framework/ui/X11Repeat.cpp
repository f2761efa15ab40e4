#include "framework/ui/X11Repeat.h"
#include <QGuiApplication>
// Xlib last: its macros (KeyPress, None, Bool) clash with Qt's names.
#include <X11/XKBlib.h>

namespace fw::ui {

namespace {

Display* programDisplay()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

}  // namespace

bool askForRepeatsWithoutRelease()
{
    Display* display = programDisplay();
    if (!display) return false;
    // The flag belongs to the connection that asks: the program's own, which reads its keys.
    Bool supported = False;
    return XkbSetDetectableAutoRepeat(display, True, &supported) && supported;
}

int keyboardRepeatDelayMs()
{
    Display* display = programDisplay();
    if (!display) return 0;
    XkbDescPtr keyboard = XkbAllocKeyboard();
    if (!keyboard) return 0;
    int delayMs = 0;
    if (XkbGetControls(display, XkbRepeatKeysMask, keyboard) == Success && keyboard->ctrls)
        delayMs = int(keyboard->ctrls->repeat_delay);
    XkbFreeKeyboard(keyboard, 0, True);
    return delayMs;
}

}  // namespace fw::ui
