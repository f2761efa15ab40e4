#include "iptu/DocumentoIPTU.h"
#include "core/Globals.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include <QHash>

using namespace core;

namespace {

using IPTUDocument = core::testing::ConfiguracaoBancaria;

LeColuna linha(const char* imovel, const char* parcela, const char* ano)
{
    const QHash<QString, QVariant> valores{{"IDIMOVEL", imovel}, {"PARCELA", parcela}, {"ANO", ano},
                                           {"D_VENCIMENTO", QDate(2023, 3, 5)},
                                           {"N_VALORFINAL", QVariant::fromValue(fw::Money::fromString("10.00"))}};
    return [valores](const QString& coluna) { return valores.value(coluna); };
}

QString bancario(const char* imovel, const char* parcela, const char* ano)
{
    const DocumentoGerado d = DocumentoDaLinha(iptu::DescritorIPTU(), linha(imovel, parcela, ano));
    return d.Bradesco ? d.Bradesco11 : d.NossoNumero;
}

}  // namespace

// The bank keeps the numbers it registered, so these rows share one and the charge layer lets only one be open.
TEST_F(IPTUDocument, BankNumbersThatCollide)
{
    const struct {
        const char* banco;
        const char* a[3];
        const char* b[3];
    } gemeos[] = {
        {"237", {"1.001.002.0003.0004", "01", "2023"}, {"1.001.002.0003.0004", "11", "2023"}},
        {"237", {"1.001.002.0003.0004", "01", "2013"}, {"1.001.002.0003.0004", "01", "2023"}},
        {"237", {"1.001.002.0003.0004", "01", "2023"}, {"1.011.002.0003.0004", "01", "2023"}},
        {"104", {"1.001.002.0003.0004", "01", "2023"}, {"1.001.002.0003.0004", "01", "2024"}},
    };
    ConvenioArrecadacao = "0000";
    for (const auto& g : gemeos) {
        CodigoBanco = g.banco;
        EXPECT_EQ(bancario(g.a[0], g.a[1], g.a[2]), bancario(g.b[0], g.b[1], g.b[2])) << g.banco << " " << g.b[0];
        EXPECT_NE(bancario(g.a[0], g.a[1], g.a[2]), bancario(g.b[0], "02", g.b[2]));
    }
}
