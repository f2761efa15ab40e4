#include "fairs/Feira_Inscricao.h"
#include "core/charges/ConferenciaCobranca.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "core/reports/ListReport.h"
#include "framework/ui/Messages.h"
#include <QHBoxLayout>
#include <QPushButton>

using namespace fw::forms;
using fw::data::ClientDataset;
using fw::ui::DBEdit;

namespace {


// Fee rows of one inscription in the three fee tables, by payment.
QString taxasDaInscricao(const char* condicao)
{
    QStringList partes;
    for (const char* tabela : {"FEIRA_ABATE", "FEIRA_METROS", "FEIRA_TARIMBA"})
        partes << QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE IDINSCRICAO = :IDINSCRICAO AND D_PAGAMENTO %2)")
                      .arg(QLatin1String(tabela), QLatin1String(condicao));
    return QStringLiteral("SELECT ") + partes.join(QStringLiteral(" + ")) + QStringLiteral(" FROM RDB$DATABASE");
}

const QString kTaxasPagas = taxasDaInscricao("IS NOT NULL");
const QString kTaxasEmAberto = taxasDaInscricao("IS NULL");

QPushButton* atalho(const QString& nome, const QString& legenda)
{
    auto* botao = new QPushButton(legenda);
    botao->setObjectName(nome);
    botao->setFocusPolicy(Qt::NoFocus);
    return botao;
}

}  // namespace

TdmFeira_Inscricao::TdmFeira_Inscricao(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("FEIRA_INSCRICAO"),
           .keys = {{QStringLiteral("IDINSCRICAO"), 6}},
           .sqlDados = QStringLiteral(
               "SELECT\n  A.IDINSCRICAO,\n  A.I_IDCONTRIBUINTE,\n  A.D_INICIOATIVIDADES,\n  A.D_FIMATIVIDADES,\n"
               "  A.I_ATIVIDADE,\n  A.DIGITADO,\n  A.ALTERADO,\n  C.CPF AS CPF_CONTRIBUINTE,\n  C.CNPJ AS CNPJ_CONTRIBUINTE\n"
               "FROM FEIRA_INSCRICAO A\nLEFT JOIN CONTRIBUINTES C ON A.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE\n"
               "WHERE A.IDINSCRICAO = :UM\n"),
           .sqlPesquisa = QStringLiteral(
               "SELECT\n  A.IDINSCRICAO,\n  A.I_IDCONTRIBUINTE,\n  UPPER(B.CONTRIBUINTE) AS CONTRIBUINTE,\n  B.CPF,\n"
               "  B.CNPJ,\n  A.I_ATIVIDADE,\n  UPPER(C.ATIVIDADE) AS ATIVIDADE,\n  A.D_INICIOATIVIDADES,\n"
               "  A.D_FIMATIVIDADES\nFROM FEIRA_INSCRICAO A\n"
               "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE\n"
               "LEFT JOIN FEIRA_ATIVIDADES C ON A.I_ATIVIDADE = C.I_ATIVIDADE\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  IDINSCRICAO,\n  I_IDCONTRIBUINTE,\n  I_ATIVIDADE,\n"
                                          "  D_INICIOATIVIDADES,\n  D_FIMATIVIDADES\nFROM FEIRA_INSCRICAO\n"),
           // A paid fee keeps its inscription, checked again inside the delete's transaction (the schema's cascade
           // would erase the payment); open fees go with it by that cascade.
           .deleteAlso = {kTaxasPagas},
           .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                       {QStringLiteral("I_ATIVIDADE"), QStringLiteral("000000")}},
           .searchFormats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                             {QStringLiteral("I_ATIVIDADE"), QStringLiteral("000000")}}},
          parent)
{
    cdsContribuintes = core::addListaContribuintes(*this);
    cdsFeira_Atividades = addChain(QStringLiteral("Feira_Atividades"),
                                   QStringLiteral("SELECT A.I_ATIVIDADE, A.ATIVIDADE FROM FEIRA_ATIVIDADES A"),
                                   QStringLiteral("FEIRA_ATIVIDADES"), {QStringLiteral("I_ATIVIDADE")})
                              .cds;
}

void TdmFeira_Inscricao::abreContribuintes() { core::abreContribuintes(*cdsContribuintes); }

void TdmFeira_Inscricao::abreAtividades()
{
    cdsFeira_Atividades->close();
    cdsFeira_Atividades->open();
    cdsFeira_Atividades->setIndexFieldName(QStringLiteral("ATIVIDADE"));
}

void TdmFeira_Inscricao::declareFields(ClientDataset& row)
{
    row[QStringLiteral("I_IDCONTRIBUINTE")].onChange = [this](fw::data::Field&) { cdsDadosI_IDCONTRIBUINTEChange(); };
}

void TdmFeira_Inscricao::cdsDadosI_IDCONTRIBUINTEChange()
{
    core::preencheCPFCNPJ(*this, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CPF_CONTRIBUINTE"),
                          QStringLiteral("CNPJ_CONTRIBUINTE"));
}

int TdmFeira_Inscricao::taxasPagas()
{
    return lookUp(kTaxasPagas, {{QStringLiteral("IDINSCRICAO"), cdsDados->field(QStringLiteral("IDINSCRICAO")).asString()}}).toInt();
}

int TdmFeira_Inscricao::taxasEmAberto()
{
    return lookUp(kTaxasEmAberto, {{QStringLiteral("IDINSCRICAO"), cdsDados->field(QStringLiteral("IDINSCRICAO")).asString()}})
        .toInt();
}

TFrm_Feira_Inscricao::TFrm_Feira_Inscricao(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QString::fromUtf8("Feira - Inscrições"),
                  .openingKey = {QStringLiteral("000001")},
                  .focusAfterNovo = QStringLiteral("C21J"),
                  .focusAfterAlterar = QStringLiteral("C21J"),
                  .searchColumns = {{QStringLiteral("IDINSCRICAO"), QString::fromUtf8("Código"), 70},
                                    {QStringLiteral("I_IDCONTRIBUINTE"), QString::fromUtf8("Cód.Contribuinte"), 100},
                                    {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 260},
                                    {QStringLiteral("CPF"), QStringLiteral("CPF"), 110},
                                    {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 130},
                                    {QStringLiteral("I_ATIVIDADE"), QString::fromUtf8("Cód.Atividade"), 90},
                                    {QStringLiteral("ATIVIDADE"), QStringLiteral("Atividade"), 200},
                                    {QStringLiteral("D_INICIOATIVIDADES"), QString::fromUtf8("Dt.Início Ativ."), 100},
                                    {QStringLiteral("D_FIMATIVIDADES"), QStringLiteral("Dt.Fim Ativ."), 100}},
                  .composedColumns = {{QStringLiteral("IDINSCRICAO"), QString::fromUtf8("Código"), 80},
                                      {QStringLiteral("I_IDCONTRIBUINTE"), QString::fromUtf8("Cód.Contribuinte"), 120},
                                      {QStringLiteral("I_ATIVIDADE"), QString::fromUtf8("Cód.Atividade"), 110},
                                      {QStringLiteral("D_INICIOATIVIDADES"), QString::fromUtf8("Data Início Atividades"), 150},
                                      {QStringLiteral("D_FIMATIVIDADES"), QStringLiteral("Data Fim Atividades"), 150}},
                  .normalisers = {{QStringLiteral("IDINSCRICAO"), zeroFill(6)}},
                  .maskedDocumentSearch = false},
                 new TdmFeira_Inscricao)
{
    modulo()->abreContribuintes();
    modulo()->abreAtividades();

    // Created in the order the mandatory-field test visits them, placed and chained in typing order.
    auto* C1J = new DBEdit(QStringLiteral("C1J"));
    auto* C2J = new fw::ui::DBDateEdit(QStringLiteral("C2J"));
    auto* C21J = new fw::ui::DBDateEdit(QStringLiteral("C21J"));
    C90J = new fw::ui::DBLookupComboBox(QStringLiteral("C90J"));
    auto* C3J = new DBEdit(QStringLiteral("C3J"));
    C91J = new fw::ui::DBLookupComboBox(QStringLiteral("C91J"));
    auto leitura = [this](const QString& legenda, const QString& nome, const QString& campo, int linha, int coluna) {
        return addDisplayOnly(legenda, nome, campo, nullptr, linha, coluna);
    };

    addComputedKey(QString::fromUtf8("Código"), QStringLiteral("ddd"), QStringLiteral("IDINSCRICAO"));
    add(QString::fromUtf8("Data Início Ativ."), C21J, QStringLiteral("D_INICIOATIVIDADES"), nullptr, 0, 1);
    add(QStringLiteral("Data Fim Ativ."), C2J, QStringLiteral("D_FIMATIVIDADES"), nullptr, 0, 2);
    add(QString::fromUtf8("Código"), C1J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 0);
    C90J->setList(modulo()->cdsContribuintes, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
    add(QStringLiteral("Contribuinte"), C90J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 1, 3);
    place(QString(), SpeedButton2 = atalho(QStringLiteral("SpeedButton2"), QStringLiteral("Alt+&1")), 2, 4);
    leitura(QStringLiteral("CPF"), QStringLiteral("DBEdit5"), QStringLiteral("CPF_CONTRIBUINTE"), 4, 0);
    leitura(QStringLiteral("CNPJ"), QStringLiteral("DBEdit6"), QStringLiteral("CNPJ_CONTRIBUINTE"), 4, 1);
    add(QString::fromUtf8("Código"), C3J, QStringLiteral("I_ATIVIDADE"), nullptr, 6, 0);
    C91J->setList(modulo()->cdsFeira_Atividades, QStringLiteral("I_ATIVIDADE"), QStringLiteral("ATIVIDADE"));
    add(QStringLiteral("Atividade"), C91J, QStringLiteral("I_ATIVIDADE"), nullptr, 6, 1, 3);
    place(QString(), SpeedButton1 = atalho(QStringLiteral("SpeedButton1"), QStringLiteral("Alt+&2")), 6, 4);

    auto* largos = new QWidget;
    auto* fila = new QHBoxLayout(largos);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(BitBtn5 = botaoTaxa(QStringLiteral("BitBtn5"), QStringLiteral("A&bate de Animais"), QStringLiteral("TFrm_Feira_Abate")));
    fila->addWidget(BitBtn6 = botaoTaxa(QStringLiteral("BitBtn6"), QStringLiteral("&Metros"), QStringLiteral("TFrm_Feira_Metros")));
    fila->addWidget(BitBtn7 = botaoTaxa(QStringLiteral("BitBtn7"), QStringLiteral("&Tarimba"), QStringLiteral("TFrm_Feira_Tarimba")));
    place(QString(), largos, 8, 0, 5);

    const QList<QWidget*> ordem{C21J, C2J, C1J, C90J, C3J, C91J, Botao_Salvar};
    for (qsizetype i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);

    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_Feira_Inscricao::SpeedButton2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_Feira_Inscricao::SpeedButton1Click);
}

QPushButton* TFrm_Feira_Inscricao::botaoTaxa(const QString& nome, const QString& legenda, const QString& classe)
{
    return core::botaoDoRegistro(*this, nome, legenda, classe, QStringLiteral("IDINSCRICAO"));
}

void TFrm_Feira_Inscricao::SpeedButton2Click()
{
    core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDCONTRIBUINTE"), {C90J});
}

void TFrm_Feira_Inscricao::SpeedButton1Click()
{
    try {
        core::usaRegistro(QStringLiteral("TFrm_Feira_Atividades"), this, *cdsDados(), QStringLiteral("I_ATIVIDADE"),
                          QStringLiteral("I_ATIVIDADE"));
    } catch (const fw::Error& e) {
        fw::Messages::error(e.message());
    }
    modulo()->abreAtividades();
    C91J->reloadList();
}

bool TFrm_Feira_Inscricao::confirmDeletion()
{
    return core::ConfirmaExclusaoComCobrancas(
        modulo()->taxasPagas(), [this] { return modulo()->taxasEmAberto(); },
        QString::fromUtf8("Atenção, exclusão cancelada!\r\rA inscrição tem %1 taxa(s) paga(s)."),
        QString::fromUtf8("A inscrição tem %1 taxa(s) em aberto, que serão excluídas com ela.\r\rConfirma a exclusão ?"));
}

FISCORA_REGISTER_WINDOW(TFrm_Feira_Inscricao)

// "Relatório de Feira - Inscrições": every inscription by its number, with the taxpayer's and activity's names.
class TFrm_Relatorio90 : public core::ListReport {
public:
    explicit TFrm_Relatorio90(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral(
            "SELECT A.IDINSCRICAO, A.I_IDCONTRIBUINTE, B.CONTRIBUINTE, A.I_ATIVIDADE, C.ATIVIDADE, A.D_INICIOATIVIDADES, "
            "A.D_FIMATIVIDADES FROM FEIRA_INSCRICAO A "
            "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
            "LEFT JOIN FEIRA_ATIVIDADES C ON A.I_ATIVIDADE = C.I_ATIVIDADE ORDER BY A.IDINSCRICAO"));
        addColumn(QString::fromUtf8("Código"), QStringLiteral("IDINSCRICAO"), 60, Qt::AlignHCenter);
        addColumn(QString::fromUtf8("Cód. Contribuinte"), QStringLiteral("I_IDCONTRIBUINTE"), 100, Qt::AlignHCenter, QStringLiteral("000000"));
        addColumn(QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), 285);
        addColumn(QString::fromUtf8("Cód. Atividade"), QStringLiteral("I_ATIVIDADE"), 100, Qt::AlignHCenter, QStringLiteral("000000"));
        addColumn(QStringLiteral("Atividade"), QStringLiteral("ATIVIDADE"), 250);
        addColumn(QString::fromUtf8("Data Início Atividades"), QStringLiteral("D_INICIOATIVIDADES"), 110, Qt::AlignHCenter);
        addColumn(QStringLiteral("Data Fim Atividades"), QStringLiteral("D_FIMATIVIDADES"), 110, Qt::AlignHCenter);
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio90)
