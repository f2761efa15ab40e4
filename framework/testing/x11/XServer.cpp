#include "framework/testing/x11/XServer.h"
#include <QStringList>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <utility>
#include <vector>

namespace fw::testing {
namespace {

// A window the program destroys before it is mapped is no failure of the test's own connections.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

KeySym keySymOf(QChar c)
{
    switch (c.unicode()) {
    case '\t': return XK_Tab;
    case '\r': return XK_Return;
    case '/': return XK_slash;
    case ' ': return XK_space;
    default: break;
    }
    const char name[2] = {static_cast<char>(c.toLatin1()), 0};
    return XStringToKeysym(name);
}

}  // namespace

XServer::XServer()
{
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes with the test program, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ready[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1366x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    if (pid_ < 0) {
        close(ready[0]);
        return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    while (poll(&wait, 1, 20000) > 0) {
        char c;
        if (read(ready[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(ready[0]);
    if (!number.empty()) display_ = QStringLiteral(":") + QString::fromStdString(number);
}

XServer::~XServer()
{
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

XKeyboard::XKeyboard()
{
    XSetErrorHandler(ignoreErrors);
    display_ = XOpenDisplay(nullptr);
}

XKeyboard::~XKeyboard()
{
    if (display_) XCloseDisplay(display_);
}

void XKeyboard::type(const QString& keys) { typeKeyByKey(keys, -1); }

void XKeyboard::typeKeyByKey(const QString& keys, int pauseMs)
{
    if (!display_) return;
    bool first = true;
    auto press = [&](const std::vector<KeySym>& chord) {
        if (pauseMs >= 0 && !std::exchange(first, false)) {
            XSync(display_, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
        for (const KeySym sym : chord) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), True, CurrentTime);
        for (auto sym = chord.rbegin(); sym != chord.rend(); ++sym)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *sym), False, CurrentTime);
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const qsizetype close = keys.at(i) == u'{' ? keys.indexOf(u'}', i) : -1;
        if (close < 0) {
            press({keySymOf(keys.at(i))});
            continue;
        }
        std::vector<KeySym> chord;
        for (const QString& name : keys.mid(i + 1, close - i - 1).split(u'+')) {
            const QString x11 = name == QStringLiteral("Alt") ? QStringLiteral("Alt_L")
                                : name == QStringLiteral("Ctrl") ? QStringLiteral("Control_L")
                                : name == QStringLiteral("Shift") ? QStringLiteral("Shift_L") : name;
            chord.push_back(XStringToKeysym(x11.toLatin1().constData()));
        }
        press(chord);
        i = close;
    }
    XSync(display_, False);
}

void XKeyboard::press(const QString& key) { send(key, true); }
void XKeyboard::release(const QString& key) { send(key, false); }

void XKeyboard::movePointer(int x, int y)
{
    if (!display_) return;
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

void XKeyboard::send(const QString& key, bool down)
{
    if (!display_) return;
    const KeySym sym = key.size() == 1 ? keySymOf(key.front()) : XStringToKeysym(key.toLatin1().constData());
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down ? True : False, CurrentTime);
    XSync(display_, False);
}

bool XKeyboard::grabbedElsewhere()
{
    if (!display_) return false;
    const int status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(display_, CurrentTime);
    XSync(display_, False);
    return status == AlreadyGrabbed;
}

KeyboardRepeat::KeyboardRepeat(int delayMs, int intervalMs)
{
    XSetErrorHandler(ignoreErrors);
    display_ = XOpenDisplay(nullptr);
    if (!display_ || !XkbGetAutoRepeatRate(display_, XkbUseCoreKbd, &delayMs_, &intervalMs_)) return;
    XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, unsigned(delayMs), unsigned(intervalMs));
    XSync(display_, False);
}

KeyboardRepeat::~KeyboardRepeat()
{
    if (!display_) return;
    if (delayMs_) XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, delayMs_, intervalMs_);
    XCloseDisplay(display_);
}

SlowWindowManager::SlowWindowManager()
{
    XSetErrorHandler(ignoreErrors);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    running_ = true;
    thread_ = std::thread([this, display] { run(display); });
}

SlowWindowManager::~SlowWindowManager()
{
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void SlowWindowManager::run(Display* display)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::pair<Window, Clock::time_point>> waiting;
    pollfd input{ConnectionNumber(display), POLLIN, 0};
    while (!stop_) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapRequest) {
                waiting.emplace_back(event.xmaprequest.window, Clock::now() + std::chrono::milliseconds(delayMs_));
            } else if (event.type == ConfigureRequest) {
                const XConfigureRequestEvent& asked = event.xconfigurerequest;
                XWindowChanges changes{asked.x, asked.y, asked.width, asked.height, asked.border_width, asked.above,
                                       asked.detail};
                XConfigureWindow(display, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
            }
        }
        const auto now = Clock::now();
        std::erase_if(waiting, [&](const auto& window) {
            if (window.second > now) return false;
            XMapWindow(display, window.first);
            return true;
        });
        XFlush(display);
        poll(&input, 1, 2);
    }
    XCloseDisplay(display);
}

}  // namespace fw::testing
