#include "tlf/RelatorioAtividadeTLF.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include <QLineEdit>

TFrm_Relatorio87::TFrm_Relatorio87(QWidget* owner) : ListReport(owner)
{
    setQuery(QStringLiteral(
        "SELECT A.IDINSCRICAO, A.I_IDCONTRIBUINTE, A.D_INICIOATIVIDADES, A.D_FIMATIVIDADES, A.IDIMOVEL, A.NIVEL1, A.NIVEL2, "
        "A.NIVEL3, A.N_QUANTIDADE, A.TIPOATIVIDADE, A.ISENTO, A.DIGITADO, A.ALTERADO, B.DESCRICAO, B.N_VALOR, C.CONTRIBUINTE, "
        "C.CPF AS CPF_CONTRIBUINTE, C.CNPJ AS CNPJ_CONTRIBUINTE, C.ENDERECO AS ENDERECO_CONTRIBUINTE FROM TLF_INSCRICAO A "
        "LEFT JOIN CALCULO_TLF B ON A.NIVEL1 = B.ITEM AND :ANO = B.ANO "
        "LEFT JOIN CONTRIBUINTES C ON A.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE "
        "WHERE A.NIVEL1 = :ITEM ORDER BY A.NIVEL1"));
    addColumn(QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), 250);
    addColumn(QStringLiteral("Número da Inscrição"), QStringLiteral("IDINSCRICAO"), 100, Qt::AlignHCenter);
    addColumn(QStringLiteral("CPF"), QStringLiteral("CPF_CONTRIBUINTE"), 95, Qt::AlignHCenter);
    addColumn(QStringLiteral("CNPJ"), QStringLiteral("CNPJ_CONTRIBUINTE"), 115, Qt::AlignHCenter);
    addColumn(QStringLiteral("Endereço"), QStringLiteral("ENDERECO_CONTRIBUINTE"), 250);
    addWrappingColumn(QStringLiteral("Atividade"), QStringLiteral("DESCRICAO"), 200);
    Atividade = &QR_Relatorio.pageHeader().addLabel(QStringLiteral("Atividade"), QRectF(mm(107), mm(88), mm(734), mm(15)), {},
                                                    fw::report::reportFont(8, true));
}

void TFrm_Relatorio87::preencheCabecalho(const QVariantMap& p)
{
    Atividade->text = QStringLiteral("Atividade : ") + p.value(QStringLiteral("ITEM")).toString() + QStringLiteral(" / ") +
                      p.value(QStringLiteral("ANO")).toString() + QStringLiteral(" - ") +
                      p.value(QStringLiteral("DESCRICAO")).toString();
}

TFrm_PorCalculoTLF::TFrm_PorCalculoTLF(QWidget* owner)
    : EscolhaRelatorio(owner, {.nome = QStringLiteral("Frm_PorCalculoTLF"),
                               .titulo = QStringLiteral("Informe a Atividade"),
                               .pesquisa = QStringLiteral("TFrm_PesquisaCalculoTLF"),
                               .campos = {{QStringLiteral("Item"), QStringLiteral("LCodigo")},
                                          {QStringLiteral("Ano"), QStringLiteral("LAno")},
                                          {QStringLiteral("Atividade"), QStringLiteral("LNome")}},
                               .larguraUltimo = 360,
                               .semEscolha = QStringLiteral("Atenção, procedimento cancelado!\rInforme Atividade.")}),
      LCodigo(campo(0)), LAno(campo(1)), LNome(campo(2))
{
}

void TFrm_PorCalculoTLF::visualiza()
{
    if (core::TipoRelatorio != 1) return;
    TFrm_Relatorio87 relatorio(this);
    relatorio.abre(this, {{QStringLiteral("ITEM"), LCodigo->text()}, {QStringLiteral("ANO"), LAno->text()},
                          {QStringLiteral("DESCRICAO"), LNome->text()}});
}

FISCORA_REGISTER_WINDOW(TFrm_PorCalculoTLF)
