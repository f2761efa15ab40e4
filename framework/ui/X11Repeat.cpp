#include "framework/ui/X11Repeat.h"
#include <QGuiApplication>
// Xlib last: its macros (KeyPress, None, Bool) clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <cstdint>

namespace fw::ui {

namespace {

Display* programDisplay()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

int inputExtension = -1;  // the XInput extension's opcode on the program's connection, once its words are asked for

// A raw key event as the server sends it (XI2proto's xXIRawEvent), read where the window system left it.
struct RawKeyEvent {
    std::uint8_t type;  // GenericEvent
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t evtype;
    std::uint16_t deviceid;
    std::uint32_t time;
    std::uint32_t detail;
};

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

bool askForKeysAsPressed()
{
    Display* display = programDisplay();
    int event = 0, error = 0, opcode = 0;
    if (!display || !XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return false;
    unsigned char bits[XIMaskLen(XI_RawKeyRelease)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    // The master keyboard's words: one for each key, whichever keyboard sent it. (The window system asks for its
    // own on all devices; a mask is the connection's for the one device it names, so neither replaces the other.)
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    if (XISelectEvents(display, DefaultRootWindow(display), &mask, 1) != Success) return false;
    XFlush(display);
    inputExtension = opcode;
    return true;
}

bool isKeyAsPressed(const void* xcbEvent, KeyAsPressed* word)
{
    const auto* raw = static_cast<const RawKeyEvent*>(xcbEvent);
    if (inputExtension < 0 || (raw->type & 0x7f) != GenericEvent || raw->extension != inputExtension) return false;
    if (raw->evtype != XI_RawKeyPress && raw->evtype != XI_RawKeyRelease) return false;
    *word = {raw->detail, raw->time, raw->evtype == XI_RawKeyPress};
    return true;
}

}  // namespace fw::ui
