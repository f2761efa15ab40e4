#include "fees/TaxiPontos.h"
#include "core/Rotinas.h"
#include "core/charges/ConferenciaCobranca.h"
#include "core/charges/VinculosRegistro.h"
#include "core/startup/dmPrincipal.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "framework/ui/Messages.h"
#include <QPushButton>

using namespace fw::forms;
using fw::data::ClientDataset;
using fw::ui::DBEdit;

namespace {


const QString kCobrancasPagas = QStringLiteral("SELECT COUNT(*) FROM TAXI WHERE IDPONTO = :IDPONTO AND D_PAGAMENTO IS NOT NULL");
const QString kCobrancasEmAberto = QStringLiteral("SELECT COUNT(*) FROM TAXI WHERE IDPONTO = :IDPONTO AND D_PAGAMENTO IS NULL");

// A code cleared to nothing is all zeros, as a shorter one is filled on the left.
void preencheCodigo(fw::data::Field& campo, int largura)
{
    const QString codigo = campo.asString();
    if (codigo.size() < largura) campo.setValue(codigo.rightJustified(largura, QLatin1Char('0')));
}

}  // namespace

TdmTaxi_Pontos::TdmTaxi_Pontos(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("TAXI_PONTOS"),
           .keys = {{QStringLiteral("IDPONTO"), 6}},
           .sqlDados = QStringLiteral(
               "SELECT\n  A.IDPONTO,\n  A.D_INICIOATIV,\n  A.D_FIMATIV,\n  A.INSCRICAO_MUNICIPAL,\n  A.I_IDCONTRIBUINTE,\n"
               "  A.IDVEICULO,\n  A.IDTAXITIPO,\n  A.ENDERECOFISCAL,\n  A.CNH,\n  A.CNHCATEGORIA,\n  A.D_CNH,\n"
               "  A.D_CNHVALIDADE,\n  A.DIGITADO,\n  A.ALTERADO,\n  B.N_AREA_OCUPACAO\nFROM TAXI_PONTOS A\n"
               "LEFT JOIN VEICULOS B ON B.IDVEICULO = A.IDVEICULO\nWHERE A.IDPONTO = :UM\n"),
           .sqlPesquisa = QStringLiteral(
               "SELECT\n  A.IDPONTO,\n  UPPER(A.ENDERECOFISCAL) AS ENDERECOFISCAL,\n  A.CNH,\n  B.CONTRIBUINTE,\n  B.CPF,\n"
               "  B.CNPJ\nFROM TAXI_PONTOS A\nLEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
               "ORDER BY A.IDPONTO\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  IDPONTO,\n  ENDERECOFISCAL,\n  CNH\nFROM TAXI_PONTOS\n"),
           // The proposed key may be overtyped, so it is not taken again at post.
           .newKeyBeforePost = false,
           // A paid charge keeps its point (the cascade would erase the payment): checked again inside the
           // delete's transaction.
           .deleteAlso = {kCobrancasPagas, core::GuardaVinculos(core::VinculosPontoTaxi(), QStringLiteral("IDPONTO"))},
           .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                       {QStringLiteral("N_AREA_OCUPACAO"), QStringLiteral("###,###,##0.00")}}},
          parent)
{
    auto lista = [this](const char* nome, const char* sql, const char* tabela, const char* chave) {
        return addChain(QLatin1String(nome), QLatin1String(sql), QLatin1String(tabela), {QLatin1String(chave)}).cds;
    };
    cdsContribuintes = core::addListaContribuintes(*this);
    cdsVeiculos = lista("Veiculos", "SELECT A.IDVEICULO, A.VEICULO FROM VEICULOS A", "VEICULOS", "IDVEICULO");
    cdsTaxi_Tipos = lista("Taxi_Tipos", "SELECT A.IDTAXITIPO, A.TIPO FROM TAXI_TIPOS A", "TAXI_TIPOS", "IDTAXITIPO");
}

namespace {

void reabre(ClientDataset& lista, const QString& nome)
{
    lista.close();
    lista.open();
    lista.setIndexFieldName(nome);
}

}  // namespace

void TdmTaxi_Pontos::abreContribuintes() { core::abreContribuintes(*cdsContribuintes); }
void TdmTaxi_Pontos::abreVeiculos() { reabre(*cdsVeiculos, QStringLiteral("VEICULO")); }
void TdmTaxi_Pontos::abreTaxi_Tipos() { reabre(*cdsTaxi_Tipos, QStringLiteral("TIPO")); }

void TdmTaxi_Pontos::declareFields(ClientDataset& row)
{
    row[QStringLiteral("IDVEICULO")].onChange = [this](fw::data::Field&) { cdsDadosIDVEICULOChange(); };
    row[QStringLiteral("IDTAXITIPO")].onChange = [this](fw::data::Field&) { cdsDadosIDTAXITIPOChange(); };
}

void TdmTaxi_Pontos::cdsDadosIDVEICULOChange()
{
    fw::data::Field& codigo = cdsDados->field(QStringLiteral("IDVEICULO"));
    if (codigo.asString().size() < 6) return preencheCodigo(codigo, 6);  // runs this handler again, filled
    // No vehicle is numbered 000000: a cleared code reads nothing.
    const QVariant area = codigo.asString() == QLatin1String("000000")
                              ? QVariant()
                              : lookUp(QStringLiteral("SELECT COALESCE(N_AREA_OCUPACAO, 0) FROM VEICULOS WHERE IDVEICULO = :ID"),
                                       {{QStringLiteral("ID"), codigo.asString()}});
    cdsDados->field(QStringLiteral("N_AREA_OCUPACAO")).setValue(area.isNull() ? QVariant::fromValue(fw::Decimal()) : area);
}

void TdmTaxi_Pontos::cdsDadosIDTAXITIPOChange() { preencheCodigo(cdsDados->field(QStringLiteral("IDTAXITIPO")), 2); }

void TdmTaxi_Pontos::cdsDadosD_CNHVALIDADESetText(const QString& texto)
{
    core::GravaDataDigitada(cdsDados->field(QStringLiteral("D_CNHVALIDADE")), texto);
}

void TdmTaxi_Pontos::cdsDadosD_FIMATIVSetText(const QString& texto)
{
    core::GravaDataDigitada(cdsDados->field(QStringLiteral("D_FIMATIV")), texto);
}

int TdmTaxi_Pontos::cobrancasPagas()
{
    return lookUp(kCobrancasPagas, {{QStringLiteral("IDPONTO"), cdsDados->field(QStringLiteral("IDPONTO")).asString()}}).toInt();
}

int TdmTaxi_Pontos::cobrancasEmAberto()
{
    return lookUp(kCobrancasEmAberto, {{QStringLiteral("IDPONTO"), cdsDados->field(QStringLiteral("IDPONTO")).asString()}}).toInt();
}

TFrm_Taxi_Pontos::TFrm_Taxi_Pontos(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QString::fromUtf8("Pontos de Táxi"),
                  .openingKey = {QStringLiteral("000001")},
                  .focusAfterNovo = QStringLiteral("C10J"),
                  .focusAfterAlterar = QStringLiteral("C10J"),
                  .deletionGuard = DeletionGuard::Avancado,
                  .searchColumns = {{QStringLiteral("IDPONTO"), QString::fromUtf8("Código"), 70},
                                    {QStringLiteral("ENDERECOFISCAL"), QString::fromUtf8("Endereço Fiscal"), 260},
                                    {QStringLiteral("CNH"), QStringLiteral("CNH"), 110},
                                    {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 260},
                                    {QStringLiteral("CPF"), QStringLiteral("CPF"), 110},
                                    {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 130}},
                  .composedColumns = {{QStringLiteral("IDPONTO"), QString::fromUtf8("Código"), 70},
                                      {QStringLiteral("ENDERECOFISCAL"), QString::fromUtf8("Endereço Fiscal"), 260},
                                      {QStringLiteral("CNH"), QStringLiteral("CNH"), 110}},
                  .normalisers = {{QStringLiteral("IDPONTO"), zeroFill(6)}},
                  .maskedDocumentSearch = false},
                 new TdmTaxi_Pontos),
      modulo_(static_cast<TdmTaxi_Pontos*>(module()))
{
    modulo_->abreContribuintes();
    modulo_->abreVeiculos();
    modulo_->abreTaxi_Tipos();

    // Created in the order the mandatory-field test visits them, placed in typing order.
    auto* C1J = new DBEdit(QStringLiteral("C1J"));
    C90J = new fw::ui::DBLookupComboBox(QStringLiteral("C90J"));
    auto* C2J = new DBEdit(QStringLiteral("C2J"));
    C91J = new fw::ui::DBLookupComboBox(QStringLiteral("C91J"));
    auto* C3J = new DBEdit(QStringLiteral("C3J"));
    C92J = new fw::ui::DBLookupComboBox(QStringLiteral("C92J"));
    auto* C10J = new fw::ui::DBDateEdit(QStringLiteral("C10J"));
    auto atalho = [](const QString& nome, const char* legenda) {
        auto* b = new QPushButton(QString::fromUtf8(legenda));
        b->setObjectName(nome);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    const QString codigo = QString::fromUtf8("Código");

    add(codigo, (new DBEdit(QStringLiteral("K1")))->setAllowedCharacters(QStringLiteral("0123456789")),
        QStringLiteral("IDPONTO"), nullptr, 0, 0);
    add(QString::fromUtf8("Data Início Ativ."), C10J, QStringLiteral("D_INICIOATIV"), nullptr, 0, 1);
    add(QStringLiteral("Data Fim Ativ."), new fw::ui::DBDateEdit(QStringLiteral("C11")), QStringLiteral("D_FIMATIV"), nullptr, 0, 2);
    add(QString::fromUtf8("Inscrição Municipal"), (new DBEdit(QStringLiteral("C20")))->setUpperCase(),
        QStringLiteral("INSCRICAO_MUNICIPAL"), nullptr, 0, 3);

    add(codigo, C1J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 0);
    C90J->setList(modulo_->cdsContribuintes, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
    add(QStringLiteral("Contribuinte"), C90J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 1, 2);
    place(QString(), SpeedButton2 = atalho(QStringLiteral("SpeedButton2"), "Alt+&1"), 2, 3);

    add(codigo, C2J, QStringLiteral("IDVEICULO"), nullptr, 4, 0);
    C91J->setList(modulo_->cdsVeiculos, QStringLiteral("IDVEICULO"), QStringLiteral("VEICULO"));
    add(QString::fromUtf8("Veículo"), C91J, QStringLiteral("IDVEICULO"), nullptr, 4, 1, 2);
    place(QString(), SpeedButton1 = atalho(QStringLiteral("SpeedButton1"), "Alt+&2"), 4, 3);
    auto* area = DBEdit::displayOnly(QStringLiteral("DBEdit3"));
    add(QString::fromUtf8("Área Veículo M2"), area, QStringLiteral("N_AREA_OCUPACAO"), nullptr, 4, 4);

    add(codigo, C3J, QStringLiteral("IDTAXITIPO"), nullptr, 6, 0);
    C92J->setList(modulo_->cdsTaxi_Tipos, QStringLiteral("IDTAXITIPO"), QStringLiteral("TIPO"));
    add(QString::fromUtf8("Tipo de Táxi"), C92J, QStringLiteral("IDTAXITIPO"), nullptr, 6, 1, 2);
    place(QString(), SpeedButton3 = atalho(QStringLiteral("SpeedButton3"), "Alt+&3"), 6, 3);

    add(QString::fromUtf8("Endereço Fiscal"), (new DBEdit(QStringLiteral("C12")))->setUpperCase(), QStringLiteral("ENDERECOFISCAL"), nullptr,
        8, 0, 5);
    add(QStringLiteral("CNH"), (new DBEdit(QStringLiteral("C13")))->setUpperCase(), QStringLiteral("CNH"), nullptr, 10, 0);
    add(QStringLiteral("CNH - Categoria"), (new DBEdit(QStringLiteral("C14")))->setUpperCase(), QStringLiteral("CNHCATEGORIA"),
        nullptr, 10, 1);
    add(QString::fromUtf8("CNH - Emissão"), new fw::ui::DBDateEdit(QStringLiteral("C15")), QStringLiteral("D_CNH"), nullptr, 10, 2);
    add(QStringLiteral("CNH - Validade"), new fw::ui::DBDateEdit(QStringLiteral("C16")), QStringLiteral("D_CNHVALIDADE"),
        nullptr, 10, 3);

    // Enabled in every state, so the clerk is told why the charges do not open.
    BitBtn5 = new QPushButton(QString::fromUtf8("&Táxi "));
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    BitBtn5->setAutoDefault(false);
    place(QString(), BitBtn5, 12, 0, 5);

    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_Taxi_Pontos::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_Taxi_Pontos::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFrm_Taxi_Pontos::SpeedButton3Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFrm_Taxi_Pontos::BitBtn5Click);
}

void TFrm_Taxi_Pontos::usaCadastro(const QString& classe, const QString& campo, void (TdmTaxi_Pontos::*abreLista)(),
                                   fw::ui::DBLookupComboBox* combo)
{
    try {
        core::usaRegistro(classe, this, *cdsDados(), campo, campo);
    } catch (const fw::Error& e) {
        fw::Messages::error(e.message());
    }
    // A row just included there can be chosen by name.
    (modulo_->*abreLista)();
    combo->reloadList();
}

void TFrm_Taxi_Pontos::SpeedButton1Click()
{
    usaCadastro(QStringLiteral("TFrm_Veiculos"), QStringLiteral("IDVEICULO"), &TdmTaxi_Pontos::abreVeiculos, C91J);
}

void TFrm_Taxi_Pontos::SpeedButton2Click()
{
    usaCadastro(QStringLiteral("TFrm_Contribuintes"), QStringLiteral("I_IDCONTRIBUINTE"), &TdmTaxi_Pontos::abreContribuintes, C90J);
}

void TFrm_Taxi_Pontos::SpeedButton3Click()
{
    usaCadastro(QStringLiteral("TFrm_Taxi_Tipos"), QStringLiteral("IDTAXITIPO"), &TdmTaxi_Pontos::abreTaxi_Tipos, C92J);
}

void TFrm_Taxi_Pontos::BitBtn5Click()
{
    core::abreFormularioDoRegistro(QStringLiteral("TFrm_Taxi"), *this, QStringLiteral("IDPONTO"));
}

bool TFrm_Taxi_Pontos::confirmDeletion()
{
    // An agreement's instalments would lose their debtor: refused whatever the state of the point's charges.
    if (!core::PermiteExclusaoSemVinculos(*core::dmPrincipal()->KDConnection, core::VinculosPontoTaxi(),
                                          cdsDados()->field(QStringLiteral("IDPONTO")).value(), QStringLiteral("O ponto")))
        return false;
    return core::ConfirmaExclusaoComCobrancas(
        modulo_->cobrancasPagas(), [this] { return modulo_->cobrancasEmAberto(); },
        QString::fromUtf8("Atenção, exclusão cancelada!\nO ponto tem %1 cobrança(s) de táxi paga(s)."),
        QString::fromUtf8("O ponto tem %1 cobrança(s) de táxi em aberto, que serão excluídas com ele.\nConfirma a exclusão ?"));
}

FISCORA_REGISTER_WINDOW(TFrm_Taxi_Pontos)
