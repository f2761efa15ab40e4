#include "tlf/AnoCalculoTLF.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/runs/BatchRun.h"
#include "core/runs/EnvioEmBlocos.h"
#include "core/startup/dmPrincipal.h"
#include "framework/ui/CalcEdit.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/DisabledWhile.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include "framework/ui/PasswordEdit.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

using fw::Decimal;
using fw::data::ClientDataset;

namespace {

const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado! ");
const QString kSucesso = QStringLiteral("Procedimento realizado com sucesso!");
const QString kValor = QStringLiteral("###,###,##0.00");
// Rows written per exchange with the database: the gauge moves per row, the statement is prepared once per block.
constexpr int kLinhasPorBloco = 1000;

const QString kLinhasDoAno = QStringLiteral("SELECT\n  A.ITEM,\n  A.ANO,\n  A.DESCRICAO,\n  A.N_VALOR,\n  A.I_NIVEL,\n"
                                            "  A.DIGITADO,\n  A.ALTERADO\nFROM CALCULO_TLF A\nWHERE A.ANO = :ANO\n");

bool anoValido(const QString& ano)
{
    static const QRegularExpression quatroDigitos(QStringLiteral("^[0-9]{4}$"));
    return quatroDigitos.match(ano).hasMatch();
}

// Writes a run's changes of a dataset a block of rows at a time (inside the run's transaction); a row the
// database does not take stops the run, which rolls everything back.
class GravacaoEmBlocos {
public:
    explicit GravacaoEmBlocos(ClientDataset& dataset) : dataset_(dataset) {}
    // One more row changed.
    void linha()
    {
        if (++pendentes_ == kLinhasPorBloco) grava();
    }
    void grava()
    {
        pendentes_ = 0;
        const fw::data::ApplyResult result = dataset_.applyUpdates();
        if (!result.ok()) throw fw::Error(result.reasons.join(QLatin1Char('\r')));
    }

private:
    ClientDataset& dataset_;
    int pendentes_ = 0;
};

QString item(const ClientDataset& dataset) { return QStringLiteral("Item ") + dataset[QStringLiteral("ITEM")].asString(); }

}  // namespace

Decimal ValorReajustado(const Decimal& valor, const Decimal& percentual)
{
    using R = Decimal::Rounding;
    if (percentual <= Decimal()) return valor;
    if (valor <= Decimal()) return Decimal();
    return (valor + (valor / Decimal(100)).timesRounded(percentual, 2, R::HalfAwayFromZero)).rounded(2, R::HalfAwayFromZero);
}

// ---- FerramentaAnoCalculoTLF

FerramentaAnoCalculoTLF::FerramentaAnoCalculoTLF(QWidget* owner, const QString& titulo, const QString& rotuloExecutar)
    : QDialog(owner)
{
    setModal(true);
    setWindowTitle(titulo);
    auto* layout = new QVBoxLayout(this);
    campos_ = new QGridLayout;
    layout->addLayout(campos_);

    auto* rotuloSenha = new QLabel(QStringLiteral("Senha"), this);
    Senha = new QLineEdit(this);
    Senha->setObjectName(QStringLiteral("Senha"));
    fw::ui::showAsPassword(Senha);
    rotuloSenha->setBuddy(Senha);
    campos_->addWidget(rotuloSenha, 0, 0);
    campos_->addWidget(Senha, 1, 0);

    cdsDados = cadeiaAno(sqlDados, dspDados);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: red; }"));
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    layout->addWidget(Gauge1);

    auto* botoes = new QHBoxLayout;
    B_Importar = new QPushButton(rotuloExecutar, this);
    B_Importar->setObjectName(QStringLiteral("B_Importar"));
    B_Fechar = new QPushButton(QStringLiteral("&Fechar     "), this);
    B_Fechar->setObjectName(QStringLiteral("B_Fechar"));
    // Enter moves on from the edits; it never starts the run by itself.
    for (QPushButton* botao : {B_Importar, B_Fechar}) botao->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(B_Importar);
    botoes->addWidget(B_Fechar);
    layout->addLayout(botoes);

    connect(B_Importar, &QPushButton::clicked, this, [this] { B_ImportarClick(); });
    connect(B_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

fw::data::Connection& FerramentaAnoCalculoTLF::conexao() const { return *core::dmPrincipal()->KDConnection; }

ClientDataset* FerramentaAnoCalculoTLF::cadeiaAno(fw::data::Query*& query, fw::data::Provider*& provider)
{
    query = new fw::data::Query(&conexao(), this);
    query->setSql(kLinhasDoAno);
    provider = new fw::data::Provider(query, this);
    provider->setCascadeDeletes(true);
    provider->setCascadeUpdates(true);
    provider->setUpdateTable(QStringLiteral("CALCULO_TLF"));
    provider->setKeyFields({QStringLiteral("ITEM"), QStringLiteral("ANO")});
    auto* dataset = new ClientDataset(provider, this);
    dataset->declareField(QStringLiteral("N_VALOR")).setDisplayFormat(kValor);
    return dataset;
}

QLineEdit* FerramentaAnoCalculoTLF::addAno(const QString& nome, const QString& rotulo)
{
    const int coluna = campos_->columnCount();
    auto* label = new QLabel(rotulo, this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(nome);
    edit->setMaxLength(4);
    label->setBuddy(edit);
    campos_->addWidget(label, 0, coluna);
    campos_->addWidget(edit, 1, coluna);
    return edit;
}

bool FerramentaAnoCalculoTLF::entradaValida(const QList<QPair<QLineEdit*, QString>>& anos)
{
    Gauge1->setValue(0);
    if (Senha->text() != core::SenhaManutencao) {
        fw::Messages::inform(kCancelado + QStringLiteral("Senha não confere."));
        Senha->setFocus();
        return false;
    }
    for (const auto& [edit, mensagem] : anos) {
        if (anoValido(edit->text())) continue;
        fw::Messages::inform(kCancelado + mensagem);
        edit->setFocus();
        return false;
    }
    return true;
}

void FerramentaAnoCalculoTLF::abreAno(ClientDataset& dataset, const QString& ano)
{
    dataset.close();
    dataset.setParam(QStringLiteral("ANO"), ano);
    dataset.open();
}

// ---- TFrm_RepeteCalculoTLF

TFrm_RepeteCalculoTLF::TFrm_RepeteCalculoTLF(QWidget* owner)
    : FerramentaAnoCalculoTLF(owner, QStringLiteral("Repete Itens do Cálculo da TLF para outro exercício"),
                              QStringLiteral("&Geração "))
{
    setObjectName(QStringLiteral("Frm_RepeteCalculoTLF"));
    E_AnoOrigem = addAno(QStringLiteral("E_AnoOrigem"), QStringLiteral("Ano - Origem"));
    E_AnoDestino = addAno(QStringLiteral("E_AnoDestino"), QStringLiteral("Ano - Destino"));
    auto* rotulo = new QLabel(QStringLiteral("Percentual Reajuste"), this);
    E_Reajuste = new fw::ui::CalcEdit(QStringLiteral("E_Reajuste"), kValor, this);
    rotulo->setBuddy(E_Reajuste);
    campos()->addWidget(rotulo, 0, 3);
    campos()->addWidget(E_Reajuste, 1, 3);
    cdsDestino = cadeiaAno(sqlDestino, dspDestino);
    setTabOrder(Senha, E_AnoOrigem);
    setTabOrder(E_AnoOrigem, E_AnoDestino);
    setTabOrder(E_AnoDestino, E_Reajuste);
    setTabOrder(E_Reajuste, B_Importar);
    setTabOrder(B_Importar, B_Fechar);
}

void TFrm_RepeteCalculoTLF::B_ImportarClick()
{
    if (!entradaValida({{E_AnoOrigem, QStringLiteral("Ano Origem Inválido.")},
                        {E_AnoDestino, QStringLiteral("Ano Destino Inválido.")}}))
        return;
    const std::optional<Decimal> percentual = E_Reajuste->value();
    if (!percentual) {
        fw::Messages::inform(kCancelado + QStringLiteral("Percentual Reajuste Inválido."));
        E_Reajuste->setFocus();
        return;
    }
    const QString origem = E_AnoOrigem->text();
    const QString destino = E_AnoDestino->text();

    abreAno(*cdsDados, origem);
    abreAno(*cdsDestino, destino);
    QSet<QString> presentes;
    for (cdsDestino->first(); !cdsDestino->eof(); cdsDestino->next())
        presentes.insert(cdsDestino->field(QStringLiteral("ITEM")).asString());

    core::BatchRun run(this, Gauge1, conexao());
    const bool gravou = run.execute(cdsDados->recordCount(), [&](core::BatchRun& r) {
        GravacaoEmBlocos gravacao(*cdsDestino);
        for (cdsDados->first(); !cdsDados->eof(); cdsDados->next()) {
            r.row(item(*cdsDados));
            if (presentes.contains(cdsDados->field(QStringLiteral("ITEM")).asString())) {
                r.alreadyThere();
            } else {
                cdsDestino->append();
                for (int i = 0; i < cdsDados->fieldCount(); ++i) {
                    const fw::data::Field& campo = cdsDados->field(i);
                    cdsDestino->field(campo.name()).setValue(campo.value());
                }
                (*cdsDestino)[QStringLiteral("ANO")] = destino;
                if (*percentual > Decimal())
                    (*cdsDestino)[QStringLiteral("N_VALOR")] = QVariant::fromValue(
                        ValorReajustado(cdsDados->field(QStringLiteral("N_VALOR")).asDecimal(), *percentual));
                cdsDestino->post();
                r.done();
                gravacao.linha();
            }
            r.advance();
        }
        gravacao.grava();
    });
    // The target rows are read again whenever the copy runs; nothing pending outlives it.
    cdsDestino->close();
    if (!gravou) return;
    const core::BatchCounts& n = run.counts();
    if (n.done + n.alreadyThere == 0)
        fw::Messages::inform(kSucesso + QStringLiteral("\r\rNenhum item no exercício %1.").arg(origem));
    else
        fw::Messages::inform(kSucesso + QStringLiteral("\r\r%1 item(ns) incluído(s) no exercício %2.\r"
                                                       "%3 item(ns) já existente(s), mantido(s) sem alteração.")
                                            .arg(n.done)
                                            .arg(destino)
                                            .arg(n.alreadyThere));
}

// ---- TFrm_ExcluiCalculoTLF

TFrm_ExcluiCalculoTLF::TFrm_ExcluiCalculoTLF(QWidget* owner)
    : FerramentaAnoCalculoTLF(owner, QStringLiteral("Exclui Itens do Cálculo da TLF por exercício"),
                              QStringLiteral("&Exclusão  "))
{
    setObjectName(QStringLiteral("Frm_ExcluiCalculoTLF"));
    E_Ano = addAno(QStringLiteral("E_Ano"), QStringLiteral("Ano"));
    DBGrid1 = new fw::ui::DBGrid(QStringLiteral("DBGrid1"), cdsDados, this);
    DBGrid1->setColumns({{QStringLiteral("ITEM"), QStringLiteral("Item"), 90},
                         {QStringLiteral("ANO"), QStringLiteral("Ano"), 50},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 420},
                         {QStringLiteral("N_VALOR"), QStringLiteral("Valor"), 100}});
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, DBGrid1, 1);
    resize(760, 480);
    setTabOrder(Senha, E_Ano);
    setTabOrder(E_Ano, B_Importar);
    setTabOrder(B_Importar, B_Fechar);
}

void TFrm_ExcluiCalculoTLF::B_ImportarClick()
{
    if (!entradaValida({{E_Ano, QStringLiteral("Ano Inválido.")}})) return;
    const QString ano = E_Ano->text();
    abreAno(*cdsDados, ano);
    const int linhas = cdsDados->recordCount();
    if (linhas == 0) {
        fw::Messages::inform(kSucesso + QStringLiteral("\r\rNenhum item no exercício %1.").arg(ano));
        return;
    }
    if (!core::BatchRun::confirmDeletion(linhas, QStringLiteral("item(ns) do Cálculo da TLF do exercício %1").arg(ano)))
        return;

    QStringList itens;
    itens.reserve(linhas);
    {
        const fw::data::ControlsDisabled gradeParada(*cdsDados);
        fw::data::Field& campoItem = cdsDados->field(QStringLiteral("ITEM"));
        for (cdsDados->first(); !cdsDados->eof(); cdsDados->next()) itens << campoItem.asString();
    }

    core::BatchRun run(this, Gauge1, conexao());
    bool gravou = false;
    {
        // The grid is given back however the run or the reading after it ends, a failure of either included.
        const fw::ui::DisabledWhile gradeParada{DBGrid1};
        // The rows read go by their key, a block at a time; one gone meanwhile undoes the run, as the count asked no longer holds.
        gravou = run.execute(linhas, [&](core::BatchRun& r) {
            const auto nome = [&](int i) { return QStringLiteral("Item ") + itens[i]; };
            core::EnvioEmBlocos envio(conexao(), r,
                                      {{QStringLiteral("ITEM"), core::CampoBloco::Tipo::Texto, 10},
                                       {QStringLiteral("ANO"), core::CampoBloco::Tipo::Texto, 4}},
                                      QStringLiteral("    DELETE FROM CALCULO_TLF WHERE ITEM = :ITEM AND ANO = :ANO;\n    R = ROW_COUNT;"),
                                      [&](int i, int apagadas) {
                                          if (apagadas > 0) return r.done();
                                          r.row(nome(i));
                                          throw fw::Error(QStringLiteral("Item excluído por outra estação."));
                                      });
            for (int i = 0; i < linhas; ++i) {
                r.row(nome(i));
                envio.adiciona(i, nome(i), {itens[i], ano});
                r.advance();
            }
            envio.conclui();
        });
        // After success none of the year's rows is left: the grid empties without reading the year again, which would
        // make the clerk wait while the engine clears every deleted row (a later reading of the table does that).
        // After a failure they are all still there, as another station left them; after a lost connection the
        // grid stays as it was.
        if (gravou)
            cdsDados->close();
        else if (run.mayReadAgain())
            abreAno(*cdsDados, ano);
    }
    if (gravou)
        fw::Messages::inform(kSucesso + QStringLiteral("\r\r%1 item(ns) excluído(s) do exercício %2.").arg(run.counts().done).arg(ano));
}

FISCORA_REGISTER_WINDOW(TFrm_RepeteCalculoTLF)
FISCORA_REGISTER_WINDOW(TFrm_ExcluiCalculoTLF)
