#pragma once
#include <QLineEdit>

// The edit of a value typed whole: a date, a masked code, a number or an amount. However the focus arrives (Tab,
// Enter, a click, the window opening) the whole text is selected, so what the clerk types replaces it instead of
// landing beside it. The first click after the focus arrived selects too, once the click is over, whether that click
// brought the focus or found it there; once the clerk has typed or clicked in the edit, a click places the cursor as
// usual. Focus that only comes back (its window active again, a popup or context menu closed) keeps the cursor and
// selection as they were, so typing goes on where it stopped. In a masked edit a key whose character no place of
// the mask takes types nothing, so it never blanks the selected value.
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
    void hideEvent(QHideEvent* event) override;

private:
    bool untouched_ = false;  // neither typed nor clicked in since the focus arrived
    bool away_ = false;       // the focus went to another window or a popup and may come back
    QString textWhenAway_;    // a text set meanwhile (a date picked in the calendar) is entered anew
    bool selectOnRelease_ = false;
};

// Whether `typed` is one character that no place of the Qt input mask `inputMask` takes (neither a digit for its
// digit places nor one of its literals); false without a mask.
bool refusedByMask(const QString& inputMask, const QString& typed);

}  // namespace fw::ui
