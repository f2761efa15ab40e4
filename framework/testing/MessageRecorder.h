#pragma once
#include "framework/ui/Messages.h"
#include <QStringList>
#include <deque>
#include <vector>

namespace fw::testing {

// Records every message and answers questions from a script; installed for the lifetime of the object.
class MessageRecorder : public MessageSink {
public:
    MessageRecorder();
    ~MessageRecorder() override;

    // Answers for the next questions, in order; when none is left, questions are answered No.
    void answer(bool yes) { answers_.push_back(yes); }
    void answerText(std::optional<QString> text) { textAnswers_.push_back(std::move(text)); }

    const std::vector<Message>& messages() const { return messages_; }
    QStringList texts() const;
    QString last() const { return messages_.empty() ? QString() : messages_.back().text; }
    void clear() { messages_.clear(); }

    void inform(const Message& m) override { messages_.push_back(m); }
    bool ask(const Message& m) override;
    std::optional<QString> askText(const Message& m, const QString& initial) override;

private:
    std::vector<Message> messages_;
    std::deque<bool> answers_;
    std::deque<std::optional<QString>> textAnswers_;
    std::shared_ptr<MessageSink> previous_;
    std::shared_ptr<MessageSink> self_;
};

}  // namespace fw::testing
