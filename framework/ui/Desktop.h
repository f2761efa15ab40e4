#pragma once
#include <QString>

class QApplication;
class QCoreApplication;
class QRect;
class QScrollArea;
class QWidget;

namespace fw::ui {

// Prepares the application for a clerk's desktop: Qt's own dialogs (file, print, colour) in Portuguese, a clear
// focus frame on the focused button, the focused control's frame shown from the moment its window opens, white
// either side of a button's caption, the value of a disabled box as readable as an editable one's, progress bars
// alike with their percentage centred, the right-click menus opened by the keyboard too (ContextMenuKeys.h), and
// dialogs that fit the screen, open centred on the window they belong to, are wide enough for their title, show
// the whole mask of each masked or code box (EditMask.h) and give each of their controls an Alt letter of its own.
void prepareDesktop(QApplication& app);

// Installs Qt's own pt_BR translations; false when they are not installed on this machine.
bool loadQtTranslations(QCoreApplication& app);

// Keeps the dialog `window` inside the free area of its screen (shrinking it when it is taller or wider, as far as
// its layout lets it), wide enough for its title, and centred on the window it belongs to or, when that is not
// shown, on the screen.
void fitToScreen(QWidget* window);
// The same within `area` of the screen (the screen's free area less what else stands on it).
void fitToArea(QWidget* window, const QRect& area);

// A scroll area around a page of controls: it asks for the page's whole size, so the window shows it without
// scroll bars when the screen has room, and lets the window shrink to fit a smaller screen, scrolling the page.
QScrollArea* scrollingPage(QWidget* page, QWidget* parent = nullptr);

// The width a window needs to show `title` whole in its title bar, with the bar's buttons.
int widthForTitle(const QWidget* window, const QString& title);

}  // namespace fw::ui
