#pragma once

namespace fw::ui {

// Asks the X server to send the presses of a key held down with no release between them (XKB's detectable
// auto-repeat), on the program's own connection: a press of a key that is down is then a repeat, whatever the
// keyboard's repeat delay and rate. False where the program runs on no X server or the server cannot.
bool askForRepeatsWithoutRelease();
// How long the X server waits before it repeats a key held down, as `xset r rate` sets it now; 0 where the program
// runs on no X server.
int keyboardRepeatDelayMs();

}  // namespace fw::ui
