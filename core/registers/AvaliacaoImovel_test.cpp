#include "core/registers/AvaliacaoImovel.h"
#include <gtest/gtest.h>
#include <functional>

using core::AvaliacaoImovel;
using core::DadosAvaliacao;
using core::RegraAvaliacao;
using core::ValoresAvaliacao;
using fw::Decimal;

namespace {

Decimal d(const char* text) { return Decimal::fromString(QString::fromLatin1(text)); }

// Every value in force, each with a different effect on the amounts.
ValoresAvaliacao valoresVigentes()
{
    ValoresAvaliacao v;
    v.fatorLocalizacao = d("1.10");
    v.fatorConservacao = d("0.90");
    v.fatorPedologia = d("1.00");
    v.fatorTopografia = d("0.95");
    v.fatorSituacao = d("1.05");
    v.fatorTerreno = d("20.00");
    v.fatorTipo = d("300.00");
    v.taxaExpediente = d("5.00");
    v.taxaMelhoria = d("3.00");
    v.aliquota = d("1.00");
    v.limpezaFaixa = d("40.00");
    v.limpezaPorArea = false;
    v.limpezaPorM2 = d("1.23456");
    return v;
}

QString emTexto(const AvaliacaoImovel& a)
{
    QStringList valores;
    for (const Decimal& v : {a.vTerreno, a.vEdificacao, a.vVenal, a.aliquota, a.iptu, a.vDesconto, a.iptuLiquido,
                             a.tExpediente, a.tLimpeza, a.tMelhoria, a.taxas, a.iptuTotal})
        valores << (v == v.rounded(2) ? v.toString(2) : v.toString(8));  // an amount not to the cent shows it
    return valores.join(QLatin1Char(' '));
}

}  // namespace

// Land 250 m² × (20 × 1.05 × 1.00 × 0.95) = 4,987.50; building 80 m² × (300 × 0.90) = 21,600.00;
// venal (21,600.00 + 4,987.50) × 1.10 = 29,246.25; IPTU 1 % = 292.4625 → 292.46; discount 10 % = 29.246 → 29.25;
// net 263.21; fees 5.00 + 40.00 (band) + 3.00.
TEST(AvaliacaoImovel, EveryStepOfTheFullRule)
{
    const DadosAvaliacao imovel{.isentoImune = "N", .nulo = "N", .areaTerreno = d("250"), .areaConstruida = d("80"),
                                .pDesconto = d("10")};
    EXPECT_EQ(emTexto(core::AvaliaImovel(imovel, valoresVigentes(), RegraAvaliacao::Completa)),
              "4987.50 21600.00 29246.25 1.00 292.46 29.25 263.21 5.00 40.00 3.00 48.00 311.21");
}

TEST(AvaliacaoImovel, CasesOfTheRule)
{
    using Ajuste = std::function<void(DadosAvaliacao&, ValoresAvaliacao&)>;
    struct Case {
        const char* caso;
        RegraAvaliacao regra;
        Ajuste ajuste;
        const char* esperado;  // vTerreno vEdificacao vVenal aliquota iptu desconto liquido expediente limpeza melhoria taxas total
    };
    const auto completa = RegraAvaliacao::Completa, digitado = RegraAvaliacao::VenalDigitado;
    const Case cases[] = {
        {"exempt", completa, [](DadosAvaliacao& i, ValoresAvaliacao&) { i.isentoImune = "S"; },
         "4987.50 21600.00 29246.25 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"},
        {"void", completa, [](DadosAvaliacao& i, ValoresAvaliacao&) { i.nulo = "S"; },
         "4987.50 21600.00 29246.25 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"},
        {"flags are exact", completa, [](DadosAvaliacao& i, ValoresAvaliacao&) { i.isentoImune = "s"; },
         "4987.50 21600.00 29246.25 1.00 292.46 29.25 263.21 5.00 40.00 3.00 48.00 311.21"},
        {"100 % discount: no fees", completa, [](DadosAvaliacao& i, ValoresAvaliacao&) { i.pDesconto = d("100"); },
         "4987.50 21600.00 29246.25 1.00 292.46 292.46 0.00 0.00 0.00 0.00 0.00 0.00"},
        {"120 % discount: negative net and total", completa,
         [](DadosAvaliacao& i, ValoresAvaliacao&) { i.pDesconto = d("120"); },  // 350.952 → 350.95
         "4987.50 21600.00 29246.25 1.00 292.46 350.95 -58.49 0.00 0.00 0.00 0.00 -58.49"},
        {"no built area: no cleaning fee", completa,
         [](DadosAvaliacao& i, ValoresAvaliacao&) { i.areaConstruida = d("0"); },  // 5,486.25 → 54.86; 5.486 → 5.49
         "4987.50 0.00 5486.25 1.00 54.86 5.49 49.37 5.00 0.00 3.00 8.00 57.37"},
        {"cleaning fee by built area", completa,
         [](DadosAvaliacao&, ValoresAvaliacao& v) { v.limpezaPorArea = true; },  // 80 × 1.23456 = 98.7648
         "4987.50 21600.00 29246.25 1.00 292.46 29.25 263.21 5.00 98.76 3.00 106.76 369.97"},
        {"missing location factor", completa, [](DadosAvaliacao&, ValoresAvaliacao& v) { v.fatorLocalizacao = {}; },
         "4987.50 21600.00 0.00 1.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"},
        {"missing land factor", completa, [](DadosAvaliacao&, ValoresAvaliacao& v) { v.fatorTerreno = {}; },
         "0.00 21600.00 23760.00 1.00 237.60 23.76 213.84 5.00 40.00 3.00 48.00 261.84"},
        {"missing rate", completa, [](DadosAvaliacao&, ValoresAvaliacao& v) { v.aliquota = {}; },
         "4987.50 21600.00 29246.25 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"},
        {"land value to the cent", completa,
         [](DadosAvaliacao& i, ValoresAvaliacao&) { i.areaTerreno = d("0.33"); },  // 6.5835
         "6.58 21600.00 23767.24 1.00 237.67 23.77 213.90 5.00 40.00 3.00 48.00 261.90"},
        {"typed venal 12,345.67 at 1.00 %", digitado,
         [](DadosAvaliacao& i, ValoresAvaliacao&) {
             i.valorTerreno = d("2345.67"), i.valorEdificacao = d("10000"), i.valorVenal = d("12345.67");
             i.pDesconto = {};
         },
         "2345.67 10000.00 12345.67 1.00 123.46 0.00 123.46 5.00 40.00 0.00 45.00 168.46"},
        {"typed venal: half a cent to the even cent", digitado,
         [](DadosAvaliacao& i, ValoresAvaliacao&) { i.valorVenal = d("12.50"), i.pDesconto = {}; },
         "0.00 0.00 12.50 1.00 0.12 0.00 0.12 5.00 40.00 0.00 45.00 45.12"},
        {"typed venal without built area takes the band amount", digitado,
         [](DadosAvaliacao& i, ValoresAvaliacao& v) {
             i.valorVenal = d("1000"), i.areaConstruida = {}, v.limpezaPorArea = true;
         },  // 10.00, discount 1.00
         "0.00 0.00 1000.00 1.00 10.00 1.00 9.00 5.00 40.00 0.00 45.00 54.00"},
        {"typed venal, exempt", digitado,
         [](DadosAvaliacao& i, ValoresAvaliacao&) { i.valorVenal = d("1000"), i.isentoImune = "S"; },
         "0.00 0.00 1000.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caso);
        DadosAvaliacao imovel{.isentoImune = "N", .nulo = "N", .areaTerreno = d("250"), .areaConstruida = d("80"),
                              .pDesconto = d("10")};
        ValoresAvaliacao valores = valoresVigentes();
        c.ajuste(imovel, valores);
        EXPECT_EQ(emTexto(core::AvaliaImovel(imovel, valores, c.regra)), c.esperado);
    }
}

TEST(AvaliacaoImovel, DiscountAndTotalsOnlyKeepTheStoredAmounts)
{
    AvaliacaoImovel gravada;
    gravada.vVenal = d("25000.00");
    gravada.aliquota = d("1.00");
    gravada.iptu = d("250.00");
    gravada.tExpediente = d("5.00");
    gravada.tLimpeza = d("8.00");
    gravada.tMelhoria = d("2.00");
    const AvaliacaoImovel a = core::RecalculaDescontoETotais(gravada, d("10"));
    EXPECT_EQ(a.vDesconto, d("25.00"));
    EXPECT_EQ(a.iptuLiquido, d("225.00"));
    EXPECT_EQ(a.taxas, d("15.00"));
    EXPECT_EQ(a.iptuTotal, d("240.00"));
    EXPECT_EQ(a.vVenal, d("25000.00"));

    // No IPTU: the stored fees stay and make the total.
    gravada.iptu = Decimal();
    const AvaliacaoImovel semIPTU = core::RecalculaDescontoETotais(gravada, d("10"));
    EXPECT_EQ(semIPTU.vDesconto, Decimal());
    EXPECT_EQ(semIPTU.tExpediente, d("5.00"));
    EXPECT_EQ(semIPTU.taxas, d("15.00"));
    EXPECT_EQ(semIPTU.iptuTotal, d("15.00"));
}
