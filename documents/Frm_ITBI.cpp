#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/charges/AcoesCobranca.h"
#include "core/charges/ConferenciaCobranca.h"
#include "core/debts/SenhaAdministrador.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "documents/ITBI.h"
#include "framework/forms/SearchPages.h"
#include "framework/text/PtBr.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/Messages.h"
#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using fw::forms::SearchColumn;
using fw::ui::DBComboBox;
using fw::ui::DBEdit;
using State = fw::data::ClientDataset::State;

namespace {

const QString kTornaIsento = QStringLiteral("Torna Isento / Não Isento");

fw::forms::RecordFormSettings configuracao()
{
    return {.titulo = QStringLiteral("ITBI"),
            .openingKey = {QStringLiteral("000001"), core::AnoTrabalho},
            .focusAfterNovo = QStringLiteral("C21J"),
            .focusAfterAlterar = QStringLiteral("C21J"),
            .deletionGuard = fw::forms::DeletionGuard::Avancado,
            .searchColumns = {{QStringLiteral("IDITBI"), QStringLiteral("ITBI"), 60},
                              {QStringLiteral("ANO"), QStringLiteral("Ano"), 40},
                              {QStringLiteral("D_EMISSAO"), QStringLiteral("Dt.Emissão"), 80},
                              {QStringLiteral("ADQUIRENTE"), QStringLiteral("Adquirente"), 220},
                              {QStringLiteral("CPF_ADQUIRENTE"), QStringLiteral("CPF Adquirente"), 100},
                              {QStringLiteral("CNPJ_ADQUIRENTE"), QStringLiteral("CNPJ Adquirente"), 120},
                              {QStringLiteral("TRANSMITENTE"), QStringLiteral("Transmitente"), 220},
                              {QStringLiteral("CPF_TRANSMITENTE"), QStringLiteral("CPF Transmitente"), 100},
                              {QStringLiteral("CNPJ_TRANSMITENTE"), QStringLiteral("CNPJ Transmitente"), 120}},
            .composedColumns = {{QStringLiteral("IDITBI"), QStringLiteral("Código"), 100},
                                {QStringLiteral("ANO"), QStringLiteral("Ano"), 110},
                                {QStringLiteral("D_EMISSAO"), QStringLiteral("Data de Emissão"), 130}},
            .normalisers = {{QStringLiteral("IDITBI"), fw::forms::zeroFill(6)},
                            {QStringLiteral("CPF_ADQUIRENTE"), fw::forms::maskFill(fw::ui::masks::CPF)},
                            {QStringLiteral("CPF_TRANSMITENTE"), fw::forms::maskFill(fw::ui::masks::CPF)},
                            {QStringLiteral("CNPJ_ADQUIRENTE"), fw::forms::maskFill(fw::ui::masks::CNPJ)},
                            {QStringLiteral("CNPJ_TRANSMITENTE"), fw::forms::maskFill(fw::ui::masks::CNPJ)}}};
}

// The guide and the slip, the releases of the four amounts, the exempt toggle, and the settlement fields' menu.
core::MenuCobranca acoes()
{
    const QList<QPair<QString, core::ValorDaLinha>> linha = {{QStringLiteral("UM"), core::Coluna(QStringLiteral("IDITBI"))},
                                                              {QStringLiteral("DOIS"), core::Coluna(QStringLiteral("ANO"))}};
    return {.itens = {core::Impressao(QStringLiteral("Guia de informação do ITBI"),
                                      {.relatorio = QStringLiteral("TFrm_Documento1"), .parametros = linha, .somenteNavegando = true}),
                      core::Impressao(QStringLiteral("Boleto"),
                                      {.relatorio = QStringLiteral("TFrm_Boleto3"),
                                       .parametros = linha,
                                       .somenteNavegando = true,
                                       .recusaPago = QStringLiteral("Atenção, procedimento cancelado, documento já foi baixado.")}),
                      core::Liberacao(QStringLiteral("Liberação - Taxa Expediente"), QStringLiteral("C500J")),
                      core::Liberacao(QStringLiteral("Liberação - Multa"), QStringLiteral("C600J")),
                      core::Liberacao(QStringLiteral("Liberação - Juros"), QStringLiteral("C700J")),
                      core::Liberacao(QStringLiteral("Liberação - Desconto"), QStringLiteral("C800J")),
                      core::Inerte(kTornaIsento)},
            .camposBaixa = {QStringLiteral("oiiiii3"), QStringLiteral("oiii4"), QStringLiteral("oiiiii5")}};
}

// A control that shows its field and is never typed in (silver, skipped by Tab and Enter).

// A rate chooser: a rate that is not one of its items shows blank.
class EscolhaAliquota : public DBComboBox {
public:
    using DBComboBox::DBComboBox;

protected:
    void showValue(const fw::data::Field* field) override
    {
        DBComboBox::showValue(field);
        // Not the stored text: a blank (an empty placeholder would make the combo box pick its first item).
        if (currentIndex() < 0) setPlaceholderText(QStringLiteral(" "));
    }
};

}  // namespace

TFrm_ITBI::TFrm_ITBI(QWidget* owner) : RecordForm(owner, configuracao(), new TdmITBI)
{
    dm()->abreContribuintes();
    dm()->abreContribuintes2();
    const auto escolhaParte = [&](const char* nome, fw::data::ClientDataset* lista) {
        auto* c = new fw::ui::DBLookupComboBox(QLatin1String(nome));
        c->setList(lista, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
        return c;
    };

    // Created in the order the mandatory-field test walks them; the tab order is set after.
    addDisplayOnly(QStringLiteral("Código"), QStringLiteral("DDD"), QStringLiteral("IDITBI"), nullptr, 0, 0);
    addDisplayOnly(QStringLiteral("Ano"), QStringLiteral("DDD1"), QStringLiteral("ANO"), nullptr, 0, 1);
    auto* c1j = add(QStringLiteral("Código"), new DBEdit(QStringLiteral("C1J")), QStringLiteral("I_IDADQUIRENTE"), nullptr, 2, 0);
    SpeedButton2 = addShortcutButton(QStringLiteral("SpeedButton2"), QStringLiteral("Alt+&2"), 3, 1);
    C90J = add(QStringLiteral("Adquirente"), escolhaParte("C90J", dm()->cdsContribuintes), QStringLiteral("I_IDADQUIRENTE"),
               nullptr, 2, 2, 2);
    auto* c21j = add(QStringLiteral("Data de Emissão"), new fw::ui::DBDateEdit(QStringLiteral("C21J")),
                     QStringLiteral("D_EMISSAO"), nullptr, 0, 2);
    QList<QWidget*> valores;
    const std::pair<const char*, const char*> taxas[] = {
        {"C500J", "Taxa Expediente"}, {"C600J", "Multa"}, {"C700J", "Juros"}, {"C800J", "Desconto"}};
    const char* const colunas[] = {"N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO"};
    for (int i = 0; i < 4; ++i)
        valores << add(QString::fromUtf8(taxas[i].second), new DBEdit(QLatin1String(taxas[i].first)),
                       QLatin1String(colunas[i]), nullptr, 12, i + 1);
    auto* c50j = add(QStringLiteral("Data Vencimento"), new fw::ui::DBDateEdit(QStringLiteral("C50J")),
                     QStringLiteral("D_VENCIMENTO"), nullptr, 0, 3);
    auto* c100j = add(QStringLiteral("Descrição do Imóvel"), new fw::ui::DBMemo(QStringLiteral("C100J")),
                      QStringLiteral("DESCRICAOIMOVEL"), nullptr, 8, 2, 4);
    c100j->setEnterBreaksLine();
    c100j->setMaximumHeight(60);
    auto* c2j = add(QStringLiteral("Código"), new DBEdit(QStringLiteral("C2J")), QStringLiteral("I_IDTRANSMITENTE"), nullptr, 4, 0);
    SpeedButton3 = addShortcutButton(QStringLiteral("SpeedButton3"), QStringLiteral("Alt+&3"), 5, 1);
    C91J = add(QStringLiteral("Transmitente"), escolhaParte("C91J", dm()->cdsContribuintes2), QStringLiteral("I_IDTRANSMITENTE"),
               nullptr, 4, 2, 2);
    addDisplayOnly(QStringLiteral("CPF"), QStringLiteral("TTTT"), QStringLiteral("CPF_ADQUIRENTE"), nullptr, 2, 4);
    addDisplayOnly(QStringLiteral("CNPJ"), QStringLiteral("TTTTR"), QStringLiteral("CNPJ_ADQUIRENTE"), nullptr, 2, 5);
    addDisplayOnly(QStringLiteral("CPF"), QStringLiteral("DBEdit4"), QStringLiteral("CPF_TRANSMITENTE"), nullptr, 4, 4);
    addDisplayOnly(QStringLiteral("CNPJ"), QStringLiteral("DBEdit5"), QStringLiteral("CNPJ_TRANSMITENTE"), nullptr, 4, 5);
    addDisplayOnly(QStringLiteral("ID Imóvel"), QStringLiteral("AABBEEFF"), QStringLiteral("IDIMOVEL"), nullptr, 6, 0);
    SpeedButton1 = addShortcutButton(QStringLiteral("SpeedButton1"), QStringLiteral("Alt+&1"), 7, 1);

    auto* c20 = add(QStringLiteral("Vlr. S/Financ."), new DBEdit(QStringLiteral("C20")), QStringLiteral("N_VSEMFINANC"), nullptr, 10, 0);
    C30 = add(QStringLiteral("Alíquota S/Financ."), new EscolhaAliquota(QStringLiteral("C30")), QStringLiteral("N_ALIQUOTASF"),
              nullptr, 10, 1);
    addDisplayOnly(QStringLiteral("ITBI S/Financ."), QStringLiteral("DFDF"), QStringLiteral("N_ITBISF"), nullptr, 10, 2);
    auto* c50 = add(QStringLiteral("Vlr. C/Financ."), new DBEdit(QStringLiteral("C50")), QStringLiteral("N_VCOMFINANC"), nullptr, 10, 3);
    C60 = add(QStringLiteral("Alíquota C/Financ."), new EscolhaAliquota(QStringLiteral("C60")), QStringLiteral("N_ALIQUOTACF"),
              nullptr, 10, 4);
    addDisplayOnly(QStringLiteral("ITBI C/Financ."), QStringLiteral("DFF"), QStringLiteral("N_ITBICF"), nullptr, 10, 5);
    addDisplayOnly(QStringLiteral("Valor do ITBI"), QStringLiteral("AIII"), QStringLiteral("N_ITBI"), nullptr, 6, 2);
    addDisplayOnly(QStringLiteral("Valor do Imóvel"), QStringLiteral("AIIII"), QStringLiteral("N_VIMOVEL"), nullptr, 6, 3);
    C2000 = add(QStringLiteral("Isento"), new DBComboBox(QStringLiteral("C2000")), QStringLiteral("ISENTO"), nullptr, 6, 4);
    C2000->setItems({QStringLiteral("S"), QStringLiteral("N")});
    C2000->setEnabled(false);  // changed only by the exempt toggle
    addDisplayOnly(QStringLiteral("Valor"), QStringLiteral("oooi"), QStringLiteral("N_VALOR"), nullptr, 12, 0);
    addDisplayOnly(QStringLiteral("Valor Final"), QStringLiteral("oiii2"), QStringLiteral("N_VALORFINAL"), nullptr, 12, 5);
    addDisplayOnly(QStringLiteral("Data Liberação"), QStringLiteral("oiiiii3"), QStringLiteral("D_LIBERACAO"), nullptr, 14, 0);
    addDisplayOnly(QStringLiteral("Pagamento"), QStringLiteral("oiii4"), QStringLiteral("N_PAGAMENTO"), nullptr, 14, 1);
    addDisplayOnly(QStringLiteral("Data Pagamento"), QStringLiteral("oiiiii5"), QStringLiteral("D_PAGAMENTO"), nullptr, 14, 2);
    addDisplayOnly(QStringLiteral("Código :"), QStringLiteral("DBText1"), QStringLiteral("IDRECEITA"), nullptr, 16, 0);
    addDisplayOnly(QStringLiteral("Receita Contábil :"), QStringLiteral("DBText2"), QStringLiteral("RECEITA"), nullptr, 16, 1, 4);

    // "Dados Complementares": the property's data and the registry.
    TabSheet1 = addPage(QStringLiteral("TabSheet1"), QStringLiteral("Dados Complementares"));
    auto* grade = new QGridLayout(TabSheet1);
    QList<QWidget*> ordem2;
    const auto complemento = [&](auto* controle, const char* rotulo, const char* coluna, int linha, int coluna0) {
        controle->bind(cdsDados(), QLatin1String(coluna));
        labelField(controle->field(), QString::fromUtf8(rotulo));
        grade->addWidget(new QLabel(QString::fromUtf8(rotulo), TabSheet1), linha, coluna0);
        grade->addWidget(controle, linha + 1, coluna0);
        ordem2 << controle;
        return controle;
    };
    const auto lista = [](const char* nome, const QStringList& itens) {
        auto* c = new DBComboBox(QLatin1String(nome));
        c->setItems(itens);
        return c;
    };
    QStringList pavimentos{QStringLiteral("ÚNICO"), QStringLiteral("TERRÉO")};
    for (int i = 1; i <= 9; ++i) pavimentos << QStringLiteral("%1º PAVIMENTO").arg(i);
    pavimentos << QStringLiteral("OUTROS");
    complemento(new DBEdit(QStringLiteral("C9")), "Idade do imóvel", "N_IDADE", 0, 0);
    complemento(lista("C13J", {QStringLiteral("RESIDÊNCIA"), QStringLiteral("COMÉRCIO"), QStringLiteral("INDÚSTRIA"),
                               QStringLiteral("OUTROS")}),
                "Utilização", "UTILIZACAO", 0, 1);
    complemento(lista("C200J", {QStringLiteral("ZONA RURAL"), QStringLiteral("ZONA URBANA")}), "Localização", "LOCALIZACAO", 0, 2);
    complemento(lista("C250J", pavimentos), "Pavimento", "PAVIMENTO", 0, 3);
    complemento(new DBEdit(QStringLiteral("C510J")), "Cartório", "CARTORIO", 2, 0)->setMinimumWidth(300);
    complemento(new DBEdit(QStringLiteral("C580J")), "Natureza da Transmissão", "NATUREZA_TRANSMISSAO", 2, 2);
    complemento(new DBEdit(QStringLiteral("C520J")), "Livro", "LIVRO", 4, 0);
    complemento(new DBEdit(QStringLiteral("C570J")), "Tipo de Transmissão", "TIPO_TRANSMISSAO", 4, 2);
    complemento(new fw::ui::DBDateEdit(QStringLiteral("C560J")), "Data de Registro", "D_REGISTRO", 6, 0);
    complemento(lista("C501J", {QStringLiteral("S"), QStringLiteral("N")}), "Documento Legal", "DOCUMENTOLEGAL", 6, 1);
    complemento(new DBEdit(QStringLiteral("C550J")), "Folhas", "FOLHAS", 6, 2);
    grade->setRowStretch(8, 1);
    grade->setColumnStretch(4, 1);

    preencheAliquotas();

    QList<QWidget*> ordem{c21j, c50j, c1j, C90J, c2j, C91J, c100j, c20, C30, c50, C60};
    ordem << valores << Botao_Salvar;
    for (qsizetype i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);
    for (qsizetype i = 1; i < ordem2.size(); ++i) setTabOrder(ordem2[i - 1], ordem2[i]);

    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_ITBI::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_ITBI::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFrm_ITBI::SpeedButton3Click);
    Acoes = new core::AcoesCobranca(*this, acoes());
    connect(Acoes->item(kTornaIsento), &QAction::triggered, this, &TFrm_ITBI::TornaIsentoClick);
}

// The positive rates of the newest row in force today, in slot order.
void TFrm_ITBI::preencheAliquotas()
{
    const auto preenche = [&](DBComboBox* escolha, const QString& tabela) {
        QStringList itens, valores;
        for (const fw::Decimal& aliquota :
             documents::LeAliquotasITBI(*dm()->sqlBusca->connection(), tabela, core::Hoje()).oferecidas) {
            itens << fw::ptbr::formatMask(aliquota, QStringLiteral("###,##0.00"));
            valores << aliquota.toString(2);
        }
        escolha->setItems(itens);
        escolha->setValues(valores);
    };
    preenche(C30, QStringLiteral("ALIQUOTAITBI_SF"));
    preenche(C60, QStringLiteral("ALIQUOTAITBI_CF"));
}

void TFrm_ITBI::afterNovo() { dm()->taxaExpediente(); }

bool TFrm_ITBI::formChecks()
{
    const fw::data::ClientDataset& row = *cdsDados();
    const bool isento = row.field(QStringLiteral("ISENTO")).asString() == u"S";
    if (!core::ConfereValorFinalEVencimento(row, isento ? core::ValorFinalAceito::Qualquer : core::ValorFinalAceito::Positivo))
        return false;
    if (row.field(QStringLiteral("D_REGISTRO")).isNull()) {
        fw::Messages::inform(core::ProcedimentoCancelado + QStringLiteral("Data de Registro inválida!"));
        PageControl1->setCurrentWidget(TabSheet1);
        findChild<QWidget*>(QStringLiteral("C560J"))->setFocus();
        return false;
    }
    return true;
}

void TFrm_ITBI::SpeedButton1Click()
{
    if (!core::abrePesquisa(QStringLiteral("TFrm_PesquisaImovel"), this)) return;
    const State state = cdsDados()->state();
    if (state == State::Insert || state == State::Edit)
        cdsDados()->field(QStringLiteral("IDIMOVEL")).setValue(core::RetornoPesquisa[0]);
}

void TFrm_ITBI::SpeedButton2Click() { core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDADQUIRENTE"), {C90J}); }

void TFrm_ITBI::SpeedButton3Click() { core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDTRANSMITENTE"), {C91J}); }

void TFrm_ITBI::TornaIsentoClick()
{
    const State state = cdsDados()->state();
    if (state != State::Insert && state != State::Edit) {
        fw::Messages::inform(core::PrimeiroCliqueEmAlterar);
        return;
    }
    if (!core::pedirAutorizacao(core::Autorizacao::Administrador, this, settings().messages.authorisationRefused)) return;
    fw::data::Field& isento = cdsDados()->field(QStringLiteral("ISENTO"));
    isento.setValue(isento.asString() == u"S" ? QStringLiteral("N") : QStringLiteral("S"));
}

FISCORA_REGISTER_WINDOW(TFrm_ITBI)
