#pragma once
#include <QLineEdit>

namespace fw::ui {

// Every password field of the system shows "@" for each character typed.
inline void showAsPassword(QLineEdit* edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 64;"));
}

}  // namespace fw::ui
