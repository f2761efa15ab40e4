#include "core/reports/ListReport.h"

// The taxpayers list ("Relatório dos Contribuintes").
class TFrm_Relatorio11 : public core::ListReport {
public:
    explicit TFrm_Relatorio11(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral(
            "SELECT I_IDCONTRIBUINTE, CANDIDATO, CONTRIBUINTE, TIPO, CPF, CNPJ, TELEFONE, CELULAR, INSCRICAO_ANTIGA, "
            "ENDERECO, COMPLEMENTO, BAIRRO, CEP, CIDADE, UF, EMAIL, SITE, D_CADASTRO, DIGITADO, ALTERADO "
            "FROM CONTRIBUINTES ORDER BY I_IDCONTRIBUINTE"));
        addColumn(QStringLiteral("Código"), QStringLiteral("I_IDCONTRIBUINTE"), 50, Qt::AlignHCenter, QStringLiteral("000000"));
        addColumn(QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), 300);
        addColumn(QStringLiteral("C P F "), QStringLiteral("CPF"), 95, Qt::AlignHCenter);
        addColumn(QStringLiteral("C N P J"), QStringLiteral("CNPJ"), 120, Qt::AlignHCenter);
        addColumn(QStringLiteral("Telefone"), QStringLiteral("TELEFONE"), 90);
        addColumn(QStringLiteral("Celular"), QStringLiteral("CELULAR"), 90);
        addColumn(QStringLiteral("E-Mail"), QStringLiteral("EMAIL"), 200);
        addColumn(QStringLiteral("Candidato"), QStringLiteral("CANDIDATO"), 60, Qt::AlignHCenter);
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio11)
