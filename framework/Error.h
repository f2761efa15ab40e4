#pragma once
#include <QString>
#include <stdexcept>

namespace fw {

// The one exception type of the project; its text is meant for the clerk or the log, its detail (another
// program's own words, say) for the details of the message box.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), message_(message), detail_(detail) {}
    const QString& message() const { return message_; }
    const QString& detail() const { return detail_; }

private:
    QString message_;
    QString detail_;
};

}  // namespace fw
