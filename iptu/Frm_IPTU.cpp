#include "iptu/Frm_IPTU.h"
#include "core/Globals.h"
#include "core/charges/AcoesCobranca.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/registers/ChaveImovel.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/Messages.h"
#include "iptu/IPTU.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace core;
using fw::ui::DBCalcEdit;
using fw::ui::DBDateEdit;
using fw::ui::DBEdit;

namespace {

const QString kFormatoValor = QStringLiteral("###,###,##0.00");

}  // namespace

TFrm_IPTU::TFrm_IPTU(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("I P T U"),
                  .openingKey = {ChaveIPTU1, ChaveIPTU2, ChaveIPTU3},
                  .focusAfterNovo = QStringLiteral("K1"),
                  .focusAfterAlterar = QStringLiteral("C2"),
                  .messages = {.saveRefused = QStringLiteral(
                                   "Atenção, esse registro tem informações confusas, provavelmente este imóvel não faz "
                                   "parte do cadastro, confirme informações ou cancele procedimento!")},
                  .searchColumns = {{"IDIMOVEL", "Imóvel"}, {"PARCELA", "Parcela"}, {"ANO", "Ano"},
                                    {"CONTRIBUINTE", "Contribuinte"}, {"CPF"}, {"CNPJ"},
                                    {"D_VENCIMENTO", "Dt.Vencimento"}, {"N_VALORFINAL", "Valor"},
                                    {"D_PAGAMENTO", "Dt.Pagamento"}, {"N_PAGAMENTO", "Valor Pago]"}},
                  .composedColumns = {{"IDIMOVEL", "Imóvel"}, {"PARCELA", "Parcela"}, {"ANO", "Ano"}},
                  .normalisers = {{QStringLiteral("IDIMOVEL"), NormalizaChaveImovel()}}},
                 new TdmIPTU)
{
    add("Inscrição do Imóvel  (Dist. Setor Quadra Lote Unidade)", new DBEdit("K1"), "IDIMOVEL", nullptr, 0, 0, 2)
        ->setEditMask(fw::ui::masks::ChaveImovel);
    SpeedButton3 = new QPushButton(QStringLiteral("Procura &Imóvel"));
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setFocusPolicy(Qt::NoFocus);
    place(QString(), SpeedButton3, 0, 2);
    add("Parcela", new DBEdit("C2"), "PARCELA", nullptr, 0, 3);
    add("Ano", new DBEdit("C3"), "ANO", nullptr, 0, 4);
    add("Dt.Vencimento", new DBDateEdit("C4"), "D_VENCIMENTO", nullptr, 0, 5);

    add("IPTU", new DBCalcEdit("C801J"), "N_VALOR", nullptr, 2, 0);
    add("Desconto", new DBCalcEdit("C800J"), "N_DESCONTO", nullptr, 2, 1);
    add("Tx.Expediente", new DBCalcEdit("C500J"), "N_TEXPEDIENTE", nullptr, 2, 2);
    add("Tx.Limpeza", new DBCalcEdit("C501J"), "N_TLIMPEZA", nullptr, 2, 3);
    add("Tx.Melhoria", new DBCalcEdit("C502J"), "N_TMELHORIA", nullptr, 2, 4);
    add("Multa", new DBCalcEdit("C600J"), "N_MULTA", nullptr, 4, 0);
    add("Juros", new DBCalcEdit("C700J"), "N_JUROS", nullptr, 4, 1);
    const auto leitura = [this](const char* rotulo, const char* nome, const char* campo, int linha, int coluna,
                                int largura = 1) {
        addDisplayOnly(rotulo, nome, campo, nullptr, linha, coluna, largura);
    };
    leitura("IPTU Líquido", "DBEdit7", "N_IPTULIQUIDO", 4, 2);
    leitura("Taxas", "DBEdit11", "N_TAXAS", 4, 3);
    leitura("Vlr.Total", "DBEdit14", "N_VALORFINAL", 4, 4);
    leitura("Dt.Pagamento", "gggC12", "D_PAGAMENTO", 6, 0);
    leitura("Total Pago", "gggg", "N_PAGAMENTO", 6, 1);
    leitura("Dt.Liberação", "DBEdit5", "D_LIBERACAO", 6, 2);
    leitura("Contribuinte", "DBEdit17", "I_IDCONTRIBUINTE", 8, 0);
    leitura("", "DBEdit18", "CONTRIBUINTE", 8, 1, 3);
    leitura("CPF", "DBEdit3", "CPF", 8, 4);
    leitura("CNPJ", "DBEdit4", "CNPJ", 8, 5);
    leitura("Logradouro", "DBEdit19", "I_IDLOGRADOURO", 10, 0);
    leitura("", "DBEdit20", "LOGRADOURO", 10, 1, 3);
    leitura("Número", "DBEdit21", "NUMERO", 10, 4);
    leitura("Bairro", "DBEdit22", "BAIRRO", 12, 4, 2);  // beside the revenue account: the register page fits 1366 px
    leitura("Código :", "DBText1", "IDRECEITA", 12, 0);
    leitura("Receita Contábil :", "DBText2", "RECEITA", 12, 1, 3);

    acoes = new AcoesCobranca(
        *this,
        {.itens = {Impressao("Boleto", {.relatorio = "TFrm_CarneCompletoNovoUnid",
                                        .parametros = {{"ID", Coluna("IDIMOVEL")},
                                                       {"PARC", Coluna("PARCELA")},
                                                       {"ANO", Coluna("ANO")}}}),
                   Liberacao("Liberação - IPTU", "C801J"),
                   Liberacao("Liberação - Desconto", "C800J"),
                   Liberacao("Liberação - Taxa Expediente", "C500J"),
                   Liberacao("Liberação - Taxa Limpeza", "C501J"),
                   Liberacao("Liberação - Taxa Melhoria", "C502J"),
                   Liberacao("Liberação - Multa", "C600J"),
                   Liberacao("Liberação - Juros", "C700J"),
                   Impressao("CND - Certidão Negativa de Débitos",
                             {.relatorio = "CertidaoImovelIPTU",
                              .parametros = {{"IDIMOVEL", Coluna("IDIMOVEL")}},
                              .somenteNavegando = true}),
                   MultaEJuros(),
                   Inerte("Gerar Boleto um a um"),
                   Separador(),
                   Inerte("Parcelamento do IPTU"),
                   Separador(),
                   RemessaBradesco(),
                   RemessaBradescoData()},
         .camposBaixa = {"gggC12", "gggg", "DBEdit5"},
         .multaJuros = {.base = {"N_VALOR", "N_TLIMPEZA", "N_TMELHORIA"}, .zeraDesconto = true},
         .remessa = {.tributo = "I P T U", .chave = Coluna("IDIMOVEL")}});

    connect(SpeedButton3, &QPushButton::clicked, this, &TFrm_IPTU::SpeedButton3Click);
}

void TFrm_IPTU::SpeedButton3Click()
{
    if (!abrePesquisa(QStringLiteral("TFrm_PesquisaImovel"), this)) return;
    const auto estado = cdsDados()->state();
    if (estado == fw::data::ClientDataset::State::Insert || estado == fw::data::ClientDataset::State::Edit)
        (*cdsDados())["IDIMOVEL"] = RetornoPesquisa[0];
}

bool TFrm_IPTU::formChecks()
{
    const fw::data::ClientDataset& linha = *cdsDados();
    const auto marcado = [&](const char* coluna) { return linha[QLatin1String(coluna)].asString() == QLatin1String("S"); };
    if (linha["N_VALORFINAL"].asDecimal() <= fw::Decimal() && !marcado("ISENTOIMUNE") && !marcado("NULO")) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!\rValor final igual ou inferior a zero."));
        return false;
    }
    if (linha["D_VENCIMENTO"].isNull()) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!\rData de Vencimento inválida!"));
        return false;
    }
    return true;
}

TFrm_MostraIPTU::TFrm_MostraIPTU(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_MostraIPTU"));
    setWindowTitle(QStringLiteral("I P T U"));
    TdmPrincipal* dm = dmPrincipal();
    sqlDados = new fw::data::Query(dm ? dm->KDConnection : nullptr, this);
    sqlDados->setSql(QStringLiteral(
        "SELECT IDIMOVEL, PARCELA, ANO, N_VALOR, N_TEXPEDIENTE, N_TLIMPEZA, N_TMELHORIA, N_TAXAS, N_MULTA, N_JUROS,\n"
        "  N_DESCONTO, N_IPTULIQUIDO, N_VALORFINAL, D_VENCIMENTO, N_PAGAMENTO, D_PAGAMENTO\n"
        "FROM IPTU WHERE IDIMOVEL = :UM ORDER BY ANO, PARCELA\n"));
    dspDados = new fw::data::Provider(sqlDados, this);
    cdsDados = new fw::data::ClientDataset(dspDados, this);
    cdsDados->setObjectName(QStringLiteral("cdsDados"));
    for (const char* coluna : {"N_VALOR", "N_TEXPEDIENTE", "N_TLIMPEZA", "N_TMELHORIA", "N_TAXAS", "N_MULTA", "N_JUROS",
                               "N_DESCONTO", "N_IPTULIQUIDO", "N_VALORFINAL", "N_PAGAMENTO"})
        cdsDados->declareField(QLatin1String(coluna)).setDisplayFormat(kFormatoValor);

    DBGrid1 = new fw::ui::DBGrid(QStringLiteral("DBGrid1"), cdsDados, this);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColumns({{"IDIMOVEL", "Cód.Imóvel"}, {"PARCELA", "Parcela"}, {"ANO", "Ano"},
                         {"N_VALORFINAL", "Valor Final"}, {"D_VENCIMENTO", "Dt.Vencimento"},
                         {"N_PAGAMENTO", "Valor Pago"}, {"D_PAGAMENTO", "Dt.Pagamento"}, {"N_VALOR", "Valor"},
                         {"N_TEXPEDIENTE", "Tx. Expediente"}, {"N_TLIMPEZA", "Tx. Limpeza"},
                         {"N_TMELHORIA", "Tx. Melhoria"}, {"N_TAXAS", "Taxas"}, {"N_MULTA", "Multa"},
                         {"N_JUROS", "Juros"}, {"N_DESCONTO", "Desconto"}, {"N_IPTULIQUIDO", "IPTU Líquido"}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Clique duas vezes no IPTU para alterar"), this));
    layout->addWidget(DBGrid1);
    resize(1000, 420);
    connect(DBGrid1, &fw::ui::DBGrid::rowChosen, this, &TFrm_MostraIPTU::DBGrid1DblClick);
}

void TFrm_MostraIPTU::abre(const QVariantMap& parametros)
{
    cdsDados->close();
    cdsDados->setParam(QStringLiteral("UM"), parametros.value(QStringLiteral("UM")).toString());
    cdsDados->open();
}

void TFrm_MostraIPTU::DBGrid1DblClick()
{
    if (!cdsDados->isActive() || cdsDados->isEmpty()) return;
    ChaveIPTU1 = (*cdsDados)["IDIMOVEL"].asString();
    ChaveIPTU2 = (*cdsDados)["PARCELA"].asString();
    ChaveIPTU3 = (*cdsDados)["ANO"].asString();
    TFrm_IPTU form(this);
    form.Botao_AtivaDesativaClick();
    form.exec();
}

FISCORA_REGISTER_WINDOW(TFrm_IPTU)
FISCORA_REGISTER_WINDOW(TFrm_MostraIPTU)
