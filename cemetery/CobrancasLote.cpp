#include "cemetery/CobrancasLote.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/ui/EditMask.h"
#include <QPushButton>
#include <QTabWidget>

using fw::data::ClientDataset;
using fw::data::Field;
using fw::ui::DBEdit;

namespace cemetery {

const CobrancaLote Taxas{core::LotesTaxas, QString::fromUtf8("Taxas de Cemitério"), QStringLiteral("N_TAXAANUAL")};
const CobrancaLote Vendas{core::LotesVendas, QStringLiteral("Vendas de Lote"), QStringLiteral("N_VENDALOTE"), false,
                          QString::fromUtf8("Alvará de Licença"), QStringLiteral("TFrm_Documento16")};
const CobrancaLote Guias{core::LotesGuias, QStringLiteral("Guias de Sepultamento"), QStringLiteral("N_GUIASEPULTAMENTO"),
                         true, QStringLiteral("Guia do Sepultamento"), QStringLiteral("TFrm_Documento2")};

}  // namespace cemetery

namespace {


// The lot's columns shown beside the charge, in the order the look-up reads them.
const char* const kDadosLote[] = {"IDCEMITERIO", "ISENTO", "I_IDCONTRIBUINTE", "N_AREALOTE",
                                  "CEMITERIO",   "CONTRIBUINTE", "CPF",         "CNPJ"};

// The burial columns of the guide, in the form's tab order.
const char* const kSepultamento[] = {"DECLARANTE",       "DECLARANTE_CPF",       "FALECIDO",          "FALECIDO_SEXO",
                                     "FALECIDO_IDADE",   "FALECIDO_NATURALIDADE", "D_FALECIDO_NASC",  "FALECIDO_LOCAL",
                                     "D_FALECIDO_OBITO", "T_FALECIDO_HORA",      "FALECIDO_CAUSA_MORTE",
                                     "FALECIDO_ATESTADO", "FALECIDO_ENDERECO",   "FALECIDO_BAIRRO",   "FALECIDO_CIDADE",
                                     "FALECIDO_UF",      "FALECIDO_PAI",         "FALECIDO_MAE"};

fw::forms::RecordModuleSettings configuracao(const cemetery::CobrancaLote& c)
{
    QString proprias;
    if (c.sepultamento)
        for (const char* coluna : kSepultamento) proprias += QStringLiteral("  A.%1,\n").arg(QLatin1String(coluna));
    return {.sqlDados = QStringLiteral(
                "SELECT\n  A.IDLOTE,\n  A.DOCUMENTO,\n  A.ANO,\n  A.D_EMISSAO,\n%2  A.BB_NOSSONUM,\n  A.BB_CBARRAS,\n"
                "  A.BB_CBARRASN,\n  A.BB_ASC,\n  A.N_VALOR,\n  A.N_TEXPEDIENTE,\n  A.N_MULTA,\n  A.N_JUROS,\n"
                "  A.N_DESCONTO,\n  A.N_VALORFINAL,\n  A.D_VENCIMENTO,\n  A.D_PAGAMENTO,\n  A.N_PAGAMENTO,\n"
                "  A.D_LIBERACAO,\n  A.BB_BANCOBAIXA,\n  A.BRADESCO_06,\n  A.BRADESCO_07,\n  A.BRADESCO_11,\n"
                "  A.BRADESCO_12,\n  A.IDRECEITA,\n  A.DIGITADO,\n  A.ALTERADO,\n  B.IDCEMITERIO,\n  B.ISENTO,\n"
                "  B.I_IDCONTRIBUINTE,\n  B.N_AREALOTE,\n  C.CEMITERIO,\n  D.CONTRIBUINTE,\n  D.CPF,\n  D.CNPJ,\n"
                "  E.RECEITA\nFROM %1 A\nLEFT JOIN LOTES B ON A.IDLOTE = B.IDLOTE\n"
                "LEFT JOIN CEMITERIOS C ON B.IDCEMITERIO = C.IDCEMITERIO\n"
                "LEFT JOIN CONTRIBUINTES D ON B.I_IDCONTRIBUINTE = D.I_IDCONTRIBUINTE\n"
                "LEFT JOIN RECEITAS E ON A.IDRECEITA = E.IDRECEITA\nWHERE A.IDLOTE = :UM\n%3")
                            .arg(c.cobranca.Tabela, proprias,
                                 // the guides come as the database returns them until a title is clicked
                                 c.sepultamento ? QString() : QStringLiteral("ORDER BY A.ANO, A.DOCUMENTO\n")),
            .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                        {QStringLiteral("N_AREALOTE"), QStringLiteral("###,###,##0.00")}}};
}

}  // namespace

TdmLotesCobranca::TdmLotesCobranca(const cemetery::CobrancaLote& cobranca, QObject* parent)
    : ModuloTaxa(cobranca.cobranca, configuracao(cobranca), parent), lote_(cobranca)
{
}

void TdmLotesCobranca::defaults(ClientDataset& row)
{
    ModuloTaxa::defaults(row);
    row[QStringLiteral("IDRECEITA")] = core::ReceitaCemiterio;
    row[QStringLiteral("D_EMISSAO")] = QDate::currentDate();
    row[QStringLiteral("D_VENCIMENTO")] = QDate::currentDate();
    row[QStringLiteral("IDLOTE")] = core::InscricaoSelecionada;
    cdsDadosANOChange();
}

void TdmLotesCobranca::declareFields(ClientDataset& row)
{
    ModuloTaxa::declareFields(row);
    row[QStringLiteral("IDLOTE")].onChange = [this](Field&) { cdsDadosIDLOTEChange(); };
    row[QStringLiteral("ANO")].onChange = [this](Field&) {
        if (cdsDados->state() == ClientDataset::State::Insert) cdsDadosANOChange();
    };
    row[QStringLiteral("IDRECEITA")].onChange = [this](Field&) { cdsDadosIDRECEITAChange(); };
}

void TdmLotesCobranca::cdsDadosIDLOTEChange()
{
    ClientDataset& row = *cdsDados;
    const QString lote = row[QStringLiteral("IDLOTE")].asString();
    bool achou = false;
    if (!lote.isEmpty()) {
        cdsBusca->close();
        cdsBusca->setCommandText(QStringLiteral(
            "SELECT X.IDCEMITERIO, X.ISENTO, X.I_IDCONTRIBUINTE, X.N_AREALOTE, XY.CEMITERIO, XZ.CONTRIBUINTE, XZ.CPF, "
            "XZ.CNPJ FROM LOTES X LEFT JOIN CEMITERIOS XY ON X.IDCEMITERIO = XY.IDCEMITERIO "
            "LEFT JOIN CONTRIBUINTES XZ ON X.I_IDCONTRIBUINTE = XZ.I_IDCONTRIBUINTE WHERE X.IDLOTE = :LOTE"));
        cdsBusca->setParam(QStringLiteral("LOTE"), lote);
        cdsBusca->open();
        achou = !cdsBusca->isEmpty();
    }
    for (const char* coluna : kDadosLote)
        row[QLatin1String(coluna)] = achou ? cdsBusca->field(QLatin1String(coluna)).value() : QVariant();
}

// The price of the row's year; a year without prices leaves the value 0 (the office fee alone).
void TdmLotesCobranca::cdsDadosANOChange()
{
    ClientDataset& row = *cdsDados;
    const QString ano = row[QStringLiteral("ANO")].asString();
    fw::Decimal preco;
    if (!ano.isEmpty()) {
        cdsBusca->close();
        cdsBusca->setCommandText(
            QStringLiteral("SELECT %1 AS PRECO FROM CALCULO_CEMITERIO WHERE ANO = :ANO").arg(lote_.preco));
        cdsBusca->setParam(QStringLiteral("ANO"), ano);
        cdsBusca->open();
        if (!cdsBusca->isEmpty()) preco = cdsBusca->field(QStringLiteral("PRECO")).asDecimal();
    }
    row[QStringLiteral("N_VALOR")] = QVariant::fromValue(preco);
}

void TdmLotesCobranca::cdsDadosIDRECEITAChange() { preencheNomeReceita(); }

TFrm_LotesCobranca::TFrm_LotesCobranca(QWidget* owner, const cemetery::CobrancaLote& cobranca)
    : FormularioTaxa(owner,
                     core::ComVariante(core::VarianteQuadro::SemPagina,
                                       {.titulo = cobranca.titulo,
                                        .openingKey = {core::InscricaoSelecionada},
                                        .focusAfterNovo = QStringLiteral("K3"),
                                        .focusAfterAlterar = QStringLiteral("C111J"),
                                        .rowsGrid = true,
                                        .rowsGridColumns = {{QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 90},
                                                            {QStringLiteral("ANO"), QStringLiteral("Ano"), 60},
                                                            {QStringLiteral("D_EMISSAO"), QString::fromUtf8("Data de Emissão"), 110}}}),
                     new TdmLotesCobranca(cobranca))
{
    PageControl1->setTabText(0, cobranca.titulo);
    auto fixo = [this](const char* legenda, const char* nome, const char* campo, int linha, int coluna, int colunas = 1) {
        return addDisplayOnly(QString::fromUtf8(legenda), QLatin1String(nome), QLatin1String(campo), nullptr, linha, coluna, colunas);
    };
    fixo("ID Lote", "DDDDD", "IDLOTE", 0, 0);
    fixo("ID Cemitério", "DBEdit3", "IDCEMITERIO", 0, 1);
    fixo("Cemitério", "DBEdit4", "CEMITERIO", 0, 2, 3);
    fixo("Isento", "DBEdit5", "ISENTO", 0, 5);
    fixo("Cód.Contribuinte", "ffdfdf", "I_IDCONTRIBUINTE", 2, 0);
    fixo("Contribuinte", "DBEdit8", "CONTRIBUINTE", 2, 1, 3);
    fixo("CPF", "DBEdit6", "CPF", 2, 4);
    fixo("CNPJ", "DBEdit7", "CNPJ", 2, 5);
    // The amounts and the due date come first among the controls: the mandatory-field test visits them first.
    const int linha = cobranca.sepultamento ? 20 : 6;
    const QList<QWidget*> valores = adicionaValores(linha);
    auto* k3 = add(QStringLiteral("Documento"), new DBEdit(QStringLiteral("K3")), QStringLiteral("DOCUMENTO"), nullptr, 4, 0);
    auto* k2 = add(QStringLiteral("Ano"), new DBEdit(QStringLiteral("K2")), QStringLiteral("ANO"), nullptr, 4, 1);
    auto* c111j = add(QString::fromUtf8("Data de Emissão"), new fw::ui::DBDateEdit(QStringLiteral("C111J")),
                      QStringLiteral("D_EMISSAO"), nullptr, 4, 2);
    QList<QWidget*> ordem{k3, k2, c111j};
    if (cobranca.sepultamento) {
        auto campo = [&](const char* legenda, auto* controle, const char* coluna, int l, int c, int colunas = 1) {
            ordem << add(QString::fromUtf8(legenda), controle, QLatin1String(coluna), nullptr, l, c, colunas);
        };
        auto edit = [](const char* nome) { return new DBEdit(QLatin1String(nome)); };
        auto data = [](const char* nome) { return new fw::ui::DBDateEdit(QLatin1String(nome)); };
        // The mandatory boxes are made in the order the test visits them, and placed in the order they are typed.
        DBEdit *c1j = edit("C1J"), *c81j = edit("C81J"), *c90j = edit("C90J");
        DBEdit *c70j = edit("C70J")->setEditMask(fw::ui::masks::CPF), *c82j = edit("C82J"), *c92j = edit("C92J");
        fw::ui::DBDateEdit* c86j = data("C86J");
        DBEdit *c87j = edit("C87J")->setEditMask(QStringLiteral("##:##:##")), *c93j = edit("C93J"), *c94j = edit("C94J");
        DBEdit* c83j = edit("C83J");
        fw::ui::DBDateEdit* c84j = data("C84J");
        DBEdit *c85j = edit("C85J"), *c88j = edit("C88J");
        campo("Declarante", c1j, "DECLARANTE", 6, 0, 3);
        campo("CPF", c70j, "DECLARANTE_CPF", 6, 3);
        campo("Falecido", c81j, "FALECIDO", 8, 0, 3);
        campo("Sexo", (new fw::ui::DBComboBox(QStringLiteral("C200")))->setItems({QStringLiteral("M"), QStringLiteral("F")}),
              "FALECIDO_SEXO", 8, 3);
        campo("Idade", c82j, "FALECIDO_IDADE", 8, 4);
        c82j->setFixedWidth(c70j->width());  // an age is short: the row keeps to the screen's width
        campo("Naturalidade", c83j, "FALECIDO_NATURALIDADE", 10, 0, 3);
        campo("Data Nascimento", c84j, "D_FALECIDO_NASC", 8, 5);
        campo("Local do Óbito", c85j, "FALECIDO_LOCAL", 10, 3, 3);
        campo("Data do Óbito", c86j, "D_FALECIDO_OBITO", 6, 4);
        campo("Hora do Óbito", c87j, "T_FALECIDO_HORA", 6, 5);
        campo("Causa do Óbito", c88j, "FALECIDO_CAUSA_MORTE", 12, 0, 3);
        campo("Atestado do óbito", edit("C89"), "FALECIDO_ATESTADO", 12, 3, 3);
        campo("Endereço", c90j, "FALECIDO_ENDERECO", 14, 0, 3);
        campo("Bairro", edit("C111"), "FALECIDO_BAIRRO", 14, 3, 3);
        campo("Cidade", c92j, "FALECIDO_CIDADE", 16, 0, 3);
        QStringList estados = QStringLiteral("AC AL AP AM BA CE DF ES GO MA MT MS MG PA PB PR PE PI RJ RN RS RO RR SC SP SE TO")
                                  .split(QLatin1Char(' '));
        estados << QString();
        campo("UF", (new fw::ui::DBComboBox(QStringLiteral("C13")))->setItems(estados), "FALECIDO_UF", 16, 3);
        campo("Pai", c93j, "FALECIDO_PAI", 18, 0, 3);
        campo("Mãe", c94j, "FALECIDO_MAE", 18, 3, 3);
    }
    ordem << valores;
    fixo("Código :", "DBText1", "IDRECEITA", linha + 4, 0);
    fixo("Receita Contábil :", "DBText2", "RECEITA", linha + 4, 1, 5);
    ordem << Botao_Salvar;
    for (qsizetype i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);
    if (cobranca.relatorioDocumento.isEmpty()) {
        declaraAcoes();
        return;
    }
    // The row's document, paid or not, heads the popup.
    declaraAcoes({core::Impressao(cobranca.documento,
                                  {.relatorio = cobranca.relatorioDocumento,
                                   .parametros = {{QStringLiteral("UM"), core::Coluna(QStringLiteral("IDLOTE"))},
                                                  {QStringLiteral("DOIS"), core::Coluna(QStringLiteral("DOCUMENTO"))},
                                                  {QStringLiteral("TRES"), core::Coluna(QStringLiteral("ANO"))}}})},
                 PosicaoExtras::Primeiro);
}

namespace {
const bool registrados = [] {
    for (const auto& [classe, cobranca] : {std::pair{"TFrm_LotesTaxas", &cemetery::Taxas},
                                           std::pair{"TFrm_LotesVendas", &cemetery::Vendas},
                                           std::pair{"TFrm_LotesGuias", &cemetery::Guias}})
        core::FeatureRegistry::add(QLatin1String(classe), [classe = classe, cobranca = cobranca](QWidget* owner) -> QDialog* {
            auto* janela = new TFrm_LotesCobranca(owner, *cobranca);
            janela->setObjectName(QLatin1String(classe));
            return janela;
        });
    return true;
}();
}  // namespace
