#include "core/EdicaoDialogo.h"
#include "core/menu/FeatureRegistry.h"
#include "core/debts/Frm_MultaJuros.h"
#include "core/debts/Frm_ProximoVencimento.h"
#include "core/debts/Frm_Super1.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/startup/dmPrincipal.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/SystemDatabase.h"
#include <QApplication>
#include "framework/testing/Typing.h"
#include "framework/ui/DateEdit.h"
#include <QKeyEvent>
#include <QPushButton>
#include <gtest/gtest.h>

using fw::Decimal;

namespace {

Decimal dec(const char* text)
{
    return Decimal::fromString(QString::fromLatin1(text));
}

const QString kSemAtraso = QStringLiteral("Atenção, procedimento cancelado!\r\rNão existe atraso.");

// The program's connection on a fresh database with a few index rows.
struct MultaJurosComIndices : ::testing::Test {
    fw::testing::SystemDatabase banco;
    std::unique_ptr<core::TdmPrincipal> dm;
    fw::testing::MessageRecorder mensagens;

    void SetUp() override
    {
        dm = std::make_unique<core::TdmPrincipal>();
        fw::data::Connection& c = *dm->KDConnection;
        banco.openWith(c);
        // 2021: January 0.50 (IGPM) and June 0.25 (IPCA, stored as "6"); January 2022 1.00 in both.
        for (const char* s : {"INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('01', '2021', 0.50)",
                              "INSERT INTO IPCA (MES, ANO, N_PERCENTUAL) VALUES ('6', '2021', 0.25)",
                              "INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('01', '2022', 1.00)",
                              "INSERT INTO IPCA (MES, ANO, N_PERCENTUAL) VALUES ('01', '2022', 1.00)"})
            c.execute(QString::fromLatin1(s));
        core::ValorMulta = dec("9");
        core::ValorJuros = dec("9");
    }
};

}  // namespace

TEST(DialogosDebito, WindowsAreRegistered)
{
    for (const char* nome : {"TFrm_MultaJuros", "TFrm_ProximoVencimento", "TFrm_Super1", "TFrm_MandaBradesco",
                             "TFrm_MandaBradescoVarios"})
        EXPECT_TRUE(core::FeatureRegistry::has(QString::fromLatin1(nome))) << nome;
}

TEST_F(MultaJurosComIndices, MultaJurosTwoPercentPerWholeYearAndInterestWithCorrection)
{
    struct Caso { int dias; const char* multa; const char* juros; };
    // Due 01/01/2021 on 100.00: interest 1% per whole 30 days; correction of 2021's months (0.75), and of
    // January 2022 (2.00) once the new date is past it.
    const Caso casos[] = {
        {364, "0", "12.75"},   // 31/12/2021
        {365, "2", "12.75"},   // 01/01/2022: January 2022 not yet counted
        {730, "4", "26.75"},   // 01/01/2023: 24% interest, 0.75 + 2.00 correction
    };
    const QDate vencimento(2021, 1, 1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dias);
        core::TFrm_MultaJuros dialogo;
        dialogo.prepara(dec("100.00"), vencimento, vencimento.addDays(c.dias));
        EXPECT_FALSE(core::MultaJurosConfirmado);
        EXPECT_EQ(core::ValorBaseMultaJuros, dec("100.00"));
        dialogo.show();
        mensagens.clear();
        mensagens.answer(true);
        dialogo.Botao_CalcularClick();
        ASSERT_EQ(mensagens.messages().size(), 1u);
        const fw::Message& pergunta = mensagens.messages()[0];
        EXPECT_EQ(pergunta.kind, fw::Message::Kind::Ask);
        EXPECT_EQ(pergunta.text, QStringLiteral("Calcular Multa e Juros ?"));
        EXPECT_EQ(pergunta.preselected, fw::Button::No);
        EXPECT_EQ(pergunta.icon, fw::MessageIcon::Question);
        EXPECT_TRUE(core::MultaJurosConfirmado);
        EXPECT_EQ(core::ValorMulta, dec(c.multa));
        EXPECT_EQ(core::ValorJuros, dec(c.juros));
        EXPECT_EQ(core::NovoVencimento, vencimento.addDays(c.dias));
        EXPECT_FALSE(dialogo.isVisible());
    }
}

TEST_F(MultaJurosComIndices, MultaJurosRoundsNothing)
{
    core::TFrm_MultaJuros dialogo;
    dialogo.prepara(dec("33.33"), QDate(2021, 1, 1), QDate(2022, 1, 1));
    mensagens.answer(true);
    dialogo.Botao_CalcularClick();
    EXPECT_EQ(core::ValorMulta, dec("0.6666"));
    EXPECT_EQ(core::ValorJuros, dec("4.249575"));  // 12 × 0.3333 + 0.75 × 0.3333
}

TEST_F(MultaJurosComIndices, MultaJurosWithoutDelayStaysOpen)
{
    core::TFrm_MultaJuros dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Multa e Juros"));
    dialogo.prepara(dec("100.00"), QDate(2022, 5, 10), QDate(2022, 5, 10));
    dialogo.show();
    dialogo.Botao_CalcularClick();
    EXPECT_EQ(mensagens.texts(), QStringList{kSemAtraso});
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_FALSE(core::MultaJurosConfirmado);
    EXPECT_EQ(core::ValorMulta, dec("0"));
    EXPECT_EQ(core::ValorJuros, dec("0"));
    EXPECT_EQ(core::NovoVencimento, QDate(2022, 5, 10));
}

TEST_F(MultaJurosComIndices, MultaJurosAnsweredNoClosesWithNothing)
{
    core::TFrm_MultaJuros dialogo;
    dialogo.prepara(dec("100.00"), QDate(2021, 1, 1), QDate(2023, 1, 1));
    dialogo.show();
    mensagens.answer(false);
    dialogo.Botao_CalcularClick();
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_FALSE(core::MultaJurosConfirmado);
    EXPECT_EQ(core::ValorMulta, dec("0"));
    EXPECT_EQ(core::ValorJuros, dec("0"));
}

TEST(DialogosDebito, ProximoVencimento)
{
    fw::testing::MessageRecorder mensagens;
    struct Caso { QDate novo; bool resposta; bool pergunta; bool confirmado; bool aberto; };
    const QDate antigo(2022, 5, 10);
    const Caso casos[] = {
        {QDate(2022, 5, 10), true, false, false, true},   // same date: refused, stays open
        {QDate(2022, 5, 9), true, false, false, true},    // earlier date: refused
        {QDate(2022, 5, 11), true, true, true, false},    // Yes
        {QDate(2022, 6, 30), false, true, false, false},  // No: closes, caller changes nothing
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.novo.toString().toStdString());
        core::TFrm_ProximoVencimento dialogo;
        EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Multa e Juros"));
        core::MultaJurosConfirmado = true;
        core::ValorMulta = dec("9");
        dialogo.prepara(antigo, c.novo);
        EXPECT_FALSE(core::MultaJurosConfirmado);
        dialogo.show();
        mensagens.clear();
        if (c.pergunta) mensagens.answer(c.resposta);
        dialogo.Botao_VencimentoNovo->click();
        ASSERT_EQ(mensagens.messages().size(), 1u);
        if (c.pergunta) {
            EXPECT_EQ(mensagens.last(), QStringLiteral("Deseja mudar data de vencimento ?"));
            EXPECT_EQ(mensagens.messages()[0].preselected, fw::Button::No);
        } else {
            EXPECT_EQ(mensagens.last(), kSemAtraso);
        }
        EXPECT_EQ(core::MultaJurosConfirmado, c.confirmado);
        EXPECT_EQ(dialogo.isVisible(), c.aberto);
        EXPECT_EQ(core::NovoVencimento, c.novo);
        EXPECT_EQ(core::ValorMulta, dec("0"));
    }
}

TEST(DialogosDebito, Super1HandsBackTheFieldsHoweverItCloses)
{
    core::TFrm_Super1 dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Desconto, Parcelas e Vencimento 1ª Parcela"));
    EXPECT_EQ(dialogo.Botao_Lancar->text(), QStringLiteral("&Lançar"));
    dialogo.preenche(dec("1234.56"), 12, QDate(2022, 4, 10), QDate(2022, 3, 15));
    EXPECT_EQ(dialogo.E_Desconto->text(), QStringLiteral("R$ 1.234,56"));
    EXPECT_EQ(dialogo.E_Parcelas->text(), QStringLiteral("12"));
    EXPECT_EQ(dialogo.E_Vencimento->text(), QStringLiteral("10/04/2022"));
    EXPECT_EQ(dialogo.E_Emissao->text(), QStringLiteral("15/03/2022"));
    // The wizards read the discount's text reduced to digits and comma.
    EXPECT_EQ(core::SomenteNumerosEVirgula(dialogo.E_Desconto->text()), QStringLiteral("1234,56"));

    dialogo.show();
    dialogo.close();  // the close box
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.desconto(), dec("1234.56"));
    EXPECT_EQ(dialogo.parcelas(), 12);
    EXPECT_EQ(dialogo.vencimento(), QDate(2022, 4, 10));
    EXPECT_EQ(dialogo.emissao(), QDate(2022, 3, 15));

    dialogo.show();
    dialogo.Botao_Lancar->click();
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.parcelas(), 12);
}

TEST(DialogosDebito, Super1EnterMovesToTheNextField)
{
    core::TFrm_Super1 dialogo;
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    dialogo.E_Desconto->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), dialogo.E_Desconto);
    dialogo.E_Desconto->setText(QStringLiteral("10,5"));
    const QWidget* ordem[] = {dialogo.E_Parcelas, dialogo.E_Vencimento, dialogo.E_Emissao};
    for (const QWidget* esperado : ordem) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &enter);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), esperado) << esperado->objectName().toStdString();
    }
    EXPECT_EQ(dialogo.desconto(), dec("10.50"));
    EXPECT_EQ(dialogo.E_Desconto->text(), QStringLiteral("R$ 10,50"));
}

// Each date of the due-date and agreement dialogs typed as a clerk does: Tab in, the keys, Tab out.
TEST(DialogosDebito, DatesAreTypedAfterTabAndAnInvalidOneIsRefusedByName)
{
    fw::testing::MessageRecorder mensagens;
    core::TFrm_ProximoVencimento vencimentos;
    vencimentos.prepara(QDate(2021, 3, 12), QDate(2021, 3, 12));
    core::TFrm_Super1 acordo;
    acordo.preenche(dec("0"), 2, QDate(2021, 3, 12), QDate(2021, 3, 12));
    const struct {
        QWidget* janela;
        fw::ui::DateEdit* campo;
        const char* teclas;
        QDate data;             // null: refused
        const char* mensagem;   // on leaving the field
    } casos[] = {
        {&vencimentos, vencimentos.Vencimento1, "05/06/2022", QDate(2022, 6, 5), ""},
        {&vencimentos, vencimentos.Vencimento2, "10032021", QDate(2021, 3, 10), ""},
        {&vencimentos, vencimentos.Vencimento2, "1003", {}, "Campo Próximo Vencimento: '10/03/' não é uma data válida."},
        {&acordo, acordo.E_Vencimento, "05062022", QDate(2022, 6, 5), ""},
        {&acordo, acordo.E_Emissao, "01/06/2022", QDate(2022, 6, 1), ""},
        {&acordo, acordo.E_Emissao, "30022022", {}, "Campo Dt.Emissão: '30/02/2022' não é uma data válida."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.teclas);
        c.campo->setDate(QDate(2021, 3, 12));
        fw::testing::showActive(c.janela);
        mensagens.clear();
        ASSERT_TRUE(fw::testing::typeInto(c.campo, QString::fromLatin1(c.teclas)));
        EXPECT_EQ(c.campo->date(), c.data);
        EXPECT_EQ(mensagens.texts().join('|'), QString::fromUtf8(c.mensagem));
    }
    // A refused date keeps the dialogs open: nothing is computed or handed back on it.
    mensagens.clear();
    vencimentos.Botao_VencimentoNovo->click();
    EXPECT_TRUE(vencimentos.isVisible());
    EXPECT_FALSE(core::MultaJurosConfirmado);
    acordo.Botao_Lancar->click();
    EXPECT_TRUE(acordo.isVisible());
    EXPECT_TRUE(mensagens.texts().isEmpty()) << "told once, when the field was left";
    EXPECT_EQ(acordo.emissao(), QDate());
}
