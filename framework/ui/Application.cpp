#include "framework/ui/Application.h"
#include "framework/ui/Messages.h"
#include "framework/ui/TypeAhead.h"

namespace fw::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) { TypeAhead::holdWhileButtonsClick(); }

bool Application::notify(QObject* receiver, QEvent* event)
{
    ErrorMessage failure;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        failure = currentErrorMessage();
    }
    // Shown once the exception is gone: the box runs an event loop of its own.
    Messages::inform(failure.text, failure.detail, MessageIcon::Error);
    return false;
}

}  // namespace fw::ui
