#include "reports/ListasIPTU.h"
#include "core/menu/FeatureRegistry.h"

namespace {
const QString kMoeda = QStringLiteral("###,###,##0.00");
const QString kContagem = QStringLiteral("###,###,##0");
}  // namespace

TFrm_Relatorio26::TFrm_Relatorio26(QWidget* owner) : ListReport(owner)
{
    setQuery(QStringLiteral(
        "SELECT A.IDIMOVEL, A.PARCELA, A.ANO, B.I_IDCONTRIBUINTE, "
        "TRIM(COALESCE(CAST(B.I_IDCONTRIBUINTE AS VARCHAR(12)), '') || ' ' || COALESCE(D.CONTRIBUINTE, '')) AS CONTRIBUINTE "
        "FROM IPTU A LEFT JOIN IMOVEIS B ON A.IDIMOVEL = B.IDIMOVEL "
        "LEFT JOIN CONTRIBUINTES D ON B.I_IDCONTRIBUINTE = D.I_IDCONTRIBUINTE ORDER BY A.IDIMOVEL, A.PARCELA, A.ANO"));
    addColumn(QStringLiteral("Imóvel"), QStringLiteral("IDIMOVEL"), 110, Qt::AlignHCenter);
    addColumn(QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), 500);
    addColumn(QStringLiteral("Parcela"), QStringLiteral("PARCELA"), 50, Qt::AlignHCenter);
    addColumn(QStringLiteral("Ano"), QStringLiteral("ANO"), 50, Qt::AlignHCenter);
}

// One grouped pass; a null built area counts in the general columns only, and a group whose district or sector is
// null counts no built and no unbuilt property.
TFrm_Relatorio27::TFrm_Relatorio27(QWidget* owner) : ListReport(owner)
{
    const QString chave = QStringLiteral("A.DISTRITO IS NOT NULL AND A.SETOR IS NOT NULL AND ");
    setQuery(QStringLiteral(
                 "SELECT A.DISTRITO, A.SETOR, "
                 "SUM(CASE WHEN %1A.N_AREACONSTRUIDA = 0 THEN 1 ELSE 0 END) AS NEDIFICADOS, "
                 "CAST(SUM(CASE WHEN %1A.N_AREACONSTRUIDA = 0 THEN COALESCE(A.N_IPTU, 0) ELSE 0 END) AS NUMERIC(15,2)) AS NEDIFICADOSIPTU, "
                 "SUM(CASE WHEN %1A.N_AREACONSTRUIDA <> 0 THEN 1 ELSE 0 END) AS EDIFICADOS, "
                 "CAST(SUM(CASE WHEN %1A.N_AREACONSTRUIDA <> 0 THEN COALESCE(A.N_IPTU, 0) ELSE 0 END) AS NUMERIC(15,2)) AS EDIFICADOSIPTU, "
                 "COUNT(*) AS GERAL, CAST(COALESCE(SUM(A.N_IPTU), 0) AS NUMERIC(15,2)) AS GERALIPTU "
                 "FROM IMOVEIS A GROUP BY A.DISTRITO, A.SETOR ORDER BY A.DISTRITO, A.SETOR")
                 .arg(chave));
    addColumn(QStringLiteral("Distrito"), QStringLiteral("DISTRITO"), 60, Qt::AlignHCenter);
    addColumn(QStringLiteral("Setor"), QStringLiteral("SETOR"), 60, Qt::AlignHCenter);
    const struct {
        const char* grupo;
        const char* contagem;
        const char* valor;
    } grupos[] = {{"N Ã O   E D I F I C A D O S", "NEDIFICADOS", "NEDIFICADOSIPTU"},
                  {"E D I F I C A D O S", "EDIFICADOS", "EDIFICADOSIPTU"},
                  {"G E R A L", "GERAL", "GERALIPTU"}};
    int total = 1;
    for (const auto& g : grupos) {
        // Clear of the header's top rule, which would swallow the tilde of "Ã".
        addColumnCaption(QStringLiteral("Grupo_") + QString::fromLatin1(g.contagem), QString::fromUtf8(g.grupo),
                         nextColumnLeft(), 3, 2 * 110 + kColumnGap, Qt::AlignHCenter);
        const auto& imoveis = addColumn(QStringLiteral("Imóveis"), QString::fromLatin1(g.contagem), 110, Qt::AlignRight, kContagem);
        const auto& iptu = addColumn(QStringLiteral("I P T U"), QString::fromLatin1(g.valor), 110, Qt::AlignRight, kMoeda);
        addColumnTotal(imoveis, QStringLiteral("t%1").arg(total++), kContagem);
        addColumnTotal(iptu, QStringLiteral("t%1").arg(total++));
    }
}

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio26)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio27)
