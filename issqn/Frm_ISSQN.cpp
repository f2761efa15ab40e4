#include "issqn/Frm_ISSQN.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/charges/AcoesCobranca.h"
#include "core/menu/FeatureRegistry.h"
#include "issqn/AliquotasISSQN.h"
#include <QGridLayout>
#include <QLabel>

using fw::ui::DBEdit;

namespace {

fw::forms::RecordFormSettings configuracao()
{
    return {.titulo = QStringLiteral("Imposto Sobre Serviços de Qualquer Natureza"),
            .openingKey = {QStringLiteral("000001"), core::AnoTrabalho},
            .focusAfterNovo = QStringLiteral("C21J"),
            .focusAfterAlterar = QStringLiteral("C21J"),
            .deletionGuard = fw::forms::DeletionGuard::Avancado,
            .searchColumns = {{QStringLiteral("IDISSQN"), QStringLiteral("Código"), 80},
                              {QStringLiteral("ANO"), QStringLiteral("Ano"), 40},
                              {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 300},
                              {QStringLiteral("CPF"), QStringLiteral("CPF"), 100},
                              {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 120},
                              {QStringLiteral("D_EMISSAO"), QStringLiteral("Dt.Emissão"), 100}},
            .composedColumns = {{QStringLiteral("IDISSQN"), QStringLiteral("Código"), 100},
                                {QStringLiteral("ANO"), QStringLiteral("Ano"), 110},
                                {QStringLiteral("D_EMISSAO"), QStringLiteral("Data de Emissão"), 130}},
            .normalisers = {{QStringLiteral("IDISSQN"), fw::forms::zeroFill(6)}},
            .maskedDocumentSearch = false};
}

// The slip (in any state: it prints the row as stored), the releases of the four amounts, fine and interest,
// the Bradesco remittance of this launch, and the settlement fields' menu.
core::MenuCobranca acoes()
{
    return {.itens = {core::Impressao(QStringLiteral("Boleto"),
                                      {.relatorio = QStringLiteral("TFrm_Boleto2"),
                                       .parametros = {{QStringLiteral("UM"), core::Coluna(QStringLiteral("IDISSQN"))},
                                                      {QStringLiteral("DOIS"), core::Coluna(QStringLiteral("ANO"))}}}),
                      core::Liberacao(QStringLiteral("Liberação - Taxa Expediente"), QStringLiteral("C500J")),
                      core::Liberacao(QStringLiteral("Liberação - Multa"), QStringLiteral("C600J")),
                      core::Liberacao(QStringLiteral("Liberação - Juros"), QStringLiteral("C700J")),
                      core::Liberacao(QStringLiteral("Liberação - Desconto"), QStringLiteral("C800J")),
                      core::MultaEJuros(),
                      core::RemessaBradesco()},
            .camposBaixa = {QStringLiteral("oiiiii3"), QStringLiteral("oiii4"), QStringLiteral("oiiiii5")},
            .remessa = {.tributo = QStringLiteral("ISSQN"),
                        .chave = core::Fixo(QStringLiteral("0.000.000.0000.0000")),
                        .documento = core::Coluna(QStringLiteral("IDISSQN")),
                        .parcela = core::Fixo(QStringLiteral("00"))}};
}

}  // namespace

TFrm_ISSQN::TFrm_ISSQN(QWidget* owner) : FormularioServicos(owner, configuracao(), new TdmISSQN, QStringLiteral("C23J"))
{
    C300 = add(QStringLiteral("Alíquota"), new fw::ui::DBComboBox(QStringLiteral("C300")), QStringLiteral("N_ALIQUOTA"),
               nullptr, LinhaImposto, 1);
    issqn::PreencheAliquotas(*C300, core::AliquotasISSQNVigentes(core::Hoje()));
    addDisplayOnly(QStringLiteral("Valor"), QStringLiteral("oooi"), QStringLiteral("N_VALOR"), nullptr, LinhaImposto, 2);

    TabSheet1 = addLinePage(
        QStringLiteral("TabSheet1"), QStringLiteral("Inscrição de Dívida Ativa"), QStringLiteral("INSCRIÇÃO"),
        {{QStringLiteral("Livro"), new DBEdit(QStringLiteral("C701")), QStringLiteral("DIVIDAATIVA_LIVRO")},
         {QStringLiteral("Folha"), new DBEdit(QStringLiteral("C702")), QStringLiteral("DIVIDAATIVA_FOLHA")},
         {QStringLiteral("Data Inscrição"), new fw::ui::DBDateEdit(QStringLiteral("C703")),
          QStringLiteral("D_DIVIDAATIVA_DATAINSC")}},
        fw::forms::PagePlace::AfterSearches);

    conclui({C300}, acoes());
}

FISCORA_REGISTER_WINDOW(TFrm_ISSQN)
