/*
 * Runs the helper processes and X clients that tests of real window timing need. start() forks a
 * server, bus or accessibility client into its own process group and, where asked, reads the line
 * that tells it is ready; stop() ends that group from the owner's destructor. The keyboard, window
 * and window manager classes each open their own connection to DISPLAY, which must be set before
 * they are made. Xlib queues requests, so those that must have taken effect on return are followed
 * by XSync().
 */
#include "framework/testing/x11/XServer.h"
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <private/qobject_p.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

bool clientStarted = false;  // an accessibility client was started in this program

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

// Starts `argv` (argv[0] looked up on PATH), which goes with the test program however that ends, in a process group
// of its own (what it starts goes with it). Its output is dropped; the line it writes on the pipe's end numbered
// `$FD` in its arguments, or on its output when none is, is read into `line` (within `ms`). Returns its id (0 when
// it did not start); `line` stays empty when it wrote none.
pid_t start(std::vector<std::string> argv, std::string* line = nullptr, int ms = 20000)
{
    int ready[2] = {-1, -1};
    if (line && pipe(ready) != 0) return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        // The setting survives execvp(). The kernel sends the signal when the thread that forked
        // ends, so call start() from a thread that outlives the child.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        bool toFd = false;
        // Only the child's copy of `argv` changes: with the pipe's write end at 6,
        // "--print-address=$FD" becomes "--print-address=6". pipe() sets no close-on-exec flag, so
        // that number stays open in the new program.
        for (std::string& arg : argv)
            if (const auto at = arg.find("$FD"); line && at != std::string::npos) {
                arg.replace(at, 3, std::to_string(ready[1]));
                toFd = true;
            }
        dup2(line && !toFd ? ready[1] : quiet, STDOUT_FILENO);
        if (line) close(ready[0]);
        std::vector<char*> args;
        for (std::string& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit() skips the exit handlers and stdio buffers copied from the test program. The
        // parent still returns a pid in this case, so callers tell failure by an empty `line`.
        _exit(127);
    }
    if (pid > 0) setpgid(pid, pid);  // whichever of the two runs first
    // With its own copy of the write end open, the parent would see no end of file when the child
    // dies, and would wait out the timeout.
    if (line) close(ready[1]);
    if (pid < 0) {
        if (line) close(ready[0]);
        return 0;
    }
    if (!line) return pid;
    pollfd wait{ready[0], POLLIN, 0};
    // `ms` limits the wait for each byte, not for the line. A closed write end wakes poll() too:
    // read() then returns 0 and what came so far is kept.
    while (poll(&wait, 1, ms) > 0) {
        char c;
        if (read(ready[0], &c, 1) != 1 || c == '\n') break;
        *line += c;
    }
    close(ready[0]);
    return pid;
}

// Stops what start() started, with everything in its process group.
void stop(pid_t pid)
{
    // kill() given 0 would signal the test program's own group; owners keep 0 for nothing started.
    if (pid <= 0) return;
    if (kill(-pid, SIGTERM) != 0) kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace

XServer::XServer()
{
    // The server writes its display number once it accepts connections.
    std::string number;
    // With -displayfd the server picks a free display itself: "5" on the pipe becomes ":5".
    // Without a number display_ stays empty, so started() is false, while pid_ is kept for the
    // destructor.
    pid_ = start({"Xvfb", "-displayfd", "$FD", "-screen", "0", "1366x768x24", "-nolisten", "tcp"}, &number);
    if (!number.empty()) display_ = QStringLiteral(":") + QString::fromStdString(number);
}

XServer::~XServer() { stop(pid_); }

SessionBus::SessionBus()
{
    std::string address;
    pid_ = start({"dbus-daemon", "--session", "--nofork", "--print-address=$FD"}, &address);
    address_ = QString::fromStdString(address);
}

SessionBus::~SessionBus() { stop(pid_); }

bool AccessibilityClient::oneStartedBefore() { return clientStarted; }

AccessibilityClient::AccessibilityClient(Listens listens)
{
    // Set before anything is started, so an attempt that fails counts as well.
    clientStarted = true;
    // As a desktop with a screen reader on starts it: the program finds the accessibility bus and turns to it.
    launcher_ = start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--screen-reader=1"});
    // A key listener answers False: the key is the program's, as a screen reader answers for keys it only reads.
    static const char* const client = R"(
import sys, pyatspi
def noted(event): pass
def leftToTheProgram(event): return False
def activeWindows():
    for app in pyatspi.Registry.getDesktop(0):
        for window in (app or []):
            if window and window.getState().contains(pyatspi.STATE_ACTIVE):
                yield window
def readsItsWindow(event):
    try:
        for window in activeWindows():
            window.name, window.getRole(), window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:
        pass  # a window that closed while it was read
    return False
if sys.argv[1] != 'windows':
    pyatspi.Registry.registerKeystrokeListener(leftToTheProgram if sys.argv[1] == 'keys' else readsItsWindow,
        mask=pyatspi.allModifiers(), kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
        synchronous=True, preemptive=True)
pyatspi.Registry.registerEventListener(noted, 'window:activate')
print('ready', flush=True)
pyatspi.Registry.start()
)";
    std::string ready;
    const char* const listensTo = listens == Listens::WindowsAndKeys       ? "keys"
                                  : listens == Listens::KeysAndTheirWindow ? "keysAndTheirWindow"
                                                                           : "windows";
    // The script has no $FD argument, so its output is the pipe. It prints "ready" only after its
    // listeners are registered.
    client_ = launcher_ ? start({"/usr/bin/python3", "-c", client, listensTo}, &ready) : 0;
    if (ready != "ready") {
        // The ids go to 0 so that started() is false and the destructor does not signal processes
        // already reaped.
        stop(std::exchange(client_, 0));
        stop(std::exchange(launcher_, 0));
    }
}

AccessibilityClient::~AccessibilityClient()
{
    stop(client_);
    stop(launcher_);
}

bool AccessibilityClient::programListens()
{
    // Reads Qt's private list of event filters on the application object, which must exist by now.
    // extraData is null while nothing has needed it, and a filter since destroyed leaves a null
    // pointer in the list.
    const auto* extra = QObjectPrivate::get(QCoreApplication::instance())->extraData;
    if (!extra) return false;
    for (const QPointer<QObject>& filter : extra->eventFilters)
        if (filter && filter->inherits("QSpiApplicationAdaptor")) return true;
    return false;
}

XKeyboard::XKeyboard()
{
    // One handler serves the whole process, not this connection alone. Xlib's default one would
    // end the program at the first error.
    XSetErrorHandler(ignoreErrors);
    display_ = XOpenDisplay(nullptr);
}

XKeyboard::~XKeyboard()
{
    if (display_) XCloseDisplay(display_);
}

void XKeyboard::type(const QString& keys) { typeKeyByKey(keys, -1); }

void XKeyboard::typeKeyByKey(const QString& keys, int pauseMs) { typeSpaced(keys, pauseMs, false); }
void XKeyboard::typeEventByEvent(const QString& keys, int pauseMs) { typeSpaced(keys, pauseMs, true); }

// Puts the pause between chords or between single events. "{Alt+c}1" is two chords and six events
// (Alt down, c down, c up, Alt up, 1 down, 1 up), so it sleeps once key by key and five times
// event by event.
void XKeyboard::typeSpaced(const QString& keys, int pauseMs, bool eachEvent)
{
    if (!display_) return;
    bool first = true;
    auto pause = [&] {
        // The first call returns at once, as nothing was sent before it. A negative pause also
        // skips XSync(), while 0 still sends each part on by itself.
        if (pauseMs < 0 || std::exchange(first, false)) return;
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    };
    auto sendOne = [&](KeySym sym, bool down) {
        if (eachEvent) pause();
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down ? True : False, CurrentTime);
    };
    auto press = [&](const std::vector<KeySym>& chord) {
        if (!eachEvent) pause();
        for (const KeySym sym : chord) sendOne(sym, true);
        // Released in reverse, so a modifier is still down when its key comes up.
        for (auto sym = chord.rbegin(); sym != chord.rend(); ++sym) sendOne(*sym, false);
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const qsizetype close = keys.at(i) == u'{' ? keys.indexOf(u'}', i) : -1;
        if (close < 0) {
            press({keySymOf(keys.at(i))});
            continue;
        }
        std::vector<KeySym> chord;
        // For "{Alt+c}" at 0 the brace closes at 6, and mid(1, 5) gives "Alt+c".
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
    // Unlike in type(), a longer text is one X key name: braces and "+" are not parsed here.
    const KeySym sym = key.size() == 1 ? keySymOf(key.front()) : XStringToKeysym(key.toLatin1().constData());
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down ? True : False, CurrentTime);
    XSync(display_, False);
}

bool XKeyboard::grabbedElsewhere()
{
    if (!display_) return false;
    // The server answers AlreadyGrabbed while another client holds the keyboard. A grab that
    // succeeds is let go at once, or the probe would itself keep keys from the program.
    const int status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(display_, CurrentTime);
    XSync(display_, False);
    return status == AlreadyGrabbed;
}

unsigned long XKeyboard::inputFocus()
{
    if (!display_) return 0;
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(display_, &focus, &revertTo);
    return focus;
}

void XKeyboard::setInputFocus(unsigned long window)
{
    if (!display_) return;
    // A window that is not viewable makes an error that ignoreErrors() drops, and the focus stays
    // as it was; inputFocus() tells the outcome.
    XSetInputFocus(display_, Window(window), RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

KeyboardRepeat::KeyboardRepeat(int delayMs, int intervalMs)
{
    XSetErrorHandler(ignoreErrors);
    display_ = XOpenDisplay(nullptr);
    // The old setting is read before the new one is written. When it cannot be read, delayMs_
    // stays 0 and the destructor restores nothing.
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

OtherProgramWindow::OtherProgramWindow()
{
    XSetErrorHandler(ignoreErrors);
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 400, 300, 0, 0, WhitePixel(display_, 0));
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;  // it takes the keys given the focus
    XSetWMHints(display_, window_, &hints);
    XStoreName(display_, window_, "outro programa");
    XMapWindow(display_, window_);
    XSync(display_, False);
}

OtherProgramWindow::~OtherProgramWindow()
{
    close();
    if (display_) XCloseDisplay(display_);
}

void OtherProgramWindow::close()
{
    // window_ is 0 after the first close(), so the destructor's call then does nothing.
    if (!display_ || !window_) return;
    XDestroyWindow(display_, window_);
    window_ = 0;
    XSync(display_, False);
}

SlowWindowManager::SlowWindowManager()
{
    XSetErrorHandler(ignoreErrors);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    // Makes the server turn other clients' map requests into events for this connection. XSync()
    // has that in force before the constructor returns, so windows shown later are held.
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

// Each pass drains the events, maps the windows whose time has come and sleeps up to 2 ms. A
// request at 1000 ms with a delay of 300 is mapped on the first pass at or after 1300. The delay
// is read when the request comes, so setDelay() does not move windows already waiting.
void SlowWindowManager::run(Display* display)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::pair<Window, Clock::time_point>> waiting;
    pollfd input{ConnectionNumber(display), POLLIN, 0};
    while (!stop_) {
        // Events Xlib has already read do not wake poll(), so its queue is emptied first.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapRequest) {
                waiting.emplace_back(event.xmaprequest.window, Clock::now() + std::chrono::milliseconds(delayMs_));
            } else if (event.type == ConfigureRequest) {
                // The redirect holds back moves and resizes too; they are passed on at once as
                // asked, value_mask telling which fields count.
                const XConfigureRequestEvent& asked = event.xconfigurerequest;
                XWindowChanges changes{asked.x, asked.y, asked.width, asked.height, asked.border_width, asked.above,
                                       asked.detail};
                XConfigureWindow(display, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
            }
        }
        const auto now = Clock::now();
        std::erase_if(waiting, [&](const auto& window) {
            if (window.second > now) return false;
            // The window may be destroyed by now: the error is dropped and the entry goes all the
            // same.
            XMapWindow(display, window.first);
            return true;
        });
        XFlush(display);
        poll(&input, 1, 2);
    }
    XCloseDisplay(display);
}

}  // namespace fw::testing
