#include "core/debts/SenhaAdministrador.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/startup/Senha.h"
#include "core/startup/Usuarios.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/ClientDataset.h"
#include "framework/text/PtBr.h"
#include "framework/ui/DataControls.h"
#include "framework/ui/DateEdit.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include "framework/ui/PasswordEdit.h"
#include "framework/ui/ReadOnlyBox.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace core {
namespace {

void recusa(const QString& texto)
{
    if (!texto.isEmpty()) fw::Messages::inform(texto);
}

void colour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

QLineEdit* readOnlyEdit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    fw::ui::setReadOnlyBox(e);
    return e;
}

}  // namespace

SenhaAdministradorDialog::SenhaAdministradorDialog(QWidget* owner, const QString& caption, bool advancedAccepted,
                                                   bool fixedBorder)
    : QDialog(owner, fixedBorder ? Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint : Qt::Dialog),
      advancedAccepted_(advancedAccepted)
{
    setWindowTitle(caption);
    setModal(true);
    layout_ = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    Campo1 = new QLineEdit(this);
    Campo1->setObjectName(QStringLiteral("Campo1"));
    Campo1->setMaxLength(4);
    colour(Campo1, fw::ui::CorEditavel);
    CampoE4 = readOnlyEdit(QStringLiteral("CampoE4"), this);
    CampoE5 = readOnlyEdit(QStringLiteral("CampoE5"), this);
    Campo2 = new QLineEdit(this);
    Campo2->setObjectName(QStringLiteral("Campo2"));
    fw::ui::showAsPassword(Campo2);
    grid->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("CPF"), this), 0, 2);
    grid->addWidget(Campo1, 1, 0);
    grid->addWidget(CampoE4, 1, 1);
    grid->addWidget(CampoE5, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Senha"), this), 2, 0);
    grid->addWidget(Campo2, 3, 0);
    layout_->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    Botao_Entrar = new QPushButton(QStringLiteral("&Liberar"), this);
    Botao_Entrar->setObjectName(QStringLiteral("Botao_Entrar"));
    Botao_Cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    Botao_Cancelar->setObjectName(QStringLiteral("Botao_Cancelar"));
    for (QPushButton* b : {Botao_Entrar, Botao_Cancelar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout_->addLayout(buttons);
    connect(Campo1, &QLineEdit::editingFinished, this, &SenhaAdministradorDialog::Campo1Exit);
    connect(Botao_Entrar, &QPushButton::clicked, this, &SenhaAdministradorDialog::Botao_EntrarClick);
    connect(Botao_Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    fw::ui::installEnterAsTab(this);
}

void SenhaAdministradorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Campo1->setFocus();
}

void SenhaAdministradorDialog::Campo1Exit()
{
    code_ = CodigoUsuarioCompleto(Campo1->text());
    UsuarioEncontrado user;
    if (TdmPrincipal* dm = dmPrincipal()) user = BuscaUsuario(*dm->KDConnection, code_);
    CampoE4->setText(user.usuario);
    CampoE5->setText(user.cpf);
    storedPassword_ = user.senha;
    storedLevel_ = user.nivel;
}

void SenhaAdministradorDialog::Botao_EntrarClick()
{
    if (CampoE4->text().isEmpty()) {
        fw::Messages::inform(QStringLiteral("Primeiro informe usuário válido!"));
        return;
    }
    TdmPrincipal* dm = dmPrincipal();
    if (!ConfereSenha(dm ? dm->KDConnection : nullptr, code_, storedPassword_, Campo2->text())) {
        fw::Messages::inform(QStringLiteral("Atenção, senha inválida!"));
        Campo2->setFocus();
        return;
    }
    if (!ready()) return;
    AutorizacaoConcedida = false;
    const QString level = DecodificaSenha(storedLevel_);
    if (level == QLatin1String("ADMINISTRADOR") || (advancedAccepted_ && level == QStringLiteral("AVANÇADO")))
        AutorizacaoConcedida = true;
    else if (advancedAccepted_)
        fw::Messages::inform(QStringLiteral("Atenção, este usuário não é ADMINISTRADOR / Usuário Avançado."));
    else
        fw::Messages::inform(QStringLiteral("Atenção, este usuário não é ADMINISTRADOR."));
    accept();
}

TFrm_SenhaAdministrador::TFrm_SenhaAdministrador(QWidget* owner)
    : SenhaAdministradorDialog(owner, QStringLiteral("Procedimento necessita da autorização do ADMINISTRADOR."), false,
                               true)
{
    setObjectName(QStringLiteral("Frm_SenhaAdministrador"));
}

TFrm_SenhaAdministradorAvancado::TFrm_SenhaAdministradorAvancado(QWidget* owner)
    : SenhaAdministradorDialog(
          owner, QStringLiteral("Procedimento necessita da autorização do ADMINISTRADOR / Usuário Avançado"), true,
          false)
{
    setObjectName(QStringLiteral("Frm_SenhaAdministradorAvancado"));
}

TFrm_SenhaAdministradorBaixa::TFrm_SenhaAdministradorBaixa(QWidget* owner)
    : SenhaAdministradorDialog(
          owner, QStringLiteral("Procedimento necessita da autorização do ADMINISTRADOR / Usuário Avançado."), true,
          true)
{
    setObjectName(QStringLiteral("Frm_SenhaAdministradorBaixa"));
    auto* row = new QGridLayout;
    E_DLiberacao = new fw::ui::DateEdit(QStringLiteral("E_DLiberacao"), this);
    E_VPagamento = readOnlyEdit(QStringLiteral("E_VPagamento"), this);
    E_VPagamento->setAlignment(Qt::AlignRight);
    E_DPagamento = new fw::ui::DateEdit(QStringLiteral("E_DPagamento"), this);
    colour(E_DLiberacao, fw::ui::CorEditavel);
    colour(E_DPagamento, fw::ui::CorEditavel);
    const std::pair<const char*, QLineEdit*> rotulos[] = {
        {"Data Liberação", E_DLiberacao}, {"Valor Pagamento", E_VPagamento}, {"Data Pagamento", E_DPagamento}};
    for (int coluna = 0; coluna < 3; ++coluna) {
        auto* rotulo = new QLabel(QString::fromUtf8(rotulos[coluna].first), this);
        rotulo->setBuddy(rotulos[coluna].second);
        row->addWidget(rotulo, 0, coluna);
    }
    row->addWidget(E_DLiberacao, 1, 0);
    row->addWidget(E_VPagamento, 1, 1);
    row->addWidget(E_DPagamento, 1, 2);
    layout_->insertLayout(0, row);
    // Tab goes code, password, then the two dates.
    setTabOrder(Campo1, Campo2);
    setTabOrder(Campo2, E_DLiberacao);
    setTabOrder(E_DLiberacao, E_DPagamento);
}

void TFrm_SenhaAdministradorBaixa::showEvent(QShowEvent* event)
{
    SenhaAdministradorDialog::showEvent(event);
    E_DLiberacao->setDate(Hoje().addDays(2));
    E_DPagamento->setDate(Hoje());
}

bool TFrm_SenhaAdministradorBaixa::ready()
{
    // A settlement needs two real dates; a half-typed one would otherwise be stored as nothing.
    for (fw::ui::DateEdit* e : {E_DLiberacao, E_DPagamento}) {
        if (!e->date().isValid()) {
            fw::Messages::inform(QStringLiteral("Atenção, data inválida!"));
            e->setFocus();
            return false;
        }
    }
    return true;
}

bool pedirAutorizacao(Autorizacao nivel, QWidget* owner, const QString& textoRecusa)
{
    AutorizacaoConcedida = false;
    {
        std::unique_ptr<QDialog> dialog;
        if (nivel == Autorizacao::Administrador) dialog = std::make_unique<TFrm_SenhaAdministrador>(owner);
        else dialog = std::make_unique<TFrm_SenhaAdministradorAvancado>(owner);
        dialog->exec();
    }
    if (AutorizacaoConcedida) {
        AutorizacaoConcedida = false;
        return true;
    }
    recusa(textoRecusa);
    return false;
}

bool baixaManual(fw::data::ClientDataset& row, QWidget* owner, const QString& textoRecusa)
{
    using State = fw::data::ClientDataset::State;
    if (row.state() != State::Edit && row.state() != State::Insert) {
        fw::Messages::inform(QStringLiteral("Atenção, primeiro clique em Alterar."));
        return false;
    }
    ValorBaixaManual = fw::Money();
    DataLiberacaoBaixa = QDate();
    DataPagamentoBaixa = QDate();
    AutorizacaoConcedida = false;
    {
        TFrm_SenhaAdministradorBaixa dialog(owner);
        const fw::Money valorFinal = row.field(QStringLiteral("N_VALORFINAL")).asDecimal();
        dialog.E_VPagamento->setText(fw::ptbr::formatMask(valorFinal, QStringLiteral("0.00")));
        dialog.exec();
        ValorBaixaManual = valorFinal.rounded(2);
        DataLiberacaoBaixa = dialog.E_DLiberacao->date();
        DataPagamentoBaixa = dialog.E_DPagamento->date();
    }
    if (!AutorizacaoConcedida) {
        recusa(textoRecusa);
        return false;
    }
    AutorizacaoConcedida = false;
    // Both dates before any column: a settlement is written whole or not at all.
    if (!DataLiberacaoBaixa.isValid() || !DataPagamentoBaixa.isValid()) {
        fw::Messages::inform(QStringLiteral("Atenção, data inválida!"));
        return false;
    }
    row.field(QStringLiteral("D_LIBERACAO")).setValue(DataLiberacaoBaixa);
    row.field(QStringLiteral("N_PAGAMENTO")).setValue(QVariant::fromValue(ValorBaixaManual));
    row.field(QStringLiteral("D_PAGAMENTO")).setValue(DataPagamentoBaixa);
    return true;
}

bool removerBaixa(fw::data::ClientDataset& row, QWidget* owner, const QString& textoRecusa, Autorizacao guarda)
{
    using State = fw::data::ClientDataset::State;
    if (row.state() != State::Edit && row.state() != State::Insert) {
        fw::Messages::inform(QStringLiteral("Atenção, primeiro clique em Alterar."));
        return false;
    }
    fw::data::Field& banco = row.field(QStringLiteral("BB_BANCOBAIXA"));  // throws before anything changed
    if (!pedirAutorizacao(guarda, owner, textoRecusa)) return false;
    row.field(QStringLiteral("D_PAGAMENTO")).setValue(QVariant());
    row.field(QStringLiteral("D_LIBERACAO")).setValue(QVariant());
    row.field(QStringLiteral("N_PAGAMENTO")).setValue(QVariant::fromValue(fw::Money()));
    banco.setValue(QVariant());
    return true;
}

}  // namespace core
