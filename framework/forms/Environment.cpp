#include "framework/forms/Environment.h"

namespace fw::forms {

Environment& environment()
{
    static Environment env;
    return env;
}

}  // namespace fw::forms
