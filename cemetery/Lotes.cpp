#include "cemetery/Lotes.h"
#include "core/charges/CobrancasTaxas.h"
#include "core/charges/VinculosRegistro.h"
#include "core/startup/dmPrincipal.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "core/reports/ListReport.h"
#include "framework/ui/Messages.h"
#include <QPushButton>
#include <QRegularExpression>

using namespace fw::forms;
using fw::data::ClientDataset;
using fw::ui::DBEdit;

const QString TFrm_Lotes::MascaraLote = QStringLiteral("##.###.####");

namespace {


const QString kCobrancasDoLote = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM LOTESVENDAS WHERE IDLOTE = :IDLOTE) + (SELECT COUNT(*) FROM LOTESTAXAS WHERE IDLOTE = "
    ":IDLOTE) + (SELECT COUNT(*) FROM LOTESGUIAS WHERE IDLOTE = :IDLOTE) FROM RDB$DATABASE");

// A typed code filled on the left with "0" to its width; an emptied one stays empty for the mandatory test.
void preencheCodigo(fw::data::Field& campo, int largura)
{
    const QString codigo = campo.asString();
    if (!codigo.isEmpty() && codigo.size() < largura) campo.setValue(codigo.rightJustified(largura, QLatin1Char('0')));
}

}  // namespace

TdmLotes::TdmLotes(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("LOTES"),
           .keys = {{QStringLiteral("IDLOTE"), 0, true}},
           .sqlDados = QStringLiteral(
               "SELECT\n  A.IDLOTE,\n  A.I_IDCONTRIBUINTE,\n  A.IDCEMITERIO,\n  A.IDQUADRA,\n  A.IDLOTENUMERO,\n"
               "  A.D_AQUISICAO,\n  A.ISENTO,\n  A.N_AREALOTE,\n  A.DIGITADO,\n  A.ALTERADO,\n  B.CPF,\n  B.CNPJ\n"
               "FROM LOTES A\nLEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\nWHERE A.IDLOTE = :UM\n"),
           .sqlPesquisa = QStringLiteral(
               "SELECT\n  A.IDLOTE,\n  B.CONTRIBUINTE,\n  B.CPF,\n  B.CNPJ,\n  A.IDCEMITERIO,\n  A.IDQUADRA\nFROM LOTES A\n"
               "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\nORDER BY A.IDLOTE\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  IDLOTE,\n  IDCEMITERIO,\n  IDQUADRA\nFROM LOTES\n"),
           .newKey = NewKeyRule::Typed,
           // A lot with charges stays: checked again inside the delete's transaction.
           .deleteAlso = {kCobrancasDoLote, core::GuardaVinculos(core::VinculosLote(), QStringLiteral("IDLOTE"))},
           .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                       {QStringLiteral("N_AREALOTE"), QStringLiteral("###,###,##0.00")}}},
          parent)
{
    cdsContribuintes = core::addListaContribuintes(*this);
    cdsCemiterios = addChain(QStringLiteral("Cemiterios"), QStringLiteral("SELECT A.IDCEMITERIO, A.CEMITERIO FROM CEMITERIOS A"),
                             QStringLiteral("CEMITERIOS"), {QStringLiteral("IDCEMITERIO")})
                        .cds;
}

void TdmLotes::abreContribuintes() { core::abreContribuintes(*cdsContribuintes); }

void TdmLotes::abreCemiterios()
{
    cdsCemiterios->close();
    cdsCemiterios->open();
    cdsCemiterios->setIndexFieldName(QStringLiteral("CEMITERIO"));
}

void TdmLotes::defaults(ClientDataset& row) { row[QStringLiteral("N_AREALOTE")] = QVariant::fromValue(fw::Decimal()); }

void TdmLotes::declareFields(ClientDataset& row)
{
    row[QStringLiteral("IDLOTE")].onChange = [this](fw::data::Field&) { cdsDadosIDLOTEChange(); };
    row[QStringLiteral("I_IDCONTRIBUINTE")].onChange = [this](fw::data::Field&) { cdsDadosI_IDCONTRIBUINTEChange(); };
    row[QStringLiteral("IDCEMITERIO")].onChange = [](fw::data::Field& f) { preencheCodigo(f, 3); };
    row[QStringLiteral("IDQUADRA")].onChange = [](fw::data::Field& f) { preencheCodigo(f, 3); };
    row[QStringLiteral("IDLOTENUMERO")].onChange = [](fw::data::Field& f) { preencheCodigo(f, 4); };
}

void TdmLotes::cdsDadosIDLOTEChange()
{
    const QString chave = cdsDados->field(QStringLiteral("IDLOTE")).asString();
    cdsDados->field(QStringLiteral("IDQUADRA")).setValue(chave.mid(3, 3).trimmed());
    cdsDados->field(QStringLiteral("IDLOTENUMERO")).setValue(chave.mid(7, 4).trimmed());
}

void TdmLotes::cdsDadosI_IDCONTRIBUINTEChange() { core::preencheCPFCNPJ(*this); }

int TdmLotes::cobrancasDoLote()
{
    return lookUp(kCobrancasDoLote, {{QStringLiteral("IDLOTE"), cdsDados->field(QStringLiteral("IDLOTE")).asString()}}).toInt();
}

TFrm_Lotes::TFrm_Lotes(QWidget* owner)
    : RecordForm(owner,
                 core::ComVariante(core::VarianteQuadro::Memo,
                                   {.titulo = QStringLiteral("Lotes"),
                                    .openingKey = {QStringLiteral("01.001.0001")},
                                    .focusAfterNovo = QStringLiteral("K1"),
                                    .focusAfterAlterar = QStringLiteral("C1J"),
                                    .deletionGuard = DeletionGuard::Avancado,
                                    .checksOrder = ChecksOrder::BeforeMandatory,
                                    .searchColumns = {{QStringLiteral("IDLOTE"), QStringLiteral("IDLOTE"), 100},
                                                      {QStringLiteral("CONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"), 300},
                                                      {QStringLiteral("CPF"), QStringLiteral("CPF"), 110},
                                                      {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 130},
                                                      {QStringLiteral("IDCEMITERIO"), QStringLiteral("IDCEMITERIO"), 90},
                                                      {QStringLiteral("IDQUADRA"), QStringLiteral("IDQUADRA"), 90}},
                                    .composedColumns = {{QStringLiteral("IDLOTE"), QStringLiteral("IDLOTE"), 100},
                                                        {QStringLiteral("IDCEMITERIO"), QStringLiteral("IDCEMITERIO"), 90},
                                                        {QStringLiteral("IDQUADRA"), QStringLiteral("IDQUADRA"), 90}},
                                    .normalisers = {{QStringLiteral("IDLOTE"), maskFill(MascaraLote)}},
                                    // The other columns are sought as typed.
                                    .maskedDocumentSearch = false}),
                 new TdmLotes),
      modulo_(static_cast<TdmLotes*>(module()))
{
    modulo_->abreContribuintes();
    modulo_->abreCemiterios();

    // Created in the order the mandatory-field test visits them, placed in typing order.
    auto* C1J = new DBEdit(QStringLiteral("C1J"));
    C90J = new fw::ui::DBLookupComboBox(QStringLiteral("C90J"));
    auto* C2J = new DBEdit(QStringLiteral("C2J"));
    C91J = new fw::ui::DBLookupComboBox(QStringLiteral("C91J"));
    auto* C21J = new DBEdit(QStringLiteral("C21J"));
    auto* C22J = (new fw::ui::DBComboBox(QStringLiteral("C22J")))
                     ->setItems({QString::fromUtf8("NÃO"), QStringLiteral("ISENTO"), QStringLiteral("IMUNE"), QStringLiteral("NULO")});
    auto atalho = [](const QString& nome, const char* legenda) {
        auto* b = new QPushButton(QString::fromUtf8(legenda));
        b->setObjectName(nome);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    const QString codigo = QString::fromUtf8("Código");

    add(QStringLiteral("Lote"), (new DBEdit(QStringLiteral("K1")))->setEditMask(MascaraLote), QStringLiteral("IDLOTE"), nullptr, 0, 0);

    add(codigo, C1J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 0);
    C90J->setList(modulo_->cdsContribuintes, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
    add(QStringLiteral("Contribuinte"), C90J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 1, 2);
    place(QString(), SpeedButton2 = atalho(QStringLiteral("SpeedButton2"), "Alt+&1"), 2, 3);
    addDisplayOnly(QStringLiteral("CPF"), QStringLiteral("TTTT"), QStringLiteral("CPF"), nullptr, 4, 0);
    addDisplayOnly(QStringLiteral("CNPJ"), QStringLiteral("TTTTR"), QStringLiteral("CNPJ"), nullptr, 4, 1);

    add(codigo, C2J, QStringLiteral("IDCEMITERIO"), nullptr, 6, 0);
    C91J->setList(modulo_->cdsCemiterios, QStringLiteral("IDCEMITERIO"), QStringLiteral("CEMITERIO"));
    add(QString::fromUtf8("Cemitério"), C91J, QStringLiteral("IDCEMITERIO"), nullptr, 6, 1, 2);
    place(QString(), SpeedButton1 = atalho(QStringLiteral("SpeedButton1"), "Alt+&2"), 6, 3);

    add(QStringLiteral("ID Quadra"), C21J, QStringLiteral("IDQUADRA"), nullptr, 8, 0);
    add(QString::fromUtf8("ID Lote Nº"), new DBEdit(QStringLiteral("C20")), QStringLiteral("IDLOTENUMERO"), nullptr, 8, 1);
    add(QString::fromUtf8("Data de Aquisição"), new fw::ui::DBDateEdit(QStringLiteral("C22")), QStringLiteral("D_AQUISICAO"), nullptr, 10, 0);
    add(QStringLiteral("Isento"), C22J, QStringLiteral("ISENTO"), nullptr, 10, 1);
    add(QString::fromUtf8("Vlr Àrea do Lote"), new DBEdit(QStringLiteral("C24")), QStringLiteral("N_AREALOTE"), nullptr, 10, 2);

    // Enabled in every state, so the clerk is told why the charges do not open.
    auto cobranca = [this](const QString& nome, const char* legenda, const QString& classe, int coluna) {
        QPushButton* b = core::botaoDoRegistro(*this, nome, QString::fromUtf8(legenda), classe, QStringLiteral("IDLOTE"));
        place(QString(), b, 12, coluna);
        return b;
    };
    BitBtn5 = cobranca(QStringLiteral("BitBtn5"), "&Vendas de Lote", QStringLiteral("TFrm_LotesVendas"), 0);
    BitBtn6 = cobranca(QStringLiteral("BitBtn6"), "&Taxas de Cemitério", QStringLiteral("TFrm_LotesTaxas"), 1);
    BitBtn7 = cobranca(QStringLiteral("BitBtn7"), "&Guia de Sepultamento", QStringLiteral("TFrm_LotesGuias"), 2);

    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_Lotes::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_Lotes::SpeedButton2Click);
}

void TFrm_Lotes::SpeedButton1Click()
{
    try {
        core::usaRegistro(QStringLiteral("TFrm_Cemiterios"), this, *cdsDados(), QStringLiteral("IDCEMITERIO"),
                          QStringLiteral("IDCEMITERIO"));
    } catch (const fw::Error& e) {
        fw::Messages::error(e.message());
    }
    // A cemetery just included there can be chosen by name.
    modulo_->abreCemiterios();
    C91J->reloadList();
}

void TFrm_Lotes::SpeedButton2Click() { core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDCONTRIBUINTE"), {C90J}); }

bool TFrm_Lotes::formChecks()
{
    static const QRegularExpression completa(QStringLiteral("^\\d{2}\\.\\d{3}\\.\\d{4}$"));
    if (completa.match(cdsDados()->field(QStringLiteral("IDLOTE")).asString()).hasMatch()) return true;
    fw::Messages::inform(QString::fromUtf8("Atenção, esse valor não é válido!"));
    if (QWidget* k1 = findChild<QWidget*>(QStringLiteral("K1"))) k1->setFocus();
    return false;
}

bool TFrm_Lotes::confirmDeletion()
{
    if (!core::PermiteExclusaoSemVinculos(*core::dmPrincipal()->KDConnection, core::VinculosLote(),
                                          cdsDados()->field(QStringLiteral("IDLOTE")).value(), QStringLiteral("O lote")))
        return false;
    const int cobrancas = modulo_->cobrancasDoLote();
    if (cobrancas == 0) return true;
    fw::Messages::inform(QString::fromUtf8("Atenção, exclusão cancelada!\nO lote tem %1 venda(s), taxa(s) ou guia(s) de sepultamento.")
                             .arg(cobrancas));
    return false;
}

FISCORA_REGISTER_WINDOW(TFrm_Lotes)

// The lots list ("Relatório dos Lotes").
class TFrm_Relatorio80 : public core::ListReport {
public:
    explicit TFrm_Relatorio80(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT IDLOTE, IDCEMITERIO, IDQUADRA FROM LOTES ORDER BY IDLOTE"));
        addColumn(QString::fromUtf8("Código"), QStringLiteral("IDLOTE"), 120, Qt::AlignHCenter);
        addColumn(QString::fromUtf8("ID Cemitério"), QStringLiteral("IDCEMITERIO"), 120, Qt::AlignHCenter);
        addColumn(QStringLiteral("ID Quadra"), QStringLiteral("IDQUADRA"), 120, Qt::AlignHCenter);
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio80)
