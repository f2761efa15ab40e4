#include "core/startup/Startup.h"

int main(int argc, char** argv)
{
    return core::runProgram(argc, argv);
}
