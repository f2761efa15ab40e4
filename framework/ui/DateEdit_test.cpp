/*
 * Checks the dialogs' date edit without any dataset: typing over a shown date, leaving the edit,
 * confirming it, and picking from the calendar by signal or by keys. Every test starts from
 * 12/03/2021 in a window with a second edit, so the focus has somewhere else to go. Results are
 * read from date(), the recorded messages and the widget holding the focus.
 */
#include "framework/ui/DateEdit.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/Typing.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QFormLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using fw::ui::DateEdit;

namespace {

// A dialog's two fields: a name, then a labelled date showing 12/03/2021.
struct DialogDate : ::testing::Test {
    fw::testing::MessageRecorder messages;
    QWidget window;
    QLineEdit* nome = new QLineEdit;
    DateEdit* data = new DateEdit(QStringLiteral("dData"));

    void SetUp() override
    {
        auto* layout = new QFormLayout(&window);
        layout->addRow(QStringLiteral("Nome"), nome);
        layout->addRow(QStringLiteral("Dt.Vencimento :"), data);
        data->setDate(QDate(2021, 3, 12));
        // The window has to be active, or the focus changes the tests rely on would not take
        // place.
        fw::testing::showActive(&window);
    }
};

}  // namespace

TEST_F(DialogDate, TypingAfterTabReplacesTheWholeDateOrIsRefusedNamingTheField)
{
    // "0506" fills four of the mask's eight places, so it is refused and quoted as '05/06/'. The
    // years are tried on both sides of each limit: 1899 and 2100 are refused, 1900 and 2099 taken.
    // The empty row types nothing, so the date already shown stays.
    const struct {
        const char* keys;
        QDate date;           // date() after the edit was left
        const char* message;  // empty: none, and the focus moved on
    } cases[] = {
        {"05/06/2022", QDate(2022, 6, 5), ""},
        {"05062022", QDate(2022, 6, 5), ""},
        {"10032021", QDate(2021, 3, 10), ""},
        {"29022024", QDate(2024, 2, 29), ""},
        {"0506", {}, "Campo Dt.Vencimento: '05/06/' não é uma data válida."},
        {"31022023", {}, "Campo Dt.Vencimento: '31/02/2023' não é uma data válida."},
        {"01132023", {}, "Campo Dt.Vencimento: '01/13/2023' não é uma data válida."},
        {"10101202", {}, "Campo Dt.Vencimento: '10/10/1202' não é uma data válida."},
        {"31121899", {}, "Campo Dt.Vencimento: '31/12/1899' não é uma data válida."},
        {"01011900", QDate(1900, 1, 1), ""},
        {"31122099", QDate(2099, 12, 31), ""},
        {"01012100", {}, "Campo Dt.Vencimento: '01/01/2100' não é uma data válida."},
        {"", QDate(2021, 3, 12), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Replaces a text refused in the last case and clears its record, so each case can be told
        // anew.
        data->setDate(QDate(2021, 3, 12));
        messages.clear();
        ASSERT_TRUE(fw::testing::typeInto(data, QString::fromUtf8(c.keys)));
        EXPECT_EQ(data->date(), c.date);
        EXPECT_EQ(messages.texts().join('|'), QString::fromUtf8(c.message));
        // Compares two conditions: the focus must still be on the date exactly when a message is
        // expected.
        EXPECT_EQ(QApplication::focusWidget() == data, *c.message != 0) << "a refused date keeps the focus";
        if (*c.message) {
            // confirm() refuses the same text again but must add no message, which the next line
            // counts.
            EXPECT_FALSE(data->confirm());
            EXPECT_EQ(messages.texts().size(), 1) << "told once";
        }
    }
}

TEST_F(DialogDate, AnEmptyDateIsLeftQuietlyButNotConfirmed)
{
    data->setDate({});
    EXPECT_EQ(data->date(), QDate());
    // Enters the blank edit and leaves it with nothing typed, which must bring no message.
    ASSERT_TRUE(fw::testing::typeInto(data, QString()));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(data->confirm());
    // The label is "Dt.Vencimento :", and the message names the field without the trailing space
    // and colon.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Informe uma data válida em \"Dt.Vencimento\".")});
    EXPECT_EQ(QApplication::focusWidget(), data);
    data->setDate(QDate(2022, 6, 5));
    EXPECT_TRUE(data->confirm());
}

TEST_F(DialogDate, TheCalendarButtonPicksADate)
{
    data->showCalendar();
    // The popup is created as a child of the edit, which is how it can be found here.
    auto* calendar = data->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2021, 3, 12));
    // Emits the signal a mouse click on a day would give, so no screen position has to be worked
    // out.
    emit calendar->clicked(QDate(2022, 7, 1));
    EXPECT_EQ(data->date(), QDate(2022, 7, 1));
    EXPECT_EQ(data->text(), QStringLiteral("01/07/2022"));
}

TEST_F(DialogDate, TheCalendarIsWorkedByKeys)
{
    // From 12/03/2021, Right gives the 13th and Down a week later, the 20th; Left and Up give the
    // 11th and then the 4th. Two PageDown presses reach 12/05. In the last case the selection
    // moves, but Esc closes the popup without picking, so the edit keeps 12/03.
    const struct {
        Qt::KeyboardModifiers opening;  // with F4 or Alt+Down
        std::vector<Qt::Key> keys;
        QDate date;
    } cases[] = {
        {Qt::NoModifier, {Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}, QDate(2021, 3, 20)},
        {Qt::AltModifier, {Qt::Key_Left, Qt::Key_Up, Qt::Key_Enter}, QDate(2021, 3, 4)},
        {Qt::NoModifier, {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Return}, QDate(2021, 5, 12)},
        {Qt::AltModifier, {Qt::Key_PageUp, Qt::Key_Right, Qt::Key_Escape}, QDate(2021, 3, 12)},
    };
    for (const auto& c : cases) {
        data->setDate(QDate(2021, 3, 12));
        data->setFocus();
        // The modifier alone tells the two ways of opening apart: Alt goes with Down, none with
        // F4.
        QTest::keyClick(data, c.opening == Qt::AltModifier ? Qt::Key_Down : Qt::Key_F4, c.opening);
        QApplication::processEvents();
        for (const Qt::Key key : c.keys) {
            // Where Qt sends a key while a popup is open.
            QWidget* popup = QApplication::activePopupWidget();
            // Checked before each key, so a popup that never opened, or closed before the last
            // key, fails here.
            ASSERT_NE(popup, nullptr);
            QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, key);
        }
        QApplication::processEvents();
        // The last key of each case, whether it picks or cancels, must have closed the popup.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(data->date(), c.date) << c.date.toString().toStdString();
    }
}
