#include "fees/PontosPorTipo.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "framework/Error.h"
#include "framework/ui/DisabledWhile.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>

TFrm_PesquisaTiposTaxi::TFrm_PesquisaTiposTaxi(QWidget* owner)
    : SearchDialog(owner, {.caption = QStringLiteral("Pesquisa Tipo de Táxi"),
                           .sql = QStringLiteral("SELECT\n  A.IDTAXITIPO,\n  A.TIPO\nFROM TAXI_TIPOS A\n"),
                           .columns = {{QStringLiteral("IDTAXITIPO"), QStringLiteral("Código"), 60},
                                       {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 360}},
                           .sortField = QStringLiteral("TIPO"),
                           .results = {{QStringLiteral("IDTAXITIPO"), 2}, {QStringLiteral("TIPO")}},
                           .showsHint = false,
                           .size = QSize(520, 400)})
{
}

ListaPontosPorTipo::ListaPontosPorTipo(QWidget* owner, bool ativos) : ListReport(owner)
{
    setQuery(QStringLiteral(
                 "SELECT A.IDPONTO, A.ENDERECOFISCAL, A.D_INICIOATIV, A.D_FIMATIV, A.I_IDCONTRIBUINTE, A.IDVEICULO, "
                 "A.IDTAXITIPO, B.CONTRIBUINTE, B.CPF, C.VEICULO, C.FABRICANTE, C.PLACA, D.TIPO FROM TAXI_PONTOS A "
                 "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE "
                 "LEFT JOIN VEICULOS C ON C.IDVEICULO = A.IDVEICULO "
                 "LEFT JOIN TAXI_TIPOS D ON D.IDTAXITIPO = A.IDTAXITIPO "
                 "WHERE A.IDTAXITIPO = :UM AND A.D_FIMATIV IS %1NULL ORDER BY A.IDTAXITIPO")
                 .arg(ativos ? QString() : QStringLiteral("NOT ")));
    addColumn(QStringLiteral("Código"), QStringLiteral("IDPONTO"), 55, Qt::AlignHCenter);
    addColumn(QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), 220);
    addColumn(QStringLiteral("CPF"), QStringLiteral("CPF"), 95, Qt::AlignHCenter);
    addColumn(QStringLiteral("Veículo"), QStringLiteral("VEICULO"), 120);
    addColumn(QStringLiteral("Fabricante"), QStringLiteral("FABRICANTE"), 90);
    addColumn(QStringLiteral("Placa"), QStringLiteral("PLACA"), 65, Qt::AlignHCenter);
    addColumn(QStringLiteral("Endereço Fiscal"), QStringLiteral("ENDERECOFISCAL"), 200);
    addColumn(QStringLiteral("Dt. Iníc. Ativ."), QStringLiteral("D_INICIOATIV"), 75, Qt::AlignHCenter);
    addColumn(QStringLiteral("Dt. Fim Ativ."), QStringLiteral("D_FIMATIV"), 75, Qt::AlignHCenter);
    TipoTaxi = &QR_Relatorio.pageHeader().addLabel(QStringLiteral("TipoTaxi"), QRectF(mm(107), mm(88), mm(734), mm(15)), {},
                                                   fw::report::reportFont(8, true));
}

void ListaPontosPorTipo::preencheCabecalho(const QVariantMap& p)
{
    TipoTaxi->text = QStringLiteral("Tipo de Táxi : ") + p.value(QStringLiteral("UM")).toString() + QStringLiteral(" - ") +
                     p.value(QStringLiteral("NOME")).toString();
}

TFrm_PorTiposTaxi::TFrm_PorTiposTaxi(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_PorTiposTaxi"));
    setWindowTitle(QStringLiteral("Informe o Tipo de Táxi"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* grade = new QGridLayout(this);
    auto campo = [&](int row, const QString& rotulo, QLineEdit*& edit, const QString& nome) {
        grade->addWidget(new QLabel(rotulo, this), row, 0);
        edit = new QLineEdit(this);
        edit->setObjectName(nome);
        edit->setReadOnly(true);
        grade->addWidget(edit, row, 1);
    };
    campo(0, QStringLiteral("Código"), LCodigo, QStringLiteral("LCodigo"));
    LCodigo->setFocusPolicy(Qt::NoFocus);
    campo(1, QStringLiteral("Tipo"), LNome, QStringLiteral("LNome"));
    LNome->setMinimumWidth(320);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    grade->addWidget(SpeedButton1, 0, 2);

    auto* botoes = new QHBoxLayout;
    Botao_Novo = new QPushButton(QStringLiteral("&Visualizar"), this);
    Botao_Novo->setObjectName(QStringLiteral("Botao_Novo"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    botoes->addWidget(Botao_Novo);
    botoes->addWidget(Botao_Fechar);
    grade->addLayout(botoes, 2, 0, 1, 3);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrm_PorTiposTaxi::SpeedButton1Click);
    connect(Botao_Novo, &QPushButton::clicked, this, &TFrm_PorTiposTaxi::Botao_NovoClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void TFrm_PorTiposTaxi::SpeedButton1Click()
{
    if (!core::abrePesquisa(QStringLiteral("TFrm_PesquisaTiposTaxi"), this)) return;
    if (core::RetornoPesquisa[0].isEmpty()) return;
    LCodigo->setText(core::RetornoPesquisa[0]);
    LNome->setText(core::RetornoPesquisa[1]);
}

void TFrm_PorTiposTaxi::Botao_NovoClick()
{
    if (LCodigo->text().isEmpty()) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!\rInforme Tipo de Táxi."));
        return;
    }
    const fw::ui::DisabledWhile bloqueio{Botao_Novo, Botao_Fechar};
    std::unique_ptr<ListaPontosPorTipo> relatorio;
    if (core::TipoRelatorio == 1)
        relatorio = std::make_unique<TFrm_Relatorio86>(this);
    else if (core::TipoRelatorio == 2)
        relatorio = std::make_unique<TFrm_Relatorio100>(this);
    else
        return;
    try {
        relatorio->abre(this, {{QStringLiteral("UM"), LCodigo->text()}, {QStringLiteral("NOME"), LNome->text()}});
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    }
}

FISCORA_REGISTER_WINDOW(TFrm_PesquisaTiposTaxi)
FISCORA_REGISTER_WINDOW(TFrm_PorTiposTaxi)
