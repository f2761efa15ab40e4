/*
 * Implements a line edit for decimal numbers that keeps no number beside its text: value() and
 * read() parse the text on demand, and setValue() writes a number back through the display mask.
 * The calculator's result and the number found when the focus leaves both pass through setValue().
 */
#include "framework/ui/CalcEdit.h"
#include "framework/text/PtBr.h"
#include "framework/ui/Calculator.h"
#include "framework/ui/KeyFilter.h"
#include <QAction>
#include <QStyle>

namespace fw::ui {

CalcEdit::CalcEdit(const QString& name, const QString& displayMask, QWidget* parent)
    : ValueEdit(parent), mask_(displayMask)
{
    setObjectName(name);
    setAlignment(Qt::AlignRight);
    installKeyFilter(this, &signedMoneyKey);
    QAction* button = addAction(style()->standardIcon(QStyle::SP_ComputerIcon), QLineEdit::TrailingPosition);
    button->setToolTip(QStringLiteral("Calculadora"));
    connect(button, &QAction::triggered, this, &CalcEdit::showCalculator);
    setValue(Decimal());
}

CalcEdit* CalcEdit::percentage(const QString& name, QWidget* parent)
{
    auto* edit = new CalcEdit(name, QStringLiteral("##0.00"), parent);
    edit->setRange(ptbr::NumberRange::percentage(2));
    return edit;
}

std::optional<Decimal> CalcEdit::value() const
{
    if (text().trimmed().isEmpty()) return Decimal();
    return read().value;
}

ptbr::TypedNumber CalcEdit::read() const
{
    // Without a range there is no count of decimals to pass, hence -1.
    ptbr::TypedNumber number = ptbr::readNumber(text().trimmed(), range_ ? range_->decimals : -1);
    // A number outside the range loses its value and carries the refusal instead, so value() gives
    // nullopt for it.
    if (number.value && range_)
        if (QString beyond = ptbr::refusalOutside(*number.value, *range_); !beyond.isEmpty()) return {{}, beyond};
    return number;
}

void CalcEdit::setValue(const Decimal& value) { setText(ptbr::formatMask(value, mask_)); }

void CalcEdit::showCalculator()
{
    if (isReadOnly()) return;
    auto* calculator = new Calculator(value().value_or(Decimal()), this);
    calculator->setAttribute(Qt::WA_DeleteOnClose);
    connect(calculator, &Calculator::accepted, this, [this](const Decimal& result) { setValue(result); });
    calculator->move(mapToGlobal(QPoint(0, height())));
    calculator->show();
}

void CalcEdit::focusOutEvent(QFocusEvent* event)
{
    // Text that gives no value stays as typed, ready to be corrected; an empty one becomes a
    // formatted zero.
    if (const auto typed = value()) setValue(*typed);
    ValueEdit::focusOutEvent(event);
}

}  // namespace fw::ui
