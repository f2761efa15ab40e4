#include "core/charges/Frm_MandaBradesco.h"
#include "core/EdicaoDialogo.h"
#include "framework/ui/EnterAsTab.h"
#include "core/menu/FeatureRegistry.h"
#include "core/Globals.h"
#include "core/charges/RemessaBradesco.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/files/Paths.h"
#include "framework/ui/Messages.h"
#include "framework/ui/DateEdit.h"
#include "framework/ui/ReadOnlyBox.h"
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace core {

namespace {

// The procedures' results under the names the writer reads.
const QString kColunas = QStringLiteral(
    "SELECT A.R_DOCUMENTO AS DOCUMENTO, A.R_PARCELA AS PARCELA, A.R_ANO AS ANO, A.R_N_VALORFINAL AS N_VALORFINAL,\n"
    "  A.R_D_VENCIMENTO AS D_VENCIMENTO, A.R_D_EMISSAO AS D_EMISSAO, A.R_I_IDCONTRIBUINTE AS I_IDCONTRIBUINTE,\n"
    "  A.R_BRADESCO_06 AS BRADESCO_06, A.R_BRADESCO_07 AS BRADESCO_07, A.R_BRADESCO_11 AS BRADESCO_11,\n"
    "  A.R_BRADESCO_12 AS BRADESCO_12, A.R_TIPO AS TIPO, A.R_CONTRIBUINTE AS CONTRIBUINTE,\n"
    "  A.R_D_PAGAMENTO AS D_PAGAMENTO, A.R_CPF AS CPF, A.R_CNPJ AS CNPJ, A.R_ENDERECO AS ENDERECO,\n"
    "  A.R_TRIBUTO AS TRIBUTO, A.R_CEP AS CEP\n");
const QString kFiltroTributo =
    QStringLiteral("WHERE (:TTRIBUTO = CAST('JESUS' AS VARCHAR(50)) OR A.R_TRIBUTO = :TTRIBUTO)");

bool numeroValido(const QString& texto)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,7}$"));
    return digitos.match(texto.trimmed()).hasMatch();
}

QLineEdit* campoSomenteLeitura(const QString& nome, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    fw::ui::setReadOnlyBox(e);
    return e;
}

}  // namespace

void PreparaRemessaBradesco(const QString& tributo)
{
    FiltroTributo = tributo;
    PastaRemessa = PastaRemessaBradesco;
    QDir().mkpath(fw::files::joinPath(DiretorioSistema, PastaRemessa));
}

DialogoRemessaBradesco::DialogoRemessaBradesco(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Bradesco - CNAB 400 - Registro de Boletos"));
    setModal(true);

    E_DataRemessa = new fw::ui::DateEdit(QStringLiteral("E_DataRemessa"), this);
    E_NumeroRemessa = new QLineEdit(QStringLiteral("0000000"), this);
    E_NumeroRemessa->setObjectName(QStringLiteral("E_NumeroRemessa"));
    E_NumeroRemessa->setMaxLength(7);
    E_Identificacao = campoSomenteLeitura(QStringLiteral("E_Identificacao"), this);
    E_Documento = campoSomenteLeitura(QStringLiteral("E_Documento"), this);
    Botao_Gerar = new QPushButton(QStringLiteral("&Gerar Arquivo Bradesco"), this);
    Botao_Gerar->setObjectName(QStringLiteral("Botao_Gerar"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    for (QPushButton* b : {Botao_Gerar, Botao_Fechar}) b->setAutoDefault(false);
    LNomeArquivo = new QLabel(QStringLiteral("Nome do Arquivo Gerado"), this);
    LNomeArquivo->setObjectName(QStringLiteral("LNomeArquivo"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Data Remessa"), E_DataRemessa);
    campos->addRow(QStringLiteral("Nº Remessa"), E_NumeroRemessa);
    campos->addRow(QStringLiteral("Identificação da Empresa Beneficiária no Banco"), E_Identificacao);
    campos->addRow(QStringLiteral("Identificação do documento"), E_Documento);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Botao_Gerar);
    botoes->addWidget(Botao_Fechar);
    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    painel->setFrameShape(QFrame::StyledPanel);
    (new QHBoxLayout(painel))->addWidget(LNomeArquivo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    layout->addWidget(painel);

    TdmPrincipal* dm = dmPrincipal();
    sqlDados = new fw::data::Query(dm ? dm->KDConnection : nullptr, this);
    sqlDados->setObjectName(QStringLiteral("sqlDados"));
    dspDados = new fw::data::Provider(sqlDados, this);
    dspDados->setObjectName(QStringLiteral("dspDados"));
    cdsDados = new fw::data::ClientDataset(dspDados, this);
    cdsDados->setObjectName(QStringLiteral("cdsDados"));

    ExigeAoSair(E_NumeroRemessa, numeroValido,
                QStringLiteral("Nº Remessa inválido!"), Botao_Fechar);
    connect(Botao_Gerar, &QPushButton::clicked, this, &DialogoRemessaBradesco::Botao_GerarClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void DialogoRemessaBradesco::mostraIdentificacao(const QString& empresa, const QString& documento)
{
    E_Identificacao->setText(empresa);
    E_Documento->setText(documento);
}

void DialogoRemessaBradesco::showEvent(QShowEvent* event)
{
    E_DataRemessa->setDate(QDate::currentDate());
    QDialog::showEvent(event);
}

bool DialogoRemessaBradesco::abre()
{
    try {
        cdsDados->close();
        cdsDados->open();
        return true;
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
        return false;
    }
}

void DialogoRemessaBradesco::Botao_GerarClick()
{
    arquivoGerado_.clear();
    if (!numeroValido(E_NumeroRemessa->text())) {
        fw::Messages::inform(QStringLiteral("Nº Remessa inválido!"));
        E_NumeroRemessa->setFocus();
        return;
    }
    if (!E_DataRemessa->confirm()) return;
    const QDate data = E_DataRemessa->date();
    const QString dataRemessa = data.toString(QStringLiteral("ddMMyy"));
    const QString numero = E_NumeroRemessa->text().trimmed().rightJustified(7, QLatin1Char('0'));
    if (!preparaDados(data)) return;
    arquivoGerado_ = GeraRemessaBradesco(*cdsDados, dataRemessa, numero);
}

TFrm_MandaBradesco::TFrm_MandaBradesco(QWidget* owner) : DialogoRemessaBradesco(owner)
{
    setObjectName(QStringLiteral("Frm_MandaBradesco"));
    sqlDados->setSql(kColunas + QStringLiteral("FROM SP_MANDABRADESCO(:UM,:DOIS,:TRES,:QUATRO) A\n") + kFiltroTributo);
}

bool TFrm_MandaBradesco::abreDados(const QString& chave, const QString& documento, const QString& parcela,
                                   const QString& ano, const QString& tributo)
{
    cdsDados->setParam(QStringLiteral("UM"), chave);
    cdsDados->setParam(QStringLiteral("DOIS"), documento);
    cdsDados->setParam(QStringLiteral("TRES"), parcela);
    cdsDados->setParam(QStringLiteral("QUATRO"), ano);
    cdsDados->setParam(QStringLiteral("TTRIBUTO"), tributo);
    return abre();
}

bool TFrm_MandaBradesco::preparaDados(const QDate&)
{
    return true;  // the rows the caller opened
}

TFrm_MandaBradescoVarios::TFrm_MandaBradescoVarios(QWidget* owner) : DialogoRemessaBradesco(owner)
{
    setObjectName(QStringLiteral("Frm_MandaBradescoVarios"));
    // A charge already paid is not registered at the bank again.
    sqlDados->setSql(kColunas + QStringLiteral("FROM SP_MANDABRADESCOVARIOS(:UM,:DOIS) A\n") + kFiltroTributo +
                     QStringLiteral("\n  AND A.R_D_PAGAMENTO IS NULL"));
}

bool TFrm_MandaBradescoVarios::abreDados(const QDate& vencimento, const QString& ano, const QString& tributo)
{
    cdsDados->setParam(QStringLiteral("UM"), vencimento);
    cdsDados->setParam(QStringLiteral("DOIS"), ano);
    cdsDados->setParam(QStringLiteral("TTRIBUTO"), tributo);
    return abre();
}

bool TFrm_MandaBradescoVarios::preparaDados(const QDate& dataRemessa)
{
    // The working year's charges due on the remittance date, whatever the caller opened.
    return abreDados(dataRemessa, AnoTrabalho, FiltroTributo);
}

FISCORA_REGISTER_WINDOW(TFrm_MandaBradesco)
FISCORA_REGISTER_WINDOW(TFrm_MandaBradescoVarios)

}  // namespace core
