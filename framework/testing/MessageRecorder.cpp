/*
 * Takes the place of the current message sink while a recorder lives, keeping the replaced one to
 * put back at the end. Nested recorders must therefore be destroyed in reverse order.
 */
#include "framework/testing/MessageRecorder.h"

namespace fw::testing {

namespace {
// Messages takes a shared pointer, so this forwarder is what it shares; releasing it does not
// delete the recorder.
struct NonOwning : MessageSink {
    MessageSink* target;
    explicit NonOwning(MessageSink* t) : target(t) {}
    void inform(const Message& m) override { target->inform(m); }
    bool ask(const Message& m) override { return target->ask(m); }
    std::optional<QString> askText(const Message& m, const QString& i) override { return target->askText(m, i); }
};
}  // namespace

MessageRecorder::MessageRecorder() { previous_ = Messages::setSink(std::make_shared<NonOwning>(this)); }
MessageRecorder::~MessageRecorder() { Messages::setSink(previous_); }

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const auto& m : messages_) out << m.text;
    return out;
}

bool MessageRecorder::ask(const Message& m)
{
    messages_.push_back(m);
    if (answers_.empty()) return false;
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

// A scripted nullopt and an empty queue give the same result.
std::optional<QString> MessageRecorder::askText(const Message& m, const QString&)
{
    messages_.push_back(m);
    if (textAnswers_.empty()) return std::nullopt;
    auto t = textAnswers_.front();
    textAnswers_.pop_front();
    return t;
}

}  // namespace fw::testing
