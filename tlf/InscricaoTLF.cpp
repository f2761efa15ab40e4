#include "tlf/InscricaoTLF.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/charges/ConferenciaCobranca.h"
#include "core/charges/VinculosRegistro.h"
#include "core/startup/dmPrincipal.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/Messages.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace fw::forms;
using fw::data::ClientDataset;
using fw::ui::DBEdit;

namespace {


bool digitando(const ClientDataset& row)
{
    return row.state() == ClientDataset::State::Insert || row.state() == ClientDataset::State::Edit;
}

}  // namespace

TdmTLF_Inscricao::TdmTLF_Inscricao(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("TLF_INSCRICAO"),
           .keys = {{QStringLiteral("IDINSCRICAO"), 6}},
           .sqlDados = QStringLiteral(
               "SELECT\n  A.IDINSCRICAO,\n  A.I_IDCONTRIBUINTE,\n  A.D_INICIOATIVIDADES,\n  A.D_FIMATIVIDADES,\n"
               "  A.IDIMOVEL,\n  A.NIVEL1,\n  A.NIVEL2,\n  A.NIVEL3,\n  A.N_QUANTIDADE,\n  A.TIPOATIVIDADE,\n  A.ISENTO,\n"
               "  A.INSCRICAO_MUNICIPAL,\n  A.DIGITADO,\n  A.ALTERADO,\n  A.DIVIDAATIVA_LIVRO,\n  A.DIVIDAATIVA_FOLHA,\n"
               "  A.D_DIVIDAATIVA_DATAINSC,\n  B.DESCRICAO,\n  B.N_VALOR,\n  C.CPF AS CPF_CONTRIBUINTE,\n"
               "  C.CNPJ AS CNPJ_CONTRIBUINTE\nFROM TLF_INSCRICAO A\n"
               "LEFT JOIN CALCULO_TLF B ON A.NIVEL1 = B.ITEM AND :ANO = B.ANO\n"
               "LEFT JOIN CONTRIBUINTES C ON A.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE\nWHERE A.IDINSCRICAO = :UM\n"),
           .sqlPesquisa = QStringLiteral(
               "SELECT\n  A.IDINSCRICAO,\n  B.CONTRIBUINTE,\n  B.CPF,\n  B.CNPJ,\n  A.I_IDCONTRIBUINTE,\n"
               "  A.D_INICIOATIVIDADES,\n  A.D_FIMATIVIDADES\nFROM TLF_INSCRICAO A\n"
               "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE\n"),
           .sqlPesquisaC = QStringLiteral(
               "SELECT\n  IDINSCRICAO,\n  I_IDCONTRIBUINTE,\n  D_INICIOATIVIDADES,\n  D_FIMATIVIDADES\nFROM TLF_INSCRICAO\n"),
           .keptParams = {QStringLiteral("ANO")},
           // A paid charge keeps its inscription (the cascade would erase the payment); the activity items go with
           // it, or the next inscription to take the freed number would inherit them.
           .deleteAlso = {QStringLiteral("SELECT COUNT(*) FROM TLF WHERE IDINSCRICAO = :IDINSCRICAO AND D_PAGAMENTO IS NOT NULL"),
                          core::GuardaVinculos(core::VinculosInscricaoTLF(), QStringLiteral("IDINSCRICAO")),
                          QStringLiteral("DELETE FROM TLF_CNAES WHERE IDINSCRICAO = :IDINSCRICAO"),
                          QStringLiteral("DELETE FROM TLF_CNAESINF WHERE IDINSCRICAO = :IDINSCRICAO")},
           .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                       {QStringLiteral("N_QUANTIDADE"), QStringLiteral("###,###,##0.00")},
                       {QStringLiteral("N_VALOR"), QStringLiteral("###,###,##0.00")}},
           .searchFormats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}}},
          parent)
{
    cdsDados->setParam(QStringLiteral("ANO"), core::AnoTrabalho);
    cdsContribuintes = core::addListaContribuintes(*this);
}

void TdmTLF_Inscricao::abreContribuintes() { core::abreContribuintes(*cdsContribuintes); }

void TdmTLF_Inscricao::defaults(ClientDataset& row)
{
    row[QStringLiteral("N_QUANTIDADE")] = QVariant::fromValue(fw::Decimal());
    row[QStringLiteral("ISENTO")] = QStringLiteral("N");
}

void TdmTLF_Inscricao::declareFields(ClientDataset& row)
{
    row[QStringLiteral("NIVEL1")].onChange = [this](fw::data::Field&) { cdsDadosNIVEL1Change(); };
    row[QStringLiteral("I_IDCONTRIBUINTE")].onChange = [this](fw::data::Field&) { cdsDadosI_IDCONTRIBUINTEChange(); };
}

bool TdmTLF_Inscricao::busca(const QString& sql, const fw::data::Params& params)
{
    cdsBusca->close();
    cdsBusca->setCommandText(sql);
    for (auto it = params.begin(); it != params.end(); ++it) cdsBusca->setParam(it.key(), it.value());
    cdsBusca->open();
    return !cdsBusca->isEmpty();
}

void TdmTLF_Inscricao::cdsDadosNIVEL1Change()
{
    ClientDataset& row = *cdsDados;
    const QString item = row[QStringLiteral("NIVEL1")].asString();
    const bool achou = !item.isEmpty() &&
                       busca(QStringLiteral("SELECT DESCRICAO, N_VALOR FROM CALCULO_TLF WHERE ITEM = :ITEM AND ANO = :ANO"),
                             {{QStringLiteral("ITEM"), item}, {QStringLiteral("ANO"), core::AnoTrabalho}});
    row[QStringLiteral("DESCRICAO")] = achou ? cdsBusca->field(0).value() : QVariant();
    row[QStringLiteral("N_VALOR")] = achou ? cdsBusca->field(1).value() : QVariant();
}

void TdmTLF_Inscricao::cdsDadosI_IDCONTRIBUINTEChange()
{
    core::preencheCPFCNPJ(*this, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CPF_CONTRIBUINTE"),
                          QStringLiteral("CNPJ_CONTRIBUINTE"));
}

void TdmTLF_Inscricao::cdsDadosD_FIMATIVIDADESSetText(const QString& texto)
{
    core::GravaDataDigitada(cdsDados->field(QStringLiteral("D_FIMATIVIDADES")), texto);
}

void TdmTLF_Inscricao::cdsDadosD_DIVIDAATIVA_DATAINSCSetText(const QString& texto)
{
    core::GravaDataDigitada(cdsDados->field(QStringLiteral("D_DIVIDAATIVA_DATAINSC")), texto);
}

int TdmTLF_Inscricao::cobrancasPagas()
{
    return lookUp(QStringLiteral("SELECT COUNT(*) FROM TLF WHERE IDINSCRICAO = :ID AND D_PAGAMENTO IS NOT NULL"),
                  {{QStringLiteral("ID"), cdsDados->field(QStringLiteral("IDINSCRICAO")).asString()}})
        .toInt();
}

int TdmTLF_Inscricao::cobrancasEmAberto()
{
    return lookUp(QStringLiteral("SELECT COUNT(*) FROM TLF WHERE IDINSCRICAO = :ID AND D_PAGAMENTO IS NULL"),
                  {{QStringLiteral("ID"), cdsDados->field(QStringLiteral("IDINSCRICAO")).asString()}})
        .toInt();
}

const VarianteInscricaoTLF InscricaoTLFAtual{.chaveInicial = QStringLiteral("000001"),
                                             .legendaCobrancas = QString::fromUtf8("&TLF - Taxa de Localização e Funcionamento "),
                                             .tituloInicioAtividades = QStringLiteral("Dt.Inicio Atividades")};
const VarianteInscricaoTLF InscricaoTLFAntiga{.chaveInicial = 1,
                                              .inscricaoMunicipal = false,
                                              .paginaDividaAtiva = false,
                                              .itensDeAtividade = false,
                                              .legendaCobrancas = QString::fromUtf8("&T.L.F. - Taxa de Localização e Funcionamento"),
                                              .guardaExclusao = DeletionGuard::Administrador,
                                              .pesquisaPreencheChave = false,
                                              .pesquisaSimplesAbreLinha = false,
                                              .tituloInicioAtividades = QString::fromUtf8("Dt.Início Atividades")};

TFrm_Insc_TLF::TFrm_Insc_TLF(QWidget* owner, const VarianteInscricaoTLF& v)
    : RecordForm(
          owner,
          {.titulo = QString::fromUtf8("Inscrição TLF"),
           .openingKey = {v.chaveInicial},
           .focusAfterNovo = QStringLiteral("C21J"),
           .focusAfterAlterar = QStringLiteral("C21J"),
           .deletionGuard = v.guardaExclusao,
           .searchColumns = {{QStringLiteral("IDINSCRICAO"), QString::fromUtf8("Código"), 70},
                             {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 300},
                             {QStringLiteral("CPF"), QStringLiteral("CPF"), 110},
                             {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 130},
                             {QStringLiteral("I_IDCONTRIBUINTE"), QString::fromUtf8("Cód.Contribuinte"), 100},
                             {QStringLiteral("D_INICIOATIVIDADES"), v.tituloInicioAtividades, 120},
                             {QStringLiteral("D_FIMATIVIDADES"), QStringLiteral("Dt.Fim Atividades"), 110}},
           .composedColumns = {{QStringLiteral("IDINSCRICAO"), QString::fromUtf8("Código"), 70},
                               {QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("ID do Contribuinte"), 120},
                               {QStringLiteral("D_INICIOATIVIDADES"), QString::fromUtf8("Data ínicio Atividades"), 140},
                               {QStringLiteral("D_FIMATIVIDADES"), QStringLiteral("Data Fim Atividades"), 140}},
           .normalisers = v.pesquisaPreencheChave ? QHash<QString, Normaliser>{{QStringLiteral("IDINSCRICAO"), zeroFill(6)}}
                                                  : QHash<QString, Normaliser>{},
           .simpleSearchOpensRow = v.pesquisaSimplesAbreLinha,
           .maskedDocumentSearch = false},
          new TdmTLF_Inscricao),
      modulo_(static_cast<TdmTLF_Inscricao*>(module()))
{
    modulo_->abreContribuintes();

    // Created in the order the mandatory-field test visits them, placed in typing order.
    auto* C1J = new DBEdit(QStringLiteral("C1J"));
    auto* C2J = new fw::ui::DBDateEdit(QStringLiteral("C2J"));
    auto* C21J = new fw::ui::DBDateEdit(QStringLiteral("C21J"));
    C90J = new fw::ui::DBLookupComboBox(QStringLiteral("C90J"));
    auto* C100J = new DBEdit(QStringLiteral("C100J"));
    auto* C22J = new fw::ui::DBComboBox(QStringLiteral("C22J"));
    auto* C70J = new DBEdit(QStringLiteral("C70J"));
    auto atalho = [](const QString& nome, const char* legenda) {
        auto* b = new QPushButton(QString::fromUtf8(legenda));
        b->setObjectName(nome);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };

    auto leitura = [this](const QString& legenda, const QString& nome, const QString& campo, int linha, int coluna,
                          int colunas = 1) {
        return addDisplayOnly(legenda, nome, campo, nullptr, linha, coluna, colunas);
    };

    leitura(QString::fromUtf8("Código"), QStringLiteral("ddd"), QStringLiteral("IDINSCRICAO"), 0, 0);
    add(QString::fromUtf8("Data ínicio Ativ."), C21J, QStringLiteral("D_INICIOATIVIDADES"), nullptr, 0, 1);
    add(QStringLiteral("Data Fim Ativ."), C2J, QStringLiteral("D_FIMATIVIDADES"), nullptr, 0, 2);
    if (v.inscricaoMunicipal)
        add(QString::fromUtf8("Inscrição Municipal"), new DBEdit(QStringLiteral("C20")), QStringLiteral("INSCRICAO_MUNICIPAL"), nullptr, 0, 3)
            ->setUpperCase();
    add(QStringLiteral("Isento"), C22J->setItems({QStringLiteral("S"), QStringLiteral("N")}), QStringLiteral("ISENTO"), nullptr, 0, 4);
    add(QString::fromUtf8("Código"), C1J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 0);
    C90J->setList(modulo_->cdsContribuintes, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
    add(QStringLiteral("Contribuinte"), C90J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 1, 3);
    place(QString(), SpeedButton2 = atalho(QStringLiteral("SpeedButton2"), "Alt+&1"), 2, 4);
    leitura(QStringLiteral("CPF"), QStringLiteral("DBEdit5"), QStringLiteral("CPF_CONTRIBUINTE"), 4, 0);
    leitura(QStringLiteral("CNPJ"), QStringLiteral("DBEdit6"), QStringLiteral("CNPJ_CONTRIBUINTE"), 4, 1);
    add(QStringLiteral("CNAE"), C100J, QStringLiteral("NIVEL1"), nullptr, 6, 0)->setUpperCase();
    leitura(QStringLiteral("Atividade"), QStringLiteral("DBEdit3"), QStringLiteral("DESCRICAO"), 6, 1, 2);
    leitura(QStringLiteral("Valor"), QStringLiteral("DBEdit4"), QStringLiteral("N_VALOR"), 6, 3);
    place(QString(), SpeedButton1 = atalho(QStringLiteral("SpeedButton1"), "Alt+&2"), 6, 4);
    add(QStringLiteral("Atividade"), C70J, QStringLiteral("TIPOATIVIDADE"), nullptr, 8, 0, 5)->setUpperCase();
    leitura(QString::fromUtf8("ID do Imóvel"), QStringLiteral("dsfsdfds"), QStringLiteral("IDIMOVEL"), 10, 0)
        ->setEditMask(fw::ui::masks::ChaveImovel);
    place(QString(), SpeedButton3 = atalho(QStringLiteral("SpeedButton3"), "Alt+&3"), 10, 1);

    auto* largos = new QWidget;
    auto* fila = new QHBoxLayout(largos);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(BitBtn5 = botaoLargo(QStringLiteral("BitBtn5"), v.legendaCobrancas, QStringLiteral("TFrm_TLF")));
    if (v.itensDeAtividade) {
        fila->addWidget(BitBtn6 = botaoLargo(QStringLiteral("BitBtn6"), QString::fromUtf8("C N A E S - Sec&undários"),
                                             QStringLiteral("TFrm_TLF_CNAES")));
        fila->addWidget(BitBtn7 = botaoLargo(QStringLiteral("BitBtn7"), QString::fromUtf8("C N A E S - Secundários - &Informados"),
                                             QStringLiteral("TFrm_TLF_CNAESINF")));
    }
    place(QString(), largos, 12, 0, 5);

    if (v.paginaDividaAtiva)
        TabSheet1 = addLinePage(
            QStringLiteral("TabSheet1"), QString::fromUtf8("Inscrição de Dívida Ativa"), QString::fromUtf8("INSCRIÇÃO"),
            {{QStringLiteral("Livro"), new DBEdit(QStringLiteral("C701")), QStringLiteral("DIVIDAATIVA_LIVRO")},
             {QStringLiteral("Folha"), new DBEdit(QStringLiteral("C702")), QStringLiteral("DIVIDAATIVA_FOLHA")},
             {QString::fromUtf8("Data Inscrição"), new fw::ui::DBDateEdit(QStringLiteral("C703")),
              QStringLiteral("D_DIVIDAATIVA_DATAINSC")}},
            PagePlace::AfterSearches);

    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_Insc_TLF::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_Insc_TLF::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFrm_Insc_TLF::SpeedButton3Click);
}

QPushButton* TFrm_Insc_TLF::botaoLargo(const QString& nome, const QString& legenda, const QString& classe)
{
    return core::botaoDoRegistro(*this, nome, legenda, classe, QStringLiteral("IDINSCRICAO"));
}

void TFrm_Insc_TLF::pesquisa(const QString& classe, const QString& campo)
{
    if (core::abrePesquisa(classe, this) && digitando(*cdsDados())) cdsDados()->field(campo).setValue(core::RetornoPesquisa[0]);
}

void TFrm_Insc_TLF::SpeedButton1Click() { pesquisa(QStringLiteral("TFrm_PesquisaCalculoTLF"), QStringLiteral("NIVEL1")); }

void TFrm_Insc_TLF::SpeedButton3Click() { pesquisa(QStringLiteral("TFrm_PesquisaImovel"), QStringLiteral("IDIMOVEL")); }

void TFrm_Insc_TLF::SpeedButton2Click() { core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDCONTRIBUINTE"), {C90J}); }

bool TFrm_Insc_TLF::confirmDeletion()
{
    if (!core::PermiteExclusaoSemVinculos(*core::dmPrincipal()->KDConnection, core::VinculosInscricaoTLF(),
                                          cdsDados()->field(QStringLiteral("IDINSCRICAO")).value(), QStringLiteral("A inscrição")))
        return false;
    return core::ConfirmaExclusaoComCobrancas(
        modulo_->cobrancasPagas(), [this] { return modulo_->cobrancasEmAberto(); },
        QString::fromUtf8("Atenção, exclusão cancelada!\r\rA inscrição tem %1 cobrança(s) de TLF paga(s)."),
        QString::fromUtf8("A inscrição tem %1 cobrança(s) de TLF em aberto, que serão excluídas com ela.\r\rConfirma a exclusão ?"));
}

FISCORA_REGISTER_WINDOW(TFrm_Insc_TLF)
namespace {
const bool registeredAntiga = (core::FeatureRegistry::add(QStringLiteral("TFrm_TLF_Inscricao"), [](QWidget* owner) -> QDialog* {
    return new TFrm_Insc_TLF(owner, InscricaoTLFAntiga);
}), true);
}  // namespace
