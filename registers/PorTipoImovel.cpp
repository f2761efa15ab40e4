#include "registers/PorTipoImovel.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/Error.h"
#include "framework/ui/DisabledWhile.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

const core::ListaImoveis::Declaracao kImoveisDoTipo{QStringLiteral("A.TIPO || '|' = CAST(:UM AS VARCHAR(30)) || '|'"),
                                                   QStringLiteral("Imovel")};

TFrm_PorTipoImovel::TFrm_PorTipoImovel(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_PorTipoImovel"));
    setWindowTitle(QStringLiteral("Tipo de Imóvel"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* grade = new QGridLayout(this);
    grade->addWidget(new QLabel(QStringLiteral("Tipo Imóvel : "), this), 0, 0);
    CTipoImovel = new QComboBox(this);
    CTipoImovel->setObjectName(QStringLiteral("CTipoImovel"));
    CTipoImovel->setEditable(false);
    CTipoImovel->setMinimumWidth(240);
    grade->addWidget(CTipoImovel, 0, 1);
    auto* botoes = new QHBoxLayout;
    Botao_Visualizar = new QPushButton(QStringLiteral("&Visualizar"), this);
    Botao_Visualizar->setObjectName(QStringLiteral("Botao_Visualizar"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    botoes->addWidget(Botao_Visualizar);
    botoes->addWidget(Botao_Fechar);
    grade->addLayout(botoes, 1, 0, 1, 2);
    connect(Botao_Visualizar, &QPushButton::clicked, this, &TFrm_PorTipoImovel::Botao_VisualizarClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void TFrm_PorTipoImovel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrm_PorTipoImovel::FormShow()
{
    CTipoImovel->clear();
    for (const QString& uso : core::UsoImovel) CTipoImovel->addItem(uso);
    CTipoImovel->setCurrentIndex(0);
}

void TFrm_PorTipoImovel::Botao_VisualizarClick()
{
    const fw::ui::DisabledWhile bloqueio{Botao_Visualizar, Botao_Fechar};
    if (core::TipoRelatorio != 1) return;
    try {
        const QString uso = CTipoImovel->currentText();
        core::FeatureRegistry::showReport(QStringLiteral("TFrm_Relatorio103"), this,
                                          {{QStringLiteral("UM"), uso}, {QStringLiteral("Imovel"), QStringLiteral("Tipo Imóvel : ") + uso}});
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    }
}

FISCORA_REGISTER_WINDOW(TFrm_PorTipoImovel)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio103, core::ListaImoveis, kImoveisDoTipo)
