#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace fw {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class Button { Yes, No, Ok, Cancel };

// What a message box or question would show; the test sink records these.
struct Message {
    enum class Kind { Inform, Ask, AskText };
    Kind kind = Kind::Inform;
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    Button preselected = Button::Ok;
    QString detail;  // a second line under the text, such as the caption of the field the message is about
};

// A failure as the clerk is told it: a Portuguese text naming the cause, and another program's own words (the
// database engine's message, say) for the details.
struct ErrorMessage {
    QString text;
    QString detail;
};
// The exception being handled, as an ErrorMessage. Call it only inside a catch block.
ErrorMessage currentErrorMessage();
// The same shown as the usual error box.
void showCurrentError();

// Where messages go: the screen by default, a recorder in tests.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void inform(const Message& message) = 0;
    virtual bool ask(const Message& message) = 0;  // true = Yes
    virtual std::optional<QString> askText(const Message& message, const QString& initial) = 0;  // nullopt = cancelled
};

// The program's one message service: every message box and Yes/No question passes through here.
class Messages {
public:
    // Caption of every box (the system title, set at start).
    static void setCaption(const QString& caption);
    static QString caption();

    // A message box with an OK button (no icon unless one is given).
    static void inform(const QString& text, MessageIcon icon = MessageIcon::None);
    // The same with a second line under the text (the field it is about).
    static void inform(const QString& text, const QString& detail, MessageIcon icon = MessageIcon::None);
    // The same under a caption of its own instead of the system title.
    static void informCaptioned(const QString& caption, const QString& text, MessageIcon icon, const QString& detail = {});
    static void warn(const QString& text) { inform(text, MessageIcon::Warning); }
    static void error(const QString& text) { inform(text, MessageIcon::Error); }
    // Yes/No question; destructive questions preselect No.
    static bool ask(const QString& text, Button preselected = Button::No, MessageIcon icon = MessageIcon::Question);
    // The same under a caption of its own (an empty one is the system title).
    static bool askCaptioned(const QString& caption, const QString& text, Button preselected = Button::No,
                             MessageIcon icon = MessageIcon::Question);
    // A one-line input box (caption, prompt, initial text); nullopt when cancelled.
    static std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& initial = {});

    // Replaces the sink; returns the previous one. nullptr restores the screen.
    static std::shared_ptr<MessageSink> setSink(std::shared_ptr<MessageSink> sink);
};

}  // namespace fw
