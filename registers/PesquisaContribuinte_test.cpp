#include "core/testing/RecordFormFixture.h"
#include "registers/PesquisaContribuinte.h"
#include <QLabel>
#include <QTest>

using namespace core::testing;

namespace {

class TaxpayerSearch : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        taxpayer(7, "joana", "", "");
        taxpayer(3, "ANA", "987.654.321-00", "");
        taxpayer(45, "JOSE", "012.345.678-90", "11.222.333/0001-81");
        taxpayer(50, "PEDRO", "123.456.789-09", "");
        taxpayer(1234567, "ZELIA", "", "");
    }
    void taxpayer(int id, const char* name, const QString& cpf, const QString& cnpj)
    {
        dm.KDConnection->execute(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, CNPJ) "
                                                "VALUES (:ID, :NOME, :CPF, :CNPJ)"),
                                 {{"ID", id}, {"NOME", QString::fromUtf8(name)},
                                  {"CPF", cpf.isEmpty() ? QVariant() : QVariant(cpf)},
                                  {"CNPJ", cnpj.isEmpty() ? QVariant() : QVariant(cnpj)}});
    }
    static qint64 current(const TFrm_PesquisaContribuinte& d) { return (*d.cdsPesquisa)["I_IDCONTRIBUINTE"].asInteger(); }
    bool search(const std::function<void(TFrm_PesquisaContribuinte&)>& work)
    {
        return RecordFormFixture::search<TFrm_PesquisaContribuinte>(QStringLiteral("TFrm_PesquisaContribuinte"), work);
    }
};

}  // namespace

TEST_F(TaxpayerSearch, TypingMovesToTheNearestRowOfTheSortColumn)
{
    TFrm_PesquisaContribuinte dialog;
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pesquisa Contribuinte"));
    EXPECT_EQ(dialog.LProcura->text(), QStringLiteral("Informe Contribuinte"));
    EXPECT_EQ((*dialog.cdsPesquisa)["I_IDCONTRIBUINTE"].displayText().size(), 6);
    struct Case {
        int column;  // -1: the default sort by name
        QString typed;
        qint64 expected;
        QString prompt;
    } cases[] = {
        {-1, "JO", 7, "Informe Contribuinte"},
        {-1, "JOS", 45, "Informe Contribuinte"},
        {2, "0123", 45, "Informe CPF"},   // 012.300.000-00
        {2, "1", 50, "Informe CPF"},      // 100.000.000-00
        {3, "11", 45, "Informe CNPJ"},
        {0, "45", 45, "Informe Código"},
        {0, "8", 45, "Informe Código"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        if (k.column >= 0) {
            dialog.DBGrid1TitleClick(k.column);
            EXPECT_EQ(dialog.DBGrid1->columnColor(k.column), QColor(Qt::white));
            EXPECT_EQ(dialog.DBGrid1->columnColor((k.column + 1) % 4), QColor(0xC0, 0xC0, 0xC0));
        }
        dialog.Procura->clear();
        type(dialog.Procura, k.typed);
        EXPECT_EQ(current(dialog), k.expected);
        EXPECT_EQ(dialog.LProcura->text(), k.prompt);
    }
    type(dialog.Procura, QStringLiteral("X"));
    EXPECT_EQ(joined(messages.texts()), joined(QStringList{QStringLiteral("Tipo de Informação incompatível com campo selecionado")}));
    EXPECT_TRUE(dialog.Procura->text().isEmpty());
    EXPECT_EQ(current(dialog), 45);
}

TEST_F(TaxpayerSearch, ChosenRowIsReturnedInTheFirstFourValues)
{
    core::RetornoPesquisa[5] = QStringLiteral("left by an earlier dialog");
    EXPECT_TRUE(search([](TFrm_PesquisaContribuinte& d) {
        type(d.Procura, QStringLiteral("JOA"));
        key(d.Procura, Qt::Key_Return);
    }));
    EXPECT_EQ(core::RetornoPesquisa[0], QStringLiteral("000007"));
    EXPECT_EQ(core::RetornoPesquisa[1], QStringLiteral("JOANA"));
    EXPECT_EQ(core::RetornoPesquisa[2], QString());
    EXPECT_EQ(core::RetornoPesquisa[3], QString());
    EXPECT_EQ(core::RetornoPesquisa[5], QString());

    EXPECT_TRUE(search([](TFrm_PesquisaContribuinte& d) {
        d.DBGrid1TitleClick(3);
        type(d.Procura, QStringLiteral("1"));
        d.DBGrid1DblClick();
    }));
    EXPECT_EQ(core::RetornoPesquisa[0], QStringLiteral("000045"));
    EXPECT_EQ(core::RetornoPesquisa[2], QStringLiteral("012.345.678-90"));
    EXPECT_EQ(core::RetornoPesquisa[3], QStringLiteral("11.222.333/0001-81"));

    EXPECT_TRUE(search([](TFrm_PesquisaContribuinte& d) {
        type(d.Procura, QStringLiteral("Z"));
        d.DBGrid1DblClick();
    }));
    EXPECT_EQ(core::RetornoPesquisa[0], QStringLiteral("1234567"));  // longer keys come back whole
}

TEST_F(TaxpayerSearch, ClosingWithoutChoosingReturnsNothing)
{
    EXPECT_FALSE(search([](TFrm_PesquisaContribuinte&) {}));
    EXPECT_TRUE(core::RetornoPesquisa[0].isEmpty());

    // An empty register offers no row to choose: nothing comes back.
    dm.KDConnection->execute(QStringLiteral("DELETE FROM CONTRIBUINTES"));
    EXPECT_FALSE(search([](TFrm_PesquisaContribuinte& d) { d.DBGrid1DblClick(); }));
    EXPECT_TRUE(core::RetornoPesquisa[0].isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// From the search box by keys alone: Down enters the grid on the row shown (the first while nothing is typed, the
// nearest once something is), each further Down moves one row on, and Enter picks the row.
TEST_F(TaxpayerSearch, DownDownEnterFromTheSearchBoxPicksTheSecondRow)
{
    const struct {
        const char* typed;
        const char* picked;
    } cases[] = {
        {"", "000007"},    // ANA, JOANA
        {"JO", "000045"},  // JOANA, JOSE
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_TRUE(search([&c](TFrm_PesquisaContribuinte& d) {
            showActive(d);
            ASSERT_EQ(QApplication::focusWidget(), d.Procura);
            QTest::keyClicks(d.Procura, QString::fromLatin1(c.typed));
            QTest::keyClick(d.Procura, Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }));
        EXPECT_EQ(core::RetornoPesquisa[0], QString::fromLatin1(c.picked));
    }
}
