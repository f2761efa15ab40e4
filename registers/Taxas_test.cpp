#include "registers/Taxas.h"
#include "registers/testing/FormFixture.h"
#include <QCheckBox>

using namespace registers::testing;
using State = fw::data::ClientDataset::State;

namespace {

class TaxaForms : public FormFixture {};

std::unique_ptr<fw::forms::RecordForm> taxaValor(const QString& table)
{
    if (table == QLatin1String("TEXPEDIENTE")) return std::make_unique<TFrm_TExpediente>();
    return std::make_unique<TFrm_TMELHORIA>();
}

}  // namespace

TEST_F(TaxaForms, ExpedientAndImprovementRowsSaveWithZeroUnlessTheValueIsEmptied)
{
    for (const QString& table : {QStringLiteral("TEXPEDIENTE"), QStringLiteral("TMELHORIA")}) {
        SCOPED_TRACE(table.toStdString());
        messages.clear();
        auto form = taxaValor(table);
        form->show();
        QApplication::setActiveWindow(form.get());
        form->Botao_Novo->click();
        EXPECT_EQ(shown(*form, "ddd"), QStringLiteral("001"));
        EXPECT_EQ(shown(*form, "C1J"), QStringLiteral("0,00"));
        EXPECT_EQ(QApplication::focusWidget(), control(*form, "C1J"));
        retype(control(*form, "C1J"), {});
        form->Botao_Salvar->click();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Campo com preenchimento obrigatório!")});
        EXPECT_EQ(QApplication::focusWidget(), control(*form, "C1J"));
        EXPECT_EQ(count(table), 0);

        type(control(*form, "C1J"), QStringLiteral("0"));
        form->Botao_Salvar->click();
        EXPECT_EQ(count(table, "I_D = 1 AND N_VALOR = 0 AND D_DATA = CURRENT_DATE"), 1);

        form->Botao_Novo->click();
        retype(control(*form, "C1J"), QStringLiteral("-2,5"));  // no check on the amount
        form->Botao_Salvar->click();
        EXPECT_EQ(count(table, "I_D = 2 AND N_VALOR = -2.50"), 1);

        // Deleting asks no authorisation, only the question, whose default is No.
        messages.clear();
        form->Botao_Excluir->click();
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Confirma a exclusão ?"));
        EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
        EXPECT_EQ(count(table), 2);
        messages.answer(true);
        form->Botao_Excluir->click();
        EXPECT_EQ(count(table), 1);
        // The highest key deleted is given again.
        form->Botao_Novo->click();
        EXPECT_EQ(shown(*form, "ddd"), QStringLiteral("002"));
    }
}

TEST_F(TaxaForms, CleaningRowHasTwentyFiveBandValuesAndThePerSquareMetreRule)
{
    TFrm_TLimpeza form;
    form.show();
    QApplication::setActiveWindow(&form);
    auto* porArea = form.findChild<QCheckBox*>("DBCheckBox1");
    ASSERT_NE(porArea, nullptr);
    EXPECT_EQ(porArea->text(), QStringLiteral("Cobrar multiplicando a área construida X valor por m2"));
    form.Botao_Novo->click();
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C2"));
    EXPECT_EQ(form.cdsDados()->field("D_DATA").asDate(), QDate::currentDate());
    // C3..C27 hold N_R_A..N_O_E in table order, row by row, each 0 on a new row.
    const QString usos = QStringLiteral("RCISO"), faixas = QStringLiteral("ABCDE");
    for (int n = 0; n < 25; ++n) {
        auto* edit = dynamic_cast<fw::ui::DBEdit*>(control(form, QStringLiteral("C%1").arg(n + 3)));
        ASSERT_NE(edit, nullptr) << n;
        EXPECT_EQ(edit->fieldName(), QStringLiteral("N_%1_%2").arg(usos[n / 5]).arg(faixas[n % 5]));
        EXPECT_EQ(edit->text(), QStringLiteral("0,00"));
    }
    EXPECT_EQ(form.cdsDados()->field("PORAREACONSTRUIDA").asString(), QStringLiteral("N"));
    EXPECT_EQ(shown(form, "C28"), QStringLiteral("0,00000"));

    retype(control(form, "C15"), QStringLiteral("35,7"));  // N_I_C
    porArea->click();
    retype(control(form, "C28"), QStringLiteral("1,23456"));
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(count("TLIMPEZA", "I_D = 1 AND N_I_C = 35.70 AND N_R_A = 0 AND N_O_E = 0 AND PORAREACONSTRUIDA = 'S' "
                                "AND N_PORAREACONSTRUIDA = 1.23456"),
              1);
    // Browsing: the check box does not change.
    porArea->click();
    EXPECT_TRUE(porArea->isChecked());
    EXPECT_EQ(form.cdsDados()->field("PORAREACONSTRUIDA").asString(), QStringLiteral("S"));
}

TEST_F(TaxaForms, FormOpensOnRowOneAndShowsAnEmptyPageWhenItIsGone)
{
    exec(QStringLiteral("INSERT INTO TLIMPEZA (I_D, D_DATA) VALUES (2, '2022-01-01')"));
    TFrm_TLimpeza form;
    form.show();
    EXPECT_TRUE(shown(form, "ddd").isEmpty());
    EXPECT_TRUE(form.Botao_Novo->isEnabled());
    EXPECT_TRUE(form.Botao_Fechar->isEnabled());
    EXPECT_FALSE(form.Botao_Alterar->isEnabled());
    EXPECT_FALSE(form.Botao_Excluir->isEnabled());
    messages.clear();
    form.Botao_ExcluirClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Atenção, selecione registro para exclusão!")});
}
