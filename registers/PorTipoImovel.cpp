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

namespace {
const QString kValor = QStringLiteral("###,###,##0.00");
}

TFrm_Relatorio103::TFrm_Relatorio103(QWidget* owner) : ListReport(owner)
{
    setQuery(QStringLiteral(
        "SELECT A.IDIMOVEL, A.I_IDCONTRIBUINTE, A.I_IDLOGRADOURO, A.NUMERO, A.CORRESPONDENCIA_ENDERECO, "
        "A.CORRESPONDENCIA_NUMERO, A.OBS, A.IDCONSERVACAO, A.IDPEDOLOGIA, A.IDTOPOGRAFIA, A.IDSITUACAO, "
        "A.IDTIPOIMOVEL, A.TIPO, A.N_AREATERRENO, A.N_AREACONSTRUIDA, A.N_VVENAL, A.N_IPTU, A.N_TAXAS, A.N_IPTUTOTAL, "
        "A.DIGITADO, A.ALTERADO, COALESCE(A.N_IPTU, 0) + COALESCE(A.N_TAXAS, 0) AS N_TOTAL, B.CONTRIBUINTE, "
        "C.LOGRADOURO, D.DESCRICAO AS CONSERVACAO, E.DESCRICAO AS PEDOLOGIA, F.DESCRICAO AS TOPOGRAFIA, "
        "G.DESCRICAO AS SITUACAO, H.DESCRICAO AS TIPOIMOVEL FROM IMOVEIS A "
        "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE "
        "LEFT JOIN LOGRADOUROS C ON C.I_IDLOGRADOURO = A.I_IDLOGRADOURO "
        "LEFT JOIN FCONSERVACAO D ON D.IDCONSERVACAO = A.IDCONSERVACAO "
        "LEFT JOIN FPEDOLOGIA E ON E.IDPEDOLOGIA = A.IDPEDOLOGIA "
        "LEFT JOIN FTOPOGRAFIA F ON F.IDTOPOGRAFIA = A.IDTOPOGRAFIA "
        "LEFT JOIN FSITUACAO G ON G.IDSITUACAO = A.IDSITUACAO "
        "LEFT JOIN FTIPOIMOVEL H ON H.IDTIPOIMOVEL = A.IDTIPOIMOVEL "
        "WHERE A.TIPO || '|' = CAST(:UM AS VARCHAR(30)) || '|' ORDER BY A.IDIMOVEL"));
    addColumn(QStringLiteral("Imóvel"), QStringLiteral("IDIMOVEL"), 125, Qt::AlignHCenter);
    addColumnAt(QString(), QStringLiteral("I_IDCONTRIBUINTE"), 137, 1, 40, Qt::AlignLeft, QStringLiteral("000000"));
    addColumnAt(QString(), QStringLiteral("CONTRIBUINTE"), 179, 1, 200);
    addColumnCaption(QStringLiteral("Cab_Contribuinte"), QStringLiteral("Proprietário / Contribuinte"), 137, 13, 242);
    addColumnAt(QString(), QStringLiteral("I_IDLOGRADOURO"), 383, 1, 28, Qt::AlignLeft, QStringLiteral("0000"));
    addColumnAt(QString(), QStringLiteral("LOGRADOURO"), 413, 1, 200);
    addColumnCaption(QStringLiteral("Cab_Logradouro"), QStringLiteral("Logradouro"), 383, 13, 230);
    addColumnAt(QStringLiteral("Número"), QStringLiteral("NUMERO"), 617, 1, 45, Qt::AlignHCenter);
    addColumnAt(QStringLiteral("Área Terreno"), QStringLiteral("N_AREATERRENO"), 666, 1, 70, Qt::AlignRight, kValor);
    addColumnAt(QStringLiteral("Área Construida"), QStringLiteral("N_AREACONSTRUIDA"), 740, 1, 75, Qt::AlignRight, kValor);
    T1 = &addColumnTotal(addColumnAt(QStringLiteral("IPTU"), QStringLiteral("N_IPTU"), 819, 1, 75, Qt::AlignRight, kValor),
                         QStringLiteral("T1"), kValor);
    T2 = &addColumnTotal(addColumnAt(QStringLiteral("Taxas"), QStringLiteral("N_TAXAS"), 898, 1, 75, Qt::AlignRight, kValor),
                         QStringLiteral("T2"), kValor);
    T3 = &addColumnTotal(addColumnAt(QStringLiteral("Total"), QStringLiteral("N_TOTAL"), 977, 1, 75, Qt::AlignRight, kValor),
                         QStringLiteral("T3"), kValor);
    Imovel = &QR_Relatorio.pageHeader().addLabel(QStringLiteral("Imovel"), QRectF(mm(107), mm(88), mm(734), mm(15)), {},
                                                 fw::report::reportFont(8));
}

void TFrm_Relatorio103::preencheCabecalho(const QVariantMap& parameters)
{
    Imovel->text = QStringLiteral("Tipo Imóvel : ") + parameters.value(QStringLiteral("UM")).toString();
}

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
        TFrm_Relatorio103 relatorio(this);
        relatorio.abre(this, {{QStringLiteral("UM"), CTipoImovel->currentText()}});
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    }
}

FISCORA_REGISTER_WINDOW(TFrm_PorTipoImovel)
