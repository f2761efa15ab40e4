/*
 * Lets the user turn the open municipal debts into a Banco do Brasil RCB 800 remittance file. A
 * click on Botao_Novo validates dates and settings, runs the debt query into cdsDados, computes a
 * typed line for each row, then builds the content and writes it to disk. Rows whose typed line
 * cannot be computed are left out and listed under the grid while the run goes on. The steps
 * depend on that order: the calculation walks the dataset the selection has just opened, and the
 * file holds just the debts the calculation returned.
 */
#include "bank/Frm_RCB800.h"
#include "bank/RemessaRcb800.h"
#include "core/EdicaoDialogo.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/files/FixedWidthRecord.h"
#include "framework/files/Paths.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include <QCoreApplication>
#include "framework/ui/DateEdit.h"
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace bank {

namespace {

// Fallback folder, joined below core::DiretorioSistema when core::PastaRemessa is empty.
const QString kPastaRemessaBB = QStringLiteral("\\REMESSA_BB\\");

// Unpaid debts above zero of the five debt years whose taxpayer has a complete CPF or CNPJ; a debt whose taxpayer
// is missing from the register has neither and drops out.
const QString kSelecao = QStringLiteral(
    "SELECT A.R_IMOVEL AS IDIMOVEL, A.R_DOCUMENTO AS DOCUMENTO,\n"
    "  CAST(COALESCE(NULLIF(TRIM(A.R_PARCELA), ''), '0') AS INTEGER) AS PARCELA, A.R_ANO AS ANO,\n"
    "  A.R_VALOR AS N_VALORFINAL, A.R_DVENCIMENTO AS D_VENCIMENTO, A.R_VALORPAGO AS N_PAGAMENTO,\n"
    "  A.R_DPAGAMENTO AS D_PAGAMENTO, A.R_TRIBUTO AS TRIBUTO, A.R_CONTRIBUINTE AS I_IDCONTRIBUINTE,\n"
    "  CAST('' AS VARCHAR(56)) AS BB_CBARRASN,\n"
    "  CAST(CASE B.TIPO WHEN 'J' THEN '02' ELSE '01' END AS VARCHAR(2)) AS TIPO,\n"
    "  B.CONTRIBUINTE, B.CPF, B.CNPJ\n"
    "FROM SP_EXTRATAOGERALVENCIMENTO(:DTI, :DTF) A\n"
    "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.R_CONTRIBUINTE\n"
    "WHERE A.R_VALOR > 0 AND A.R_DPAGAMENTO IS NULL\n"
    "  AND (:TTRIBUTO = CAST('JESUS' AS VARCHAR(50)) OR A.R_TRIBUTO = :TTRIBUTO)\n"
    "  AND A.R_ANO IN (:ANO1, :ANO2, :ANO3, :ANO4, :ANO5)\n"
    "  AND ((CHAR_LENGTH(B.CPF) = 14) OR (CHAR_LENGTH(B.CNPJ) = 18))\n"
    "ORDER BY A.R_TRIBUTO, A.R_DVENCIMENTO");

// Disables the two buttons for the length of a run, whatever way it ends.
class BotoesDesativados {
public:
    BotoesDesativados(QPushButton* a, QPushButton* b) : a_(a), b_(b)
    {
        a_->setEnabled(false);
        b_->setEnabled(false);
    }
    // Enables both buttons outright instead of restoring an earlier state, so a run has to start
    // with both enabled.
    ~BotoesDesativados()
    {
        a_->setEnabled(true);
        b_->setEnabled(true);
    }

private:
    // Borrowed pointers: the dialog owns the buttons, and they must outlive this object.
    QPushButton* a_;
    QPushButton* b_;
};

// Ends in a colon and a space because the caller appends the error message directly to the result.
QString descricao(const DebitoRcb800& d)
{
    return QStringLiteral("%1 - CONTRIBUINTE: %2 - PARCELA: %3 - ANO: %4 - %5: ")
        .arg(d.Tributo.trimmed())
        .arg(d.Contribuinte)
        .arg(d.Parcela)
        .arg(d.Ano)
        .arg(d.ValorFinal.toString(2));
}

}  // namespace

TFrm_RCB800::TFrm_RCB800(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_RCB800"));
    setWindowTitle(QStringLiteral("Banco Brasil - RCB 800 - Arrecadação via Lista de Débitos"));
    setModal(true);
    resize(1100, 620);

    // The suggested dates are relative to today: the offer is valid from day 1 to day 150, which
    // is 150 days counting both ends, and the due date on day 60 falls inside it.
    const QDate hoje = QDate::currentDate();
    DataRemessa = new fw::ui::DateEdit(QStringLiteral("DataRemessa"), this);
    DataRemessa->setDate(hoje);
    DataVencimento = new fw::ui::DateEdit(QStringLiteral("DataVencimento"), this);
    DataVencimento->setDate(hoje.addDays(60));
    DataVigencia_Inicio = new fw::ui::DateEdit(QStringLiteral("DataVigencia_Inicio"), this);
    DataVigencia_Inicio->setDate(hoje.addDays(1));
    DataVigencia_Fim = new fw::ui::DateEdit(QStringLiteral("DataVigencia_Fim"), this);
    DataVigencia_Fim->setDate(hoje.addDays(150));
    Remessa = new QLineEdit(QStringLiteral("00000"), this);
    Remessa->setObjectName(QStringLiteral("Remessa"));
    Remessa->setMaxLength(5);
    Botao_Novo = new QPushButton(QStringLiteral("&Gerar Arquivo Banco do Brasil"), this);
    Botao_Novo->setObjectName(QStringLiteral("Botao_Novo"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in an edit field
    // would press one of them, possibly starting a run.
    for (QPushButton* b : {Botao_Novo, Botao_Fechar}) b->setAutoDefault(false);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    // A 0 to 1 range at value 0 draws an empty bar; a 0 to 0 range would make Qt show a busy
    // animation.
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);

    // The data module may be null; the dialog is then still built, with a query that has no
    // connection.
    core::TdmPrincipal* dm = core::dmPrincipal();
    sqlDados = new fw::data::Query(dm ? dm->KDConnection : nullptr, this);
    sqlDados->setObjectName(QStringLiteral("sqlDados"));
    sqlDados->setSql(kSelecao);
    // Rows flow from query to provider to client dataset to grid, so each object is built from the
    // one before it. All of them have the dialog as parent.
    dspDados = new fw::data::Provider(sqlDados, this);
    dspDados->setObjectName(QStringLiteral("dspDados"));
    cdsDados = new fw::data::ClientDataset(dspDados, this);
    cdsDados->setObjectName(QStringLiteral("cdsDados"));
    cdsDados->declareField(QStringLiteral("N_VALORFINAL")).setDisplayFormat(QStringLiteral("#,##0.00"));
    cdsDados->declareField(QStringLiteral("N_PAGAMENTO")).setDisplayFormat(QStringLiteral("#,##0.00"));
    // Matches the VARCHAR(2) cast in the query, whose CASE has an ELSE branch and so yields a
    // value for each row.
    cdsDados->declareField(QStringLiteral("TIPO"), 2).setRequired(true);

    DBGrid1 = new fw::ui::DBGrid(QStringLiteral("DBGrid1"), cdsDados, this);
    // BB_CBARRASN comes from the query as a constant; its real content is put in by
    // calculaLinhasDigitaveis during a run.
    DBGrid1->setColumns({{QStringLiteral("IDIMOVEL"), {}, 130}, {QStringLiteral("DOCUMENTO"), {}, 70},
                         {QStringLiteral("PARCELA"), {}, 60}, {QStringLiteral("ANO"), {}, 45},
                         {QStringLiteral("N_VALORFINAL"), {}, 90}, {QStringLiteral("D_VENCIMENTO"), {}, 85},
                         {QStringLiteral("N_PAGAMENTO"), {}, 90}, {QStringLiteral("D_PAGAMENTO"), {}, 85},
                         {QStringLiteral("TRIBUTO"), {}, 200}, {QStringLiteral("I_IDCONTRIBUINTE"), {}, 110},
                         {QStringLiteral("BB_CBARRASN"), {}, 380}, {QStringLiteral("TIPO"), {}, 40},
                         {QStringLiteral("CONTRIBUINTE"), {}, 250}, {QStringLiteral("CPF"), {}, 110},
                         {QStringLiteral("CNPJ"), {}, 130}});
    LForaArquivo = new QLabel(QStringLiteral("Débitos fora do arquivo"), this);
    LForaArquivo->setObjectName(QStringLiteral("LForaArquivo"));
    ListaForaArquivo = new QListWidget(this);
    ListaForaArquivo->setObjectName(QStringLiteral("ListaForaArquivo"));
    ListaForaArquivo->setMaximumHeight(110);
    LForaArquivo->hide();
    ListaForaArquivo->hide();

    auto* datas = new QFormLayout;
    datas->addRow(QStringLiteral("Data Remessa"), DataRemessa);
    datas->addRow(QStringLiteral("Data Vencimento"), DataVencimento);
    auto* vigencia = new QGroupBox(QStringLiteral("Vigência da Oferta"), this);
    auto* vigenciaDatas = new QFormLayout(vigencia);
    vigenciaDatas->addRow(QStringLiteral("Dt. Inicio"), DataVigencia_Inicio);
    vigenciaDatas->addRow(QStringLiteral("Dt. Fim"), DataVigencia_Fim);
    auto* numero = new QFormLayout;
    numero->addRow(QStringLiteral("Nº Remessa"), Remessa);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(Botao_Novo);
    botoes->addWidget(Botao_Fechar);
    auto* topo = new QHBoxLayout;
    topo->addLayout(datas);
    topo->addWidget(vigencia);
    topo->addLayout(numero);
    topo->addStretch();
    topo->addLayout(botoes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(Gauge1);
    // The stretch factor gives spare height to the grid, not to the list of excluded debts.
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(LForaArquivo);
    layout->addWidget(ListaForaArquivo);

    core::ExigeAoSair(Remessa, NumeroRemessaRcb800Valido, QStringLiteral("Nº Remessa inválido!"), Botao_Fechar);
    connect(Botao_Novo, &QPushButton::clicked, this, &TFrm_RCB800::Botao_NovoClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

// Loads cdsDados afresh for the run. A database failure surfaces as fw::Error, which
// Botao_NovoClick catches before anything is written.
void TFrm_RCB800::selecionaDebitos()
{
    cdsDados->close();
    // The period is deliberately wide, so the five years below do the narrowing. The due date
    // typed in the dialog plays no part in the selection.
    cdsDados->setParam(QStringLiteral("DTI"), QDate(2000, 1, 1));
    cdsDados->setParam(QStringLiteral("DTF"), QDate(2100, 12, 31));
    // The query drops its tax filter when this parameter equals the literal written in the SQL, so
    // the constant and that literal must change together.
    cdsDados->setParam(QStringLiteral("TTRIBUTO"), core::TributoTodos);
    const QString anos[] = {core::AnoDivida1, core::AnoDivida2, core::AnoDivida3, core::AnoDivida4, core::AnoDivida5};
    // Parameter names count from 1 and the array from 0: i = 0 sets ANO1 from AnoDivida1, and i =
    // 4 sets ANO5 from AnoDivida5.
    for (int i = 0; i < 5; ++i) cdsDados->setParam(QStringLiteral("ANO%1").arg(i + 1), anos[i]);
    cdsDados->open();
}

// Needs cdsDados open. Returns the debts that got a typed line, in row order, and appends a
// description with the reason to foraDoArquivo for each of the others, so one bad debt does not
// stop the run.
std::vector<DebitoRcb800> TFrm_RCB800::calculaLinhasDigitaveis(const QDate& vencimento, QStringList& foraDoArquivo)
{
    const int total = cdsDados->recordCount();
    // With no rows the maximum becomes 1, which keeps the bar out of its busy mode.
    Gauge1->setRange(0, qMax(total, 1));
    fw::data::Field& contribuinte = cdsDados->field(QStringLiteral("I_IDCONTRIBUINTE"));
    fw::data::Field& parcela = cdsDados->field(QStringLiteral("PARCELA"));
    fw::data::Field& ano = cdsDados->field(QStringLiteral("ANO"));
    fw::data::Field& tributo = cdsDados->field(QStringLiteral("TRIBUTO"));
    fw::data::Field& valor = cdsDados->field(QStringLiteral("N_VALORFINAL"));
    fw::data::Field& tipo = cdsDados->field(QStringLiteral("TIPO"));
    fw::data::Field& cpf = cdsDados->field(QStringLiteral("CPF"));
    fw::data::Field& cnpj = cdsDados->field(QStringLiteral("CNPJ"));
    fw::data::Field& linhaDigitavel = cdsDados->field(QStringLiteral("BB_CBARRASN"));
    std::vector<DebitoRcb800> debitos;
    debitos.reserve(total);
    // The typed lines go into the grid's rows all at once after the loop, as read values, not as edits.
    std::vector<QVariant> linhas;
    // Must end up with exactly one entry per row, in row order, because fillField receives the
    // values without any row key.
    linhas.reserve(total);
    // Held until the function returns, so it also covers the fill and the return to the first row.
    const fw::data::ControlsDisabled gradeParada(*cdsDados);
    int feitos = 0, percentual = -1;
    for (cdsDados->first(); !cdsDados->eof(); cdsDados->next()) {
        DebitoRcb800 d;
        d.Contribuinte = contribuinte.asInteger();
        d.Parcela = parcela.asInteger();
        d.Ano = ano.asString();
        d.Tributo = tributo.asString();
        d.ValorFinal = valor.asDecimal();
        d.Tipo = tipo.asString();
        d.Cpf = cpf.asString();
        d.Cnpj = cnpj.asString();
        try {
            d.LinhaDigitavel = LinhaDigitavelRcb800(d, vencimento);
            // Copied before the move on the next line, which leaves d without its contents.
            linhas.push_back(d.LinhaDigitavel);
            debitos.push_back(std::move(d));
        } catch (const fw::Error& erro) {
            // A refused row keeps the value it already had. Skipping the entry would shift the
            // typed lines of all later rows onto the wrong debts.
            linhas.push_back(linhaDigitavel.value());
            foraDoArquivo << descricao(d) + erro.message();
        }
        // The gauge moves once per hundredth, so a large run spends its time on the debts.
        if (const int agora = int(qint64(++feitos) * 100 / qMax(total, 1)); agora != percentual) {
            percentual = agora;
            Gauge1->setValue(feitos);
            // Lets the gauge repaint while user input stays queued, so no click or key can
            // re-enter the dialog in mid-loop.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    cdsDados->fillField(linhaDigitavel, linhas);
    cdsDados->first();
    // Fills the bar even when there were no rows and the loop never ran.
    Gauge1->setValue(Gauge1->maximum());
    return debitos;
}

void TFrm_RCB800::Botao_NovoClick()
{
    // Cleared before any check, so the path is non-empty only after a run that really wrote its
    // file.
    arquivoGerado_.clear();
    ListaForaArquivo->clear();
    LForaArquivo->hide();
    ListaForaArquivo->hide();
    const ConfiguracaoRcb800 configuracao{core::NomePrefeitura, core::ConvenioRcb800Codigo6,
                                          core::ConvenioRcb800Codigo4, core::ConvenioRcb800Codigo9};
    if (!fw::ui::confirmDates({DataRemessa, DataVencimento, DataVigencia_Inicio, DataVigencia_Fim})) return;
    const ParametrosRcb800 parametros{DataRemessa->date(), DataVencimento->date(), DataVigencia_Inicio->date(),
                                      DataVigencia_Fim->date(), Remessa->text()};
    // An empty text means the run may go ahead; otherwise the text is itself the message shown.
    // Comparing it with core::PeriodoInvertido picks out the one refusal that moves the focus to
    // the start date.
    if (const QString recusa = RecusaRcb800(configuracao, parametros); !recusa.isEmpty()) {
        fw::Messages::inform(recusa);
        if (recusa == core::PeriodoInvertido) DataVigencia_Inicio->setFocus();
        return;
    }
    // Created after the checks and alive until the method returns, so the buttons stay disabled
    // through the messages below as well.
    const BotoesDesativados desativados(Botao_Novo, Botao_Fechar);
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    try {
        selecionaDebitos();
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
        return;
    }

    QStringList foraDoArquivo;
    const std::vector<DebitoRcb800> debitos = calculaLinhasDigitaveis(parametros.DataVencimento, foraDoArquivo);
    if (!foraDoArquivo.isEmpty()) {
        ListaForaArquivo->addItems(foraDoArquivo);
        LForaArquivo->show();
        ListaForaArquivo->show();
    }

    const QString pasta = core::PastaRemessa.isEmpty() ? kPastaRemessaBB : core::PastaRemessa;
    const QString caminho = fw::files::joinPath(fw::files::joinPath(core::DiretorioSistema, pasta),
                                                NomeArquivoRcb800(parametros.Numero));
    // Gathers both kinds of failure, the text returned by the write and the fw::Error thrown while
    // building the content, so one branch reports them.
    QString falha;
    try {
        falha = fw::files::writeWholeFile(caminho, ConteudoRemessaRcb800(configuracao, parametros, debitos));
    } catch (const fw::Error& erro) {
        falha = erro.message();
    }
    if (!falha.isEmpty()) {
        fw::Messages::error(QStringLiteral("Atenção, procedimento cancelado!\r\rArquivo não gerado: ") +
                            QDir::toNativeSeparators(caminho) + QStringLiteral("\r") + falha);
        return;
    }
    arquivoGerado_ = caminho;
    QString mensagem = QStringLiteral("Arquivo gerado com sucesso!");
    // For example, 120 selected rows with 3 refused are reported as 117 in the file and 3 left
    // out.
    if (!foraDoArquivo.isEmpty())
        mensagem += QStringLiteral("\r\r%1 débito(s) no arquivo; %2 deixado(s) fora, listado(s) em \"Débitos fora do arquivo\".")
                        .arg(debitos.size())
                        .arg(foraDoArquivo.size());
    fw::Messages::inform(mensagem);
}

FISCORA_REGISTER_WINDOW(TFrm_RCB800)

}  // namespace bank
