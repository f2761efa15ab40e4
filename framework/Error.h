#pragma once
#include <QString>
#include <stdexcept>

namespace fw {

// The one exception type of the project; its text is meant for the clerk or the log.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace fw
