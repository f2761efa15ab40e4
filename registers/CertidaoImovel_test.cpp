#include "registers/CertidaoImovel.h"
#include "registers/testing/FormFixture.h"
#include "registers/testing/ImovelSeed.h"

using namespace registers;
using registers::testing::semeiaImovel;
using registers::testing::semeiaIPTU;

namespace {

const QString kImovel = QStringLiteral("1.001.002.0003.0004");

class PropertyCertificate : public registers::testing::FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        semeiaImovel(*dm.KDConnection, kImovel);
    }
    QList<DebitoCertidao> debitos(const QStringList& anos = {})
    {
        return DebitosCertidao(*dm.KDConnection, kImovel, hoje, anos);
    }
    const QDate hoje = QDate::currentDate();
};

fw::Money m(const char* valor) { return fw::Money::fromString(valor); }

}  // namespace

TEST_F(PropertyCertificate, DecisionCountsUnpaidDebtsDueByTodayWithAValue)
{
    const struct {
        const char* nome;
        std::vector<std::pair<int, const char*>> debitos;  // days from today to the due date, value
        bool positiva;
    } casos[] = {
        {"nothing", {}, false},
        {"due tomorrow", {{1, "50.00"}}, false},
        {"due today", {{0, "50.00"}}, true},
        {"zero rows only", {{-30, "0.00"}, {-60, "0.00"}}, false},
        {"plus and minus ten", {{-30, "10.00"}, {-60, "-10.00"}}, true},
        {"negative only", {{-30, "-0.01"}}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM IPTU");
        int parcela = 0;
        for (const auto& [dias, valor] : c.debitos)
            semeiaIPTU(*dm.KDConnection, kImovel, QString::number(++parcela).rightJustified(2, '0'), "2024",
                       hoje.addDays(dias), valor);
        EXPECT_EQ(CertidaoPositiva(debitos()), c.positiva);
    }
}

TEST_F(PropertyCertificate, PaidDebtsAndOtherPropertiesDoNotCount)
{
    semeiaImovel(*dm.KDConnection, "1.001.002.0003.0005");
    semeiaIPTU(*dm.KDConnection, kImovel, "01", "2024", hoje.addDays(-40), "50.00", hoje.addDays(-41));
    semeiaIPTU(*dm.KDConnection, "1.001.002.0003.0005", "01", "2024", hoje.addDays(-40), "50.00");
    EXPECT_TRUE(debitos().isEmpty());
}

TEST_F(PropertyCertificate, PropertyFormDecidesOnSixYearsAndListsEvery)
{
    core::AnoDivida1 = "2019", core::AnoDivida2 = "2020", core::AnoDivida3 = "2021", core::AnoDivida4 = "2022",
    core::AnoDivida5 = "2023";
    semeiaIPTU(*dm.KDConnection, kImovel, "01", "2015", QDate(2015, 3, 10), "80.00");
    EXPECT_FALSE(CertidaoPositiva(debitos(AnosDecisaoCadastro())));
    EXPECT_TRUE(CertidaoPositiva(debitos()));
    semeiaIPTU(*dm.KDConnection, kImovel, "01", "2024", QDate(2024, 3, 10), "20.00");
    EXPECT_TRUE(CertidaoPositiva(debitos(AnosDecisaoCadastro())));
    EXPECT_EQ(debitos().size(), 2);
    core::AnoDivida1 = core::AnoDivida2 = core::AnoDivida3 = core::AnoDivida4 = core::AnoDivida5 = QString();
}

TEST_F(PropertyCertificate, ListUpdatesEachDebtToTodayAndTotals)
{
    // Due on the 10th of last month: the fine once, one month's interest when 30 days have passed, and last
    // month's IGPM and IPCA; this month's rows are not counted yet.
    const QDate hojeFixo(2024, 6, 20);
    core::IndicesPreco indices;
    indices.adiciona("5", "2024", fw::Decimal::fromString("1.5"));   // IGPM of May
    indices.adiciona("05", "2024", fw::Decimal::fromString("0.5"));  // IPCA of May
    indices.adiciona("6", "2024", fw::Decimal::fromString("9"));     // June: the reference month
    const QList<DebitoCertidao> lista{
        {kImovel, "000000", "01", "2024", "I P T U", m("100.00"), QDate(2024, 5, 10)},
        {kImovel, "000000", "02", "2024", "I P T U", m("33.33"), QDate(2024, 6, 10)},
    };
    const ListaCertidao r = MontaListaCertidao(lista, hojeFixo, indices);
    ASSERT_EQ(r.linhas.size(), 2);
    EXPECT_EQ(r.linhas[0].aberto, m("100.00"));
    EXPECT_EQ(r.linhas[0].abertoAtual, m("100.00") + m("2.00") + m("1.00") + m("2.00"));
    // In cents as printed: 33.33 + 2% = 33.9966 is 34.00, no interest or correction within the month; the total
    // adds the printed lines.
    EXPECT_EQ(r.linhas[1].abertoAtual, m("34.00"));
    EXPECT_EQ(r.registros, 2);
    EXPECT_EQ(r.totalValor, m("133.33"));
    EXPECT_EQ(r.totalAberto, m("133.33"));
    EXPECT_EQ(r.totalAbertoAtual, m("139.00"));
}

TEST_F(PropertyCertificate, ValidityAndSentence)
{
    const struct { int cliente; OrigemCertidao origem; int dias; } casos[] = {
        {1, OrigemCertidao::CadastroImovel, 180},
        {1, OrigemCertidao::DebitoIPTU, 60},
        {2, OrigemCertidao::CadastroImovel, 60},
        {2, OrigemCertidao::DebitoIPTU, 60},
    };
    for (const auto& c : casos) {
        core::CodigoCliente = c.cliente;
        EXPECT_EQ(ValidadeCertidao(c.origem), c.dias) << c.cliente;
    }
    EXPECT_TRUE(FraseCertidao(false).contains("que NÃO EXISTE débito registrado"));
    EXPECT_TRUE(FraseCertidao(true).contains("que EXISTE débito registrado"));
}
