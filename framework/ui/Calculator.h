#pragma once
#include "framework/money/Decimal.h"
#include <QFrame>

class QLineEdit;

namespace fw::ui {

// Small pop-up calculator of the calculator edit: digits, decimal comma, + - * / and =, worked out exactly
// from left to right; "OK" hands the result over.
class Calculator : public QFrame {
    Q_OBJECT
public:
    explicit Calculator(const Decimal& start, QWidget* parent = nullptr);
    // Feeds one key: "0"…"9", ",", "+", "-", "*", "/", "=", "C" (clear) or "<" (back space).
    void press(const QString& key);
    QString display() const;
    Decimal result() const;

signals:
    void accepted(const fw::Decimal& value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyPending();
    QLineEdit* display_;
    QString entry_;
    Decimal accumulator_;
    QString pending_;
    bool error_ = false;
};

}  // namespace fw::ui
