#include "tlf/TLF.h"
#include "core/Globals.h"
#include "core/charges/AcoesCobranca.h"
#include "core/charges/DescritorTLF.h"
#include "core/charges/NomeReceita.h"
#include "core/menu/FeatureRegistry.h"
#include "core/registers/ValoresVigentes.h"
#include "framework/ui/Messages.h"
#include <QTabWidget>

using namespace fw::forms;
using fw::data::ClientDataset;
using fw::data::Field;
using fw::ui::DBEdit;

namespace {


const QString kFormatoValor = QStringLiteral("###,###,##0.00");
const char* const kValoresDigitados[] = {"N_VALOR", "N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO"};
const char* const kValores[] = {"N_VALOR",   "N_TEXPEDIENTE", "N_MULTA",     "N_JUROS",
                                "N_DESCONTO", "N_VALORFINAL", "N_PAGAMENTO", "N_ATIVIDADEVALOR"};
// The inscription's columns shown beside the charge, in the order the look-up copies them.
const char* const kDadosInscricao[] = {"D_INICIOATIVIDADES", "D_FIMATIVIDADES", "ISENTO", "I_IDCONTRIBUINTE",
                                       "CONTRIBUINTE",       "CPF",             "CNPJ",   "NIVEL1",
                                       "ATIVIDADE"};

QVariant dinheiro(const fw::Decimal& valor) { return QVariant::fromValue(valor); }

QHash<QString, QString> formatos()
{
    QHash<QString, QString> f{{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}};
    for (const char* coluna : kValores) f.insert(QLatin1String(coluna), kFormatoValor);
    return f;
}

bool isento(const ClientDataset& row) { return row.field(QStringLiteral("ISENTO")).asString() == QLatin1String("S"); }

}  // namespace

TdmTLF::TdmTLF(QObject* parent)
    : ModuloCobranca(
          {.table = QStringLiteral("TLF"),
           .keys = {{QStringLiteral("IDINSCRICAO"), 6}, {QStringLiteral("PARCELA"), 2}, {QStringLiteral("ANO"), 4}},
           .sqlDados = QStringLiteral(
               "SELECT\n  A.IDINSCRICAO,\n  A.PARCELA,\n  A.ANO,\n  A.D_EMISSAO,\n  A.D_VALIDADE,\n  A.IDRECEITA,\n"
               "  A.BB_NOSSONUM,\n  A.BB_CBARRAS,\n  A.BB_CBARRASN,\n  A.BB_ASC,\n  A.N_VALOR,\n  A.N_TEXPEDIENTE,\n"
               "  A.N_MULTA,\n  A.N_JUROS,\n  A.N_DESCONTO,\n  A.N_VALORFINAL,\n  A.D_VENCIMENTO,\n  A.D_PAGAMENTO,\n"
               "  A.N_PAGAMENTO,\n  A.D_LIBERACAO,\n  A.BRADESCO_06,\n  A.BRADESCO_07,\n  A.BRADESCO_11,\n"
               "  A.BRADESCO_12,\n  A.BB_BANCOBAIXA,\n  A.DIGITADO,\n  A.ALTERADO,\n  B.D_INICIOATIVIDADES,\n  B.D_FIMATIVIDADES,\n"
               "  B.ISENTO,\n  B.I_IDCONTRIBUINTE,\n  B.NIVEL1,\n  BB.DESCRICAO AS ATIVIDADE,\n"
               "  BB.N_VALOR AS N_ATIVIDADEVALOR,\n  C.CONTRIBUINTE,\n  C.CPF,\n  C.CNPJ,\n  D.RECEITA\nFROM TLF A\n"
               "LEFT JOIN TLF_INSCRICAO B ON A.IDINSCRICAO = B.IDINSCRICAO\n"
               "LEFT JOIN CALCULO_TLF BB ON B.NIVEL1 = BB.ITEM AND A.ANO = BB.ANO\n"
               "LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE\n"
               "LEFT JOIN RECEITAS D ON A.IDRECEITA = D.IDRECEITA\n"
               "WHERE A.IDINSCRICAO = :UM\nORDER BY A.ANO, A.PARCELA\n"),
           .newKey = NewKeyRule::Typed,
           .formats = formatos()},
          core::DescritorTLF(), parent)
{
}

void TdmTLF::defaults(ClientDataset& row)
{
    row[QStringLiteral("IDRECEITA")] = core::ReceitaTLF;
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    row[QStringLiteral("D_EMISSAO")] = QDate::currentDate();
    row[QStringLiteral("D_VALIDADE")] = QDate(core::AnoTrabalho.toInt(), 12, 31);
    row[QStringLiteral("D_VENCIMENTO")] = QDate::currentDate();
    for (const char* coluna : {"N_VALOR", "N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO", "N_VALORFINAL", "N_PAGAMENTO"})
        row[QLatin1String(coluna)] = dinheiro(fw::Decimal());
}

void TdmTLF::declareFields(ClientDataset& row)
{
    // The inscription and the year are filled with "0" to their width first; the filled text looks up.
    for (const auto& [coluna, largura] : {std::pair{"IDINSCRICAO", 6}, std::pair{"ANO", 4}})
        row[QLatin1String(coluna)].onChange = [this, largura = largura](Field& campo) {
            const QString valor = campo.asString();
            if (!campo.isNull() && valor.size() < largura) return campo.setValue(valor.rightJustified(largura, QLatin1Char('0')));
            cdsDadosIDINSCRICAOChange();
        };
    for (const char* coluna : kValoresDigitados) row[QLatin1String(coluna)].onChange = [this](Field&) { cdsDadosN_VALORChange(); };
    row[QStringLiteral("IDRECEITA")].onChange = [this](Field&) { cdsDadosIDRECEITAChange(); };
}

void TdmTLF::cdsDadosIDINSCRICAOChange()
{
    ClientDataset& row = *cdsDados;
    const QString inscricao = row[QStringLiteral("IDINSCRICAO")].asString();
    bool achou = false;
    if (!inscricao.isEmpty()) {
        cdsBusca->close();
        cdsBusca->setCommandText(QStringLiteral(
            "SELECT\n  X.D_INICIOATIVIDADES,\n  X.D_FIMATIVIDADES,\n  X.ISENTO,\n  X.I_IDCONTRIBUINTE,\n  XX.CONTRIBUINTE,\n"
            "  XX.CPF,\n  XX.CNPJ,\n  X.NIVEL1,\n  BB.DESCRICAO AS ATIVIDADE,\n  BB.N_VALOR AS N_ATIVIDADEVALOR\n"
            "FROM TLF_INSCRICAO X\nLEFT JOIN CONTRIBUINTES XX ON X.I_IDCONTRIBUINTE = XX.I_IDCONTRIBUINTE\n"
            "LEFT JOIN CALCULO_TLF BB ON X.NIVEL1 = BB.ITEM AND BB.ANO = :ANO\nWHERE X.IDINSCRICAO = :INSCRICAO\n"));
        cdsBusca->setParam(QStringLiteral("ANO"), row[QStringLiteral("ANO")].asString());
        cdsBusca->setParam(QStringLiteral("INSCRICAO"), inscricao);
        cdsBusca->open();
        achou = !cdsBusca->isEmpty();
    }
    for (const char* coluna : kDadosInscricao)
        row[QLatin1String(coluna)] = achou ? cdsBusca->field(QLatin1String(coluna)).value() : QVariant();
    const fw::Decimal valor =
        achou && !isento(row) ? cdsBusca->field(QStringLiteral("N_ATIVIDADEVALOR")).asDecimal() : fw::Decimal();
    row[QStringLiteral("N_ATIVIDADEVALOR")] = dinheiro(valor);
    row[QStringLiteral("N_VALOR")] = dinheiro(valor);
}

void TdmTLF::cdsDadosN_VALORChange()
{
    ClientDataset& row = *cdsDados;
    const auto v = [&](const char* coluna) { return row.field(QLatin1String(coluna)).asDecimal(); };
    row[QStringLiteral("N_VALORFINAL")] =
        dinheiro(v("N_VALOR") + v("N_TEXPEDIENTE") + v("N_MULTA") + v("N_JUROS") - v("N_DESCONTO"));
}

void TdmTLF::cdsDadosIDRECEITAChange() { preencheNomeReceita(); }

TFrm_TLF::TFrm_TLF(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("TLF"),
                  .openingKey = {core::InscricaoSelecionada},
                  .focusAfterNovo = QStringLiteral("K3"),
                  .focusAfterAlterar = QStringLiteral("C111J"),
                  .deletionGuard = DeletionGuard::Avancado,
                  .searchPages = SearchPages::None,
                  .rowsGrid = true,
                  .rowsGridColumns = {{QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 70},
                                      {QStringLiteral("ANO"), QStringLiteral("Ano"), 60},
                                      {QStringLiteral("D_EMISSAO"), QString::fromUtf8("Dt.Emissão"), 100},
                                      {QStringLiteral("D_VALIDADE"), QStringLiteral("Dt.Validade"), 100}}},
                 new TdmTLF)
{
    PageControl1->setTabText(0, QString::fromUtf8("T.L.F. - Taxa de Localização e Funcionamento"));
    auto leitura = [this](const char* legenda, const QString& campo, int linha, int coluna, int colunas = 1) {
        // Named by the column, never ending in "J": the read-only edits are no mandatory fields.
        return addDisplayOnly(QString::fromUtf8(legenda), QStringLiteral("DB%1Edit").arg(campo), campo, nullptr, linha, coluna, colunas);
    };
    auto data = [this](const char* legenda, const char* nome, const char* campo, int linha, int coluna) {
        return add(QString::fromUtf8(legenda), new fw::ui::DBDateEdit(QLatin1String(nome)), QLatin1String(campo), nullptr, linha, coluna);
    };
    auto valor = [this](const char* legenda, const char* nome, const char* campo, int linha, int coluna) {
        return add(QString::fromUtf8(legenda), new fw::ui::DBCalcEdit(QLatin1String(nome)), QLatin1String(campo), nullptr, linha, coluna);
    };

    leitura("Inscrição TLF", QStringLiteral("IDINSCRICAO"), 0, 0);
    leitura("Dt.Inicio Ativ.", QStringLiteral("D_INICIOATIVIDADES"), 0, 1);
    leitura("Dt.Fim Ativ.", QStringLiteral("D_FIMATIVIDADES"), 0, 2);
    leitura("Isento", QStringLiteral("ISENTO"), 0, 3);
    leitura("Cód.Contribuinte", QStringLiteral("I_IDCONTRIBUINTE"), 2, 0);
    leitura("Contribuinte", QStringLiteral("CONTRIBUINTE"), 2, 1, 3);
    leitura("CPF", QStringLiteral("CPF"), 4, 0);
    leitura("CNPJ", QStringLiteral("CNPJ"), 4, 1);
    leitura("CNAE", QStringLiteral("NIVEL1"), 6, 0);
    leitura("Atividade", QStringLiteral("ATIVIDADE"), 6, 1, 2);
    leitura("Valor", QStringLiteral("N_ATIVIDADEVALOR"), 6, 3);
    add(QStringLiteral("Parcela"), new DBEdit(QStringLiteral("K3")), QStringLiteral("PARCELA"), nullptr, 8, 0);
    add(QStringLiteral("Ano"), new DBEdit(QStringLiteral("K2")), QStringLiteral("ANO"), nullptr, 8, 1);
    data("Data de Emissão", "C111J", "D_EMISSAO", 8, 2);
    data("Data de Validade", "C112J", "D_VALIDADE", 8, 3);
    leitura("Valor", QStringLiteral("N_VALOR"), 10, 0);
    valor("Taxa Expediente", "C500J", "N_TEXPEDIENTE", 10, 1);
    valor("Multa", "C600J", "N_MULTA", 10, 2);
    valor("Juros", "C700J", "N_JUROS", 10, 3);
    valor("Desconto", "C800J", "N_DESCONTO", 12, 0);
    leitura("Valor Final", QStringLiteral("N_VALORFINAL"), 12, 1);
    data("Data Vencimento", "C11J", "D_VENCIMENTO", 12, 2);
    DBEdit* liberacao = leitura("Data Liberação", QStringLiteral("D_LIBERACAO"), 14, 0);
    DBEdit* pagamento = leitura("Pagamento", QStringLiteral("N_PAGAMENTO"), 14, 1);
    DBEdit* dataPagamento = leitura("Data Pagamento", QStringLiteral("D_PAGAMENTO"), 14, 2);
    leitura("Código :", QStringLiteral("IDRECEITA"), 16, 0);
    leitura("Receita Contábil :", QStringLiteral("RECEITA"), 16, 1, 3);


    const QList<QPair<QString, core::ValorDaLinha>> cobranca{{QStringLiteral("UM"), core::Coluna(QStringLiteral("IDINSCRICAO"))},
                                                             {QStringLiteral("DOIS"), core::Coluna(QStringLiteral("PARCELA"))},
                                                             {QStringLiteral("TRES"), core::Coluna(QStringLiteral("ANO"))}};
    acoes = new core::AcoesCobranca(
        *this,
        {.itens = {core::Impressao(QString::fromUtf8("Alvará de Licença para Localização e Funcionamento"),
                                   {.relatorio = QStringLiteral("TFrm_Documento5"), .parametros = cobranca}),
                   core::Impressao(QString::fromUtf8("Inscrição Municipal"),
                                   {.relatorio = QStringLiteral("TFrm_Documento22"),
                                    .parametros = cobranca + QList<QPair<QString, core::ValorDaLinha>>{
                                                                 {QStringLiteral("ANO"), core::Coluna(QStringLiteral("ANO"))}}}),
                   core::Impressao(QStringLiteral("Boleto"), {.relatorio = QStringLiteral("TFrm_Boleto1"), .parametros = cobranca}),
                   core::Liberacao(QString::fromUtf8("Liberação - Taxa Expediente"), QStringLiteral("C500J")),
                   core::Liberacao(QString::fromUtf8("Liberação - Multa"), QStringLiteral("C600J")),
                   core::Liberacao(QString::fromUtf8("Liberação - Juros"), QStringLiteral("C700J")),
                   core::Liberacao(QString::fromUtf8("Liberação - Desconto"), QStringLiteral("C800J")),
                   core::MultaEJuros(),
                   core::RemessaBradesco(),
                   core::RemessaBradesco(QString::fromUtf8("Remessa Banco Bradesco - Período"))},
         .camposBaixa = {liberacao->objectName(), pagamento->objectName(), dataPagamento->objectName()},
         .multaJuros = {.base = {QStringLiteral("N_VALOR")}, .recusaSilenciosa = true},
         .remessa = {.tributo = QStringLiteral("T L F"),
                     .chave = core::Fixo(QStringLiteral("0.000.000.0000.0000")),
                     .documento = core::Coluna(QStringLiteral("IDINSCRICAO"))}});
}

void TFrm_TLF::afterNovo()
{
    ClientDataset& row = *cdsDados();
    row[QStringLiteral("IDINSCRICAO")] = core::InscricaoSelecionada;
    row[QStringLiteral("N_TEXPEDIENTE")] = dinheiro(isento(row) ? fw::Decimal() : core::TaxaExpedienteVigente());
}

bool TFrm_TLF::formChecks()
{
    const ClientDataset& row = *cdsDados();
    const QString cancelado = QString::fromUtf8("Atenção, procedimento cancelado!\r");
    if (row.field(QStringLiteral("ISENTO")).asString() == QLatin1String("N") &&
        row.field(QStringLiteral("N_VALORFINAL")).asDecimal() <= fw::Decimal()) {
        fw::Messages::inform(cancelado + QString::fromUtf8("Valor final igual ou inferior a zero."));
        return false;
    }
    if (row.field(QStringLiteral("D_VENCIMENTO")).isNull()) {
        fw::Messages::inform(cancelado + QString::fromUtf8("Data de Vencimento inválida!"));
        return false;
    }
    return true;
}

FISCORA_REGISTER_WINDOW(TFrm_TLF)
