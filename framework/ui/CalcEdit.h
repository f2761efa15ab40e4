#pragma once
#include "framework/money/Decimal.h"
#include <QLineEdit>
#include <optional>

namespace fw::ui {

// Number edit with a calculator button for values a window takes outside any dataset (a run's percentage):
// digits, the minus sign and the decimal comma as keys; shown in its display mask once left or calculated.
class CalcEdit : public QLineEdit {
    Q_OBJECT
public:
    CalcEdit(const QString& name, const QString& displayMask, QWidget* parent = nullptr);

    // What is typed, exactly; zero when empty, nullopt when it is no number (the edit then says nothing:
    // the window decides the message).
    std::optional<Decimal> value() const;
    void setValue(const Decimal& value);
    void showCalculator();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString mask_;
};

}  // namespace fw::ui
