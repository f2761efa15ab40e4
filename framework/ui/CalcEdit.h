#pragma once
#include "framework/money/Decimal.h"
#include "framework/text/PtBr.h"
#include "framework/ui/ValueEdit.h"
#include <optional>

namespace fw::ui {

// Number edit with a calculator button for values a window takes outside any dataset (a run's percentage):
// digits, the minus sign and the decimal comma as keys; shown in its display mask once left or calculated.
// A range (a percentage's 0,00 to 100,00) bounds what it takes and the decimals typed.
class CalcEdit : public ValueEdit {
    Q_OBJECT
public:
    CalcEdit(const QString& name, const QString& displayMask, QWidget* parent = nullptr);
    // A percentage of a whole (a discount): 0,00 to 100,00, shown "0,00".
    static CalcEdit* percentage(const QString& name, QWidget* parent = nullptr);

    // What is typed, exactly; zero when empty, nullopt when it is no number or lies outside the range (the edit
    // then says nothing: the window decides the message, with read().refusal).
    std::optional<Decimal> value() const;
    // What is typed read as a number of the range; an empty text is no number here.
    ptbr::TypedNumber read() const;
    void setValue(const Decimal& value);
    void setRange(const ptbr::NumberRange& range) { range_ = range; }
    void showCalculator();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString mask_;
    std::optional<ptbr::NumberRange> range_;
};

}  // namespace fw::ui
