#include "reports/DialogoTermo.h"
#include "core/EdicaoDialogo.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/Rotinas.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/text/PtBr.h"
#include "framework/ui/DataControls.h"
#include "framework/ui/Messages.h"
#include "framework/ui/DateEdit.h"
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

void destaca(QWidget* campo)
{
    core::PintaCampo(campo, core::CorCampoEditavel);
    QPalette p = campo->palette();
    p.setColor(QPalette::Text, Qt::blue);
    campo->setPalette(p);
    QFont f = campo->font();
    f.setBold(true);
    campo->setFont(f);
}

// The typed amount; an empty edit is 0; a text that is no amount is refused with a message naming the field.
std::optional<fw::Decimal> leValor(const QLineEdit* edit, const QLabel* rotulo)
{
    const QString texto = edit->text().trimmed();
    if (texto.isEmpty()) return fw::Decimal();
    const fw::ptbr::TypedNumber lido = fw::ptbr::readNumber(texto, 2);
    if (lido.value) return lido.value;
    fw::Messages::inform(fw::ui::refusedText(rotulo->text(), texto, lido.refusal));
    return std::nullopt;
}

std::optional<int> leInteiro(const QLineEdit* edit, const QLabel* rotulo)
{
    const QString texto = edit->text().trimmed();
    if (texto.isEmpty()) return 0;
    bool ok = false;
    const int numero = texto.toInt(&ok);
    if (ok && numero >= 0) return numero;
    fw::Messages::inform(fw::ui::refusedText(rotulo->text(), texto, QStringLiteral("não é um número inteiro")));
    return std::nullopt;
}

}  // namespace

DialogoTermo::DialogoTermo(QWidget* owner, const Textos& textos, CriaTermo cria) : DialogoNotificacao(owner, textos), cria_(std::move(cria))
{
    setObjectName(QStringLiteral("Frm_Termo"));
    int linha = 3;
    auto adiciona = [&](QLabel*& rotulo, const QString& texto, QWidget* campo) {
        rotulo = new QLabel(texto, this);
        rotulo->setBuddy(campo);
        grade->addWidget(rotulo, linha, 0);
        grade->addWidget(campo, linha++, 1, 1, 2);
    };
    DataEmissao = new fw::ui::DateEdit(QStringLiteral("DataEmissao"), this);
    adiciona(Label7, QStringLiteral("Data Inscrição / Emissão"), DataEmissao);
    E_Valor = new core::EditValor(QStringLiteral("E_Valor"), QStringLiteral("###,###,##0.00"), 2, this);
    destaca(E_Valor);
    adiciona(Label4, QStringLiteral("Multa de Infração"), E_Valor);
    E_Valor2 = new QLineEdit(QStringLiteral("0"), this);
    E_Valor2->setObjectName(QStringLiteral("E_Valor2"));
    core::InstalaFiltroTeclaValor(E_Valor2);
    destaca(E_Valor2);
    adiciona(Label6, QStringLiteral("Último número do Processo"), E_Valor2);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    Memo1->setMinimumHeight(90);
    adiciona(Label5, QStringLiteral("Exigibilidade"), Memo1);
    setMinimumWidth(520);
}

void DialogoTermo::showEvent(QShowEvent* event)
{
    DialogoNotificacao::showEvent(event);
    if (!event->spontaneous()) DataEmissao->setDate(core::Hoje());
}

std::unique_ptr<core::CartaNotificacao> DialogoTermo::criaNotificacao(QWidget* owner)
{
    if (core::TipoRelatorio != 1 && core::TipoRelatorio != 2) return nullptr;
    if (!DataEmissao->confirm()) return nullptr;
    const std::optional<fw::Decimal> multa = leValor(E_Valor, Label4);
    if (!multa) return nullptr;
    const std::optional<int> processo = leInteiro(E_Valor2, Label6);
    if (!processo) return nullptr;

    std::unique_ptr<reports::TermoDividaAtiva> termo = cria_(owner);
    const bool certidao = core::TipoRelatorio == 2;
    termo->LPreenche_01->text =
        certidao ? QStringLiteral("CERTIDÃO DE DÍVIDA ATIVA") : QStringLiteral("TERMO DE INSCRIÇÃO DE DÍVIDA ATIVA");
    termo->LPreenche_03->text = certidao ? QStringLiteral("IDENTIFICAÇÃO DA CERTIDÃO")
                                         : QStringLiteral("IDENTIFICAÇÃO DO TERMO DE INSCRIÇÃO DA DÍVIDA ATIVA");
    termo->LPreenche_02->text = QStringLiteral("Data da Inscrição : ") + DataEmissao->text();
    termo->LPreenche_04->text = QStringLiteral("Data de Emissão : ") + DataEmissao->text();
    termo->QRMemo1->text = Memo1->toPlainText();
    termo->setSemDevedores(certidao ? QStringLiteral("Atenção, não há débito em dívida ativa a certificar nesta faixa.")
                                    : QStringLiteral("Atenção, não há débito a inscrever em dívida ativa nesta faixa."));
    termo->defineValores(*multa, *processo);
    return termo;
}

namespace {

// The twins read integer taxpayer codes and stack their buttons under the memo.
core::DialogoNotificacao::Textos textos(const QString& rotulo, const QString& pesquisa, bool gemeo)
{
    return {QStringLiteral("Certidão"), rotulo + QStringLiteral(" - Inicial :"), rotulo + QStringLiteral(" - Final :"),
            QStringLiteral("&Visualizar"), pesquisa, gemeo, false, gemeo};
}

template <class Termo> DialogoTermo::CriaTermo cria()
{
    return [](QWidget* owner) { return std::make_unique<Termo>(owner); };
}

}  // namespace

TFrm_Termo_IPTU::TFrm_Termo_IPTU(QWidget* owner)
    : DialogoTermo(owner, textos(QStringLiteral("Código Imóvel"), QStringLiteral("TFrm_PesquisaImovel"), false),
                   cria<reports::TFrm_TermoIPTU>())
{
    setObjectName(QStringLiteral("Frm_Termo_IPTU"));
}

TFrm_Termo_TLF::TFrm_Termo_TLF(QWidget* owner)
    : DialogoTermo(owner, textos(QStringLiteral("Código Contribuinte"), QStringLiteral("TFrm_PesquisaContribuinte"), true),
                   cria<reports::TFrm_TermoTLF>())
{
    setObjectName(QStringLiteral("Frm_Termo_TLF"));
}

TFrm_Termo_ISSQN::TFrm_Termo_ISSQN(QWidget* owner)
    : DialogoTermo(owner, textos(QStringLiteral("Código Contribuinte"), QStringLiteral("TFrm_PesquisaContribuinte"), true),
                   cria<reports::TFrm_TermoISSQN>())
{
    setObjectName(QStringLiteral("Frm_Termo_ISSQN"));
}

FISCORA_REGISTER_WINDOW(TFrm_Termo_IPTU)
FISCORA_REGISTER_WINDOW(TFrm_Termo_TLF)
FISCORA_REGISTER_WINDOW(TFrm_Termo_ISSQN)
