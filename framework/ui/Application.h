#pragma once
#include <QApplication>

namespace fw::ui {

// The program's application object. An error that a slot or an event handler lets escape becomes the usual
// error box here, in the one place every event passes, and the window that raised it stays usable: an exception
// that unwinds through Qt's event loop (a modal window's exec() among them) leaves it in a state Qt does not
// survive. Keys typed ahead reach the window or box they were typed for from its start (TypeAhead).
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace fw::ui
