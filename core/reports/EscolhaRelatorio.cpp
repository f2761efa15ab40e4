#include "core/reports/EscolhaRelatorio.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/Rotinas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/MenuCommands.h"
#include "core/menu/Selecao.h"
#include "core/reports/ListReport.h"
#include "framework/Error.h"
#include "framework/text/PtBr.h"
#include "framework/ui/DataControls.h"
#include "framework/ui/DateEdit.h"
#include "framework/ui/DisabledWhile.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/FirstField.h"
#include "framework/ui/Messages.h"
#include "framework/ui/SearchKey.h"
#include "framework/ui/ValueEdit.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace core {

namespace {

const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\n");

// A date edit is empty when the first character it shows is a blank.
bool vazia(const fw::ui::DBDateEdit* data)
{
    const QString texto = data->displayText();
    return texto.isEmpty() || texto.front().isSpace();
}

QDate dataDe(const fw::ui::DBDateEdit* data)
{
    return data ? fw::ui::typedDate(data) : QDate();
}

}  // namespace

EscolhaRelatorio::EscolhaRelatorio(QWidget* owner, const Configuracao& configuracao)
    : QDialog(owner), pesquisa_(configuracao.pesquisa), registro_(configuracao.registro), semEscolha_(configuracao.semEscolha),
      escolhaDepoisDasDatas_(configuracao.escolhaDepoisDasDatas),
      configuracaoDigitados_(configuracao.digitados), inicioPadrao_(configuracao.inicioPadrao),
      escolhido_(configuracao.escolhido), parametros_(configuracao.parametros), relatorios_(configuracao.relatorios)
{
    setObjectName(configuracao.nome);
    setWindowTitle(configuracao.titulo);
    auto* grade = new QGridLayout(this);
    auto linha = [grade] { return grade->rowCount() == 1 && !grade->itemAtPosition(0, 0) ? 0 : grade->rowCount(); };
    if (configuracao.lista) {
        lista = new QComboBox(this);
        lista->setObjectName(configuracao.lista->nome);
        lista->addItems(configuracao.lista->itens);
        auto* label = new QLabel(configuracao.lista->rotulo, this);
        label->setBuddy(lista);
        grade->addWidget(label, linha(), 0);
        grade->addWidget(lista, 0, 1);
    }
    auto poeCampos = [&] {
        int primeira = -1;
        for (const Campo& c : configuracao.campos) {
            const int l = linha();
            if (primeira < 0) primeira = l;
            auto* rotulo = new QLabel(c.rotulo, this);
            rotulo->setObjectName(c.nomeRotulo);
            grade->addWidget(rotulo, l, 0);
            QLineEdit* edit = fw::ui::DBEdit::displayOnly(c.nome, this);
            grade->addWidget(edit, l, 1);
            campos_ << edit;
            origens_ << c.origem;
        }
        if (campos_.isEmpty()) return;
        campos_.last()->setMinimumWidth(configuracao.larguraUltimo);
        SpeedButton1 = new QToolButton(this);
        SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
        SpeedButton1->setText(configuracao.legendaEscolha);
        grade->addWidget(SpeedButton1, primeira, 2);
        connect(SpeedButton1, &QToolButton::clicked, this, &EscolhaRelatorio::SpeedButton1Click);
        // The picked fields take no focus: F4 from the dialog opens the search (a date edit keeps it for its
        // calendar, a list for its items).
        fw::ui::opensSearch(this, SpeedButton1);
    };
    if (!configuracao.escolhaDepoisDasDatas) poeCampos();
    auto rotulado = [&](const QString& rotulo, QWidget* edit) {
        const int l = linha();
        auto* label = new QLabel(rotulo, this);
        label->setBuddy(edit);
        grade->addWidget(label, l, 0);
        grade->addWidget(edit, l, 1);
    };
    if (configuracao.datas) {
        DataInicial = new fw::ui::DBDateEdit(QStringLiteral("DataInicial"), this);
        DataFinal = new fw::ui::DBDateEdit(QStringLiteral("DataFinal"), this);
        for (fw::ui::DBDateEdit* data : {DataInicial, DataFinal}) data->setMinimumWidth(110);
        rotulado(QStringLiteral("Data Inicial"), DataInicial);
        rotulado(QStringLiteral("Data Final"), DataFinal);
    }
    if (configuracao.escolhaDepoisDasDatas) poeCampos();
    for (const CampoDigitado& c : configuracao.digitados) {
        auto* edit = new fw::ui::ValueEdit(this);
        edit->setObjectName(c.nome);
        if (!c.mascara.isEmpty()) edit->setInputMask(fw::ui::masks::toInputMask(c.mascara));
        if (c.tamanho > 0) edit->setMaxLength(c.tamanho);
        if (c.zeros)
            connect(edit, &QLineEdit::editingFinished, edit, [edit, tamanho = c.tamanho] {
                if (!edit->text().isEmpty()) edit->setText(edit->text().rightJustified(tamanho, QLatin1Char('0')));
            });
        rotulado(c.rotulo, edit);
        digitados_ << edit;
    }

    auto* botoes = new QHBoxLayout;
    Botao_Novo = new QPushButton(QStringLiteral("&Visualizar"), this);
    Botao_Novo->setObjectName(QStringLiteral("Botao_Novo"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    for (QPushButton* b : {Botao_Novo, Botao_Fechar}) {
        b->setCursor(Qt::PointingHandCursor);
        botoes->addWidget(b);
    }
    grade->addLayout(botoes, linha(), 0, 1, 3);

    connect(Botao_Novo, &QPushButton::clicked, this, &EscolhaRelatorio::Botao_NovoClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void EscolhaRelatorio::showEvent(QShowEvent* event)
{
    if (!event->spontaneous() && DataInicial) {
        DataInicial->setText(fw::ptbr::formatDate(inicioPadrao_ ? inicioPadrao_() : Hoje()));
        DataFinal->setText(fw::ptbr::formatDate(Hoje()));
    }
    if (!event->spontaneous())
        for (qsizetype i = 0; i < digitados_.size(); ++i)
            if (configuracaoDigitados_.at(i).inicial) digitados_[i]->setText(configuracaoDigitados_.at(i).inicial());
    // What the clerk types first goes to the period, else to the first typed field; a dialog that only picks opens
    // on its picker.
    if (!event->spontaneous()) fw::ui::focusFirstField(this);
    QDialog::showEvent(event);
}

void EscolhaRelatorio::SpeedButton1Click()
{
    if (!registro_.isEmpty()) {
        const std::optional<QStringList> valores = escolheRegistro(registro_, this, origens_);
        if (!valores) return;
        for (qsizetype i = 0; i < campos_.size(); ++i) campos_[i]->setText(valores->at(i));
        return;
    }
    if (!abrePesquisa(pesquisa_, this)) return;
    for (qsizetype i = 0; i < campos_.size(); ++i) campos_[i]->setText(RetornoPesquisa[i]);
}

bool EscolhaRelatorio::escolhaFalta() const
{
    if (escolhido_) return !escolhido_(*this);
    return !campos_.isEmpty() && !campos_.first()->isHidden() && campos_.first()->text().isEmpty();
}

bool EscolhaRelatorio::confere()
{
    if (!escolhaDepoisDasDatas_ && escolhaFalta()) {
        fw::Messages::inform(semEscolha_);
        return false;
    }
    auto recusa = [](QWidget* edit, const QString& texto) {
        fw::Messages::inform(texto);
        edit->setFocus();
        return false;
    };
    if (DataInicial) {
        if (vazia(DataInicial)) return recusa(DataInicial, kCancelado + QStringLiteral("Informe Data Inicial."));
        if (!dataDe(DataInicial).isValid())
            return recusa(DataInicial, QStringLiteral("Atenção, data inicial inválida!\nInforme Data Inicial."));
        if (vazia(DataFinal)) return recusa(DataFinal, kCancelado + QStringLiteral("Informe Data Final."));
        if (!dataDe(DataFinal).isValid())
            return recusa(DataFinal, QStringLiteral("Atenção, data final inválida!\nInforme Data Final."));
        if (dataDe(DataInicial) > dataDe(DataFinal))
            return recusa(DataInicial, PeriodoInvertido);
    }
    if (escolhaDepoisDasDatas_ && escolhaFalta()) {
        fw::Messages::inform(semEscolha_);
        return false;
    }
    for (qsizetype i = 0; i < digitados_.size(); ++i) {
        const CampoDigitado& c = configuracaoDigitados_.at(i);
        if (c.faltando.isEmpty()) continue;
        const bool vazio = c.mascara.isEmpty() ? digitados_[i]->text().trimmed().isEmpty()
                                                : fw::ui::masks::isEmpty(digitados_[i]->displayText(), c.mascara);
        if (vazio) return recusa(digitados_[i], kCancelado + c.faltando);
        if (c.ano && !menu::anoInformado(digitados_[i]->text()))
            return recusa(digitados_[i], QStringLiteral("Atenção, esse valor não é válido!"));
    }
    return true;
}

void EscolhaRelatorio::Botao_NovoClick()
{
    if (!confere()) return;
    const fw::ui::DisabledWhile bloqueio{Botao_Novo, Botao_Fechar};
    try {
        visualiza();
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    } catch (const std::exception& erro) {
        fw::Messages::error(QString::fromUtf8(erro.what()));
    }
}

QDate EscolhaRelatorio::dataInicial() const { return dataDe(DataInicial); }

QDate EscolhaRelatorio::dataFinal() const { return dataDe(DataFinal); }

QString EscolhaRelatorio::textoPeriodo() const
{
    if (!DataInicial) return {};
    return QStringLiteral("Período : ") + DataInicial->displayText() + QStringLiteral(" à ") + DataFinal->displayText();
}

void EscolhaRelatorio::visualiza()
{
    const auto relatorio = relatorios_.constFind(TipoRelatorio);
    if (relatorio == relatorios_.constEnd()) return;
    QVariantMap parametros;
    if (DataInicial) {
        parametros.insert(QStringLiteral("DTI"), dataInicial());
        parametros.insert(QStringLiteral("DTF"), dataFinal());
        parametros.insert(kParametroPeriodo, textoPeriodo());
    }
    for (QLineEdit* edit : digitados_) parametros.insert(edit->objectName(), edit->text());
    if (relatorio->tributo == Tributo::Todos) parametros.insert(QStringLiteral("TTRIBUTO"), TributoTodos);
    if (relatorio->tributo == Tributo::Filtro) parametros.insert(QStringLiteral("TTRIBUTO"), FiltroTributo);
    if (parametros_) parametros_(*this, parametros);
    if (relatorio->completa) relatorio->completa(*this, parametros);
    FeatureRegistry::showReport(relatorio->classe, this, parametros);
}

}  // namespace core
