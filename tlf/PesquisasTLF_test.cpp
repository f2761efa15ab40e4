#include "tlf/PesquisasTLF.h"
#include "tlf/testing/TlfFixture.h"
#include "core/menu/FeatureRegistry.h"
#include <QLabel>

using namespace tlf::testing;

namespace {

class TlfSearches : public TlfFixture {
protected:
    void SetUp() override
    {
        TlfFixture::SetUp();
        item("0101", "2024", "COMERCIO", "150.00");
        item("0101", "2023", "COMERCIO", "140.00");
        item("0202", "2023", "INDUSTRIA ANTIGA", "90.00");
        item("0303", "2024", "SERVICOS", "75.50");
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, CNPJ) VALUES "
                            "(5, 'ANA', '123.000.000-00', NULL)"));
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, CNPJ) VALUES "
                            "(9, 'LOJA SA', NULL, '11.222.333/0001-81')"));
        inscricao("000003", 5, "1.001.001.0001.0001", "0101");
        inscricao("000007", 9, "1.001.001.0002.0001", "0202");  // its item has no row in 2024
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, CNPJ) VALUES "
                            "(11, 'BETO', '987.654.321-00', NULL)"));
        inscricao("000012", 11, "1.001.001.0003.0001", "0303");
    }
    void inscricao(const QString& id, int contribuinte, const QString& imovel, const QString& item)
    {
        exec(QStringLiteral("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, IDIMOVEL, NIVEL1, ISENTO) "
                            "VALUES (:ID, :C, :IM, :N, 'N')"),
             {{"ID", id}, {"C", contribuinte}, {"IM", imovel}, {"N", item}});
    }
    template <class Dialog>
    bool search(const std::function<void(Dialog&)>& work)
    {
        return RecordFormFixture::search<Dialog>(QString::fromLatin1(Dialog::staticMetaObject.className()), work);
    }
    static QString current(fw::forms::SearchDialog& d, const char* field) { return (*d.cdsPesquisa)[field].asString(); }
};

}  // namespace

TEST_F(TlfSearches, ValueTableDialogListsOnlyTheWorkingYear)
{
    TFrm_PesquisaCalculoTLF d;
    showActive(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Cálculo TLF"));
    EXPECT_EQ(d.LProcura->text(), QStringLiteral("Informe ITEM"));
    EXPECT_FALSE(d.Label1->isVisible());
    QStringList rows;
    for (d.cdsPesquisa->first(); !d.cdsPesquisa->eof(); d.cdsPesquisa->next())
        rows << current(d, "ITEM") + "/" + current(d, "ANO") + "/" + (*d.cdsPesquisa)["N_VALOR"].displayText();
    EXPECT_EQ(rows, (QStringList{"0101/2024/150,00", "0303/2024/75,50"}));

    EXPECT_TRUE(search<TFrm_PesquisaCalculoTLF>([](TFrm_PesquisaCalculoTLF& dialog) {
        type(dialog.Procura, QStringLiteral("03"));
        key(dialog.Procura, Qt::Key_Return);
    }));
    EXPECT_EQ(core::RetornoPesquisa[0], QStringLiteral("0303"));
    EXPECT_EQ(core::RetornoPesquisa[1], QStringLiteral("2024"));
    EXPECT_EQ(core::RetornoPesquisa[2], QStringLiteral("SERVICOS"));
}

TEST_F(TlfSearches, InscriptionDialogSeeksByItsKindOfColumn)
{
    TFrm_PesquisaInscricaoTLF d;
    showActive(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Pesquisa - Inscrição TLF"));
    EXPECT_EQ(d.LProcura->text(), QStringLiteral("Informe Imóvel"));
    EXPECT_EQ(d.Label1->text(), QStringLiteral("Selecione com dois Cliques!"));
    EXPECT_TRUE(d.Label1->isVisible());
    ASSERT_EQ(d.DBGrid1->columnCount(), 12);
    EXPECT_EQ(d.cdsPesquisa->recordCount(), 3);
    struct Case {
        int column;
        QString typed;
        QString inscricao;
    } cases[] = {
        {0, "7", "000007"},   // 000007
        {0, "8", "000012"},   // the next one after 000008
        {3, "123", "000003"}, // 123.000.000-00
        {4, "11222", "000007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        d.DBGrid1TitleClick(c.column);
        type(d.Procura, c.typed);
        EXPECT_EQ(current(d, "IDINSCRICAO"), c.inscricao);
    }
    EXPECT_EQ(d.normalised("CPF_CONTRIBUINTE", "123"), QStringLiteral("123.000.000-00"));
    EXPECT_EQ(d.normalised("IDINSCRICAO", "7"), QStringLiteral("000007"));

    d.DBGrid1TitleClick(0);
    type(d.Procura, QStringLiteral("7"));
    EXPECT_EQ(current(d, "NIVEL1"), QStringLiteral("0202"));
    EXPECT_TRUE(current(d, "DESCRICAO").isEmpty());
    EXPECT_TRUE((*d.cdsPesquisa)["N_VALOR"].isNull());
    d.Procura->clear();
    type(d.Procura, QStringLiteral("3"));
    EXPECT_EQ(current(d, "DESCRICAO"), QStringLiteral("COMERCIO"));
    EXPECT_EQ((*d.cdsPesquisa)["I_IDCONTRIBUINTE"].displayText(), QStringLiteral("000005"));
    EXPECT_EQ((*d.cdsPesquisa)["N_VALOR"].displayText(), QStringLiteral("150,00"));
}

TEST_F(TlfSearches, InscriptionDialogOpensByClassNameAndReturnsOnlyAChoice)
{
    ASSERT_TRUE(core::FeatureRegistry::has(QStringLiteral("TFrm_PesquisaInscricaoTLF")));
    EXPECT_TRUE(search<TFrm_PesquisaInscricaoTLF>([](TFrm_PesquisaInscricaoTLF& dialog) {
        dialog.DBGrid1TitleClick(0);
        type(dialog.Procura, QStringLiteral("12"));
        dialog.DBGrid1DblClick();
    }));
    EXPECT_EQ(core::RetornoPesquisa[0], QStringLiteral("000012"));
    EXPECT_TRUE(core::RetornoPesquisa[1].isEmpty());

    EXPECT_FALSE(search<TFrm_PesquisaInscricaoTLF>([](TFrm_PesquisaInscricaoTLF&) {}));
    EXPECT_TRUE(core::RetornoPesquisa[0].isEmpty());
    EXPECT_FALSE(search<TFrm_PesquisaCalculoTLF>([](TFrm_PesquisaCalculoTLF&) {}));
    EXPECT_TRUE(core::RetornoPesquisa[0].isEmpty());
}
