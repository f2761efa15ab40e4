#include "core/menu/FeatureRegistry.h"
#include "core/testing/RecordFormFixture.h"
#include "core/testing/ValoresVigentesSeed.h"
#include "registers/PesquisaImovel.h"
#include "registers/PesquisaLogradouro.h"
#include "registers/PesquisasFator.h"
#include <QLabel>

using namespace core::testing;
using fw::forms::SearchDialog;

namespace {

const QString kIncompativel = QStringLiteral("Tipo de Informação incompatível com campo selecionado");

class PropertySearches : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        auto& c = *dm.KDConnection;
        c.execute(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (7, 'ANA', "
                                 "'012.345.678-90')"));
        c.execute(QStringLiteral("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (12, 'RUA A', 'CENTRO')"));
        c.execute(QStringLiteral("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (3, 'AVENIDA B', 'ALTO')"));
        imovel("1.001.001.0001.0001", 7, 12, "292.46", "10.00", QDate(2022, 3, 5));
        imovel("1.002.000.0000.0012", {}, {}, {}, {}, {});
        imovel("2.000.000.0000.0005", {}, 3, "15.20", "0.50", QDate(2021, 1, 2));
        for (const char* codigo : {"0005", "0009", "T000"})
            c.execute(QStringLiteral("INSERT INTO FCONSERVACAO (IDCONSERVACAO, DESCRICAO) VALUES (:C, :D)"),
                      {{"C", QLatin1String(codigo)}, {"D", QStringLiteral("CLASSE ") + QLatin1String(codigo)}});
    }
    void imovel(const char* chave, const QVariant& contribuinte, const QVariant& logradouro, const char* iptu,
                const char* taxas, const QDate& cadastro)
    {
        const QString k = QLatin1String(chave);
        auto numero = [](const char* v) { return v ? QVariant::fromValue(decimal(v)) : QVariant(); };
        dm.KDConnection->execute(
            QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, NUMERO, DISTRITO, SETOR, "
                           "QUADRA, LOTE, UNIDADE, ISENTOIMUNE, NULO, D_CADASTRO, TIPO, N_IPTU, N_TAXAS) VALUES (:K, "
                           ":C, :L, '10', :D, :S, :Q, :LO, :U, 'N', 'N', :DC, '01 - RESIDENCIAL', :I, :T)"),
            {{"K", k}, {"C", contribuinte}, {"L", logradouro}, {"D", k.mid(0, 1)}, {"S", k.mid(2, 3)},
             {"Q", k.mid(6, 3)}, {"LO", k.mid(10, 4)}, {"U", k.mid(15, 4)}, {"DC", cadastro}, {"I", numero(iptu)},
             {"T", numero(taxas)}});
    }
    static QString atual(const SearchDialog& d, const char* campo) { return (*d.cdsPesquisa)[QLatin1String(campo)].asString(); }
};

}  // namespace

TEST_F(PropertySearches, PropertyCodeTypedIsLaidIntoTheMask)
{
    struct Case { int cliente; const char* digitado; const char* procurado; };
    const Case cases[] = {
        {1, "1001", "1.001.000.0000.0000"}, {1, "1.001", "1.001.000.0000.0000"}, {1, "1", "1.000.000.0000.0000"},
        {1, "", "0.000.000.0000.0000"},     {18, "12", "0.000.000.0000.0012"},  {18, "5", "0.000.000.0000.0005"},
        {18, "", "0.000.000.0000.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cliente) + " " + c.digitado);
        core::CodigoCliente = c.cliente;
        TFrm_PesquisaImovel dialog;
        EXPECT_EQ(dialog.normalised(QStringLiteral("IDIMOVEL"), QLatin1String(c.digitado)), QLatin1String(c.procurado));
    }
}

TEST_F(PropertySearches, TypingAndEmptyingTheBoxMoveTheList)
{
    TFrm_PesquisaImovel dialog;
    showActive(dialog);
    EXPECT_EQ(dialog.LProcura->text(), QStringLiteral("Informe Imóvel"));
    EXPECT_TRUE(dialog.Label1->isVisible());
    EXPECT_EQ(dialog.DBGrid1->columnCount(), 19);
    type(dialog.Procura, QStringLiteral("1.002"));
    EXPECT_EQ(atual(dialog, "IDIMOVEL"), "1.002.000.0000.0012");
    type(dialog.Procura, QStringLiteral("9"));  // 1.002.9…: the next code above
    EXPECT_EQ(atual(dialog, "IDIMOVEL"), "2.000.000.0000.0005");
    retype(dialog.Procura, QString());
    EXPECT_EQ(atual(dialog, "IDIMOVEL"), "1.001.001.0001.0001");

    dialog.DBGrid1TitleClick(1);  // Cód.Contribuinte
    EXPECT_EQ(dialog.LProcura->text(), QStringLiteral("Informe Cód.Contribuinte"));
    type(dialog.Procura, QStringLiteral("A"));
    EXPECT_EQ(joined(messages.texts()), joined({kIncompativel}));
    EXPECT_TRUE(dialog.Procura->text().isEmpty());
}

TEST_F(PropertySearches, PickReturnsTheRowsValuesAndNumbers)
{
    EXPECT_TRUE(search<TFrm_PesquisaImovel>(QStringLiteral("TFrm_PesquisaImovel"), [](TFrm_PesquisaImovel& d) {
        type(d.Procura, QStringLiteral("2"));
        key(d.Procura, Qt::Key_Return);
    }));
    EXPECT_EQ(QStringList(core::RetornoPesquisa.begin(), core::RetornoPesquisa.end()),
              QStringList({"2.000.000.0000.0005", "2", "000", "000", "0000", "0005", "N", "N", "000000", "", "0003",
                           "AVENIDA B", "10", "02/01/2021", "01 - RESIDENCIAL"}));
    EXPECT_EQ(core::RetornoPesquisaIPTU, decimal("15.20"));
    EXPECT_EQ(core::RetornoPesquisaTaxas, decimal("0.50"));

    EXPECT_TRUE(search<TFrm_PesquisaImovel>(QStringLiteral("TFrm_PesquisaImovel"), [](TFrm_PesquisaImovel& d) {
        type(d.Procura, QStringLiteral("1002"));
        d.DBGrid1DblClick();
    }));
    EXPECT_EQ(core::RetornoPesquisa[8], "000000");
    EXPECT_EQ(core::RetornoPesquisa[10], "0000");
    EXPECT_EQ(core::RetornoPesquisa[13], QString());  // no registration date
    EXPECT_EQ(core::RetornoPesquisaIPTU, fw::Decimal());
    EXPECT_EQ(core::RetornoPesquisaTaxas, fw::Decimal());

    EXPECT_TRUE(search<TFrm_PesquisaImovel>(QStringLiteral("TFrm_PesquisaImovel"), [](TFrm_PesquisaImovel& d) {
        d.DBGrid1DblClick();
    }));
    EXPECT_EQ(core::RetornoPesquisa[8], "000007");
    EXPECT_EQ(core::RetornoPesquisa[9], "ANA");
    EXPECT_EQ(core::RetornoPesquisa[10], "0012");
    EXPECT_EQ(core::RetornoPesquisa[13], "05/03/2022");
    EXPECT_EQ(core::RetornoPesquisaIPTU, decimal("292.46"));
}

TEST_F(PropertySearches, StreetSearchByNameReturnsCodeNameAndDistrict)
{
    EXPECT_TRUE(search<TFrm_PesquisaLogradouro>(QStringLiteral("TFrm_PesquisaLogradouro"), [](TFrm_PesquisaLogradouro& d) {
        EXPECT_EQ(d.LProcura->text(), QStringLiteral("Informe Logradouro"));
        EXPECT_EQ(d.DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("0003"));
        type(d.Procura, QStringLiteral("R"));
        key(d.Procura, Qt::Key_Return);
    }));
    EXPECT_EQ(core::RetornoPesquisa[0], "0012");
    EXPECT_EQ(core::RetornoPesquisa[1], "RUA A");
    EXPECT_EQ(core::RetornoPesquisa[2], "CENTRO");
}

TEST_F(PropertySearches, FactorCodeTypedIsFilledToFour)
{
    EXPECT_TRUE(search<TFrm_PesquisaFConservacao>(QStringLiteral("TFrm_PesquisaFConservacao"), [](SearchDialog& d) {
        EXPECT_EQ(d.LProcura->text(), QStringLiteral("Informe Conservação"));
        d.DBGrid1TitleClick(0);
        EXPECT_EQ(d.LProcura->text(), QStringLiteral("Informe Fator"));
        type(d.Procura, QStringLiteral("5"));
        EXPECT_EQ(atual(d, "IDCONSERVACAO"), "0005");
        retype(d.Procura, QStringLiteral("7"));
        EXPECT_EQ(atual(d, "IDCONSERVACAO"), "0009");
        d.DBGrid1DblClick();
    }));
    EXPECT_EQ(core::RetornoPesquisa[0], "0009");
    EXPECT_EQ(core::RetornoPesquisa[1], "CLASSE 0009");
}

// Each dialog opens by its class name with its caption, and closing it without a pick returns nothing.
TEST_F(PropertySearches, SevenDialogsOpenByNameAndReturnNothingWhenClosed)
{
    struct Case { const char* classe; const char* titulo; const char* rotulo; bool dica; };
    const Case cases[] = {
        {"TFrm_PesquisaImovel", "Pesquisa Imóvel", "Informe Imóvel", true},
        {"TFrm_PesquisaLogradouro", "Pesquisa Logradouro", "Informe Logradouro", false},
        {"TFrm_PesquisaFConservacao", "Pesquisa Fator Conservação", "Informe Conservação", false},
        {"TFrm_PesquisaFPedologia", "Pesquisa Fator Pedologia", "Informe Pedologia", false},
        {"TFrm_PesquisaFTopografia", "Pesquisa Fator Topografia", "Informe Topografia", false},
        {"TFrm_PesquisaFSituacao", "Pesquisa Fator Situação", "Informe Situação", false},
        {"TFrm_PesquisaFTipoImovel", "Pesquisa Fator Tipo Imóvel", "Informe Tipo Imóvel", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classe);
        EXPECT_FALSE(search<SearchDialog>(QString::fromUtf8(c.classe), [&c](SearchDialog& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.titulo));
            EXPECT_EQ(d.LProcura->text(), QString::fromUtf8(c.rotulo));
            EXPECT_EQ(d.Label1->isVisible(), c.dica);
        }));
        EXPECT_TRUE(core::RetornoPesquisa[0].isEmpty());
    }
}
