#include "core/testing/RecordFormFixture.h"
#include "core/testing/ValoresVigentesSeed.h"
#include "registers/Imoveis.h"

using namespace core::testing;
using core::Fator;
using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

const QDate kDesde(2021, 1, 1);

class PropertyRegister : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::CEPPrefeitura = QStringLiteral("57000-000");
        core::CidadePrefeitura = QStringLiteral("BERLAVIA");
        core::UFPrefeitura = QStringLiteral("AL");
        auto& c = *dm.KDConnection;
        valorFator(c, Fator::Localizacao, {"1", "001"}, 1, "1.10", kDesde);
        valorFator(c, Fator::Conservacao, {"0001"}, 1, "0.90", kDesde, QStringLiteral("BOM"));
        valorFator(c, Fator::Conservacao, {"0002"}, 1, "0.50", kDesde, QStringLiteral("RUIM"));
        valorFator(c, Fator::Pedologia, {"0001"}, 1, "1.00", kDesde, QStringLiteral("FIRME"));
        valorFator(c, Fator::Topografia, {"0001"}, 1, "0.95", kDesde, QStringLiteral("PLANO"));
        valorFator(c, Fator::Situacao, {"0001"}, 1, "1.05", kDesde, QStringLiteral("ESQUINA"));
        valorFator(c, Fator::TipoImovel, {core::CodigoFatorTerreno}, 1, "20.00", kDesde, QStringLiteral("TERRENO"));
        valorFator(c, Fator::TipoImovel, {"0003"}, 1, "300.00", kDesde, QStringLiteral("CASA"));
        valorDatado(c, "TEXPEDIENTE", "N_VALOR", 1, "5.00", kDesde);
        valorDatado(c, "TMELHORIA", "N_VALOR", 1, "3.00", kDesde);
        valorDatado(c, "ALIQUOTAE", "N_ALIQUOTA", 1, "1.00", kDesde);
        valorDatado(c, "ALIQUOTAT", "N_ALIQUOTA", 1, "2.00", kDesde);
        linhaLimpeza(c, 1, kDesde, "N", "0");  // residential band B is 2.00
        modulo.openRow({QString()});
    }
    ClientDataset& row() { return *modulo.cdsDados; }
    QString texto(const char* campo) { return row()[QLatin1String(campo)].asString(); }
    // The inputs of the property valued in full in the valuation's own tests: 29,246.25 venal, 311.21 in total.
    void novoImovelAvaliado()
    {
        row().append();
        row()["IDIMOVEL"] = QStringLiteral("1.001.001.0001.0001");
        for (const char* codigo : {"IDCONSERVACAO", "IDPEDOLOGIA", "IDTOPOGRAFIA", "IDSITUACAO"})
            row()[QLatin1String(codigo)] = QStringLiteral("1");
        row()["IDTIPOIMOVEL"] = QStringLiteral("3");
        row()["N_AREATERRENO"] = QStringLiteral("250");
        row()["N_AREACONSTRUIDA"] = QStringLiteral("80");
        row()["N_PDESCONTO"] = QStringLiteral("10");
    }
    QString amounts()
    {
        QStringList values;
        for (const char* campo : {"N_VTERRENO", "N_VEDIFICACAO", "N_VVENAL", "N_ALIQUOTA", "N_IPTU", "N_VDESCONTO",
                                  "N_IPTULIQUIDO", "N_TEXPEDIENTE", "N_TLIMPEZA", "N_TMELHORIA", "N_TAXAS", "N_IPTUTOTAL"})
            values << texto(campo);
        return values.join(QLatin1Char(' '));
    }

    TdmImoveis modulo;
};

}  // namespace

TEST_F(PropertyRegister, NewPropertyDefaultsEndWithTheLandRate)
{
    row().append();
    EXPECT_EQ(texto("IDIMOVEL"), QString());
    EXPECT_EQ(texto("DISTRITO"), QString());
    EXPECT_EQ(texto("SETOR"), QString());
    EXPECT_EQ(texto("CORRESPONDENCIA_BAIRRO"), "CENTRO");
    EXPECT_EQ(texto("CORRESPONDENCIA_CEP"), "57000-000");
    EXPECT_EQ(texto("CORRESPONDENCIA_CIDADE"), "BERLAVIA");
    EXPECT_EQ(texto("CORRESPONDENCIA_UF"), "AL");
    EXPECT_EQ(texto("NULO"), "N");
    EXPECT_EQ(texto("ISENTOIMUNE"), "N");
    EXPECT_EQ(row()["D_CADASTRO"].asDate(), QDate::currentDate());
    EXPECT_EQ(texto("TIPO"), "01 - RESIDENCIAL");
    EXPECT_EQ(texto("DIGITADO"), "123.456.789-09 - MARIA");
    EXPECT_EQ(texto("N_AREATERRENO"), "0.00");
    EXPECT_EQ(texto("N_AREACONSTRUIDA"), "0.00");
    EXPECT_EQ(texto("N_PDESCONTO"), "0.00");
    EXPECT_EQ(amounts(), "0.00 0.00 0.00 2.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00");
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PropertyRegister, CodeSplitsIntoItsFiveGroups)
{
    row().append();
    row()["IDIMOVEL"] = QStringLiteral("1.001.001.0001.0001");
    EXPECT_EQ(texto("DISTRITO"), "1");
    EXPECT_EQ(texto("SETOR"), "001");
    EXPECT_EQ(texto("QUADRA"), "001");
    EXPECT_EQ(texto("LOTE"), "0001");
    EXPECT_EQ(texto("UNIDADE"), "0001");
    row()["IDIMOVEL"] = QStringLiteral("2.345.678.9012.3456");
    EXPECT_EQ(QStringList({texto("DISTRITO"), texto("SETOR"), texto("QUADRA"), texto("LOTE"), texto("UNIDADE")}),
              QStringList({"2", "345", "678", "9012", "3456"}));
}

TEST_F(PropertyRegister, FactorCodesAreStoredFourWideWithTheirNames)
{
    row().append();
    struct Case { const char* codigo; const char* nome; const char* digitado; const char* guardado; const char* descricao; };
    const Case cases[] = {
        {"IDCONSERVACAO", "CONSERVACAO", "2", "0002", "RUIM"},
        {"IDCONSERVACAO", "CONSERVACAO", "", "0000", ""},
        {"IDPEDOLOGIA", "PEDOLOGIA", "1", "0001", "FIRME"},
        {"IDTOPOGRAFIA", "TOPOGRAFIA", "01", "0001", "PLANO"},
        {"IDSITUACAO", "SITUACAO", "7", "0007", ""},  // no such code
        {"IDTIPOIMOVEL", "TIPOIMOVEL", "T000", "T000", "TERRENO"},
        {"IDTIPOIMOVEL", "TIPOIMOVEL", "3", "0003", "CASA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codigo) + " " + c.digitado);
        row()[QLatin1String(c.codigo)] = QString::fromLatin1(c.digitado);
        EXPECT_EQ(texto(c.codigo), QLatin1String(c.guardado));
        EXPECT_EQ(texto(c.nome), QLatin1String(c.descricao));
    }
    row()["IDCONSERVACAO"].clear();
    EXPECT_EQ(texto("IDCONSERVACAO"), "0000");
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PropertyRegister, OwnerAndStreetNamesFollowTheirCodes)
{
    dm.KDConnection->execute(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (7, 'ANA')"));
    dm.KDConnection->execute(QStringLiteral("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (12, 'RUA A')"));
    row().append();
    row()["I_IDCONTRIBUINTE"] = 7;
    row()["I_IDLOGRADOURO"] = 12;
    EXPECT_EQ(texto("CONTRIBUINTE"), "ANA");
    EXPECT_EQ(texto("LOGRADOURO"), "RUA A");
    row()["I_IDCONTRIBUINTE"] = 8;     // no such taxpayer
    row()["I_IDLOGRADOURO"].clear();  // no code: no name and no error
    EXPECT_EQ(texto("CONTRIBUINTE"), QString());
    EXPECT_EQ(texto("LOGRADOURO"), QString());
    row()["I_IDCONTRIBUINTE"] = QString();
    EXPECT_EQ(texto("CONTRIBUINTE"), QString());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PropertyRegister, ValuedAsItsInputsChangeAndStoredAsValued)
{
    novoImovelAvaliado();
    EXPECT_EQ(amounts(), "4987.50 21600.00 29246.25 1.00 292.46 29.25 263.21 5.00 2.00 3.00 10.00 273.21");
    row().post();
    modulo.cdsDados->applyUpdates();
    modulo.openRow({QStringLiteral("1.001.001.0001.0001")});
    EXPECT_EQ(amounts(), "4987.50 21600.00 29246.25 1.00 292.46 29.25 263.21 5.00 2.00 3.00 10.00 273.21");
    EXPECT_EQ(texto("CONSERVACAO"), "BOM");
    EXPECT_EQ(texto("TIPOIMOVEL"), "CASA");

    // A factor code alone does not revalue; the next change of an input does.
    row().edit();
    row()["IDCONSERVACAO"] = QStringLiteral("2");
    EXPECT_EQ(texto("CONSERVACAO"), "RUIM");
    EXPECT_EQ(texto("N_VEDIFICACAO"), "21600.00");
    row()["N_PDESCONTO"] = QStringLiteral("0");  // building 80 × 300 × 0.50 = 12,000; venal 18,686.25
    EXPECT_EQ(amounts(), "4987.50 12000.00 18686.25 1.00 186.86 0.00 186.86 5.00 2.00 3.00 10.00 196.86");
    row()["NULO"] = QStringLiteral("S");
    EXPECT_EQ(amounts(), "4987.50 12000.00 18686.25 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00");
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PropertyRegister, TypedVenalValueUnderItsClient)
{
    core::CodigoCliente = 18;
    row().append();
    row()["N_VTERRENO"] = QStringLiteral("2345.67");
    row()["N_VEDIFICACAO"] = QStringLiteral("10000");
    row()["N_VVENAL"] = QStringLiteral("12345.67");
    row()["N_PDESCONTO"] = QStringLiteral("0");  // land rate 2 %: 246.9134; residential band A cleaning fee 1.00
    EXPECT_EQ(amounts(), "2345.67 10000.00 12345.67 2.00 246.91 0.00 246.91 5.00 1.00 0.00 6.00 252.91");
}

TEST_F(PropertyRegister, DatabaseErrorLeavesTheAmountsClearedAndTheRowOpen)
{
    novoImovelAvaliado();
    dm.KDConnection->execute(QStringLiteral("DROP TABLE VFLOCALIZACAO"));
    row()["N_AREATERRENO"] = QStringLiteral("300");
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("VFLOCALIZACAO"))) << messages.texts().first().toStdString();
    EXPECT_EQ(amounts(), "0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00");
    EXPECT_EQ(row().state(), State::Insert);
}

TEST_F(PropertyRegister, InscriptionDateLeftAtTheEmptyMaskIsNoDate)
{
    row().append();
    modulo.cdsDadosD_DIVIDAATIVA_DATAINSCSetText(QStringLiteral("05/03/2022"));
    EXPECT_EQ(row()["D_DIVIDAATIVA_DATAINSC"].asDate(), QDate(2022, 3, 5));
    modulo.cdsDadosD_DIVIDAATIVA_DATAINSCSetText(QStringLiteral("  /  /    "));
    EXPECT_TRUE(row()["D_DIVIDAATIVA_DATAINSC"].isNull());
}

TEST_F(PropertyRegister, BrowsingRowIsNotValued)
{
    novoImovelAvaliado();
    row().post();
    modulo.cdsDados->applyUpdates();
    dm.KDConnection->execute(QStringLiteral("UPDATE VFLOCALIZACAO SET N_VALOR = 2"));
    modulo.openRow({QStringLiteral("1.001.001.0001.0001")});
    modulo.cdsDadosDISTRITOChange();
    EXPECT_EQ(texto("N_VVENAL"), "29246.25");
    EXPECT_EQ(row().state(), State::Browse);
}
