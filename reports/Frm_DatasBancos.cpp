#include "reports/Frm_DatasBancos.h"
#include "core/charges/LogotipoBanco.h"
#include "core/menu/FeatureRegistry.h"
#include "core/reports/ListReport.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

struct Banco {
    const char* texto;
    int numero;  // as the settlement stores it
    const char* logotipo;
};

// Each item carries its own number: the Bradesco CNAB 400 return settles as 2237, which no text's first three
// characters give.
const Banco kBancos[] = {
    {"001 - Banco do Brasil", 1, "001"},
    {"004 - Banco do Nordeste", 4, "004"},
    {"104 - Caixa Econômica Federal", 104, "104"},
    {"237 - Bradesco", 237, "237"},
    {"237 - Bradesco CNAB 400", 2237, "237"},
};

QStringList textos()
{
    QStringList lista;
    for (const Banco& b : kBancos) lista << QString::fromUtf8(b.texto);
    return lista;
}

QMap<int, core::EscolhaRelatorio::Relatorio> relatoriosPorTipo()
{
    return {
        {1, {QStringLiteral("TFrm_RecebimentosBancos")}},
        {2, {QStringLiteral("TFrm_RecebimentosLiberacaoBancos")}},
        {3, {QStringLiteral("TFrm_RecebimentosSinteReceitaBancos")}},
        {4, {QStringLiteral("TFrm_RecebimentosLiberacaoSinteReceitaBancos")}},
        {5, {QStringLiteral("TFrm_RecebimentosDATIVABancos")}},
        {6, {QStringLiteral("TFrm_RecebimentosDATIVALIBERACAOBancos")}},
        {7, {QStringLiteral("TFrm_RecebimentosDATIVASinteReceitaBancos")}},
        {8, {QStringLiteral("TFrm_RecebimentosDATIVALIBERACAOSinteReceitaBancos")}},
    };
}

}  // namespace

TFrm_DatasBancos::TFrm_DatasBancos(QWidget* owner)
    : EscolhaRelatorio(owner, {.nome = QStringLiteral("Frm_DatasBancos"),
                               .titulo = QStringLiteral("Informe Datas Inicial e Final"),
                               .lista = ListaFixa{QStringLiteral("Selecione Banco"), QStringLiteral("CB_Banco"), textos()},
                               .parametros =
                                   [](const EscolhaRelatorio& dialogo, QVariantMap& parametros) {
                                       const auto& bancos = static_cast<const TFrm_DatasBancos&>(dialogo);
                                       parametros.insert(QStringLiteral("BBANCO"), bancos.bancoEscolhido());
                                       parametros.insert(core::kParametroPeriodo, dialogo.textoPeriodo() + QStringLiteral("   /   ") +
                                                                                      bancos.CB_Banco->currentText());
                                   },
                               .datas = true,
                               .relatorios = relatoriosPorTipo()}),
      CB_Banco(lista)
{
    Imagem_001 = core::logotipoBanco(this, QStringLiteral("001"));
    Imagem_004 = core::logotipoBanco(this, QStringLiteral("004"));
    Imagem_104 = core::logotipoBanco(this, QStringLiteral("104"));
    Imagem_237 = core::logotipoBanco(this, QStringLiteral("237"));
    auto* grade = static_cast<QGridLayout*>(layout());
    for (QLabel* logo : {Imagem_001, Imagem_004, Imagem_104, Imagem_237}) grade->addWidget(logo, 0, 2, 3, 1);
    connect(CB_Banco, &QComboBox::currentIndexChanged, this, &TFrm_DatasBancos::CB_BancoClick);
    CB_BancoClick();
}

QString TFrm_DatasBancos::bancoEscolhido() const
{
    return QStringLiteral("%1").arg(kBancos[CB_Banco->currentIndex()].numero, 5, 10, QLatin1Char('0'));
}

void TFrm_DatasBancos::CB_BancoClick()
{
    const QString logotipo = QString::fromLatin1(kBancos[CB_Banco->currentIndex()].logotipo);
    for (QLabel* logo : {Imagem_001, Imagem_004, Imagem_104, Imagem_237})
        logo->setVisible(logo->objectName() == QStringLiteral("Imagem_") + logotipo);
}

FISCORA_REGISTER_WINDOW(TFrm_DatasBancos)
