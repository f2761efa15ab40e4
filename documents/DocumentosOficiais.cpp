#include "documents/DocumentosOficiais.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "framework/forms/SearchPages.h"
#include "framework/ui/ContextMenuKeys.h"
#include "framework/ui/Messages.h"
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>

using fw::data::ClientDataset;
using fw::ui::DBEdit;

namespace documents {

const EspecieDocumento Declaracao{.Tabela = QStringLiteral("DECLARACOES"),
                                  .Chave = QStringLiteral("IDDECLARACAO"),
                                  .ColunaTexto = QStringLiteral("DECLARACAO"),
                                  .Titulo = QStringLiteral("Declarações"),
                                  .Nome = QStringLiteral("Declaração"),
                                  .Documento = QStringLiteral("TFrm_Documento14")};
const EspecieDocumento Oficio{.Tabela = QStringLiteral("OFICIOS"),
                              .Chave = QStringLiteral("IDOFICIO"),
                              .ColunaTexto = QStringLiteral("OFICIO"),
                              .Titulo = QStringLiteral("Ofícios"),
                              .Nome = QStringLiteral("Ofício"),
                              .Destinatario = true,
                              .Documento = QStringLiteral("TFrm_Documento15")};
const EspecieDocumento Requerimento{.Tabela = QStringLiteral("REQUERIMENTOS"),
                                    .Chave = QStringLiteral("IDREQUERIMENTO"),
                                    .ColunaTexto = QStringLiteral("REQUERIMENTO"),
                                    .Titulo = QStringLiteral("Requerimentos"),
                                    .Nome = QStringLiteral("Requerimento"),
                                    .Documento = QStringLiteral("TFrm_Documento13"),
                                    .ExigeContribuinte = true};

namespace {

fw::forms::RecordModuleSettings configuracaoModulo(const EspecieDocumento& e)
{
    const QString& t = e.Tabela;
    const QString& k = e.Chave;
    const QString destinatario = e.Destinatario ? QStringLiteral("  A.DESTINO_EXMO,\n  A.DESTINO_FUNCAO,\n  A.DESTINO_NOME,\n") : QString();
    return {
        .table = t,
        .keys = {{k, 6}},
        .sqlDados = QStringLiteral("SELECT\n  A.%2,\n  A.ANO,\n  A.D_EMISSAO,\n  A.I_IDCONTRIBUINTE,\n  A.%3,\n%4"
                                   "  A.DIGITADO,\n  A.ALTERADO,\n  A.B_TEXTO,\n  B.CPF,\n  B.CNPJ\nFROM %1 A\n"
                                   "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
                                   "WHERE A.%2 = :UM\n")
                        .arg(t, k, e.ColunaTexto, destinatario),
        .sqlPesquisa = QStringLiteral("SELECT\n  A.%2,\n  A.ANO,\n  B.CONTRIBUINTE,\n  B.CPF,\n  B.CNPJ,\n  A.D_EMISSAO\n"
                                      "FROM %1 A\nLEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
                                      "ORDER BY A.%2\n")
                           .arg(t, k),
        .sqlPesquisaC = QStringLiteral("SELECT\n  %2,\n  ANO,\n  D_EMISSAO\nFROM %1\n").arg(t, k),
        .newKeySql = QStringLiteral("SELECT COALESCE(MAX(%2),'0') FROM %1").arg(t, k),
        .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}},
    };
}

fw::forms::RecordFormSettings configuracaoFormulario(const EspecieDocumento& e)
{
    const QString& k = e.Chave;
    return {.titulo = e.Titulo,
            .openingKey = {QStringLiteral("000001")},
            .focusAfterNovo = QStringLiteral("C21J"),
            .focusAfterAlterar = QStringLiteral("C21J"),
            .deletionGuard = fw::forms::DeletionGuard::Avancado,
            .searchColumns = {{QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 300},
                              {QStringLiteral("CPF"), QStringLiteral("CPF"), 100},
                              {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 120},
                              {k, e.Nome, 90},
                              {QStringLiteral("ANO"), QStringLiteral("Ano"), 40},
                              {QStringLiteral("D_EMISSAO"), QStringLiteral("Dt.Emissão"), 80}},
            .composedColumns = {{k, e.Nome, 100},
                                {QStringLiteral("ANO"), QStringLiteral("Ano"), 110},
                                {QStringLiteral("D_EMISSAO"), QStringLiteral("Data de Emissão"), 130}},
            .normalisers = {{k, fw::forms::zeroFill(6)}},
            .maskedDocumentSearch = false};
}

// A control that shows its field and is never typed in (silver, skipped by Tab and Enter).

}  // namespace

ModuloDocumento::ModuloDocumento(const EspecieDocumento& especie, QObject* parent)
    : RecordModule(configuracaoModulo(especie), parent), especie_(especie)
{
    cdsContribuintes = core::addListaContribuintes(*this);
}

void ModuloDocumento::abreContribuintes() { core::abreContribuintes(*cdsContribuintes); }

void ModuloDocumento::defaults(ClientDataset& row)
{
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    row[QStringLiteral("D_EMISSAO")] = core::Hoje();
    if (especie_.Destinatario) row[QStringLiteral("DESTINO_EXMO")] = QStringLiteral("Exmo. Sr.");
}

void ModuloDocumento::declareFields(ClientDataset& row)
{
    row[QStringLiteral("I_IDCONTRIBUINTE")].onChange = [this](fw::data::Field&) { cdsDadosI_IDCONTRIBUINTEChange(); };
}

void ModuloDocumento::cdsDadosI_IDCONTRIBUINTEChange() { core::preencheCPFCNPJ(*this); }

FormularioDocumento::FormularioDocumento(QWidget* owner, ModuloDocumento* modulo)
    : RecordForm(owner, configuracaoFormulario(modulo->especie()), modulo)
{
    const EspecieDocumento& e = especie();
    dm()->abreContribuintes();

    // Created in the order the mandatory-field test walks them; the tab order is set after.
    addDisplayOnly(e.Nome, QStringLiteral("ddd"), e.Chave, nullptr, 0, 0);
    auto* c1j = add(QStringLiteral("Código"), new DBEdit(QStringLiteral("C1J")), QStringLiteral("I_IDCONTRIBUINTE"),
                    nullptr, 2, 0);
    auto* c2j = add(QStringLiteral("Data de Emissão"), new fw::ui::DBDateEdit(QStringLiteral("C2J")),
                    QStringLiteral("D_EMISSAO"), nullptr, 0, 2);
    auto* c21j = add(QStringLiteral("Ano"), new DBEdit(QStringLiteral("C21J")), QStringLiteral("ANO"), nullptr, 0, 1);
    SpeedButton2 = addShortcutButton(QStringLiteral("SpeedButton2"), QStringLiteral("Alt+&1"), 3, 1);
    C90J = new fw::ui::DBLookupComboBox(QStringLiteral("C90J"));
    C90J->setList(dm()->cdsContribuintes, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
    add(QStringLiteral("Contribuinte"), C90J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 2, 3);
    addDisplayOnly(QStringLiteral("CPF"), QStringLiteral("TTTT"), QStringLiteral("CPF"), nullptr, 0, 3);
    addDisplayOnly(QStringLiteral("CNPJ"), QStringLiteral("TTTTR"), QStringLiteral("CNPJ"), nullptr, 0, 4);
    QList<QWidget*> ordem{c21j, c2j, c1j, C90J};
    if (e.Destinatario) {
        ordem << add(QStringLiteral("Exmo. Sr."), new DBEdit(QStringLiteral("C22")), QStringLiteral("DESTINO_EXMO"), nullptr, 4, 0, 5)
              << add(QStringLiteral("Função"), new DBEdit(QStringLiteral("C21")), QStringLiteral("DESTINO_FUNCAO"), nullptr, 6, 0, 5)
              << add(QStringLiteral("Nome"), new DBEdit(QStringLiteral("C20")), QStringLiteral("DESTINO_NOME"), nullptr, 8, 0, 5);
    }
    auto* c100j = add(e.Nome, new fw::ui::DBMemo(QStringLiteral("C100J")), QStringLiteral("B_TEXTO"), nullptr, 10, 0, 5);
    c100j->setEnterBreaksLine();
    c100j->setMinimumHeight(e.Destinatario ? 180 : 260);

    ordem << c100j << Botao_Salvar;
    for (qsizetype i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);

    PopupMenu1 = addPopupMenu();
    AlvardeConstruo1 = PopupMenu1->addAction(e.Nome);
    AlvardeConstruo1->setObjectName(QStringLiteral("AlvardeConstruo1"));
    fw::ui::setMainPrintout(this, AlvardeConstruo1);
    connect(AlvardeConstruo1, &QAction::triggered, this, &FormularioDocumento::AlvardeConstruo1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &FormularioDocumento::SpeedButton2Click);
}

void FormularioDocumento::SpeedButton2Click()
{
    core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDCONTRIBUINTE"), {C90J});
}

// Prints what the form shows, in any state: the row's values as they stand (a value still being typed included)
// go to the printout beside UM, the number of the stored row it reads.
void FormularioDocumento::AlvardeConstruo1Click()
{
    if (QWidget* foco = QApplication::focusWidget(); foco && isAncestorOf(foco)) foco->clearFocus();
    const ClientDataset& row = *cdsDados();
    const bool semLinha = row.state() == ClientDataset::State::Browse && row.isEmpty();
    if (especie().ExigeContribuinte && (semLinha || row.field(QStringLiteral("I_IDCONTRIBUINTE")).isNull())) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!\nInforme o contribuinte do requerimento antes de imprimi-lo."));
        return;
    }
    QVariantMap parametros;
    if (!semLinha) {
        for (int i = 0; i < row.fieldCount(); ++i) parametros.insert(row.field(i).name(), row.field(i).value());
        parametros.insert(QStringLiteral("UM"), row.field(especie().Chave).asString());
    }
    try {
        core::FeatureRegistry::showReport(especie().Documento, this, parametros);
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    }
}

}  // namespace documents

#include "documents/Documentos.h"

FISCORA_REGISTER_WINDOW(TFrm_Declaracoes)
FISCORA_REGISTER_WINDOW(TFrm_Oficios)
FISCORA_REGISTER_WINDOW(TFrm_Requerimentos)
