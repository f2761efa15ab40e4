#include "reports/PublicarPortal.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/Rotinas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/runs/BatchRun.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "framework/files/FixedWidthRecord.h"
#include "framework/files/Paths.h"
#include "framework/text/Win1252.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace reports {

namespace {

const QString kInformando = QStringLiteral("I N F O R M A N D O");

}  // namespace

QString ValorScript(const QString& texto, bool semAcentos)
{
    if (texto.isEmpty() || texto == QLatin1String("NULL")) return QStringLiteral("NULL");
    const QString citado = QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return semAcentos ? core::RemoveAcentos(citado) : citado;
}

QString DataScript(const QDate& data)
{
    return data.isValid() ? QLatin1Char('\'') + data.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'') : QStringLiteral("NULL");
}

QByteArray ScriptTLF(fw::data::Connection& conexao, int codigoCliente)
{
    const QString orgao = QStringLiteral("%1").arg(codigoCliente, 3, 10, QLatin1Char('0'));
    QString saida = QStringLiteral("DELETE FROM alvaras WHERE id_orgao = ") + orgao + QStringLiteral(";\r\n");
    QSqlQuery q = conexao.prepareStatement(QStringLiteral(
        "SELECT A.IDINSCRICAO, A.PARCELA, A.ANO, A.D_EMISSAO, A.D_VALIDADE, B.I_IDCONTRIBUINTE, C.CONTRIBUINTE, C.NOME_FANTASIA, "
        "C.ENDERECO, C.BAIRRO, C.CIDADE, C.UF, B.TIPOATIVIDADE, B.D_INICIOATIVIDADES, C.CPF, C.CNPJ, B.IDIMOVEL, A.D_PAGAMENTO "
        "FROM TLF A LEFT JOIN TLF_INSCRICAO B ON A.IDINSCRICAO = B.IDINSCRICAO "
        "LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE"));
    conexao.run(q);
    const auto v = [&q](int i, bool semAcentos = false) { return ValorScript(q.value(i).toString(), semAcentos); };
    while (q.next()) {
        const QStringList valores{v(0), v(1), v(2), ValorScript(orgao), DataScript(q.value(3).toDate()), DataScript(q.value(4).toDate()),
                                  v(5), v(6, true), v(7, true), v(8, true), v(9, true), v(10, true), v(11), v(12, true),
                                  DataScript(q.value(13).toDate()), v(14), v(15), v(16),
                                  q.value(17).isNull() ? QStringLiteral("'N'") : QStringLiteral("'S'")};
        saida += QStringLiteral("INSERT INTO alvaras (id_inscricao, parcela, ano, id_orgao, d_emissao, d_validade, id_contribuinte, "
                                "contribuinte, nome_fantasia, endereco, bairro, cidade, uf, tipoatividade, d_inicioatividades, cpf, "
                                "cnpj, id_imovel, ativo) values (") +
                 valores.join(QStringLiteral(", ")) + QStringLiteral(");\r\n");
    }
    return fw::win1252::encode(saida);
}

QString NomeScriptPortal(const QString& radical, const QDate& hoje, const QString& prefeitura)
{
    QString nome = prefeitura;
    nome.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QChar(u'\0'), QLatin1Char('-'));
    return radical + QLatin1Char('_') + hoje.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('_') + nome + QStringLiteral(".sql");
}

}  // namespace reports

TFrm_PublicarTLF::TFrm_PublicarTLF(QWidget* owner)
    : QDialog(owner), LInformando(new QLabel(reports::kInformando, this)), Gauge1(new QProgressBar(this)),
      BBota(new QPushButton(QStringLiteral("&Publicar no Portal"), this)), Botao_Fechar(new QPushButton(QStringLiteral("&Fechar"), this))
{
    setObjectName(QStringLiteral("Frm_PublicarTLF"));
    setWindowTitle(QStringLiteral("Publicar TLFs ON-LINE"));
    LInformando->setAlignment(Qt::AlignCenter);
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(LInformando);
    coluna->addWidget(Gauge1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BBota);
    botoes->addWidget(Botao_Fechar);
    coluna->addLayout(botoes);
    connect(BBota, &QPushButton::clicked, this, &TFrm_PublicarTLF::BBotaClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void TFrm_PublicarTLF::BBotaClick()
{
    const QString pasta = fw::files::joinPath(core::DiretorioSistema, QStringLiteral("SCRIPTS_TLF_ONLINE"));
    QDir().mkpath(pasta);
    if (!fw::Messages::ask(QStringLiteral("Confirma a publicação dos dados das TLFs ?"), fw::Button::No)) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!"));
        return;
    }
    const QString caminho =
        fw::files::joinPath(pasta, reports::NomeScriptPortal(QStringLiteral("script_geral_inclusao_tlfs"), core::Hoje(), core::NomePrefeitura));
    fw::Messages::inform(QDir::toNativeSeparators(caminho));
    LInformando->setText(QStringLiteral("Publicando - alvaras"));
    core::BatchRun run(this, Gauge1, *core::dmPrincipal()->KDConnection);
    run.setNothingWrittenText(QStringLiteral("Nenhum arquivo foi gravado."));
    const bool gravou = run.execute(1, [&](core::BatchRun& r) {
        const QByteArray script = reports::ScriptTLF(r.connection(), core::CodigoCliente);
        if (const QString falha = fw::files::writeWholeFile(caminho, script); !falha.isEmpty()) throw fw::Error(falha);
        r.done();
    });
    LInformando->setText(reports::kInformando);
    if (!gravou) return;
    arquivoGerado_ = caminho;
    fw::Messages::inform(QStringLiteral("Procedimento de geração de script para INCLUSÃO das TLFs, concluído com sucesso!"));
}

FISCORA_REGISTER_WINDOW(TFrm_PublicarTLF)
