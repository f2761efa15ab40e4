/*
 * Builds the SQL scripts that reload the portal's tables and runs the dialogs that publish them. A
 * table function pairs the portal columns with a query; ScriptPortal reads the records, then the
 * positive certificates, and composes a DELETE and one INSERT per record from what it holds in
 * memory. DialogoPublicacao drives these steps from one button and writes the finished bytes in a
 * single call. The columns that read a value and those of the query must agree in number and
 * order, since they are matched by position alone.
 */
#include "reports/PublicarPortal.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/Rotinas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/runs/BatchRun.h"
#include "core/startup/dmPrincipal.h"
#include "documents/DecisaoCertidao.h"
#include "framework/Error.h"
#include "framework/ErrorText.h"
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
#include <QSqlRecord>
#include <QVBoxLayout>

namespace reports {

namespace {

const QString kInformando = QStringLiteral("I N F O R M A N D O");

using Valor = ColunaPortal::Valor;

}  // namespace

// The NULL test comes before any cleaning, so a text of one blank is still a value. Quotes are
// doubled last: D'ÁVILA without accents becomes D'AVILA and leaves as 'D''AVILA'.
QString ValorScript(const QString& texto, bool semAcentos)
{
    if (texto.isEmpty() || texto == QLatin1String("NULL")) return QStringLiteral("NULL");
    QString valor = semAcentos ? core::RemoveAcentos(texto) : texto;
    // CR LF goes as a pair before the loop, which would otherwise leave two blanks for it instead
    // of one.
    valor.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // The two Unicode separators are tested by value because their category is not Other_Control,
    // unlike that of tab, NUL or a lone CR or LF.
    for (QChar& c : valor) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('\\'))
            c = QLatin1Char('/');  // no quoted spelling of a backslash reads alike where it escapes and where not
    }
    return QLatin1Char('\'') + valor.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A null or unreadable database value converts to an invalid date and so ends as NULL too.
QString DataScript(const QDate& data)
{
    return data.isValid() ? QLatin1Char('\'') + data.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'') : QStringLiteral("NULL");
}

// The day is part of the name but the time is not, so a second run on the same day aims at the
// same file.
QString NomeScriptPortal(const QString& radical, const QDate& hoje, const QString& prefeitura)
{
    QString nome = prefeitura;
    nome.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QChar(u'\0'), QLatin1Char('-'));
    return radical + QLatin1Char('_') + hoje.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('_') + nome + QStringLiteral(".sql");
}


// Fourteen portal columns against twelve in the query: id_orgao and negativa are not read from it.
// A CPF such as 123.456.789-01 has 14 characters and a CNPJ such as 11.222.333/0001-81 has 18;
// when one is null its comparison is unknown and the other can still let the taxpayer in.
TabelaPortal TabelaCertidoes()
{
    return {QStringLiteral("certidoes"),
            {{QStringLiteral("id")}, {QStringLiteral("id_orgao"), Valor::Orgao}, {QStringLiteral("contribuinte"), Valor::SemAcentos},
             {QStringLiteral("cpf")}, {QStringLiteral("cnpj")}, {QStringLiteral("tipo")}, {QStringLiteral("ativo")},
             {QStringLiteral("endereco"), Valor::SemAcentos}, {QStringLiteral("complemento"), Valor::SemAcentos},
             {QStringLiteral("cep")}, {QStringLiteral("bairro"), Valor::SemAcentos}, {QStringLiteral("uf")},
             {QStringLiteral("cidade"), Valor::SemAcentos}, {QStringLiteral("negativa"), Valor::Negativa}},
            // A CPF or CNPJ stored in full, with its punctuation.
            QStringLiteral("SELECT A.I_IDCONTRIBUINTE AS ID, A.CONTRIBUINTE, A.CPF, A.CNPJ, A.TIPO, CAST('S' AS VARCHAR(1)) AS ATIVO, "
                           "A.ENDERECO, A.COMPLEMENTO, A.CEP, A.BAIRRO, A.UF, A.CIDADE FROM CONTRIBUINTES A "
                           "WHERE CHAR_LENGTH(A.CPF) = 14 OR CHAR_LENGTH(A.CNPJ) = 18"),
            CertidaoPortal::Contribuinte};
}

// Nine of the thirteen columns are read; cidade and uf are taken from the globals at the moment of
// the call. The city loses its accents here because inclusao() quotes a Fixo value without that
// step. The outer joins keep a property that has no owner or street, with NULL in their columns.
TabelaPortal TabelaCertidoesImoveis()
{
    return {QStringLiteral("certidoes_imoveis"),
            {{QStringLiteral("id")}, {QStringLiteral("id_orgao"), Valor::Orgao}, {QStringLiteral("contribuinte"), Valor::SemAcentos},
             {QStringLiteral("cpf")}, {QStringLiteral("cnpj")}, {QStringLiteral("tipo")}, {QStringLiteral("ativo")},
             {QStringLiteral("logradouro"), Valor::SemAcentos}, {QStringLiteral("numero"), Valor::SemAcentos},
             {QStringLiteral("bairro"), Valor::SemAcentos}, {QStringLiteral("cidade"), Valor::Fixo, core::RemoveAcentos(core::CidadePrefeitura)},
             {QStringLiteral("uf"), Valor::Fixo, core::UFPrefeitura}, {QStringLiteral("negativa"), Valor::Negativa}},
            QStringLiteral("SELECT A.IDIMOVEL AS ID, B.CONTRIBUINTE, B.CPF, B.CNPJ, B.TIPO, CAST('S' AS VARCHAR(1)) AS ATIVO, "
                           "C.LOGRADOURO, A.NUMERO, C.BAIRRO FROM IMOVEIS A "
                           "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
                           "LEFT JOIN LOGRADOUROS C ON A.I_IDLOGRADOURO = C.I_IDLOGRADOURO"),
            CertidaoPortal::Imovel};
}

// Eighteen of the nineteen columns are read, id_orgao being the exception. The taxpayer is reached
// through the inscription, so a charge without one keeps its row with the taxpayer's columns NULL.
TabelaPortal TabelaAlvaras()
{
    return {QStringLiteral("alvaras"),
            {{QStringLiteral("id_inscricao")}, {QStringLiteral("parcela")}, {QStringLiteral("ano")},
             {QStringLiteral("id_orgao"), Valor::Orgao}, {QStringLiteral("d_emissao"), Valor::Data},
             {QStringLiteral("d_validade"), Valor::Data}, {QStringLiteral("id_contribuinte")},
             {QStringLiteral("contribuinte"), Valor::SemAcentos}, {QStringLiteral("nome_fantasia"), Valor::SemAcentos},
             {QStringLiteral("endereco"), Valor::SemAcentos}, {QStringLiteral("bairro"), Valor::SemAcentos},
             {QStringLiteral("cidade"), Valor::SemAcentos}, {QStringLiteral("uf")}, {QStringLiteral("tipoatividade"), Valor::SemAcentos},
             {QStringLiteral("d_inicioatividades"), Valor::Data}, {QStringLiteral("cpf")}, {QStringLiteral("cnpj")},
             {QStringLiteral("id_imovel")}, {QStringLiteral("ativo")}},
            QStringLiteral("SELECT A.IDINSCRICAO AS ID_INSCRICAO, A.PARCELA, A.ANO, A.D_EMISSAO, A.D_VALIDADE, B.I_IDCONTRIBUINTE, "
                           "C.CONTRIBUINTE, C.NOME_FANTASIA, C.ENDERECO, C.BAIRRO, C.CIDADE, C.UF, B.TIPOATIVIDADE, "
                           "B.D_INICIOATIVIDADES, C.CPF, C.CNPJ, B.IDIMOVEL AS ID_IMOVEL, "
                           "CAST(CASE WHEN A.D_PAGAMENTO IS NULL THEN 'N' ELSE 'S' END AS VARCHAR(1)) AS ATIVO "
                           "FROM TLF A LEFT JOIN TLF_INSCRICAO B ON A.IDINSCRICAO = B.IDINSCRICAO "
                           "LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE"),
            CertidaoPortal::Nenhuma};
}

// Pads the code with zeros on the left, 22 giving 022; three is a minimum width, so a longer code
// is kept whole.
ScriptPortal::ScriptPortal(TabelaPortal tabela, int codigoCliente)
    : tabela_(std::move(tabela)), orgao_(QStringLiteral("%1").arg(codigoCliente, 3, 10, QLatin1Char('0')))
{
}

// Copies the rows into memory, so the number of records is known before the first statement is
// composed and no cursor is needed later. Earlier records are cleared only after the query has
// run.
void ScriptPortal::leRegistros(fw::data::Connection& conexao)
{
    fw::data::Cursor q = conexao.prepareStatement(tabela_.consulta);
    conexao.run(q);
    const int colunas = q.record().count();
    registros_.clear();
    while (q.next()) {
        QVector<QVariant> registro(colunas);
        for (int i = 0; i < colunas; ++i) registro[i] = q.value(i);
        registros_.push_back(std::move(registro));
    }
}

// Keeps the keys whose certificate is positive; a key absent from the set counts as negative.
// Taxpayer numbers become text so that both kinds of key fit one set. It must run before
// inclusao(), which would otherwise write 'S' in negativa on every row.
void ScriptPortal::leCertidoes(fw::data::Connection& conexao, const QDate& hoje)
{
    positivas_.clear();
    const QStringList anos = registers::AnosDecisaoCadastro();
    if (tabela_.certidao == CertidaoPortal::Imovel) positivas_ = registers::ImoveisComCertidaoPositiva(conexao, hoje, anos);
    if (tabela_.certidao == CertidaoPortal::Contribuinte)
        for (int contribuinte : documents::ContribuintesComCertidaoPositiva(conexao, hoje, anos))
            positivas_.insert(QString::number(contribuinte));
}

QString ScriptPortal::exclusao() const
{
    return QStringLiteral("DELETE FROM ") + tabela_.tabela + QStringLiteral(" WHERE id_orgao = ") + orgao_ + QLatin1Char(';');
}

// `lido` walks the query's columns and moves only for Lido, SemAcentos and Data. In certidoes, id
// takes column 0, id_orgao takes none and contribuinte takes column 1. A read column added to the
// table but not to the query would shift the later values out of place without any error.
QString ScriptPortal::inclusao(int registro) const
{
    const QVector<QVariant>& r = registros_[size_t(registro)];
    QStringList nomes, valores;
    int lido = 0;
    for (const ColunaPortal& c : tabela_.colunas) {
        nomes << c.nome;
        switch (c.valor) {
        case Valor::Lido: valores << ValorScript(r.value(lido++).toString()); break;
        case Valor::SemAcentos: valores << ValorScript(r.value(lido++).toString(), true); break;
        case Valor::Data: valores << DataScript(r.value(lido++).toDate()); break;
        case Valor::Orgao: valores << ValorScript(orgao_); break;
        case Valor::Fixo: valores << ValorScript(c.fixo); break;
        case Valor::Negativa:
            // Uses column 0, the key, wherever `lido` stands, trimmed so that padding blanks do
            // not hide a match. The sense is reversed: a key found in the set has a positive
            // certificate, so its flag is 'N'.
            valores << (positivas_.contains(r.value(0).toString().trimmed()) ? QStringLiteral("'N'") : QStringLiteral("'S'"));
            break;
        }
    }
    return QStringLiteral("INSERT INTO ") + tabela_.tabela + QStringLiteral(" (") + nomes.join(QStringLiteral(", ")) +
           QStringLiteral(") values (") + valores.join(QStringLiteral(", ")) + QStringLiteral(");");
}

// A failure is rethrown with the whole statement in front, so the record can be found by its
// values. The CR LF added here is the only line break, as ValorScript() has turned those inside
// values into blanks.
QByteArray LinhaScript(const QString& comando)
{
    try {
        return fw::win1252::encode(comando) + "\r\n";
    } catch (const fw::Error& erro) {
        throw fw::Error(QStringLiteral("Entre em contato com a Fiscora equivoco 2 : ") + comando + QLatin1Char('\n') + erro.message());
    }
}

DialogoPublicacao::DialogoPublicacao(QWidget* owner, const Publicacao& publicacao)
    : QDialog(owner), LInformando(new QLabel(kInformando, this)), Gauge1(new QProgressBar(this)),
      BBota(new QPushButton(QStringLiteral("&Publicar no Portal"), this)),
      Botao_Fechar(new QPushButton(QStringLiteral("&Fechar"), this)), publicacao_(publicacao)
{
    setObjectName(publicacao.objeto);
    setWindowTitle(publicacao.titulo);
    LInformando->setAlignment(Qt::AlignCenter);
    LInformando->setMinimumWidth(320);
    // Qt shows a busy bar for a range of 0 to 0; 0 to 1 with value 0 shows an empty one.
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(LInformando);
    coluna->addWidget(Gauge1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BBota);
    botoes->addWidget(Botao_Fechar);
    coluna->addLayout(botoes);
    connect(BBota, &QPushButton::clicked, this, &DialogoPublicacao::BBotaClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
    Botao_Fechar->setFocus();  // publishing asks nothing first: an Enter meant for the menu must not start it
}

void DialogoPublicacao::BBotaClick()
{
    // Both buttons stay disabled from the question to the end message, whatever way the run ends.
    struct Retencao {
        DialogoPublicacao* d;
        // Runs after publica() has returned, so the end message appears while the caption still
        // names the table.
        ~Retencao()
        {
            d->BBota->setEnabled(true);
            d->Botao_Fechar->setEnabled(true);
            d->LInformando->setText(kInformando);
        }
    } retencao{this};
    BBota->setEnabled(false);
    Botao_Fechar->setEnabled(false);
    publica();
}

// The order is folder, question, path, records, certificates, file. Leaving before the last step
// adds nothing to the disk but the folder, which is made before the question.
void DialogoPublicacao::publica()
{
    const QString pasta = fw::files::joinPath(core::DiretorioSistema, publicacao_.pasta);
    QDir().mkpath(pasta);
    if (!fw::Messages::askCaptioned(core::NomeEmpresaSuporte, publicacao_.pergunta, fw::Button::No)) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!"));
        return;
    }
    const QString caminho =
        fw::files::joinPath(pasta, NomeScriptPortal(publicacao_.radical, core::Hoje(), core::NomePrefeitura));
    fw::Messages::inform(QDir::toNativeSeparators(caminho));

    fw::data::Connection& conexao = *core::dmPrincipal()->KDConnection;
    // The table function is called at each run, not when the dialog is built, so fixed values such
    // as the city are those in force at the click.
    ScriptPortal script(publicacao_.tabela(), core::CodigoCliente);
    const QString tabela = script.tabela().tabela;
    LInformando->setText(QStringLiteral("Dados - ") + tabela);
    LInformando->repaint();
    {
        fw::data::Transaction leitura(conexao);  // records and debts seen at one moment
        try {
            script.leRegistros(conexao);
        } catch (...) {
            fw::Messages::inform(QStringLiteral("Atenção, erro ao tentar conectar com tabela ") + tabela, fw::currentErrorText(),
                                 fw::MessageIcon::Error);
            return;
        }
        // A separate try from that of the records, so that the message tells which of the two
        // readings failed.
        try {
            script.leCertidoes(conexao, core::Hoje());
        } catch (...) {
            fw::Messages::inform(QStringLiteral("Atenção, erro ao tentar conectar com tabela cálculo"), fw::currentErrorText(),
                                 fw::MessageIcon::Error);
            return;
        }
    }

    LInformando->setText(QStringLiteral("Publicando - ") + tabela);
    core::BatchRun run(this, Gauge1, conexao);
    run.setNothingWrittenText(QStringLiteral("Nenhum arquivo foi gravado."));
    // The whole script grows in memory and is written once at the end, so a record that fails
    // halfway leaves no partial file. The DELETE goes first: after the INSERTs it would remove the
    // rows just loaded.
    const bool gravou = run.execute(script.registros(), [&](core::BatchRun& r) {
        QByteArray saida = LinhaScript(script.exclusao());
        for (int i = 0; i < script.registros(); ++i) {
            r.row(script.chave(i));
            saida += LinhaScript(script.inclusao(i));
            r.done();
            r.advance();
        }
        // The file belongs to no single record, so the last key is replaced by an empty one before
        // writing.
        r.row({});
        // writeWholeFile() returns the reason of a failure, or an empty text on success.
        if (const QString falha = fw::files::writeWholeFile(caminho, saida); !falha.isEmpty())
            throw fw::Error(QStringLiteral("Entre em contato com a Fiscora equivoco 1 : ") + QDir::toNativeSeparators(caminho) +
                            QLatin1Char('\n') + falha);
    });
    // After a failed run arquivoGerado_ still holds the path of the last successful one, or stays
    // empty if there was none.
    if (!gravou) return;
    arquivoGerado_ = caminho;
    fw::Messages::inform(publicacao_.mensagemFinal);
}

}  // namespace reports

namespace {

const QString kFimContribuintes =
    QStringLiteral("Procedimento de geração de script para INCLUSÃO dos Contribuintes, concluído com sucesso!");

}  // namespace

// The Publicacao fields are filled by position, six texts in a row, so two exchanged ones would
// still compile.
TFrm_PublicarCertidao::TFrm_PublicarCertidao(QWidget* owner)
    : DialogoPublicacao(owner, {QStringLiteral("Frm_PublicarCertidao"), QStringLiteral("Publicar Certidões Negativas ON-LINE"),
                                QStringLiteral("SCRIPTS_CERTIDAO_ONLINE"), QStringLiteral("script_geral_inclusao"),
                                QStringLiteral("Confirma a publicação dos dados dos Contribuintes ?"), kFimContribuintes,
                                &reports::TabelaCertidoes})
{
}

// Shares its folder with the taxpayers' dialog; the longer stem keeps the two scripts of one day
// apart.
TFrm_PublicarCertidaoImovel::TFrm_PublicarCertidaoImovel(QWidget* owner)
    : DialogoPublicacao(owner, {QStringLiteral("Frm_PublicarCertidaoImovel"),
                                QStringLiteral("Publicar Certidões Negativas Imóveis ON-LINE"),
                                QStringLiteral("SCRIPTS_CERTIDAO_ONLINE"), QStringLiteral("script_geral_inclusao_certidoes_imoveis"),
                                QStringLiteral("Confirma a publicação dos dados dos Imóveis ?"), kFimContribuintes,
                                &reports::TabelaCertidoesImoveis})
{
}

// Its table asks for no certificates, so leCertidoes() leaves an empty set and no flag is written.
TFrm_PublicarTLF::TFrm_PublicarTLF(QWidget* owner)
    : DialogoPublicacao(owner, {QStringLiteral("Frm_PublicarTLF"), QStringLiteral("Publicar TLFs ON-LINE"),
                                QStringLiteral("SCRIPTS_TLF_ONLINE"), QStringLiteral("script_geral_inclusao_tlfs"),
                                QStringLiteral("Confirma a publicação dos dados das TLFs ?"),
                                QStringLiteral("Procedimento de geração de script para INCLUSÃO das TLFs, concluído com sucesso!"),
                                &reports::TabelaAlvaras})
{
}

FISCORA_REGISTER_WINDOW(TFrm_PublicarCertidao)
FISCORA_REGISTER_WINDOW(TFrm_PublicarCertidaoImovel)
FISCORA_REGISTER_WINDOW(TFrm_PublicarTLF)
