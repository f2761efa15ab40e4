#include "fairs/Feira_Taxas.h"
#include "core/Globals.h"
#include "core/charges/NomeReceita.h"
#include "core/menu/FeatureRegistry.h"
#include <QPushButton>
#include <QTabWidget>

using fw::data::ClientDataset;
using fw::data::Field;
using fw::ui::DBEdit;

namespace fairs {

const TaxaFeira Abate{core::FeiraAbate, QStringLiteral("Abate de Animais"), QStringLiteral("DAM Feira - Abate de Animais"),
                      QStringLiteral("N_QUANTIDADE"), QStringLiteral("N_VUNITARIO"), QStringLiteral("Quantidade"),
                      QStringLiteral("Vlr. Unitário")};
const TaxaFeira Metros{core::FeiraMetros, QStringLiteral("Metros"), QStringLiteral("DAM Feira - Metros"),
                       QStringLiteral("N_METROS"), QStringLiteral("N_VMETRO"), QStringLiteral("Metros"),
                       QStringLiteral("Vlr. Metro")};
const TaxaFeira Tarimba{core::FeiraTarimba, QStringLiteral("Tarimba"), QStringLiteral("DAM Feira - Tarimba"),
                        QStringLiteral("N_QUANTIDADE"), QStringLiteral("N_VUNITARIO"), QStringLiteral("Quantidade"),
                        QStringLiteral("Vlr. Unitário")};

}  // namespace fairs

namespace {

QVariant dinheiro(const fw::Decimal& valor) { return QVariant::fromValue(valor); }

// The inscription's columns shown beside the fee, in the order the look-up reads them.
const char* const kDadosInscricao[] = {"D_INICIOATIVIDADES", "D_FIMATIVIDADES", "I_IDCONTRIBUINTE", "I_ATIVIDADE",
                                       "CONTRIBUINTE",       "CPF",             "CNPJ",             "ATIVIDADE"};

fw::forms::RecordModuleSettings configuracao(const fairs::TaxaFeira& t)
{
    const QString& tabela = t.cobranca.Tabela;
    return {.sqlDados = QStringLiteral(
                "SELECT\n  A.IDINSCRICAO,\n  A.PARCELA,\n  A.ANO,\n  A.D_EMISSAO,\n  A.BB_NOSSONUM,\n  A.BB_CBARRAS,\n"
                "  A.BB_CBARRASN,\n  A.BB_ASC,\n  A.%2,\n  A.%3,\n  A.N_VALOR,\n  A.N_TEXPEDIENTE,\n  A.N_MULTA,\n"
                "  A.N_JUROS,\n  A.N_DESCONTO,\n  A.N_VALORFINAL,\n  A.D_VENCIMENTO,\n  A.D_PAGAMENTO,\n  A.N_PAGAMENTO,\n"
                "  A.D_LIBERACAO,\n  A.BB_BANCOBAIXA,\n  A.BRADESCO_06,\n  A.BRADESCO_07,\n  A.BRADESCO_11,\n"
                "  A.BRADESCO_12,\n  A.IDRECEITA,\n  A.DIGITADO,\n  A.ALTERADO,\n  B.D_INICIOATIVIDADES,\n"
                "  B.D_FIMATIVIDADES,\n  B.I_IDCONTRIBUINTE,\n  B.I_ATIVIDADE,\n  C.CONTRIBUINTE,\n  C.CPF,\n  C.CNPJ,\n"
                "  D.ATIVIDADE,\n  E.RECEITA\nFROM %1 A\nLEFT JOIN FEIRA_INSCRICAO B ON A.IDINSCRICAO = B.IDINSCRICAO\n"
                "LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE\n"
                "LEFT JOIN FEIRA_ATIVIDADES D ON B.I_ATIVIDADE = D.I_ATIVIDADE\n"
                "LEFT JOIN RECEITAS E ON A.IDRECEITA = E.IDRECEITA\nWHERE A.IDINSCRICAO = :UM\nORDER BY A.ANO, A.PARCELA\n")
                            .arg(tabela, t.quantidade, t.unitario),
            .formats = {{t.quantidade, QStringLiteral("###,###,##0.00")},
                        {t.unitario, QStringLiteral("###,###,##0.00")},
                        {QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                        {QStringLiteral("I_ATIVIDADE"), QStringLiteral("000000")}}};
}

}  // namespace

TdmFeira_Taxa::TdmFeira_Taxa(const fairs::TaxaFeira& taxa, QObject* parent)
    : ModuloTaxa(taxa.cobranca, configuracao(taxa), parent), taxa_(taxa)
{
}

void TdmFeira_Taxa::defaults(ClientDataset& row)
{
    ModuloTaxa::defaults(row);
    row[QStringLiteral("IDRECEITA")] = core::ReceitaFeira;
    row[QStringLiteral("D_EMISSAO")] = QDate::currentDate();
    row[QStringLiteral("D_VENCIMENTO")] = QDate::currentDate();
    row[taxa_.quantidade] = dinheiro(fw::Decimal());
    row[taxa_.unitario] = dinheiro(fw::Decimal());
    row[QStringLiteral("IDINSCRICAO")] = core::InscricaoSelecionada;
}

void TdmFeira_Taxa::declareFields(ClientDataset& row)
{
    ModuloTaxa::declareFields(row);
    for (const QString& coluna : {taxa_.quantidade, taxa_.unitario})
        row[coluna].onChange = [this](Field&) { cdsDadosQuantidadeChange(); };
    // The number is filled with "0" to six first; the filled text looks up.
    row[QStringLiteral("IDINSCRICAO")].onChange = [this](Field& campo) {
        const QString valor = campo.asString();
        if (!campo.isNull() && valor.size() < 6) return campo.setValue(valor.rightJustified(6, QLatin1Char('0')));
        cdsDadosIDINSCRICAOChange();
    };
    row[QStringLiteral("IDRECEITA")].onChange = [this](Field&) { cdsDadosIDRECEITAChange(); };
}

void TdmFeira_Taxa::cdsDadosQuantidadeChange()
{
    ClientDataset& row = *cdsDados;
    const fw::Decimal valor = row.field(taxa_.quantidade).asDecimal().timesRounded(
        row.field(taxa_.unitario).asDecimal(), 2, fw::Decimal::Rounding::HalfAwayFromZero);
    row[QStringLiteral("N_VALOR")] = dinheiro(valor);
}

void TdmFeira_Taxa::cdsDadosIDINSCRICAOChange()
{
    ClientDataset& row = *cdsDados;
    const QString inscricao = row[QStringLiteral("IDINSCRICAO")].asString();
    bool achou = false;
    if (!inscricao.isEmpty()) {
        cdsBusca->close();
        cdsBusca->setCommandText(QStringLiteral(
            "SELECT X.D_INICIOATIVIDADES, X.D_FIMATIVIDADES, X.I_IDCONTRIBUINTE, X.I_ATIVIDADE, XY.CONTRIBUINTE, XY.CPF, "
            "XY.CNPJ, XZ.ATIVIDADE FROM FEIRA_INSCRICAO X "
            "LEFT JOIN CONTRIBUINTES XY ON X.I_IDCONTRIBUINTE = XY.I_IDCONTRIBUINTE "
            "LEFT JOIN FEIRA_ATIVIDADES XZ ON X.I_ATIVIDADE = XZ.I_ATIVIDADE WHERE X.IDINSCRICAO = :INSCRICAO"));
        cdsBusca->setParam(QStringLiteral("INSCRICAO"), inscricao);
        cdsBusca->open();
        achou = !cdsBusca->isEmpty();
    }
    for (const char* coluna : kDadosInscricao)
        row[QLatin1String(coluna)] = achou ? cdsBusca->field(QLatin1String(coluna)).value() : QVariant();
}

void TdmFeira_Taxa::cdsDadosIDRECEITAChange() { preencheNomeReceita(); }

TFrm_Feira_Taxa::TFrm_Feira_Taxa(QWidget* owner, const fairs::TaxaFeira& taxa)
    : FormularioTaxa(owner,
                     core::ComVariante(core::VarianteQuadro::SemPagina,
                                       {.titulo = taxa.titulo,
                                        .openingKey = {core::InscricaoSelecionada},
                                        .focusAfterNovo = QStringLiteral("K3"),
                                        .focusAfterAlterar = QStringLiteral("C111J"),
                                        .rowsGrid = true,
                                        .rowsGridColumns = {{QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 70},
                                                            {QStringLiteral("ANO"), QStringLiteral("Ano"), 60},
                                                            {QStringLiteral("D_EMISSAO"), QString::fromUtf8("Data de Emissão"), 110},
                                                            {QStringLiteral("N_VALOR"), QStringLiteral("Valor"), 110}}}),
                     new TdmFeira_Taxa(taxa))
{
    PageControl1->setTabText(0, taxa.titulo);
    auto fixo = [this](const char* legenda, const char* nome, const char* campo, int linha, int coluna, int colunas = 1) {
        return addDisplayOnly(QString::fromUtf8(legenda), QLatin1String(nome), QLatin1String(campo), nullptr, linha, coluna, colunas);
    };
    fixo("Inscrição Feira", "DDDDD", "IDINSCRICAO", 0, 0);
    fixo("Dt.Inicio Ativ.", "DBEdit3", "D_INICIOATIVIDADES", 0, 1);
    fixo("Dt.Fim Ativ.", "DBEdit4", "D_FIMATIVIDADES", 0, 2);
    fixo("Cód.Contribuinte", "ffdfdf", "I_IDCONTRIBUINTE", 2, 0);
    fixo("Contribuinte", "DBEdit8", "CONTRIBUINTE", 2, 1, 3);
    fixo("CPF", "DBEdit6", "CPF", 4, 0);
    fixo("CNPJ", "DBEdit7", "CNPJ", 4, 1);
    fixo("Cód. Atividade", "dsfds", "I_ATIVIDADE", 4, 2);
    fixo("Atividade", "DBEdit9", "ATIVIDADE", 4, 3, 2);
    auto* k3 = add(QStringLiteral("Parcela"), new DBEdit(QStringLiteral("K3")), QStringLiteral("PARCELA"), nullptr, 6, 0);
    auto* k2 = add(QStringLiteral("Ano"), new DBEdit(QStringLiteral("K2")), QStringLiteral("ANO"), nullptr, 6, 1);
    auto* c111j = add(QString::fromUtf8("Data de Emissão"), new fw::ui::DBDateEdit(QStringLiteral("C111J")), QStringLiteral("D_EMISSAO"),
                      nullptr, 6, 2);
    auto* c2j = add(taxa.rotuloQuantidade, new fw::ui::DBCalcEdit(QStringLiteral("C2J")), taxa.quantidade, nullptr, 6, 3);
    auto* c3j = add(taxa.rotuloUnitario, new fw::ui::DBCalcEdit(QStringLiteral("C3J")), taxa.unitario, nullptr, 6, 4);
    const QList<QWidget*> valores = adicionaValores(8, true);
    fixo("Código :", "DBText1", "IDRECEITA", 12, 0);
    fixo("Receita Contábil :", "DBText2", "RECEITA", 12, 1, 4);

    QList<QWidget*> ordem{k3, k2, c111j, c2j, c3j};
    ordem << valores << Botao_Salvar;
    for (qsizetype i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);
    declaraAcoes();
}

namespace {
const bool registrados = [] {
    for (const auto& [classe, taxa] : {std::pair{"TFrm_Feira_Abate", &fairs::Abate}, std::pair{"TFrm_Feira_Metros", &fairs::Metros},
                                       std::pair{"TFrm_Feira_Tarimba", &fairs::Tarimba}})
        core::FeatureRegistry::add(QLatin1String(classe),
                                   [taxa = taxa](QWidget* owner) -> QDialog* { return new TFrm_Feira_Taxa(owner, *taxa); });
    return true;
}();
}  // namespace
