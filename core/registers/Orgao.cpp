#include "core/registers/Orgao.h"
#include "core/menu/FeatureRegistry.h"
#include "core/Globals.h"
#include "framework/report/Jpeg.h"
#include "framework/ui/EditMask.h"
#include "framework/ui/FileDialogs.h"
#include "framework/ui/Messages.h"
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace fw::forms;
using fw::ui::DBEdit;

namespace core {

const QString TFrm_Orgao::EstadoPadrao = QStringLiteral("ESTADO DE ALAGOAS");

std::function<QString(QWidget*)> TFrm_Orgao::escolheArquivo = [](QWidget* owner) {
    return fw::ui::openFileName(owner, QStringLiteral("Escolha Foto"), DiretorioSistema,
                                {QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("JPEG Image File (*.jpeg)")});
};

TdmOrgao::TdmOrgao(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("ORGAO"),
           .keys = {{QStringLiteral("CNPJ")}},
           .sqlDados = QStringLiteral("SELECT\n  A.CNPJ,\n  A.ORGAO,\n  A.SETOR,\n  A.ENDERECO,\n  A.ESTADO,\n  A.UF,\n"
                                      "  A.MUNICIPIO,\n  A.GESTOR,\n  A.TRATAMENTO,\n  A.EXCELENCIA,\n  A.TELEFONE,\n"
                                      "  A.EMAIL,\n  A.SITE,\n  A.OBS_TAXI,\n  A.B_FRENTEVERSO_01,\n  A.B_FRENTEVERSO_02,\n"
                                      "  A.B_LOGOMARCA,\n  A.DIGITADO,\n  A.ALTERADO\nFROM ORGAO A\nWHERE A.CNPJ = :UM\n"),
           .sqlPesquisa = QStringLiteral("SELECT\n  A.CNPJ,\n  UPPER(A.ORGAO) AS ORGAO,\n  UPPER(A.SETOR) AS SETOR\n"
                                         "FROM ORGAO A\nORDER BY A.CNPJ\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  CNPJ,\n  ORGAO,\n  SETOR\nFROM ORGAO\n"),
           .newKey = NewKeyRule::Typed},
          parent)
{
}

void TdmOrgao::defaults(fw::data::ClientDataset& row)
{
    row[QStringLiteral("ESTADO")] = TFrm_Orgao::EstadoPadrao;
    row[QStringLiteral("UF")] = UFPrefeitura;
    row[QStringLiteral("TRATAMENTO")] = QStringLiteral("O Prefeito");
    row[QStringLiteral("MUNICIPIO")] = CidadePrefeitura;
    row[QStringLiteral("EXCELENCIA")] = QStringLiteral("Exmo.");
}

TFrm_Orgao::TFrm_Orgao(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("Órgãos"),
                  .openingKey = {CNPJPrefeitura},
                  .focusAfterNovo = QStringLiteral("K1"),
                  .focusAfterAlterar = QStringLiteral("C1J"),
                  .deletionGuard = DeletionGuard::Avancado,
                  .searchColumns = {{QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 150},
                                    {QStringLiteral("ORGAO"), QStringLiteral("Órgão"), 300},
                                    {QStringLiteral("SETOR"), QStringLiteral("Setor"), 300}},
                  .reloadKeepsSort = true},
                 new TdmOrgao)
{
    addEdit(QStringLiteral("CNPJ"), QStringLiteral("K1"), QStringLiteral("CNPJ"))->setEditMask(fw::ui::masks::CNPJ);
    addEdit(QStringLiteral("Órgão"), QStringLiteral("C1J"), QStringLiteral("ORGAO"))->setUpperCase();
    addEdit(QStringLiteral("Setor"), QStringLiteral("C100"), QStringLiteral("SETOR"))->setUpperCase();
    addEdit(QStringLiteral("Endereço"), QStringLiteral("C101"), QStringLiteral("ENDERECO"))->setUpperCase();
    addEdit(QStringLiteral("Estado"), QStringLiteral("C12"), QStringLiteral("ESTADO"))->setUpperCase();
    auto* uf = new fw::ui::DBComboBox(QStringLiteral("C13"));
    uf->setItems({QStringLiteral("AL"), QStringLiteral("PE"), QStringLiteral("SE"), QStringLiteral("BA"), QStringLiteral("SP"),
                  QStringLiteral("RJ")});
    add(QStringLiteral("UF"), uf, QStringLiteral("UF"));
    addEdit(QStringLiteral("Município"), QStringLiteral("C50"), QStringLiteral("MUNICIPIO"));
    addEdit(QStringLiteral("Gestor"), QStringLiteral("C51"), QStringLiteral("GESTOR"));
    addEdit(QStringLiteral("Tratamento"), QStringLiteral("C52"), QStringLiteral("TRATAMENTO"));
    addEdit(QStringLiteral("Exmo.(a)"), QStringLiteral("C53"), QStringLiteral("EXCELENCIA"));
    addEdit(QStringLiteral("Telefone"), QStringLiteral("C102"), QStringLiteral("TELEFONE"))->setUpperCase();
    addEdit(QStringLiteral("Email"), QStringLiteral("C103"), QStringLiteral("EMAIL"))->setUpperCase();
    addEdit(QStringLiteral("Site"), QStringLiteral("C104"), QStringLiteral("SITE"))->setUpperCase();

    QWidget* detalhes = addPage(QStringLiteral("TabDetalhes"), QStringLiteral("Detalhes"));
    auto* detalhesLayout = new QVBoxLayout(detalhes);
    auto* taxi = new QGroupBox(QStringLiteral("Alvará de TÁXI, "), detalhes);
    auto* taxiLayout = new QVBoxLayout(taxi);
    taxiLayout->addWidget(new QLabel(QStringLiteral("Observação"), taxi));
    auto* obs = new DBEdit(QStringLiteral("C200"), taxi);
    obs->setUpperCase();
    obs->bind(cdsDados(), QStringLiteral("OBS_TAXI"));
    taxiLayout->addWidget(obs);
    detalhesLayout->addWidget(taxi);
    auto* iptu = new QGroupBox(QStringLiteral("IPTU - Frente e Verso"), detalhes);
    auto* iptuLayout = new QGridLayout(iptu);
    iptuLayout->addWidget(new QLabel(QStringLiteral("Texto - Esquerda"), iptu), 0, 0);
    iptuLayout->addWidget(new QLabel(QStringLiteral("Texto - Direita"), iptu), 0, 1);
    auto* esquerda = new fw::ui::DBMemo(QStringLiteral("DBMemo1"), iptu);
    esquerda->bind(cdsDados(), QStringLiteral("B_FRENTEVERSO_01"));
    auto* direita = new fw::ui::DBMemo(QStringLiteral("DBMemo2"), iptu);
    direita->bind(cdsDados(), QStringLiteral("B_FRENTEVERSO_02"));
    iptuLayout->addWidget(esquerda, 1, 0);
    iptuLayout->addWidget(direita, 1, 1);
    detalhesLayout->addWidget(iptu, 1);

    TabSheet1 = addPage(QStringLiteral("TabSheet1"), QStringLiteral("Logomarca"));
    auto* logoLayout = new QGridLayout(TabSheet1);
    Imagem = new QLabel(TabSheet1);
    Imagem->setObjectName(QStringLiteral("Imagem"));
    Imagem->setFixedSize(289, 301);
    Imagem->setFrameShape(QFrame::Box);
    Imagem->setScaledContents(true);
    logoLayout->addWidget(Imagem, 0, 0, 3, 1);
    Botao_Inserir_Foto = new QPushButton(QStringLiteral("Esco&lha Foto"), TabSheet1);
    Botao_Inserir_Foto->setObjectName(QStringLiteral("Botao_Inserir_Foto"));
    Botao_WebCam = new QPushButton(QStringLiteral("Fotografar com &Webcam"), TabSheet1);
    Botao_WebCam->setObjectName(QStringLiteral("Botao_WebCam"));
    Botao_WebCam->setStyleSheet(QStringLiteral("color: red;"));
    Botao_Ver_FOTO = new QPushButton(QStringLiteral("&Ver Foto"), TabSheet1);
    Botao_Ver_FOTO->setObjectName(QStringLiteral("Botao_Ver_FOTO"));
    Botao_Ver_FOTO->setVisible(false);
    logoLayout->addWidget(Botao_Inserir_Foto, 0, 1);
    logoLayout->addWidget(Botao_WebCam, 1, 1);
    logoLayout->setRowStretch(2, 1);
    logoLayout->setColumnStretch(2, 1);
    follow(Botao_Inserir_Foto, StateGroup::Editing);
    follow(Botao_WebCam, StateGroup::Editing);
    connect(Botao_Inserir_Foto, &QPushButton::clicked, this, &TFrm_Orgao::Botao_Inserir_FotoClick);
    connect(Botao_WebCam, &QPushButton::clicked, this, &TFrm_Orgao::Botao_WebCamClick);
    connect(Botao_Ver_FOTO, &QPushButton::clicked, this, &TFrm_Orgao::Botao_Ver_FOTOClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == TabSheet1) TabSheet1Show();
    });
}

void TFrm_Orgao::afterNovo()
{
    fw::data::ClientDataset& row = *cdsDados();
    row[QStringLiteral("CNPJ")] = CNPJPrefeitura;
    row[QStringLiteral("ORGAO")] = NomePrefeitura;
    row[QStringLiteral("SETOR")] = SetorPrefeitura;
}

void TFrm_Orgao::TabSheet1Show()
{
    const auto state = cdsDados()->state();
    const bool editando = state == fw::data::ClientDataset::State::Insert || state == fw::data::ClientDataset::State::Edit;
    Botao_Inserir_Foto->setEnabled(editando);
    Botao_WebCam->setEnabled(editando);
    Botao_Ver_FOTOClick();
}

void TFrm_Orgao::Botao_Ver_FOTOClick()
{
    fw::data::ClientDataset& row = *cdsDados();
    const fw::data::Field* logo = row.isActive() && !row.isEmpty() ? row.findField(QStringLiteral("B_LOGOMARCA")) : nullptr;
    const QByteArray bytes = logo ? logo->asBytes() : QByteArray();
    if (bytes.isEmpty()) {
        const QString placeholder = DiretorioSistema + QStringLiteral("/Limpa.JPG");
        shown_ = fw::picture::fromFile(placeholder);
        if (shown_.isNull()) fw::Messages::error(QStringLiteral("Não foi possível abrir a figura %1.").arg(placeholder));
    } else {
        shown_ = fw::jpeg::decode(bytes);
        if (shown_.isNull()) fw::Messages::error(QStringLiteral("A logomarca gravada não é uma figura JPEG legível."));
    }
    Imagem->setPixmap(shown_.isNull() ? QPixmap() : QPixmap::fromImage(shown_));
}

void TFrm_Orgao::Botao_Inserir_FotoClick()
{
    fw::data::ClientDataset& row = *cdsDados();
    const auto state = row.state();
    if (state != fw::data::ClientDataset::State::Insert && state != fw::data::ClientDataset::State::Edit) {
        fw::Messages::inform(QStringLiteral("Primeiro clique em Alterar !"));
    } else if (const QString path = escolheArquivo(this); !path.isEmpty()) {
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // Only a readable JPEG picture replaces the logo; anything else leaves the row as it was.
        if (fw::jpeg::decode(bytes).isNull())
            fw::Messages::error(QStringLiteral("Atenção, o arquivo escolhido não é uma figura JPEG: %1").arg(path));
        else
            row[QStringLiteral("B_LOGOMARCA")] = bytes;
    }
    Botao_Ver_FOTOClick();
}

}  // namespace core

using core::TFrm_Orgao;
FISCORA_REGISTER_WINDOW(TFrm_Orgao)
