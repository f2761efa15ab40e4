#include "issqn/Frm_IRenda.h"
#include "core/Globals.h"
#include "core/charges/AcoesCobranca.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/ui/Messages.h"

namespace {

fw::forms::RecordFormSettings configuracao()
{
    return {.titulo = QStringLiteral("IR - Imposto de Renda"),
            .openingKey = {QStringLiteral("000001"), core::AnoTrabalho},
            .focusAfterNovo = QStringLiteral("C21J"),
            .focusAfterAlterar = QStringLiteral("C21J"),
            .deletionGuard = fw::forms::DeletionGuard::Avancado,
            .checksOrder = fw::forms::ChecksOrder::BeforeMandatory,
            .searchPages = fw::forms::SearchPages::SimpleOnly,
            .searchColumns = {{QStringLiteral("IDIR"), QStringLiteral("Código"), 80},
                              {QStringLiteral("ANO"), QStringLiteral("Ano"), 40},
                              {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 300},
                              {QStringLiteral("CPF"), QStringLiteral("CPF"), 100},
                              {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 120},
                              {QStringLiteral("D_EMISSAO"), QStringLiteral("Dt.Emissão"), 100}},
            .normalisers = {{QStringLiteral("IDIR"), fw::forms::zeroFill(6)}},
            .maskedDocumentSearch = false};
}

// The slip, the releases of the four amounts and the settlement fields' menu (no fine and interest, no remittance).
core::MenuCobranca acoes()
{
    return {.itens = {core::Impressao(QStringLiteral("Boleto"),
                                      {.relatorio = QStringLiteral("TFrm_Boleto17"),
                                       .parametros = {{QStringLiteral("UM"), core::Coluna(QStringLiteral("IDIR"))},
                                                      {QStringLiteral("DOIS"), core::Coluna(QStringLiteral("ANO"))}}}),
                      core::Liberacao(QStringLiteral("Liberação - Taxa Expediente"), QStringLiteral("C500J")),
                      core::Liberacao(QStringLiteral("Liberação - Multa"), QStringLiteral("C600J")),
                      core::Liberacao(QStringLiteral("Liberação - Juros"), QStringLiteral("C700J")),
                      core::Liberacao(QStringLiteral("Liberação - Desconto"), QStringLiteral("C800J"))},
            .camposBaixa = {QStringLiteral("oiiiii3"), QStringLiteral("oiii4"), QStringLiteral("oiiiii5")}};
}

}  // namespace

TFrm_IRenda::TFrm_IRenda(QWidget* owner) : FormularioServicos(owner, configuracao(), new TdmIRENDA, QStringLiteral("C23"))
{
    auto* c100 = add(QStringLiteral("Quantidade Dependentes"), new fw::ui::DBEdit(QStringLiteral("C100")),
                     QStringLiteral("I_DEPENDENTES"), nullptr, LinhaImposto, 1);
    DBRadioPessoa = new fw::ui::DBRadioGroup(QStringLiteral("DBRadioPessoa"), QStringLiteral(" Tipo "),
                                             {QStringLiteral("F - Pessoa Física"), QStringLiteral("J - Pessoa Jurídica")}, 2);
    DBRadioPessoa->setValues({QStringLiteral("F"), QStringLiteral("J")});
    add(QString(), DBRadioPessoa, QStringLiteral("PESSOA"), nullptr, LinhaImposto, 2);
    addDisplayOnly(QStringLiteral("Alíquota"), QStringLiteral("DBEdit3"), QStringLiteral("N_ALIQUOTA"), nullptr, LinhaImposto, 3);
    addDisplayOnly(QStringLiteral("Valor"), QStringLiteral("oooi"), QStringLiteral("N_VALOR"), nullptr, LinhaImposto, 4);
    findChild<fw::ui::DBEdit*>(QStringLiteral("C23"))->setUpperCase();  // the income-tax form's edits write capitals
    conclui({c100, DBRadioPessoa}, acoes());
}

// A charge of 0 or less builds no bar code (and would ask a negative PIX amount).
bool TFrm_IRenda::formChecks()
{
    if (cdsDados()->field(QStringLiteral("N_VALORFINAL")).asDecimal() <= fw::Decimal()) {
        fw::Messages::inform(QStringLiteral("Atenção, valor inválido!"));
        if (QWidget* c20 = findChild<QWidget*>(QStringLiteral("C20"))) c20->setFocus();
        return false;
    }
    return true;
}

FISCORA_REGISTER_WINDOW(TFrm_IRenda)
