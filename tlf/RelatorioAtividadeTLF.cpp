#include "tlf/RelatorioAtividadeTLF.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "framework/Error.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TFrm_Relatorio87::TFrm_Relatorio87(QWidget* owner) : ListReport(owner)
{
    setQuery(QStringLiteral(
        "SELECT A.IDINSCRICAO, A.I_IDCONTRIBUINTE, A.D_INICIOATIVIDADES, A.D_FIMATIVIDADES, A.IDIMOVEL, A.NIVEL1, A.NIVEL2, "
        "A.NIVEL3, A.N_QUANTIDADE, A.TIPOATIVIDADE, A.ISENTO, A.DIGITADO, A.ALTERADO, B.DESCRICAO, B.N_VALOR, C.CONTRIBUINTE, "
        "C.CPF AS CPF_CONTRIBUINTE, C.CNPJ AS CNPJ_CONTRIBUINTE, C.ENDERECO AS ENDERECO_CONTRIBUINTE FROM TLF_INSCRICAO A "
        "LEFT JOIN CALCULO_TLF B ON A.NIVEL1 = B.ITEM AND :ANO = B.ANO "
        "LEFT JOIN CONTRIBUINTES C ON A.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE "
        "WHERE A.NIVEL1 = :ITEM ORDER BY A.NIVEL1"));
    addColumn(QStringLiteral("Contribuinte"), QStringLiteral("CONTRIBUINTE"), 250);
    addColumn(QStringLiteral("Número da Inscrição"), QStringLiteral("IDINSCRICAO"), 100, Qt::AlignHCenter);
    addColumn(QStringLiteral("CPF"), QStringLiteral("CPF_CONTRIBUINTE"), 95, Qt::AlignHCenter);
    addColumn(QStringLiteral("CNPJ"), QStringLiteral("CNPJ_CONTRIBUINTE"), 115, Qt::AlignHCenter);
    addColumn(QStringLiteral("Endereço"), QStringLiteral("ENDERECO_CONTRIBUINTE"), 250);
    addColumn(QStringLiteral("Atividade"), QStringLiteral("DESCRICAO"), 200);
    Atividade = &QR_Relatorio.pageHeader().addLabel(QStringLiteral("Atividade"), QRectF(mm(107), mm(88), mm(734), mm(15)), {},
                                                    fw::report::reportFont(8, true));
}

void TFrm_Relatorio87::preencheCabecalho(const QVariantMap& p)
{
    Atividade->text = QStringLiteral("Atividade : ") + p.value(QStringLiteral("ITEM")).toString() + QStringLiteral(" / ") +
                      p.value(QStringLiteral("ANO")).toString() + QStringLiteral(" - ") +
                      p.value(QStringLiteral("DESCRICAO")).toString();
}

TFrm_PorCalculoTLF::TFrm_PorCalculoTLF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_PorCalculoTLF"));
    setWindowTitle(QStringLiteral("Informe a Atividade"));
    auto* grade = new QGridLayout(this);
    auto campo = [&](int row, const QString& rotulo, QLineEdit*& edit, const QString& nome) {
        grade->addWidget(new QLabel(rotulo, this), row, 0);
        edit = new QLineEdit(this);
        edit->setObjectName(nome);
        edit->setReadOnly(true);
        grade->addWidget(edit, row, 1);
    };
    campo(0, QStringLiteral("Item"), LCodigo, QStringLiteral("LCodigo"));
    LCodigo->setFocusPolicy(Qt::NoFocus);
    campo(1, QStringLiteral("Ano"), LAno, QStringLiteral("LAno"));
    campo(2, QStringLiteral("Atividade"), LNome, QStringLiteral("LNome"));
    LNome->setMinimumWidth(360);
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
    grade->addLayout(botoes, 3, 0, 1, 3);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrm_PorCalculoTLF::SpeedButton1Click);
    connect(Botao_Novo, &QPushButton::clicked, this, &TFrm_PorCalculoTLF::Botao_NovoClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void TFrm_PorCalculoTLF::SpeedButton1Click()
{
    if (!core::abrePesquisa(QStringLiteral("TFrm_PesquisaCalculoTLF"), this)) return;
    LCodigo->setText(core::RetornoPesquisa[0]);
    LAno->setText(core::RetornoPesquisa[1]);
    LNome->setText(core::RetornoPesquisa[2]);
}

void TFrm_PorCalculoTLF::Botao_NovoClick()
{
    if (LCodigo->text().isEmpty()) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!\rInforme Atividade."));
        return;
    }
    struct Bloqueio {
        TFrm_PorCalculoTLF* d;
        explicit Bloqueio(TFrm_PorCalculoTLF* dialogo) : d(dialogo) { ativa(false); }
        ~Bloqueio() { ativa(true); }
        void ativa(bool sim) const
        {
            d->Botao_Novo->setEnabled(sim);
            d->Botao_Fechar->setEnabled(sim);
        }
    } bloqueio(this);
    if (core::TipoRelatorio != 1) return;
    try {
        TFrm_Relatorio87 relatorio(this);
        relatorio.abre(this, {{QStringLiteral("ITEM"), LCodigo->text()}, {QStringLiteral("ANO"), LAno->text()},
                              {QStringLiteral("DESCRICAO"), LNome->text()}});
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    }
}

FISCORA_REGISTER_WINDOW(TFrm_PorCalculoTLF)
