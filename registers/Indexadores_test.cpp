#include "framework/forms/SearchPages.h"
#include "registers/Indexadores.h"
#include <QLineEdit>
#include "registers/testing/FormFixture.h"

using namespace registers::testing;
using State = fw::data::ClientDataset::State;

namespace {

class IndexadorForms : public FormFixture {
protected:
    static std::unique_ptr<fw::forms::RecordForm> form(const QString& table)
    {
        if (table == QLatin1String("IGPM")) return std::make_unique<TFrm_IGPM>();
        return std::make_unique<TFrm_IPCA>();
    }
    void indice(const QString& table, const QString& mes, const QString& ano, const char* percentual)
    {
        exec(QStringLiteral("INSERT INTO %1 (MES, ANO, N_PERCENTUAL) VALUES (:M, :A, :P)").arg(table),
             {{"M", mes}, {"A", ano}, {"P", QVariant::fromValue(fw::Decimal::fromString(QString::fromLatin1(percentual)))}});
    }
};

}  // namespace

TEST_F(IndexadorForms, TypedMonthAndYearAreFilledWithZeros)
{
    struct Case { const char* mes; const char* ano; const char* mesGravado; const char* anoGravado; };
    const Case cases[] = {
        {"3", "2023", "03", "2023"},
        {"12", "22", "12", "0022"},
        {"13", "1", "13", "0001"},  // no range test follows
        {"", "", "00", "0000"},     // typed and emptied again
    };
    for (const QString table : {QStringLiteral("IGPM"), QStringLiteral("IPCA")}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((table + " " + c.mes + "/" + c.ano).toStdString());
            exec(QStringLiteral("DELETE FROM %1").arg(table));
            auto f = form(table);
            f->show();
            QApplication::setActiveWindow(f.get());
            f->Botao_Novo->click();
            EXPECT_EQ(QApplication::focusWidget(), control(*f, "K1"));
            EXPECT_EQ(shown(*f, "C3"), QStringLiteral("0,00"));
            type(control(*f, "K1"), QStringLiteral("9"));
            retype(control(*f, "K1"), QString::fromLatin1(c.mes));
            type(control(*f, "K2"), QStringLiteral("9"));
            retype(control(*f, "K2"), QString::fromLatin1(c.ano));
            retype(control(*f, "C3"), QStringLiteral("-0,45"));
            f->Botao_Salvar->click();
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
            EXPECT_EQ(count(table, QStringLiteral("MES = '%1' AND ANO = '%2' AND N_PERCENTUAL = -0.45")
                                       .arg(QLatin1String(c.mesGravado), QLatin1String(c.anoGravado))),
                      1);
            EXPECT_EQ(shown(*f, "K1"), QString::fromLatin1(c.mesGravado));
            EXPECT_EQ(shown(*f, "K2"), QString::fromLatin1(c.anoGravado));
        }
    }
}

TEST_F(IndexadorForms, OpensOnJanuaryOfTheWorkingYearAndEditsOnlyThePercentage)
{
    indice("IGPM", "01", "2024", "0.45");
    indice("IGPM", "01", "2023", "0.10");
    TFrm_IGPM f;
    f.show();
    QApplication::setActiveWindow(&f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("I G P M"));
    EXPECT_EQ(shown(f, "K2"), QStringLiteral("2024"));
    EXPECT_EQ(shown(f, "C3"), QStringLiteral("0,45"));
    f.Botao_Alterar->click();
    EXPECT_TRUE(readOnly(f, "K1"));
    EXPECT_TRUE(readOnly(f, "K2"));
    EXPECT_FALSE(readOnly(f, "C3"));
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C3"));
    retype(control(f, "C3"), QStringLiteral("0,5"));
    f.Botao_Salvar->click();
    EXPECT_EQ(count("IGPM", "MES = '01' AND ANO = '2024' AND N_PERCENTUAL = 0.50"), 1);
    EXPECT_EQ(count("IGPM", "MES = '01' AND ANO = '2023' AND N_PERCENTUAL = 0.10"), 1);

    core::AnoTrabalho = QStringLiteral("2025");
    TFrm_IPCA vazio;
    vazio.show();
    EXPECT_TRUE(shown(vazio, "K1").isEmpty());
    EXPECT_FALSE(vazio.Botao_Alterar->isEnabled());
}

TEST_F(IndexadorForms, MonthNeverTypedOrRepeatedIsNotSaved)
{
    indice("IPCA", "03", "2023", "0.20");
    TFrm_IPCA f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.Botao_Novo->click();
    type(control(f, "K2"), QStringLiteral("2023"));
    f.Botao_Salvar->click();
    ASSERT_EQ(messages.texts().size(), 1);
    // The clerk's words: the caption of the edit, and the month still shown empty.
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("O campo Mês precisa de um valor."))) << messages.texts()[0].toStdString();
    EXPECT_TRUE(static_cast<QLineEdit*>(control(f, "K1"))->text().isEmpty());
    EXPECT_TRUE(f.cdsDados()->field("MES").isNull());
    // A two-digit month is narrow; the percentage lines up on the right.
    EXPECT_LT(control(f, "K1")->width(), control(f, "C3")->width());
    EXPECT_TRUE(static_cast<QLineEdit*>(control(f, "C3"))->alignment() & Qt::AlignRight);
    EXPECT_EQ(f.cdsDados()->state(), State::Insert);
    EXPECT_EQ(count("IPCA"), 1);

    messages.clear();
    type(control(f, "K1"), QStringLiteral("3"));
    f.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Atenção, esse registro já existe, confirme informações!")});
    EXPECT_EQ(f.cdsDados()->state(), State::Insert);
    EXPECT_EQ(count("IPCA"), 1);
}

TEST_F(IndexadorForms, SimpleSearchListsMonthByMonthAndOpensBothKeys)
{
    indice("IGPM", "02", "2022", "0.30");
    indice("IGPM", "01", "2023", "0.20");
    indice("IGPM", "01", "2022", "0.10");
    TFrm_IGPM f;
    f.show();
    f.PageControl1->setCurrentIndex(1);
    fw::data::ClientDataset& list = *f.module()->cdsPesquisa;
    QStringList order;
    for (list.first(); !list.eof(); list.next()) order << list.field("MES").asString() + "/" + list.field("ANO").asString();
    EXPECT_EQ(order, (QStringList{"01/2022", "01/2023", "02/2022"}));
    list.setRecNo(3);
    f.openPicked(list);
    EXPECT_EQ(f.PageControl1->currentWidget(), f.TabCadastro);
    EXPECT_EQ(core::CamposSelecionados[0], QStringLiteral("02"));
    EXPECT_EQ(core::CamposSelecionados[1], QStringLiteral("2022"));
    EXPECT_EQ(shown(f, "C3"), QStringLiteral("0,30"));

    // Deleting asks only the question.
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Confirma a exclusão ?")});
    EXPECT_EQ(count("IGPM", "MES = '02'"), 0);
}
