/*
 * Checks what happens to text typed or pasted into edits bound to a dataset: it stays in the edit
 * until the focus leaves, then is written to the field whole or refused with a message. The
 * fixture opens a one-row table, binds four edits to it and puts the row in edit state. Each
 * table-driven case cancels and reopens the row first, acts on one edit, moves the focus to
 * another, and compares the field, the recorded messages and the focus.
 */
#include "framework/data/ClientDataset.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/Typing.h"
#include "framework/ui/DataControls.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace fw::data;
using fw::ui::DBEdit;

namespace {

// A row with a money, a number and a date field, each shown in a labelled edit, being edited.
struct TypedValues : ::testing::Test {
    // The order of these members matters: each one up to the dataset takes the address of the one
    // before it, and the window, declared later, is destroyed first, so its edits go before the
    // dataset they are bound to.
    fw::testing::TempDatabase db;
    Query sql{&db.connection()};
    Provider dsp{&sql};
    ClientDataset cds{&dsp};
    fw::testing::MessageRecorder messages;
    QWidget window;
    // The edits are created without a parent; the layout in SetUp() hands them to the window,
    // which then deletes them.
    DBEdit* valor = new DBEdit(QStringLiteral("C1"));
    DBEdit* numero = new DBEdit(QStringLiteral("C2"));
    DBEdit* data = new fw::ui::DBDateEdit(QStringLiteral("C3"));
    DBEdit* nome = new DBEdit(QStringLiteral("C4"));

    void SetUp() override
    {
        db.run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N_VALOR NUMERIC(15,2), I_NUMERO INTEGER, "
                "D_DATA DATE, NOME VARCHAR(20))",
                "INSERT INTO T VALUES (1, 10, 7, '2023-05-10', 'ANA')"});
        sql.setSql("SELECT ID, N_VALOR, I_NUMERO, D_DATA, NOME FROM T");
        cds.open();
        auto* layout = new QVBoxLayout(&window);
        const std::pair<const char*, DBEdit*> edits[] = {
            {"Valor:", valor}, {"&Quantidade", numero}, {"Vencimento", data}, {"Nome", nome}};
        // The buddy label is what names a field in the messages, and the captions vary its form:
        // "Valor:" is expected as "Campo Valor" and "&Quantidade" as "Campo Quantidade", without
        // the colon or the ampersand.
        for (const auto& [caption, edit] : edits) {
            auto* label = new QLabel(QString::fromUtf8(caption));
            label->setBuddy(edit);
            layout->addWidget(label);
            layout->addWidget(edit);
        }
        valor->bind(&cds, "N_VALOR");
        numero->bind(&cds, "I_NUMERO");
        data->bind(&cds, "D_DATA");
        nome->bind(&cds, "NOME");
        window.show();
        // Qt gives the keyboard focus only inside the active window, and these tests work by
        // moving the focus from edit to edit.
        QApplication::setActiveWindow(&window);
        cds.edit();
    }
    // Delivers the press straight to the target. The key code is the upper-case character, which
    // matches Qt's codes for letters and digits, while the event's text keeps the character as
    // typed.
    void key(QWidget* target, QChar c)
    {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
    // Types the text key by key over what the edit shows.
    void type(DBEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        edit->del();
        // The cursor goes to the first place, so the keys fill a masked edit from its start.
        edit->home(false);
        for (const QChar c : text) key(edit, c);
    }
    // Reads the field, not the edit, so it shows what was really written: an amount comes back as
    // "1500.00" and a date as "29/02/2024".
    QString stored(const char* field) { return cds.field(field).asString(); }
};

}  // namespace

TEST_F(TypedValues, AFieldTakesATypedTextWholeWhenLeftOrRefusesIt)
{
    // A refused case expects the row's starting value back: 10.00, 7 or 10/05/2023. In pasted
    // amounts a dot only separates groups of three digits, so "1.500" is 1500.00 while "1.50" is
    // refused.
    struct Case {
        // A pointer to member, resolved on the running fixture by this->*c.edit.
        DBEdit* TypedValues::*edit;
        const char* field;
        const char* text;      // typed key by key, or set as a paste would
        bool paste;
        const char* stored;    // the field after leaving the edit
        const char* message;   // empty: none
    } cases[] = {
        {&TypedValues::valor, "N_VALOR", "1.500", true, "1500.00", ""},
        {&TypedValues::valor, "N_VALOR", "1.234,56", true, "1234.56", ""},
        {&TypedValues::valor, "N_VALOR", "12,5", false, "12.50", ""},
        {&TypedValues::valor, "N_VALOR", "1a2,b5", false, "12.50", ""},  // letters never get in
        {&TypedValues::valor, "N_VALOR", "-0,45", false, "-0.45", ""},
        {&TypedValues::valor, "N_VALOR", "12,345", false, "10.00", "Campo Valor: '12,345' tem mais de 2 casas decimais."},
        {&TypedValues::valor, "N_VALOR", "1.50", true, "10.00", "Campo Valor: '1.50' não é um número válido."},
        {&TypedValues::valor, "N_VALOR", "12.34,5", true, "10.00", "Campo Valor: '12.34,5' não é um número válido."},
        {&TypedValues::valor, "N_VALOR", "2,75abc", true, "10.00", "Campo Valor: '2,75abc' não é um número válido."},
        {&TypedValues::valor, "N_VALOR", "abc", true, "10.00", "Campo Valor: 'abc' não é um número válido."},
        {&TypedValues::valor, "N_VALOR", "", true, "", ""},
        {&TypedValues::numero, "I_NUMERO", "1.500", true, "1500", ""},
        {&TypedValues::numero, "I_NUMERO", "4,2", false, "42", ""},  // the comma is not a key of a number edit
        {&TypedValues::numero, "I_NUMERO", "12,5", true, "7", "Campo Quantidade: '12,5' não pode ter casas decimais."},
        {&TypedValues::numero, "I_NUMERO", "2147483647", true, "2147483647", ""},
        {&TypedValues::numero, "I_NUMERO", "2147483648", true, "7", "Campo Quantidade: '2147483648' está fora do limite do campo (-2.147.483.648 a 2.147.483.647)."},
        {&TypedValues::numero, "I_NUMERO", "4294967297", false, "7", "Campo Quantidade: '4294967297' está fora do limite do campo (-2.147.483.648 a 2.147.483.647)."},
        {&TypedValues::valor, "N_VALOR", "9.999.999.999.999,99", true, "9999999999999.99", ""},
        {&TypedValues::valor, "N_VALOR", "92233720368547758,07", true, "10.00", "Campo Valor: '92233720368547758,07' está fora do limite do campo (-9.999.999.999.999,99 a 9.999.999.999.999,99)."},
        {&TypedValues::data, "D_DATA", "29022024", false, "29/02/2024", ""},
        {&TypedValues::data, "D_DATA", "01132023", false, "10/05/2023", "Campo Vencimento: '01/13/2023' não é uma data válida."},
        {&TypedValues::data, "D_DATA", "31/02/2023", true, "10/05/2023", "Campo Vencimento: '31/02/2023' não é uma data válida."},
        {&TypedValues::data, "D_DATA", "", true, "", ""},
    };
    // The limits are tried at their edges. 2147483647 fits the integer field and one more does
    // not; 4294967297 would become 1 if cut to 32 bits, so the 7 left in the field shows it was
    // refused before any narrowing. NUMERIC(15,2) leaves 13 digits before the comma, hence
    // 9.999.999.999.999,99 as the largest amount.
    for (const auto& c : cases) {
        // Drops what the last case wrote or left refused, so each case starts from the inserted
        // row.
        cds.cancel();
        cds.edit();
        messages.clear();
        DBEdit* edit = this->*c.edit;
        const QString before = stored(c.field);
        if (c.paste) {
            edit->setFocus();
            // setText() does not pass through key handling, so letters can reach the edit here, as
            // in "2,75abc"; typed letters are dropped, as in "1a2,b5".
            edit->setText(QString::fromUtf8(c.text));
        } else {
            type(edit, QString::fromUtf8(c.text));
        }
        EXPECT_EQ(stored(c.field), before) << c.text << ": written before the edit was left";
        // Leaving the edit is what triggers the write or the refusal.
        nome->setFocus();
        EXPECT_EQ(stored(c.field), QString::fromUtf8(c.stored)) << c.text;
        EXPECT_EQ(messages.texts().join('|'), QString::fromUtf8(c.message)) << c.text;
        if (*c.message) {
            EXPECT_EQ(QApplication::focusWidget(), edit) << c.text << ": the refused edit keeps the focus";
            // A second attempt on the same text must fail again without a second message, so the
            // count is checked after this call.
            EXPECT_FALSE(edit->commitPending()) << c.text;
            EXPECT_EQ(messages.texts().size(), 1) << c.text << ": told once";
        }
    }
}

TEST_F(TypedValues, ARefusedTextIsNeverPartlyWritten)
{
    // Each keystroke of "12,345" would form a valid value up to "12,34"; none of them reaches the field.
    int changes = 0;
    // Counting changes also catches a partial write that was later undone, which comparing the
    // final value would miss.
    cds.field("N_VALOR").onChange = [&](Field&) { ++changes; };
    type(valor, QStringLiteral("12,345"));
    nome->setFocus();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(stored("N_VALOR"), QStringLiteral("10.00"));
    // Mended, it is written once.
    type(valor, QStringLiteral("12,34"));
    // The refusal left the focus on valor, so this is a second, real leaving of the edit.
    nome->setFocus();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(stored("N_VALOR"), QStringLiteral("12.34"));
}

// The mask accepts the date with or without its slashes, and both forms must replace 10/05/2023
// entirely.
TEST_F(TypedValues, ADateTypedAfterTabReplacesTheWholeDate)
{
    for (const char* keys : {"05/06/2022", "05062022"}) {
        SCOPED_TRACE(keys);
        // Both passes expect the same date, so without this reset the second could succeed on what
        // the first wrote.
        cds.cancel();
        cds.edit();
        ASSERT_TRUE(fw::testing::typeInto(data, QString::fromUtf8(keys)));
        EXPECT_EQ(stored("D_DATA"), QStringLiteral("05/06/2022"));
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(TypedValues, AnAmountWithoutADisplayFormatShowsAsPtBrMoney)
{
    EXPECT_EQ(valor->text(), QStringLiteral("10,00"));
    // Set from code, the value must appear in the edit at once: -123456789 cents is -1.234.567,89.
    // The field's own displayText() stays without thousands separators.
    cds.field("N_VALOR").setValue(QVariant::fromValue(fw::Decimal::fromCents(-123456789)));
    EXPECT_EQ(valor->text(), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(cds.field("N_VALOR").displayText(), QStringLiteral("-1234567,89"));  // printouts keep their own formats
}

// What the clerk typed and has not yet written stays while another field of the row is written; a value written
// into the edit's own field replaces it, also when it is the value the field held (the row a search gave before).
TEST_F(TypedValues, AValueWrittenIntoItsFieldReplacesWhatWasTypedAndNotWritten)
{
    // Makes nome hold its text until it is left, as valor does without this call. If clearing it
    // wrote at once, the last case would read back an empty name instead of "ANA".
    nome->setCommitOnExit();
    // With "12,5" typed in valor, writing NOME leaves the text alone and 12.50 is stored on
    // leaving. Writing N_VALOR with its own 10 puts "10,00" back in the edit, and leaving then
    // stores 10.00.
    struct Case {
        DBEdit* TypedValues::*edit;
        const char* typed;
        const char* written;  // the field written again with the value it holds
        const char* shown;
        const char* stored;   // the typed edit's field after it was left
    } cases[] = {
        {&TypedValues::valor, "12,5", "NOME", "12,5", "12.50"},
        {&TypedValues::valor, "12,5", "N_VALOR", "10,00", "10.00"},
        {&TypedValues::nome, "", "N_VALOR", "", ""},
        {&TypedValues::nome, "", "NOME", "ANA", "ANA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " / " + c.written);
        cds.cancel();
        cds.edit();
        DBEdit* edit = this->*c.edit;
        type(edit, QString::fromUtf8(c.typed));
        Field& written = cds.field(c.written);
        // The value does not change here, so the edit must react to the write itself and not only
        // to a difference.
        written.setValue(written.value());
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        (edit == nome ? valor : nome)->setFocus();
        EXPECT_EQ(stored(edit == nome ? "NOME" : "N_VALOR"), QString::fromUtf8(c.stored));
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}
