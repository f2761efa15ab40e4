#include "core/updates/AtualizacaoBanco.h"
#include "framework/data/PrimaryKeys.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/ui/Messages.h"
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

namespace core {

namespace {

const QString kAzulCeu = QStringLiteral("#A6CAF0");

// First line of a statement, short enough for a message box.
QString resumo(const QString& statement)
{
    QString line = statement.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (line.size() > 120 || line.size() < statement.trimmed().size()) line = line.left(117) + QStringLiteral("...");
    return line;
}

QString relatorioFalhas(const schema::UpdateResult& resultado)
{
    QString texto = QStringLiteral("Atenção, a atualização do banco de dados não foi aplicada por completo.\n"
                                   "Comandos que falharam:");
    for (const auto& falha : resultado.failures)
        texto += QStringLiteral("\n\n%1 - %2\n%3").arg(falha.number).arg(resumo(falha.statement), falha.message);
    if (resultado.connectionLostAt && resultado.lostWhileRetrying)
        texto += QStringLiteral("\n\nA conexão com o banco de dados foi perdida quando o comando %1, que havia falhado, "
                                "era executado de novo: todos os comandos da lista já tinham sido executados uma vez, e "
                                "os que falharam sem ser tentados de novo estão acima com a falha da primeira vez. "
                                "Execute a atualização de novo quando a conexão voltar.").arg(resultado.connectionLostAt);
    else if (resultado.connectionLostAt)
        texto += QStringLiteral("\n\nA atualização parou no comando %1, quando a conexão com o banco de dados foi perdida: "
                                "os comandos seguintes não foram executados. Execute a atualização de novo quando a "
                                "conexão voltar.").arg(resultado.connectionLostAt);
    return texto;
}

// The engine's words under each statement that failed on a broken link (the report shows the connection's).
QString detalheFalhas(const schema::UpdateResult& resultado)
{
    QStringList detalhes;
    for (const auto& falha : resultado.failures)
        if (!falha.detail.isEmpty()) detalhes << QStringLiteral("%1 - %2").arg(falha.number).arg(falha.detail);
    return detalhes.join(QLatin1Char('\n'));
}

}  // namespace

SchemaUpdateForm::SchemaUpdateForm(const Settings& settings, QWidget* owner) : QDialog(owner), settings_(settings)
{
    setWindowTitle(settings.caption);
    setModal(true);
    if (settings.blue) {
        setAutoFillBackground(true);
        QPalette fundo = palette();
        fundo.setColor(QPalette::Window, QColor(kAzulCeu));
        setPalette(fundo);
    }

    botaoAtualiza = new QPushButton(settings.runCaption, this);
    botaoAtualiza->setObjectName(settings.runName);
    botaoAtualiza->setAutoDefault(false);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    // The bar in the palette's highlight colour, so the style draws the percentage over it in a readable colour.
    QPalette barra = Gauge1->palette();
    barra.setColor(QPalette::Highlight, settings.blue ? QColor(Qt::blue) : QColor(Qt::red));
    barra.setColor(QPalette::HighlightedText, Qt::white);
    Gauge1->setPalette(barra);
    botaoFechar = new QPushButton(settings.closeCaption, this);
    botaoFechar->setObjectName(settings.closeName);
    botaoFechar->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(botaoAtualiza);
    layout->addWidget(Gauge1, 1);
    layout->addWidget(botaoFechar);
    resize(560, 80);
    // The run changes the database and asks nothing first: an Enter meant for the menu must not start it.
    botaoFechar->setFocus();

    connect(botaoAtualiza, &QPushButton::clicked, this, &SchemaUpdateForm::atualiza);
    connect(botaoFechar, &QPushButton::clicked, this, &QDialog::close);
}

void SchemaUpdateForm::atualiza()
{
    botaoAtualiza->setEnabled(false);
    if (!settings_.closeWhileRunning) botaoFechar->setEnabled(false);
    auto reativa = [this] {
        botaoAtualiza->setEnabled(true);
        botaoFechar->setEnabled(true);
    };
    resultado_ = {};

    std::vector<QString> comandos;
    fw::data::Connection* conexao = dmPrincipal() ? dmPrincipal()->KDConnection : nullptr;
    try {
        if (!conexao) throw fw::Error(QStringLiteral("Banco de dados não conectado."));
        comandos = schema::updateList(settings_.list);
        if (settings_.reopenConnection) conexao->open();  // open() closes first
    } catch (const std::exception& erro) {
        fw::Messages::error(QString::fromUtf8(erro.what()));
        reativa();
        return;
    }

    Gauge1->setRange(0, int(comandos.size()));
    Gauge1->setValue(0);
    resultado_ = schema::runUpdateList(*conexao, comandos, [this](int numero) {
        Gauge1->setValue(numero);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    fw::data::forgetPrimaryKeys(*conexao);  // the list may have given a table its primary key
    reativa();
    if (!resultado_.whollyApplied())
        fw::Messages::inform(relatorioFalhas(resultado_), detalheFalhas(resultado_), fw::MessageIcon::Warning);
}

namespace {

// The three "Atualizar Banco" windows: red gauge, FBAtualiza/FBSair, no closing while the list runs.
SchemaUpdateForm::Settings atualizacao(const QString& list, const QString& caption, bool reopenConnection)
{
    return {.list = list,
            .caption = caption,
            .runName = QStringLiteral("FBAtualiza"),
            .runCaption = u'&' + caption,
            .closeName = QStringLiteral("FBSair"),
            .closeCaption = QStringLiteral("&Fechar"),
            .reopenConnection = reopenConnection,
            .closeWhileRunning = false};
}

// The two "Refatoração" windows: blue gauge, Botao_Atualiza/Botao_Fechar.
SchemaUpdateForm::Settings refatoracao(const QString& list, const QString& caption, bool reopenConnection)
{
    return {.list = list,
            .caption = caption,
            .runName = QStringLiteral("Botao_Atualiza"),
            .runCaption = QStringLiteral("&Refatorar"),
            .closeName = QStringLiteral("Botao_Fechar"),
            .closeCaption = QStringLiteral("&Fechar"),
            .blue = true,
            .reopenConnection = reopenConnection};
}

}  // namespace

TFrm_AtualizarBanco::TFrm_AtualizarBanco(QWidget* owner)
    : SchemaUpdateForm(atualizacao(QStringLiteral("AtualizarBanco"), QStringLiteral("Atualizar Banco de Dados"), true), owner)
{
    setObjectName(QStringLiteral("Frm_AtualizarBanco"));
}

TFrm_AtualizarBancoII::TFrm_AtualizarBancoII(QWidget* owner)
    : SchemaUpdateForm(atualizacao(QStringLiteral("AtualizarBancoII"), QStringLiteral("Atualizar Banco de Dados II"), false),
                       owner)
{
    setObjectName(QStringLiteral("Frm_AtualizarBancoII"));
}

TFrm_AtualizarBancoIII::TFrm_AtualizarBancoIII(QWidget* owner)
    : SchemaUpdateForm(atualizacao(QStringLiteral("AtualizarBancoIII"), QStringLiteral("Atualizar Banco de Dados"), true),
                       owner)
{
    setObjectName(QStringLiteral("Frm_AtualizarBancoIII"));
}

TFrm_IndicesNovos::TFrm_IndicesNovos(QWidget* owner)
    : SchemaUpdateForm(refatoracao(QStringLiteral("IndicesNovos"), QStringLiteral("Refatoração - 01"), false), owner)
{
    setObjectName(QStringLiteral("Frm_IndicesNovos"));
}

TFrm_SPNovas::TFrm_SPNovas(QWidget* owner)
    : SchemaUpdateForm(refatoracao(QStringLiteral("SPNovas"), QStringLiteral("Refatoração - 02"), true), owner)
{
    setObjectName(QStringLiteral("Frm_SPNovas"));
}

FISCORA_REGISTER_WINDOW(TFrm_AtualizarBanco)
FISCORA_REGISTER_WINDOW(TFrm_AtualizarBancoII)
FISCORA_REGISTER_WINDOW(TFrm_AtualizarBancoIII)
FISCORA_REGISTER_WINDOW(TFrm_IndicesNovos)
FISCORA_REGISTER_WINDOW(TFrm_SPNovas)

}  // namespace core
