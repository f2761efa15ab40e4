#pragma once
#include <QString>
#include <atomic>
#include <memory>
#include <thread>
#include <sys/types.h>

struct _XDisplay;  // Xlib's display, whose header does not mix with Qt's

// Tests that need the real window system's timing: a private X server, a clerk's keyboard on it and a window
// manager that takes its time. The test program (x11/XServerMain.cpp) starts the server before the application, so
// the program runs on it as it runs for the clerk (Qt's xcb platform).

namespace fw::testing {

// A virtual 1366 × 768 screen on a display no one else uses, stopped with the object.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    bool started() const { return !display_.isEmpty(); }
    QString display() const { return display_; }  // ":N"

private:
    pid_t pid_ = 0;
    QString display_;
};

// A keyboard on the server (DISPLAY) through its test extension: keys reach the program as a clerk's keys do.
// Each thread that types uses its own keyboard.
class XKeyboard {
public:
    XKeyboard();
    ~XKeyboard();
    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;
    bool connected() const { return display_ != nullptr; }
    // Presses and releases each key of `keys` with no pause: digits, letters, '/', ' ', '\t' (Tab), '\r' (Return), and
    // a named key between braces, held with the modifiers named before it: "{Escape}", "{Alt+c}".
    // Returns once the server has sent them on.
    void type(const QString& keys);
    // Types `keys` as type() does, but sends each key on by itself `pauseMs` after the one before, as a clerk's
    // fast fingers or a key tool do: the program may read some before the rest are typed. Call it from a thread of
    // its own, so the program runs meanwhile.
    void typeKeyByKey(const QString& keys, int pauseMs);
    // Types `keys` as a key tool given a delay does: each press and each release sent on by itself, `pauseMs` after
    // the event before. Call it from a thread of its own.
    void typeEventByEvent(const QString& keys, int pauseMs);
    // Presses one key (a character as type() takes it, or an X key name: "Escape") and keeps it down, as a clerk
    // holding it: the server repeats it after its repeat delay (about 0.6 s) until release() lets it go.
    void press(const QString& key);
    void release(const QString& key);
    // Moves the pointer to (x, y) of the screen, as a clerk's hand on the mouse.
    void movePointer(int x, int y);
    // Whether a window holds the keyboard (an open menu does), so keys typed now reach it whatever has the focus.
    bool grabbedElsewhere();
    // The window the server gives the keys to now: a window's id, or 0 (none) or 1 (the window under the pointer).
    unsigned long inputFocus();
    // Gives the server's keyboard focus to `window` (0: none, 1: the window under the pointer), as another program
    // taking it does.
    void setInputFocus(unsigned long window);

private:
    void typeSpaced(const QString& keys, int pauseMs, bool eachEvent);
    void send(const QString& key, bool down);
    ::_XDisplay* display_ = nullptr;
};

// A session bus of the test program's own, so the desktop services the program looks for there (the accessibility
// bus among them) are the test's and never the machine's. Stopped with the object.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    QString address() const { return address_; }  // for DBUS_SESSION_BUS_ADDRESS; empty when it did not start

private:
    pid_t pid_ = 0;
    QString address_;
};

// An accessibility client on the session bus (DBUS_SESSION_BUS_ADDRESS) and the X server (DISPLAY), as a screen
// reader is: the accessibility bus and its registry (at-spi2-core), started as a desktop starts them with a screen
// reader on, and a client (pyatspi) that listens for windows being activated and, when it listens to keys, for
// every key too, answering that it leaves each to the program; one that reads each key's window asks the program for
// its active window's name, role and place before it answers, as a screen reader does. What it started stops with it.
class AccessibilityClient {
public:
    enum class Listens { Windows, WindowsAndKeys, KeysAndTheirWindow };
    explicit AccessibilityClient(Listens listens);
    ~AccessibilityClient();
    AccessibilityClient(const AccessibilityClient&) = delete;
    AccessibilityClient& operator=(const AccessibilityClient&) = delete;
    bool started() const { return client_ > 0; }
    // Whether the program hands its keys to the accessibility bus now (Qt does once a client listens).
    static bool programListens();
    // Whether a client was started before in this program: Qt looks for the accessibility bus once in a program's
    // life, so a later client is never heard (ctest runs each test in a program of its own).
    static bool oneStartedBefore();

private:
    pid_t launcher_ = 0;
    pid_t client_ = 0;
};

// The keyboard repeats a key held down after `delayMs`, every `intervalMs`, as `xset r rate` sets it, until the
// object goes and the server's own setting is back.
class KeyboardRepeat {
public:
    KeyboardRepeat(int delayMs, int intervalMs);
    ~KeyboardRepeat();
    KeyboardRepeat(const KeyboardRepeat&) = delete;
    KeyboardRepeat& operator=(const KeyboardRepeat&) = delete;

private:
    ::_XDisplay* display_ = nullptr;
    unsigned delayMs_ = 0, intervalMs_ = 0;  // the setting before
};

// A window of another program on the server, shown as it is made: a window manager gives it the focus, as it gives
// any program's new window. Closed by close() or with the object; the window manager then gives the focus back.
class OtherProgramWindow {
public:
    OtherProgramWindow();
    ~OtherProgramWindow();
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
    void close();

private:
    ::_XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
};

// Manages the server's windows: maps each window the program shows `delayMs` after it asks (as a busy window
// manager does), and until then the window has no focus. Runs until destroyed.
class SlowWindowManager {
public:
    SlowWindowManager();
    ~SlowWindowManager();
    SlowWindowManager(const SlowWindowManager&) = delete;
    SlowWindowManager& operator=(const SlowWindowManager&) = delete;
    bool running() const { return running_; }
    void setDelay(int ms) { delayMs_ = ms; }

private:
    void run(::_XDisplay* display);
    std::atomic<int> delayMs_{0};
    std::atomic<bool> stop_{false};
    bool running_ = false;
    std::thread thread_;
};

}  // namespace fw::testing
