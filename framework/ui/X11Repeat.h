#pragma once

namespace fw::ui {

// Asks the X server to send the presses of a key held down with no release between them (XKB's detectable
// auto-repeat), on the program's own connection: a press of a key that is down is then a repeat, whatever the
// keyboard's repeat delay and rate. False where the program runs on no X server or the server cannot.
bool askForRepeatsWithoutRelease();
// How long the X server waits before it repeats a key held down, as `xset r rate` sets it now; 0 where the program
// runs on no X server.
int keyboardRepeatDelayMs();

// Asks the X server, on the program's own connection, for its word of each key the keyboard presses or lets go,
// whichever window has the focus then (XInput 2's raw key events). A key the keyboard repeats while it is held
// sends no such word: a press that shares its key and its time with none is a repeat, its press gone to another
// window or to none. False where the program runs on no X server or the server cannot.
bool askForKeysAsPressed();
// A word of the keyboard, read from the program's connection.
struct KeyAsPressed {
    unsigned code;       // the key's X key code (Qt's native scan code)
    unsigned long time;  // the X time, which the window's key event of the same press carries too
    bool press;
};
// Whether `xcbEvent`, an event of the program's connection, is such a word; `word` is filled when it is.
bool isKeyAsPressed(const void* xcbEvent, KeyAsPressed* word);

}  // namespace fw::ui
