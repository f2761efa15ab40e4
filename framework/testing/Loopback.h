#pragma once

namespace fw::testing {

// A loopback port that was free a moment ago: bound, read and released without listening, so nothing answers
// there until a server takes it. 0 when no port could be had.
int unusedLoopbackPort();

}  // namespace fw::testing
