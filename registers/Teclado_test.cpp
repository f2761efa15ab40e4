// A clerk at the keyboard in the register forms: Enter moves on and reaches Salvar, a refused value keeps the
// focus, a masked key takes its first digit at its first place, a blank mandatory field is named, the window's
// close button acts as Fechar, Esc closes or cancels, and a click into an amount selects it like Tab does.
#include "registers/Aliquotas.h"
#include "registers/Contribuintes.h"
#include "registers/Imoveis.h"
#include "registers/Logradouros.h"
#include "registers/testing/FormFixture.h"
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QKeySequence>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include "framework/testing/Typing.h"

using namespace registers::testing;
using State = fw::data::ClientDataset::State;

namespace {

class Keyboard : public FormFixture {
protected:
    // Shows the form as the active window and starts a new row.
    static void novo(fw::forms::RecordForm& form)
    {
        core::testing::showActive(form);
        QTest::keyClick(form.Botao_Novo, Qt::Key_Return);
        ASSERT_EQ(form.cdsDados()->state(), State::Insert);
    }
    static void typeIn(QWidget* control, const QString& text) { QTest::keyClicks(control, text); }
    static void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
    // A button pressed by its Alt letter clicks once its press is shown, later on a loaded machine.
    static void alt(Qt::Key letter)
    {
        QWidget* window = QApplication::focusWidget()->window();
        QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
        const bool clicked = QTest::qWaitFor(
            [window] {
                const auto buttons = window->findChildren<QAbstractButton*>();
                return std::none_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isDown(); });
            },
            5000);
        ASSERT_TRUE(clicked) << "the button pressed by Alt+" << QKeySequence(letter).toString().toStdString()
                             << " never clicked";
    }
    static QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
};

}  // namespace

TEST_F(Keyboard, EnterAfterAnAreaMovesOnSoTheNextValueLandsInTheNextField)
{
    TFrm_Imoveis form;
    novo(form);
    QWidget* terreno = control(form, "C28");
    terreno->setFocus();
    static_cast<QLineEdit*>(terreno)->selectAll();
    typeIn(terreno, "360");
    enter();
    EXPECT_EQ(focused(), "C29");
    typeIn(QApplication::focusWidget(), "120,5");
    enter();
    EXPECT_EQ(focused(), "c100");
    EXPECT_EQ(form.cdsDados()->field("N_AREATERRENO").asString(), "360.00");
    EXPECT_EQ(form.cdsDados()->field("N_AREACONSTRUIDA").asString(), "120.50");
    EXPECT_EQ(shown(form, "C28"), "360,00");
}

TEST_F(Keyboard, EnterOnTheLastFieldOfThePageReachesSalvarAndEnterThereSaves)
{
    TFrm_AliquotaE aliquota;
    novo(aliquota);
    EXPECT_EQ(focused(), "C1J");
    enter();
    EXPECT_EQ(focused(), "C2");
    enter();
    EXPECT_EQ(focused(), "Botao_Salvar");
    enter();
    EXPECT_EQ(aliquota.cdsDados()->state(), State::Browse);
    EXPECT_EQ(count("ALIQUOTAE"), 1);
    aliquota.hide();

    TFrm_Contribuintes contribuintes;
    novo(contribuintes);
    control(contribuintes, "C16")->setFocus();
    enter();
    EXPECT_EQ(focused(), "Botao_Salvar");
    ASSERT_NO_FATAL_FAILURE(alt(Qt::Key_C));  // Cancelar

    EXPECT_EQ(contribuintes.cdsDados()->state(), State::Browse);
}

// The page of fields is no control of its own: Tab after "Dt.Cadastro" goes on to a control, and a click on a blank
// spot of the page, or on a grey box while the row is browsed, leaves the focus where it was. Keys and clicks reach
// the window as the window system hands them over.
TEST_F(Keyboard, ThePageOfFieldsNeverTakesTheFocus)
{
    TFrm_Contribuintes form;
    novo(form);
    form.resize(1300, 720);  // as on the clerk's screen, where the whole page shows
    QApplication::processEvents();
    QWindow* window = form.windowHandle();
    control(form, "C16")->setFocus();
    fw::testing::typeAsTheWindowSystem(window, Qt::Key_Tab);
    EXPECT_EQ(focused(), "Botao_Salvar");

    // A blank spot of the page, in its visible part: below the last row of fields, at the right.
    auto* fields = form.findChild<QWidget*>("CamposCadastro");
    auto* area = qobject_cast<QAbstractScrollArea*>(fields->parentWidget()->parentWidget());
    ASSERT_TRUE(area);
    const QPoint blank = fields->mapFrom(area->viewport(), area->viewport()->rect().bottomRight() - QPoint(4, 4));
    ASSERT_EQ(fields->childAt(blank), nullptr);
    const auto clickAt = [&](QWidget* on, QPoint at) { QTest::mouseClick(window, Qt::LeftButton, {}, on->mapTo(&form, at)); };
    control(form, "C1J")->setFocus();
    clickAt(fields, blank);
    EXPECT_EQ(focused(), "C1J");

    alt(Qt::Key_C);  // Cancelar: the row is browsed, its boxes grey
    ASSERT_EQ(form.cdsDados()->state(), State::Browse);
    const QString before = focused();
    ASSERT_FALSE(before.isEmpty());
    QWidget* candidato = control(form, "DBComboBox1");  // a grey box that takes no focus while browsed
    ASSERT_EQ(candidato->focusPolicy(), Qt::NoFocus);
    clickAt(candidato, candidato->rect().center());
    EXPECT_EQ(focused(), before);
    clickAt(fields, blank);
    EXPECT_EQ(focused(), before);
    // A grey edit takes the focus, as on any form, to be read and copied; Tab goes on from it.
    clickAt(control(form, "C3"), control(form, "C3")->rect().center());
    EXPECT_EQ(focused(), "C3");
}

TEST_F(Keyboard, AWrongCpfKeepsTheFocusWithItsTextSelectedSoTheCpfTypedAgainReplacesIt)
{
    TFrm_Contribuintes form;
    novo(form);
    auto* cpf = static_cast<QLineEdit*>(control(form, "C3"));
    cpf->setFocus();
    typeIn(cpf, "11144477736");
    enter();
    EXPECT_EQ(messages.texts(), QStringList{"CPF incorreto!"});
    EXPECT_EQ(focused(), "C3");
    EXPECT_EQ(cpf->selectedText(), "111.444.777-36");
    typeIn(cpf, "11144477735");
    enter();
    EXPECT_EQ(focused(), "C4");
    EXPECT_EQ(form.cdsDados()->field("CPF").asString(), "111.444.777-35");
    EXPECT_TRUE(form.cdsDados()->field("CNPJ").isNull());
    EXPECT_EQ(messages.texts(), QStringList{"CPF incorreto!"});
}

TEST_F(Keyboard, AMaskedKeyTakesTheFirstDigitTypedAfterNovoAtItsFirstPlace)
{
    TFrm_Imoveis form;
    novo(form);
    EXPECT_EQ(focused(), "K1J");
    typeIn(QApplication::focusWidget(), "1001001000100012");
    EXPECT_EQ(shown(form, "K1J"), "1.001.001.0001.0001");
}

TEST_F(Keyboard, ABlankMandatoryFieldIsNamedOnTheMessagesSecondLineAndHasTheFocus)
{
    core::BairroPrefeitura.clear();  // no district proposed for a new street: "Bairro" stays blank
    TFrm_Logradouros form;
    novo(form);
    typeIn(QApplication::focusWidget(), "RUA DAS FLORES");
    ASSERT_NO_FATAL_FAILURE(alt(Qt::Key_S));  // Salvar
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "Campo com preenchimento obrigatório!");
    EXPECT_EQ(messages.messages()[0].detail, "Bairro");
    EXPECT_EQ(focused(), "C2J");
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
}

TEST_F(Keyboard, TheCloseButtonClosesABrowsingFormAndKeepsOneWhoseRowIsBeingTyped)
{
    TFrm_Logradouros form;
    novo(form);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, primeiro conclua a digitação."});
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);

    form.Botao_Cancelar->click();
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(messages.texts().size(), 1);
}

TEST_F(Keyboard, AClickIntoAnAreaSelectsItSoTheTypedNumberReplacesIt)
{
    TFrm_Imoveis form;
    novo(form);
    auto* terreno = static_cast<QLineEdit*>(control(form, "C28"));
    EXPECT_EQ(terreno->text(), "0,00");
    QTest::mouseClick(terreno, Qt::LeftButton, {}, QPoint(4, terreno->height() / 2));  // left of the right-aligned text
    ASSERT_EQ(focused(), "C28");
    typeIn(terreno, "360");
    enter();
    EXPECT_EQ(form.cdsDados()->field("N_AREATERRENO").asString(), "360.00");
    EXPECT_EQ(shown(form, "C28"), "360,00");
}

TEST_F(Keyboard, APercentageShowsAsMoneyAndIsRefusedBeyondItsOwnLimit)
{
    TFrm_Imoveis form;
    novo(form);
    EXPECT_EQ(shown(form, "c100"), "0,00");
    const struct {
        const char* typed;
        const char* stored;
        const char* message;
    } cases[] = {
        {"12,5", "12.50", ""},
        {"100", "100.00", ""},
        {"100,01", "100.00", "Campo % Desconto: '100,01' está fora do limite do campo (0,00 a 100,00)."},
        {"-1", "100.00", "Campo % Desconto: '-1' está fora do limite do campo (0,00 a 100,00)."},
        {"99999999999", "100.00", "Campo % Desconto: '99999999999' está fora do limite do campo (0,00 a 100,00)."},
    };
    auto* desconto = static_cast<QLineEdit*>(control(form, "c100"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        desconto->setFocus();
        typeIn(desconto, c.typed);
        enter();
        EXPECT_EQ(form.cdsDados()->field("N_PDESCONTO").asString(), c.stored);
        EXPECT_EQ(messages.texts().join('|'), c.message);
    }
}

TEST_F(Keyboard, EscClosesABrowsingFormAndDropsTheRowBeingTypedAskingWhenSomethingWasTyped)
{
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (1, 'RUA VELHA', 'CENTRO')");
    enum class Start { Browsing, Novo, Alterar };
    const struct {
        const char* what;
        Start start;
        const char* typed;  // into the focused field before Esc
        bool answer;        // Yes to the question, when it comes
        bool asked;
        State after;
        const char* logradouro;  // the row's field after Esc
    } cases[] = {
        {"browsing", Start::Browsing, "", false, false, State::Browse, "RUA VELHA"},
        {"new row untouched", Start::Novo, "", false, false, State::Browse, "RUA VELHA"},
        {"new row typed, kept", Start::Novo, "RUA NOVA", false, true, State::Insert, "RUA NOVA"},
        {"new row typed, dropped", Start::Novo, "RUA NOVA", true, true, State::Browse, "RUA VELHA"},
        {"edit untouched", Start::Alterar, "", false, false, State::Browse, "RUA VELHA"},
        {"edit typed, dropped", Start::Alterar, "RUA TROCADA", true, true, State::Browse, "RUA VELHA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        TFrm_Logradouros form;
        form.module()->openRow({1});
        core::testing::showActive(form);
        if (c.start == Start::Novo) novo(form);
        if (c.start == Start::Alterar) form.Botao_Alterar->click();
        if (*c.typed) retype(QApplication::focusWidget(), c.typed);
        if (c.asked) messages.answer(c.answer);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_EQ(messages.messages().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(messages.messages()[0].kind, fw::Message::Kind::Ask);
            EXPECT_EQ(messages.messages()[0].text, "Confirma o cancelamento da digitação ?");
            EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
        }
        EXPECT_EQ(form.isVisible(), c.start != Start::Browsing);
        EXPECT_EQ(form.cdsDados()->state(), c.after);
        EXPECT_EQ(form.cdsDados()->field("LOGRADOURO").asString(), c.logradouro);
        EXPECT_EQ(count("LOGRADOUROS"), 1);
        EXPECT_EQ(scalar("SELECT LOGRADOURO FROM LOGRADOUROS").toString(), "RUA VELHA");
        if (c.after == State::Insert) form.Botao_Cancelar->click();
    }
}

TEST_F(Keyboard, EscAsksWhenANumberIsTypedButNotYetWritten)
{
    TFrm_Imoveis form;
    novo(form);
    auto* terreno = control(form, "C28");
    terreno->setFocus();
    typeIn(terreno, "360");
    QTest::keyClick(terreno, Qt::Key_Escape);  // answered No
    EXPECT_EQ(messages.texts(), QStringList{"Confirma o cancelamento da digitação ?"});
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(shown(form, "C28"), "360");
}
