/*
 * Works out a running calculation one key at a time. Buttons and keyboard both feed press(), which
 * updates the typed digits (entry_), the waiting operator (pending_) and the running result
 * (accumulator_), then refreshes the display. An operator is applied only when the next one, "="
 * or OK arrives.
 */
#include "framework/ui/Calculator.h"
#include "framework/text/PtBr.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace fw::ui {

Calculator::Calculator(const Decimal& start, QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(this);
    display_ = new QLineEdit(this);
    display_->setReadOnly(true);
    display_->setAlignment(Qt::AlignRight);
    grid->addWidget(display_, 0, 0, 1, 4);
    const char* keys[] = {"7", "8", "9", "/", "4", "5", "6", "*", "1", "2", "3", "-", "0", ",", "=", "+", "C", "<"};
    int i = 0;
    for (const char* key : keys) {
        auto* button = new QPushButton(QString::fromLatin1(key), this);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, key] { press(QString::fromLatin1(key)); });
        // The 18 keys fill rows 1 to 5, four to a row; "C" and "<" end in row 5, columns 0 and 1,
        // which leaves columns 2 and 3 to OK.
        grid->addWidget(button, 1 + i / 4, i % 4);
        ++i;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setFocusPolicy(Qt::NoFocus);
    connect(ok, &QPushButton::clicked, this, [this] {
        // OK finishes the waiting operation first: after 2 + 3 it hands over 5. After a division
        // by zero it closes without emitting.
        applyPending();
        if (!error_) emit accepted(accumulator_);
        close();
    });
    grid->addWidget(ok, 5, 2, 1, 2);
    accumulator_ = start;
    display_->setText(display());
}

QString Calculator::display() const
{
    if (error_) return QStringLiteral("Erro");
    return entry_.isEmpty() ? ptbr::formatNumber(accumulator_, 2) : entry_;
}

Decimal Calculator::result() const { return accumulator_; }

// Applies the waiting operator to the typed number, without precedence: in 2 + 3 * 4 =, the "*"
// turns 2 into 5 and the "=" gives 20.
void Calculator::applyPending()
{
    // With nothing typed the operator stays waiting, so "+" followed by "*" merely replaces it.
    if (entry_.isEmpty()) return;
    const Decimal operand = Decimal::parse(entry_).value_or(Decimal());
    if (pending_.isEmpty()) accumulator_ = operand;
    else if (pending_ == QLatin1String("+")) accumulator_ += operand;
    else if (pending_ == QLatin1String("-")) accumulator_ -= operand;
    else if (pending_ == QLatin1String("*")) accumulator_ *= operand;
    else if (pending_ == QLatin1String("/")) {
        if (operand.isZero()) error_ = true;
        else accumulator_ /= operand;
    }
    entry_.clear();
    pending_.clear();
}

void Calculator::press(const QString& key)
{
    if (key == QLatin1String("C")) {
        accumulator_ = Decimal();
        entry_.clear();
        pending_.clear();
        error_ = false;
    } else if (error_) {
        // After an error only "C" is heard.
        return;
    } else if (key == QLatin1String("<")) {
        entry_.chop(1);
    } else if (key.size() == 1 && key[0].isDigit()) {
        entry_ += key;
    } else if (key == QLatin1String(",")) {
        if (!entry_.contains(QLatin1Char(','))) entry_ += entry_.isEmpty() ? QStringLiteral("0,") : QStringLiteral(",");
    } else if (key == QLatin1String("=")) {
        applyPending();
    } else if (QStringLiteral("+-*/").contains(key)) {
        applyPending();
        pending_ = key;
        entry_.clear();
    }
    display_->setText(display());
}

void Calculator::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Return works as "=" and leaves the pop-up open; only the OK button emits accepted().
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) press(QStringLiteral("="));
    else if (event->key() == Qt::Key_Backspace) press(QStringLiteral("<"));
    else if (event->key() == Qt::Key_Escape) close();
    else if (!text.isEmpty() && QStringLiteral("0123456789,+-*/=Cc.").contains(text))
        press(text == QLatin1String(".") ? QStringLiteral(",") : text.toUpper());
    else QFrame::keyPressEvent(event);
}

}  // namespace fw::ui
