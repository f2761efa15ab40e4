#include "core/reports/ListReport.h"
#include "core/registers/ValoresVigentes.h"
#include "framework/report/Report.h"
#include "registers/Taxas.h"

// Lists of the dated rates and fees and of the price indexes.
namespace {

const QString kValor = QStringLiteral("###,###,##0.00");

// A rate or fee table, one line per row: key, amount and date.
class ListaDatada : public core::ListReport {
public:
    ListaDatada(QWidget* owner, const QString& table, const QString& column, const QString& caption, int codeWidth,
                int valueWidth, int dateWidth)
        : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT I_D, %1, D_DATA FROM %2 ORDER BY I_D").arg(column, table));
        addColumn(QStringLiteral("Código"), QStringLiteral("I_D"), codeWidth, Qt::AlignHCenter, QStringLiteral("000"));
        addColumn(caption, column, valueWidth, Qt::AlignRight, kValor);
        addColumn(QStringLiteral("Data"), QStringLiteral("D_DATA"), dateWidth, Qt::AlignHCenter);
    }
};

// A price index, one line per month, year by year.
class ListaIndexador : public core::ListReport {
public:
    ListaIndexador(QWidget* owner, const QString& table) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT MES, ANO, N_PERCENTUAL FROM %1 ORDER BY ANO, MES").arg(table));
        addColumnAt(QStringLiteral("Mês"), QStringLiteral("MES"), 0, 1, 60, Qt::AlignHCenter);
        addColumnAt(QStringLiteral("Ano"), QStringLiteral("ANO"), 64, 1, 60, Qt::AlignHCenter);
        addColumnAt(QStringLiteral("Percentual"), QStringLiteral("N_PERCENTUAL"), 132, 1, 120, Qt::AlignRight, kValor);
    }
};

}  // namespace

class TFrm_Relatorio12 : public ListaDatada {
public:
    explicit TFrm_Relatorio12(QWidget* owner = nullptr)
        : ListaDatada(owner, QStringLiteral("ALIQUOTAT"), QStringLiteral("N_ALIQUOTA"), QStringLiteral("Alíquota"), 60, 200, 200)
    {
    }
};

class TFrm_Relatorio13 : public ListaDatada {
public:
    explicit TFrm_Relatorio13(QWidget* owner = nullptr)
        : ListaDatada(owner, QStringLiteral("ALIQUOTAE"), QStringLiteral("N_ALIQUOTA"), QStringLiteral("Alíquota"), 60, 200, 200)
    {
    }
};

class TFrm_Relatorio14 : public ListaDatada {
public:
    explicit TFrm_Relatorio14(QWidget* owner = nullptr)
        : ListaDatada(owner, QStringLiteral("TEXPEDIENTE"), QStringLiteral("N_VALOR"), QStringLiteral("Valor"), 60, 200, 200)
    {
    }
};

class TFrm_Relatorio16 : public ListaDatada {
public:
    explicit TFrm_Relatorio16(QWidget* owner = nullptr)
        : ListaDatada(owner, QStringLiteral("TMELHORIA"), QStringLiteral("N_VALOR"), QStringLiteral("Valor"), 60, 200, 200)
    {
    }
};

// The cleaning fees: five lines per row, one per use under its heading, the band values under the band headings.
class TFrm_Relatorio15 : public core::ListReport {
public:
    explicit TFrm_Relatorio15(QWidget* owner = nullptr) : ListReport(owner)
    {
        const QStringList colunas = core::ColunasTaxaLimpeza().mid(0, 25);
        setQuery(QStringLiteral("SELECT I_D, D_DATA, %1 FROM TLIMPEZA ORDER BY I_D").arg(colunas.join(QStringLiteral(", "))));
        setDetailHeight(80);
        addColumnAt(QStringLiteral("Código"), QStringLiteral("I_D"), 0, 1, 60, Qt::AlignHCenter, QStringLiteral("000"));
        addColumnAt(QStringLiteral("Data"), QStringLiteral("D_DATA"), 64, 1, 100, Qt::AlignHCenter);
        static const QStringList faixas = {QStringLiteral("A - até 50m²"), QStringLiteral("B - maior que 50 até 100m²"),
                                           QStringLiteral("C - maior que 100 até 200m²"),
                                           QStringLiteral("D - maior que 200 até 300m²"), QStringLiteral("E - acima de 300m²")};
        static const int esquerda[] = {360, 464, 598, 733, 868};
        static const int largura[] = {100, 130, 130, 130, 130};
        for (int uso = 0; uso < 5; ++uso) {
            const int topo = 1 + uso * 16;
            QR_Relatorio.detail().addLabel(QStringLiteral("Uso%1").arg(uso + 1), QRectF(mm(168), mm(topo), mm(177), mm(13)),
                                           TFrm_TLimpeza::TitulosUso[uso], fw::report::reportFont(7, true),
                                           Qt::AlignLeft | Qt::AlignTop);
            for (int faixa = 0; faixa < 5; ++faixa)
                addColumnAt(uso == 0 ? faixas[faixa] : QString(), colunas[uso * 5 + faixa], esquerda[faixa], topo,
                            largura[faixa], Qt::AlignRight, kValor);
        }
    }
};

class TFrm_Relatorio17 : public ListaIndexador {
public:
    explicit TFrm_Relatorio17(QWidget* owner = nullptr) : ListaIndexador(owner, QStringLiteral("IGPM")) {}
};

class TFrm_Relatorio18 : public ListaIndexador {
public:
    explicit TFrm_Relatorio18(QWidget* owner = nullptr) : ListaIndexador(owner, QStringLiteral("IPCA")) {}
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio12)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio13)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio14)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio15)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio16)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio17)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio18)
