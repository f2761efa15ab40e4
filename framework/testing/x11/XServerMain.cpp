#include "framework/testing/x11/XServer.h"
#include "framework/ui/Application.h"
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

// The test programs of the real window system: a private X server and session bus, and the program's application
// object on them through Qt's xcb platform, whatever platform the environment names (the whole suite runs with
// offscreen).
// Listing the tests starts neither.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    fw::testing::XServer server;
    if (!server.started()) {
        std::fprintf(stderr, "The virtual X server (Xvfb) did not start.\n");
        return 1;
    }
    qputenv("DISPLAY", server.display().toLocal8Bit());
    // Before the application looks for one: an accessibility client a test starts is found there.
    fw::testing::SessionBus bus;
    if (bus.address().isEmpty()) {
        std::fprintf(stderr, "The session bus (dbus-daemon) did not start.\n");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    fw::ui::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
