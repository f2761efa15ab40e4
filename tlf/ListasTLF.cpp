#include "core/reports/ListReport.h"

// The TLF lists of the main menu: charges, active and ended inscriptions, and the value table.

class TFrm_Relatorio40 : public core::ListReport {
public:
    explicit TFrm_Relatorio40(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT A.IDINSCRICAO, A.PARCELA, A.ANO FROM TLF A ORDER BY A.IDINSCRICAO, A.PARCELA, A.ANO"));
        addColumn(QStringLiteral("Código"), QStringLiteral("IDINSCRICAO"), 60, Qt::AlignHCenter);
        addColumn(QStringLiteral("Parcela"), QStringLiteral("PARCELA"), 60, Qt::AlignHCenter);
        addColumn(QStringLiteral("Ano"), QStringLiteral("ANO"), 60, Qt::AlignHCenter);
    }
};

namespace {

// Inscriptions with their taxpayer and the description of their main item in the working year (:ANO),
// those still active or those whose activity has ended.
class ListaInscricoesTLF : public core::ListReport {
public:
    ListaInscricoesTLF(QWidget* owner, bool encerradas) : ListReport(owner)
    {
        setQuery(QStringLiteral(
                     "SELECT A.IDINSCRICAO, A.I_IDCONTRIBUINTE, A.D_INICIOATIVIDADES, A.D_FIMATIVIDADES, A.IDIMOVEL, "
                     "A.NIVEL1, A.NIVEL2, A.NIVEL3, A.N_QUANTIDADE, A.TIPOATIVIDADE, A.ISENTO, A.INSCRICAO_MUNICIPAL, "
                     "A.DIGITADO, A.ALTERADO, B.DESCRICAO, B.N_VALOR, C.CONTRIBUINTE, C.CPF AS CPF_CONTRIBUINTE, "
                     "C.CNPJ AS CNPJ_CONTRIBUINTE FROM TLF_INSCRICAO A "
                     "LEFT JOIN CALCULO_TLF B ON A.NIVEL1 = B.ITEM AND :ANO = B.ANO "
                     "LEFT JOIN CONTRIBUINTES C ON A.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE "
                     "WHERE A.D_FIMATIVIDADES IS %1 ORDER BY A.IDINSCRICAO")
                     .arg(encerradas ? QStringLiteral("NOT NULL") : QStringLiteral("NULL")));
        addColumn(QStringLiteral("Código"), QStringLiteral("IDINSCRICAO"), 55, Qt::AlignHCenter);
        addColumn(QStringLiteral("ID do Contribuinte"), QStringLiteral("I_IDCONTRIBUINTE"), 90, Qt::AlignHCenter,
                  QStringLiteral("000000"));
        addColumn(QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), 285);
        addColumn(QStringLiteral("CNAE"), QStringLiteral("NIVEL1"), 70, Qt::AlignHCenter);
        addColumn(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 285);
        addColumn(QStringLiteral("Data Ínicio Atividades"), QStringLiteral("D_INICIOATIVIDADES"), 110, Qt::AlignHCenter);
        addColumn(QStringLiteral("Data Fim Atividades"), QStringLiteral("D_FIMATIVIDADES"), 110, Qt::AlignHCenter);
    }
};

}  // namespace

class TFrm_Relatorio41 : public ListaInscricoesTLF {
public:
    explicit TFrm_Relatorio41(QWidget* owner = nullptr) : ListaInscricoesTLF(owner, false) {}
};

class TFrm_Relatorio99 : public ListaInscricoesTLF {
public:
    explicit TFrm_Relatorio99(QWidget* owner = nullptr) : ListaInscricoesTLF(owner, true) {}
};

// The TLF value table of every year, framed in black on white header and summary.
class TFrm_Relatorio43 : public core::ListReport {
public:
    explicit TFrm_Relatorio43(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT A.ITEM, A.ANO, A.DESCRICAO, A.I_NIVEL, A.N_VALOR FROM CALCULO_TLF A ORDER BY A.ITEM, A.ANO"));
        addColumn(QStringLiteral("Item"), QStringLiteral("ITEM"), 80, Qt::AlignHCenter);
        addColumn(QStringLiteral("Ano"), QStringLiteral("ANO"), 50, Qt::AlignHCenter);
        addColumn(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 650);
        addColumn(QStringLiteral("Nível"), QStringLiteral("I_NIVEL"), 50, Qt::AlignHCenter);
        addColumn(QStringLiteral("Valor"), QStringLiteral("N_VALOR"), 120, Qt::AlignRight, QStringLiteral("###,###,##0.00"));
        QR_Relatorio.pageFrame = fw::report::PageFrame::around(Qt::black, 0.2, 1.5);
        QR_Relatorio.pageHeader().color = Qt::white;
        QR_Relatorio.summary().color = Qt::white;
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio40)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio41)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio99)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio43)
