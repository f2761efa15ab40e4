#include "framework/ui/Application.h"
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <string>
#include <string_view>

namespace {

// The folder of the ICU library this process already holds (Qt links it), or empty.
std::string loadedIcuFolder()
{
    std::string folder;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            const size_t slash = path.rfind('/');
            if (slash == std::string_view::npos || !path.substr(slash + 1).starts_with("libicuuc.so")) return 0;
            *static_cast<std::string*>(found) = std::string(path.substr(0, slash + 1));
            return 1;
        },
        &folder);
    return folder;
}

}  // namespace

// At its first attachment in a process the embedded engine looks for ICU by trying some 470 versioned library names one
// after another. Each bare name sends the loader through its cache, which it maps and unmaps again, and each
// unmapping in a process whose engine threads already run stops every core for a TLB flush: about a third of a
// short test's time. Test programs start thousands of processes, so here the engine's bare ICU names are looked
// for only in the folder of the ICU already loaded, where the one that exists is found as before. No setting of
// the engine spares the search (icu_versions in fbintl.conf names its collations' ICU, not this one's), and the
// first names it tries are of versions that are not installed. What this changes for every other caller that
// comes through here: the loader takes this program as the caller, so a library that opens a bare name through
// its own RUNPATH or $ORIGIN is searched with this program's paths instead (Qt's plugins and the engine's own
// modules are opened by full path and are not affected).
extern "C" void* dlopen(const char* name, int flags)
{
    using Open = void* (*)(const char*, int);
    static const Open system = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    static const std::string icuFolder = loadedIcuFolder();
    const std::string_view wanted = name ? name : "";
    if (!icuFolder.empty() && wanted.starts_with("libicu") && wanted.find('/') == std::string_view::npos)
        return system((icuFolder + name).c_str(), flags);
    return system(name, flags);
}

// Every test executable runs with the program's application object on the offscreen platform, so forms work
// without a screen; its one screen is what a clerk's 1366 × 768 screen leaves free above a 40 px taskbar,
// 1366 × 728 (the platform knows no taskbar), so windows are sized and placed as the program sizes and places them
// for the clerk.
int main(int argc, char** argv)
{
    QTemporaryFile screens;
    if (screens.open()) {
        screens.write(R"({"screens": [{"name": "clerk", "x": 0, "y": 0, "width": 1366, "height": 728,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt wants a private runtime folder; without one every test program (and test discovery in the build) warns.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    fw::ui::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
