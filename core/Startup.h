#pragma once

namespace core {

// The program's main block: configuration, splash, database module, main window, message loop.
int runProgram(int argc, char** argv);

}  // namespace core
