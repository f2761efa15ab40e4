// The final-value and due-date checks of a charge form's Save, for each rule of the final value.
#include "core/charges/ConferenciaCobranca.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/MessageRecorder.h"
#include <gtest/gtest.h>

using core::ValorFinalAceito;
using namespace fw::data;

// One appended, never posted row serves all the cases, so both columns are written again in each
// pass and nothing carries over from the case before.
TEST(ConferenciaCobranca, FinalValueThenDueDateByTheRuleOfTheFinalValue)
{
    fw::testing::TempDatabase db;
    db.run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N_VALORFINAL NUMERIC(15,2), D_VENCIMENTO DATE)"});
    Query sql{&db.connection()};
    sql.setSql("SELECT A.ID, A.N_VALORFINAL, A.D_VENCIMENTO FROM T A");
    Provider dsp{&sql};
    ClientDataset row{&dsp};
    row.open();
    row.append();
    const QString zeroOuMenos = core::ProcedimentoCancelado + "Valor final igual ou inferior a zero.";
    const QString negativo = core::ProcedimentoCancelado + "Valor final inferior a zero.";
    const QString vencimento = core::ProcedimentoCancelado + "Data de Vencimento inválida!";
    // A 0.00 without due date breaks both rules under Positivo yet expects just the value message,
    // which pins the order and the stop at the first failure. Under NaoNegativo the same row gets
    // past the value and expects the due-date message.
    const struct {
        ValorFinalAceito aceito;
        const char* valorFinal;
        bool comVencimento;
        QString mensagem;  // empty: the save goes on
    } casos[] = {
        {ValorFinalAceito::Positivo, "0.01", true, {}},        {ValorFinalAceito::Positivo, "0.00", true, zeroOuMenos},
        {ValorFinalAceito::Positivo, "0.00", false, zeroOuMenos}, {ValorFinalAceito::Positivo, "5.00", false, vencimento},
        {ValorFinalAceito::NaoNegativo, "0.00", true, {}},     {ValorFinalAceito::NaoNegativo, "-0.01", true, negativo},
        {ValorFinalAceito::NaoNegativo, "0.00", false, vencimento}, {ValorFinalAceito::Qualquer, "-9.00", true, {}},
        {ValorFinalAceito::Qualquer, "-9.00", false, vencimento},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.valorFinal) + (c.comVencimento ? " com vencimento" : " sem vencimento"));
        // Built anew in each pass, so texts() is compared with the messages of this case alone,
        // and a second message would fail the test.
        fw::testing::MessageRecorder mensagens;
        row["N_VALORFINAL"] = QVariant::fromValue(fw::Decimal::fromString(c.valorFinal));
        // An invalid QVariant plays the due date left blank.
        row["D_VENCIMENTO"] = c.comVencimento ? QVariant(QDate(2022, 3, 5)) : QVariant();
        // The expected result follows from the text: an empty mensagem means true and no message
        // shown.
        EXPECT_EQ(core::ConfereValorFinalEVencimento(row, c.aceito), c.mensagem.isEmpty());
        EXPECT_EQ(mensagens.texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
    }
}
