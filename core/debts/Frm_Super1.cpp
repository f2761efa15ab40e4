#include "core/debts/Frm_Super1.h"
#include "core/EdicaoDialogo.h"
#include "framework/ui/EnterAsTab.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/ui/DateEdit.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

TFrm_Super1::TFrm_Super1(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_Super1"));
    setWindowTitle(QStringLiteral("Desconto, Parcelas e Vencimento 1ª Parcela"));
    setModal(true);

    E_Desconto = new EditValor(QStringLiteral("E_Desconto"), QStringLiteral("R$ ###,###,##0.00"), 2, this);
    E_Parcelas = new EditValor(QStringLiteral("E_Parcelas"), QStringLiteral("###,###,##0"), 0, this);
    E_Vencimento = new fw::ui::DateEdit(QStringLiteral("E_Vencimento"), this);
    E_Emissao = new fw::ui::DateEdit(QStringLiteral("E_Emissao"), this);
    Botao_Lancar = new QPushButton(QStringLiteral("&Lançar"), this);
    Botao_Lancar->setObjectName(QStringLiteral("Botao_Lancar"));
    Botao_Lancar->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    const std::pair<const char*, QWidget*> campos[] = {
        {"Desconto", E_Desconto},
        {"Quant.Parcelas", E_Parcelas},
        {"Vencimento 1ª Parcela", E_Vencimento},
        {"Dt.Emissão", E_Emissao},
    };
    for (const auto& [titulo, campo] : campos) {
        PintaCampo(campo, CorCampoEditavel);
        auto* rotulo = new QLabel(QString::fromUtf8(titulo), this);
        rotulo->setBuddy(campo);
        layout->addWidget(rotulo);
        layout->addWidget(campo);
    }
    layout->addWidget(Botao_Lancar);

    connect(Botao_Lancar, &QPushButton::clicked, this, [this] {
        if (E_Desconto->confirma() && E_Parcelas->confirma() && fw::ui::confirmDates({E_Vencimento, E_Emissao})) accept();
    });
    fw::ui::installEnterAsTab(this);
}

fw::Money TFrm_Super1::desconto() const
{
    return E_Desconto->valor();
}

int TFrm_Super1::parcelas() const
{
    return static_cast<int>(E_Parcelas->valor().integerPart());
}

QDate TFrm_Super1::vencimento() const
{
    return E_Vencimento->date();
}

QDate TFrm_Super1::emissao() const
{
    return E_Emissao->date();
}

void TFrm_Super1::preenche(const fw::Money& desconto, int parcelas, const QDate& vencimento, const QDate& emissao)
{
    E_Desconto->setValor(desconto);
    E_Parcelas->setValor(fw::Decimal(parcelas));
    E_Vencimento->setDate(vencimento);
    E_Emissao->setDate(emissao);
}

FISCORA_REGISTER_WINDOW(TFrm_Super1)

}  // namespace core
