/*
 * Builds the Qt application object from the command line and returns 0.
 */
#include "core/Startup.h"
#include <QApplication>

namespace core {

int runProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}

}  // namespace core
