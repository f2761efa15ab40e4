#pragma once
#include <QLineEdit>

// The edit of a value typed whole: a date, a masked code, a number or an amount. However the focus arrives (Tab,
// Enter, a click, the window opening or coming back) the whole text is selected, so what the clerk types replaces
// it instead of landing beside it. A click that enters the edit selects once the click is over; a later click in
// the edit places the cursor as usual. In a masked edit a key whose character no place of the mask takes types
// nothing, so it never blanks the selected value.
namespace fw::ui {

class ValueEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ValueEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    explicit ValueEdit(const QString& text, QWidget* parent = nullptr) : QLineEdit(text, parent) {}

protected:
    // Whether entering the edit selects its text: while it can be typed in (an edit of free text says no).
    virtual bool selectsOnEntry() const { return !isReadOnly(); }
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool enteredByClick_ = false;  // the focus came with a press still to be delivered
    bool selectOnRelease_ = false;
};

// Whether `typed` is one character that no place of the Qt input mask `inputMask` takes (neither a digit for its
// digit places nor one of its literals); false without a mask.
bool refusedByMask(const QString& inputMask, const QString& typed);

}  // namespace fw::ui
