#include "core/reports/ListaImoveis.h"
#include "framework/text/PtBr.h"

namespace core {

namespace {
const QString kValor = QStringLiteral("###,###,##0.00");
}  // namespace

ListaImoveis::ListaImoveis(QWidget* owner, const Declaracao& declaracao) : ListReport(owner)
{
    setQuery(QStringLiteral("SELECT A.IDIMOVEL, A.I_IDCONTRIBUINTE, B.CONTRIBUINTE, A.I_IDLOGRADOURO, C.LOGRADOURO, A.NUMERO, "
                            "A.N_AREATERRENO, A.N_AREACONSTRUIDA, A.N_IPTU, A.N_TAXAS FROM IMOVEIS A "
                            "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
                            "LEFT JOIN LOGRADOUROS C ON A.I_IDLOGRADOURO = C.I_IDLOGRADOURO ")
             + (declaracao.condicao.isEmpty() ? QString() : QStringLiteral("WHERE ") + declaracao.condicao + QLatin1Char(' '))
             + QStringLiteral("ORDER BY A.IDIMOVEL"));
    // The widths hold a whole key, a whole owner's name (100 characters) and street (50) on the landscape page.
    addColumn(QStringLiteral("Imóvel"), QStringLiteral("IDIMOVEL"), 92, Qt::AlignHCenter);
    // Owner and street: the code and the name under one caption.
    auto codigoENome = [this](const QString& caption, const char* codigo, int largura, const QString& formato, const char* nome,
                              int larguraNome, int left) {
        addColumnAt({}, QString::fromLatin1(codigo), left, 1, largura, Qt::AlignLeft, formato);
        addColumnAt({}, QString::fromLatin1(nome), left + largura + 2, 1, larguraNome);
        addColumnCaption(QStringLiteral("Cab_") + QString::fromLatin1(nome), caption, left, 13, largura + 2 + larguraNome);
        return left + largura + 2 + larguraNome + kColumnGap;
    };
    int left = codigoENome(QStringLiteral("Proprietário / Contribuinte"), "I_IDCONTRIBUINTE", 40, QStringLiteral("000000"),
                           "CONTRIBUINTE", 285, nextColumnLeft());
    left = codigoENome(QStringLiteral("Logradouro"), "I_IDLOGRADOURO", 28, QStringLiteral("0000"), "LOGRADOURO", 150, left);
    auto coluna = [this, &left](const QString& caption, const char* field, int width, Qt::Alignment alignment, const QString& formato) -> auto& {
        auto& c = addColumnAt(caption, QString::fromLatin1(field), left, 1, width, alignment, formato);
        left += width + kColumnGap;
        return c;
    };
    coluna(QStringLiteral("Número"), "NUMERO", 45, Qt::AlignHCenter, {});
    coluna(QStringLiteral("Área Terreno"), "N_AREATERRENO", 70, Qt::AlignRight, kValor);
    coluna(QStringLiteral("Área Construida"), "N_AREACONSTRUIDA", 72, Qt::AlignRight, kValor);
    T1 = &addColumnTotal(coluna(QStringLiteral("IPTU"), "N_IPTU", 70, Qt::AlignRight, kValor), QStringLiteral("T1"));
    T2 = &addColumnTotal(coluna(QStringLiteral("Taxas"), "N_TAXAS", 70, Qt::AlignRight, kValor), QStringLiteral("T2"));
    TTT = &addComputedColumnAt(QStringLiteral("Total"), QStringLiteral("TTT"), left, 70);
    T3 = &addTotal(QStringLiteral("T3"), *TTT);
    if (!declaracao.linha.isEmpty())
        Linha = &QR_Relatorio.pageHeader().addLabel(declaracao.linha, Periodo->rect, {}, Periodo->font);
}

void ListaImoveis::preencheCabecalho(const QVariantMap& parameters)
{
    if (Linha) Linha->text = parameters.value(Linha->name).toString();
}

void ListaImoveis::preencheLinha()
{
    const fw::Money total = cdsDados->field(QStringLiteral("N_IPTU")).asDecimal() + cdsDados->field(QStringLiteral("N_TAXAS")).asDecimal();
    TTT->text = fw::ptbr::formatMask(total, kValor);
    T3->soma += total;
}

QString partesDaInscricao(const QString& alias)
{
    const struct {
        const char* parametro;
        const char* coluna;
        int tamanho;
    } partes[] = {{"UM", "DISTRITO", 1}, {"DOIS", "SETOR", 3}, {"TRES", "QUADRA", 3}, {"QUATRO", "LOTE", 4}, {"CINCO", "UNIDADE", 4}};
    QStringList condicoes;
    for (const auto& p : partes)
        condicoes << QStringLiteral("(COALESCE(CAST(:%1 AS VARCHAR(%4)), '') = '' OR CAST(%2.%3 AS VARCHAR(%4)) = CAST(:%1 AS VARCHAR(%4)))")
                         .arg(QString::fromLatin1(p.parametro), alias, QString::fromLatin1(p.coluna))
                         .arg(p.tamanho);
    return condicoes.join(QStringLiteral(" AND "));
}

}  // namespace core
