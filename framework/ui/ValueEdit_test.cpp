/*
 * Drives date, amount and masked edits with focus changes, clicks and keys, then checks the
 * selection, the cursor and the resulting value. A test hands a new edit to a Window, which shows
 * it and takes it over, and moves the focus with arrive() or goAwayAndBack() before typing on.
 * QTest delivers keys to the widget it is given whether or not that widget has the focus, so the
 * focus is asserted separately where typing depends on it.
 */
#include "framework/ui/ValueEdit.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/Typing.h"
#include "framework/ui/CalcEdit.h"
#include "framework/ui/DateEdit.h"
#include "framework/ui/EditMask.h"
#include <QApplication>
#include <QFormLayout>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using fw::ui::CalcEdit;
using fw::ui::DateEdit;
using fw::ui::ValueEdit;

namespace {

// How the focus reaches an edit: the window opening on it, Tab from the control before it, a click at `x` (in the
// edit's coordinates; right of the text of a date, left of the right-aligned text of an amount), or the window
// opening on it and then a first click there.
enum class Arrival { Opening, Tab, Click, FirstClickAfterOpening };

const char* name(Arrival a)
{
    switch (a) {
    case Arrival::Opening: return "opening";
    case Arrival::Tab: return "Tab";
    case Arrival::Click: return "click";
    case Arrival::FirstClickAfterOpening: return "first click after opening";
    }
    return "";
}

// A window whose edit stands first, or after a name when the focus arrives by Tab.
struct Window {
    // Owns every control added to its layout, the edit under test included: edits come from plain
    // new, are not deleted by the tests, and must not be used once the Window is gone.
    QWidget widget;
    QLineEdit* nome = nullptr;
    QLineEdit* depois = new QLineEdit;

    Window(QLineEdit* edit, Arrival arrival)
    {
        auto* layout = new QFormLayout(&widget);
        // Added before the edit, so Tab leads from it to the edit; for the other arrivals it stays
        // null.
        if (arrival == Arrival::Tab) layout->addRow(QStringLiteral("Nome"), nome = new QLineEdit);
        layout->addRow(QStringLiteral("Valor"), edit);
        layout->addRow(QStringLiteral("Depois"), depois);
        fw::testing::showActive(&widget);
    }
};

void arrive(QLineEdit* edit, Window& window, Arrival arrival, int clickX)
{
    switch (arrival) {
    case Arrival::Opening: break;
    case Arrival::Tab:
        window.nome->setFocus();
        QTest::keyClick(window.nome, Qt::Key_Tab);
        break;
    case Arrival::Click:
        // The window opened with the focus on the edit. Moving it away first makes the click
        // itself bring the focus, which is what sets this case apart from FirstClickAfterOpening.
        window.depois->setFocus();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(clickX, edit->height() / 2));
        break;
    case Arrival::FirstClickAfterOpening:
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(clickX, edit->height() / 2));
        break;
    }
}

struct Case {
    const char* kind;
    // Makes a new edit for each arrival, since the Window of the previous one destroyed its own.
    std::function<QLineEdit*()> make;
    std::function<int(QLineEdit*)> clickX;
    const char* keys;
    const char* shown;  // once left
};

const Case kCases[] = {
    {"date", [] { auto* d = new DateEdit(QStringLiteral("dData")); d->setDate(QDate(2022, 7, 31)); return d; },
     [](QLineEdit* e) { return e->fontMetrics().horizontalAdvance(QStringLiteral("31/07/2022")) + 6; },
     "01012022", "01/01/2022"},
    {"date with slashes", [] { auto* d = new DateEdit(QStringLiteral("dData")); d->setDate(QDate(2022, 7, 31)); return d; },
     [](QLineEdit*) { return 4; }, "31/12/2022", "31/12/2022"},
    {"amount", [] { return new CalcEdit(QStringLiteral("eValor"), QStringLiteral("###,###,##0.00")); },
     [](QLineEdit*) { return 4; }, "360", "360,00"},
    {"masked code", [] {
         auto* e = new ValueEdit;
         e->setInputMask(fw::ui::masks::toInputMask(fw::ui::masks::CEP));
         e->setText(QStringLiteral("57000-000"));
         return e;
     },
     [](QLineEdit* e) { return e->width() - 4; }, "57480000", "57480-000"},
};

}  // namespace

TEST(ValueEdit, WhatIsTypedReplacesTheValueHoweverTheFocusArrives)
{
    fw::testing::MessageRecorder messages;
    for (const Case& c : kCases) {
        for (const Arrival arrival : {Arrival::Opening, Arrival::Tab, Arrival::Click, Arrival::FirstClickAfterOpening}) {
            SCOPED_TRACE(std::string(c.kind) + " by " + name(arrival));
            QLineEdit* edit = c.make();
            Window window(edit, arrival);
            // clickX is asked only now, with the window shown, because a case may read the edit's
            // width, which the layout sets.
            arrive(edit, window, arrival, c.clickX(edit));
            // Without the focus the keys below would still reach the edit and could give the right
            // value for the wrong reason.
            ASSERT_EQ(QApplication::focusWidget(), edit);
            EXPECT_EQ(edit->selectedText(), edit->text());
            QTest::keyClicks(edit, QString::fromLatin1(c.keys));
            // Leaving the edit completes what it shows: 360 typed as an amount reads 360,00 only
            // afterwards.
            QTest::keyClick(edit, Qt::Key_Tab);
            EXPECT_EQ(edit->displayText(), QString::fromLatin1(c.shown));
        }
    }
    // Looked at once after all sixteen runs, so a message raised in any of them fails here,
    // outside the trace that names the run.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST(ValueEdit, ASecondClickInsideTheFocusedEditPlacesTheCursor)
{
    auto* data = new DateEdit(QStringLiteral("dData"));
    data->setDate(QDate(2022, 7, 31));
    Window window(data, Arrival::Opening);
    window.depois->setFocus();
    QTest::mouseClick(data, Qt::LeftButton, {}, QPoint(4, data->height() / 2));
    EXPECT_EQ(data->selectedText(), data->text());
    // The first press used up untouched_, so this one leaves selectOnRelease_ false and the cursor
    // stays where QLineEdit puts it. Four pixels from the left edge lies before the first digit,
    // hence position 0.
    QTest::mouseClick(data, Qt::LeftButton, {}, QPoint(4, data->height() / 2));
    EXPECT_FALSE(data->hasSelectedText());
    EXPECT_EQ(data->cursorPosition(), 0);
}

// Ways the focus leaves an edit for a moment and comes back to it.
enum class Away { OtherWindow, Popup };

// Produces the two focus reasons that onlyComesBack() accepts: a change of active window and a
// popup. The other window lives until the return, so the edit's window is active again before it
// is destroyed.
void goAwayAndBack(QWidget* window, Away away)
{
    if (away == Away::OtherWindow) {
        QWidget other;
        fw::testing::showActive(&other);
        fw::testing::showActive(window);
        return;
    }
    QMenu menu;
    menu.addAction(QStringLiteral("Colar"));
    menu.popup(window->mapToGlobal(QPoint(10, 10)));
    // Lets the popup's focus events arrive before it is closed; the same is done after closing, so
    // the edit has its focus back on return.
    QApplication::processEvents();
    menu.close();
    QApplication::processEvents();
}

TEST(ValueEdit, FocusThatComesBackKeepsWhereTheTypingStopped)
{
    fw::testing::MessageRecorder messages;
    for (const Away away : {Away::OtherWindow, Away::Popup}) {
        SCOPED_TRACE(away == Away::OtherWindow ? "another window" : "a popup");
        auto* data = new DateEdit(QStringLiteral("dData"));
        data->setDate(QDate(2022, 7, 31));
        Window window(data, Arrival::Opening);
        QTest::keyClicks(data, QStringLiteral("1205"));
        goAwayAndBack(&window.widget, away);
        ASSERT_EQ(QApplication::focusWidget(), data);
        EXPECT_FALSE(data->hasSelectedText());
        // The first four digits replaced the selected date and left 12/05 with the cursor at the
        // year. Had the return selected the text again, 2026 would start over at the day instead
        // of completing 12/05/2026.
        QTest::keyClicks(data, QStringLiteral("2026"));
        QTest::keyClick(data, Qt::Key_Tab);
        EXPECT_EQ(data->date(), QDate(2026, 5, 12));
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST(ValueEdit, AnUntouchedEditComingBackIsStillSelectedAndItsFirstClickSelects)
{
    auto* data = new DateEdit(QStringLiteral("dData"));
    data->setDate(QDate(2022, 7, 31));
    Window window(data, Arrival::Opening);
    goAwayAndBack(&window.widget, Away::OtherWindow);
    EXPECT_EQ(data->selectedText(), data->text());
    // Coming back with the same text ends focusInEvent early, so untouched_ is still true from the
    // opening and this press still arms the selection at release.
    QTest::mouseClick(data, Qt::LeftButton, {}, QPoint(10, data->height() / 2));
    EXPECT_EQ(data->selectedText(), data->text());
}

TEST(ValueEdit, AKeyNoPlaceOfTheMaskTakesLeavesTheSelectedDateAsItWas)
{
    fw::testing::MessageRecorder messages;
    auto* data = new DateEdit(QStringLiteral("dData"));
    data->setDate(QDate(2022, 7, 31));
    Window window(data, Arrival::Opening);
    // None of these is a digit or the date's slash, so refusedByMask() holds for each and
    // keyPressEvent accepts the key without passing it to QLineEdit, which would delete the
    // selection first.
    for (const char* key : {" ", "a", "-"}) {
        SCOPED_TRACE(key);
        // Each key must meet a full selection, the state in which a stray character could blank
        // the date.
        data->selectAll();
        QTest::keyClicks(data, QString::fromLatin1(key));
        EXPECT_EQ(data->date(), QDate(2022, 7, 31));
        EXPECT_EQ(data->selectedText(), QStringLiteral("31/07/2022"));
    }
    // Delete carries no printable character, so the mask check lets it through and QLineEdit
    // removes the selection.
    QTest::keyClick(data, Qt::Key_Delete);  // blanking stays a deliberate key
    EXPECT_TRUE(fw::ui::isDateBlank(data));
    EXPECT_TRUE(messages.texts().isEmpty());
}
