#include "tlf/ImprimeCarneTLF.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "framework/Error.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include "framework/ui/SearchKey.h"
#include "framework/ui/ValueEdit.h"
#include "tlf/Frm_Boleto1.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

TFrm_Boleto_TLF_Geral::TFrm_Boleto_TLF_Geral(QWidget* owner, bool faixa)
    : TFrm_Boleto1(owner, selecao(faixa, QStringLiteral("A")) + QStringLiteral(" ORDER BY A.IDINSCRICAO, A.PARCELA"),
                   QStringLiteral("EXISTS (SELECT 1 FROM TLF X LEFT JOIN TLF_INSCRICAO B ON X.IDINSCRICAO = B.IDINSCRICAO "
                                  "WHERE X.IDINSCRICAO = A.IDINSCRICAO AND X.D_PAGAMENTO IS NULL AND ") +
                       selecao(faixa, QStringLiteral("X")) + QLatin1Char(')'))
{
    addLinhaSacado(QStringLiteral("Imóvel :"), QStringLiteral("IDIMOVEL"));
}

QString TFrm_Boleto_TLF_Geral::selecao(bool faixa, const QString& cobranca)
{
    QString s = cobranca + QStringLiteral(".ANO = :ANO");
    if (faixa) s += QStringLiteral(" AND B.IDIMOVEL >= :INICIO AND B.IDIMOVEL <= :FIM");
    return s;
}

TFrm_ImprimeCarneTLF::TFrm_ImprimeCarneTLF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_ImprimeCarneTLF"));
    setWindowTitle(QStringLiteral("Imprimir Boletos - T L F"));
    auto* grade = new QGridLayout(this);
    auto linha = [&](int row, const QString& rotulo, QLineEdit*& edit, const QString& nome, QToolButton** botao) {
        grade->addWidget(new QLabel(rotulo, this), row, 0);
        edit = new fw::ui::ValueEdit(this);  // codes and the masked year: typing replaces what is shown
        edit->setObjectName(nome);
        grade->addWidget(edit, row, 1);
        if (botao) {
            *botao = new QToolButton(this);
            (*botao)->setText(QStringLiteral("..."));
            grade->addWidget(*botao, row, 2);
            fw::ui::opensSearch(edit, *botao);
        }
    };
    linha(0, QStringLiteral("Código Imóvel - Inicial :"), sInicio, QStringLiteral("sInicio"), &SpeedButton1);
    linha(1, QStringLiteral("Código Imóvel - Final :"), sFim, QStringLiteral("sFim"), &SpeedButton2);
    linha(2, QStringLiteral("Ano :"), iAno, QStringLiteral("iAno"), nullptr);
    iAno->setMaxLength(4);
    iAno->setInputMask(QStringLiteral("9999"));

    auto* botoes = new QHBoxLayout;
    Botao_Salvar = new QPushButton(QStringLiteral("&Imprimir Boletos - T L F"), this);
    Botao_Salvar->setObjectName(QStringLiteral("Botao_Salvar"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    botoes->addWidget(Botao_Salvar);
    botoes->addWidget(Botao_Fechar);
    grade->addLayout(botoes, 3, 0, 1, 3);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { pesquisaImovel(sInicio); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { pesquisaImovel(sFim); });
    connect(Botao_Salvar, &QPushButton::clicked, this, &TFrm_ImprimeCarneTLF::Botao_SalvarClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void TFrm_ImprimeCarneTLF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) iAno->setText(core::AnoTrabalho);
}

void TFrm_ImprimeCarneTLF::pesquisaImovel(QLineEdit* destino)
{
    if (core::abrePesquisa(QStringLiteral("TFrm_PesquisaImovel"), this)) destino->setText(core::RetornoPesquisa[0]);
}

void TFrm_ImprimeCarneTLF::Botao_SalvarClick()
{
    struct Bloqueio {
        TFrm_ImprimeCarneTLF* d;
        explicit Bloqueio(TFrm_ImprimeCarneTLF* dialog) : d(dialog) { set(false); }
        ~Bloqueio() { set(true); }
        void set(bool ativo) const
        {
            d->Botao_Salvar->setEnabled(ativo);
            d->Botao_Fechar->setEnabled(ativo);
        }
    } bloqueio(this);

    const bool faixa = !sInicio->text().isEmpty();
    QVariantMap parametros{{QStringLiteral("ANO"), iAno->text()}};
    if (faixa) {
        parametros.insert(QStringLiteral("INICIO"), sInicio->text());
        parametros.insert(QStringLiteral("FIM"), sFim->text());
    }
    try {
        TFrm_Boleto_TLF_Geral boleto(this, faixa);
        boleto.abre(this, parametros);
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    }
}

FISCORA_REGISTER_WINDOW(TFrm_ImprimeCarneTLF)
