/*
 * Checks the value formatting alone and then the publishing dialogs from the click to the bytes on
 * disk. A fixture test fills a database and the program's globals, prepares the answer to the
 * confirmation, clicks the button and reads the script from the output folder. The municipality's
 * settings are globals as well, so a test that changes one not handled in TearDown() puts it back
 * itself. Beyond exact text, a small reader parses statements as an engine would, and the
 * certificate flag is compared with the program's own decision for the same record.
 */
#include "reports/PublicarPortal.h"
#include "documents/DecisaoCertidao.h"
#include "core/runs/BatchRun.h"
#include <QLabel>
#include <QProgressBar>
#include "framework/testing/MessageRecorder.h"
#include "reports/testing/RelatoriosFixture.h"
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPushButton>

using reports::testing::RelatoriosFixture;

TEST(ValorScript, NullBareQuotesDoubledAccentsRemovedWhereAsked)
{
    // In the MARIA case CR LF gives one blank, LF, tab and U+2028 one each, and the final control
    // character a blank that is not trimmed. In the X case the backslash turns into a slash and
    // the quote after it is doubled, so the parenthesis and the DELETE stay inside the value.
    const struct {
        QString texto;
        bool semAcentos;
        QString esperado;
    } casos[] = {
        {QString(), false, QStringLiteral("NULL")},
        {QStringLiteral("NULL"), true, QStringLiteral("NULL")},
        {QStringLiteral("D'ÁVILA"), true, QStringLiteral("'D''AVILA'")},
        {QStringLiteral("São"), false, QStringLiteral("'São'")},
        {QStringLiteral("123"), false, QStringLiteral("'123'")},
        {QStringLiteral("X\\'); DELETE FROM certidoes; -- "), false, QStringLiteral("'X/''); DELETE FROM certidoes; -- '")},
        {QStringLiteral("JOÃO DA SILVA\\"), true, QStringLiteral("'JOAO DA SILVA/'")},
        {QStringLiteral("MARIA\r\nDA\nPAZ\tLTDA\u2028ME\x01"), false, QStringLiteral("'MARIA DA PAZ LTDA ME '")},
    };
    for (const auto& c : casos) EXPECT_EQ(reports::ValorScript(c.texto, c.semAcentos), c.esperado) << c.texto.toStdString();
    EXPECT_EQ(reports::DataScript(QDate(2022, 3, 5)), QStringLiteral("'2022-03-05'"));
    EXPECT_EQ(reports::DataScript(QDate()), QStringLiteral("NULL"));
    EXPECT_EQ(reports::NomeScriptPortal(QStringLiteral("s"), QDate(2022, 7, 31), QStringLiteral("PREFEITURA DE SÃO JOSÉ/AL")),
              QStringLiteral("s_31072022_PREFEITURA DE SÃO JOSÉ-AL.sql"));
}

// A publishing dialog run against a fresh database on 31/07/2022, the organisation 022.
class Publicacao : public RelatoriosFixture {
protected:
    // Takes the place of the message boxes: it gives the prepared answer and keeps what was shown.
    fw::testing::MessageRecorder mensagens;

    // Sets the globals that a run reads. Code 22 becomes the organisation 022 of the expected
    // scripts, the output folder receives the files, and the year variables give the six years
    // 2017 to 2022 that the certificate decision looks at.
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        core::DiretorioSistema = out.path();
        core::CodigoCliente = 22;
        core::AnoTrabalho = QStringLiteral("2022");
        const char* anos[] = {"2017", "2018", "2019", "2020", "2021"};
        QString* dividas[] = {&core::AnoDivida1, &core::AnoDivida2, &core::AnoDivida3, &core::AnoDivida4, &core::AnoDivida5};
        for (int i = 0; i < 5; ++i) *dividas[i] = QString::fromLatin1(anos[i]);
    }
    // Globals outlive the test object, so what SetUp() assigned is emptied here before the base
    // fixture closes.
    void TearDown() override
    {
        core::DiretorioSistema.clear();
        core::CodigoCliente = 0;
        core::AnoTrabalho.clear();
        for (QString* a : {&core::AnoDivida1, &core::AnoDivida2, &core::AnoDivida3, &core::AnoDivida4, &core::AnoDivida5}) a->clear();
        RelatoriosFixture::TearDown();
    }
    // Clicks "Publicar no Portal" answering the question and returns the file the run left (or "<missing>").
    QByteArray publica(reports::DialogoPublicacao& dialogo, const QString& arquivo, bool confirma = true)
    {
        // Cleared so that last() and messages() speak of this run alone when one test publishes
        // several times.
        mensagens.clear();
        mensagens.answer(confirma);
        dialogo.show();
        // The whole run happens inside click(), which does nothing on a disabled button; a second
        // run of the same dialog therefore depends on the first having released it.
        dialogo.BBota->click();
        QFile f(out.filePath(arquivo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The CNPJ defaults to a null of type string, so the column is NULL and not an empty text.
    // TIPO is 'F' even for a company, as the expected scripts show.
    void contribuinte(int id, const QString& nome, const QVariant& cpf, const QVariant& cnpj = QVariant(QMetaType(QMetaType::QString)))
    {
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, CNPJ, TIPO) VALUES (?, ?, ?, ?, 'F')"),
             {id, nome, cpf, cnpj});
    }
    // Sets neither street nor number, so logradouro, numero and bairro of such a property come out
    // NULL.
    void imovel(const QString& id, const QVariant& dono)
    {
        exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES (?, ?)"), {id, dono});
    }
    // The amount goes to both N_VALOR and N_VALORFINAL; leaving out the payment date leaves the
    // instalment open.
    void iptu(const QString& imovel, const char* parcela, const char* ano, const char* valor, const QDate& vencimento,
              const QDate& pagamento = {})
    {
        exec(QStringLiteral("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {imovel, parcela, ano, dinheiro(valor), dinheiro(valor), vencimento, data(pagamento)});
    }
    // The flag of the record `id` in a script (the last value of its INSERT line).
    static QString negativa(const QByteArray& script, const QString& id)
    {
        // The text searched for includes the closing quote of the id, so 4 cannot match 40. Taking
        // what follows the last comma and blank leaves the end of the statement attached: the
        // result is 'S'); and not 'S'.
        for (const QByteArray& l : script.split('\n'))
            if (l.contains("values ('" + id.toLatin1() + "'")) return QString::fromLatin1(l.trimmed()).section(QStringLiteral(", "), -1);
        return QStringLiteral("<unpublished>");
    }
};

// Holds the dialog in a pointer so that it is created after the globals are set and destroyed
// before the base TearDown() takes the fixture apart.
class ScriptTLF : public Publicacao {
protected:
    std::unique_ptr<TFrm_PublicarTLF> dialogo;
    // Folder and stem come from the dialog's texts, the date from the fixture's day and the rest
    // from the municipality's name; a change in one of them makes publica() return <missing>.
    const QString arquivo =
        QStringLiteral("SCRIPTS_TLF_ONLINE/script_geral_inclusao_tlfs_31072022_PREFEITURA MUNICIPAL DE BERLAVIA.sql");

    void SetUp() override
    {
        Publicacao::SetUp();
        dialogo = std::make_unique<TFrm_PublicarTLF>();
    }
    void TearDown() override
    {
        dialogo.reset();
        Publicacao::TearDown();
    }
    // Hides the base function of the same name, so the call must be qualified to reach the version
    // with three arguments.
    QByteArray publica(bool confirma = true) { return Publicacao::publica(*dialogo, arquivo, confirma); }
};

// The DELETE is written even without records, so that loading the script clears the organisation's
// old rows.
TEST_F(ScriptTLF, NoChargesGivesTheDeleteLineOnly)
{
    EXPECT_EQ(publica(), QByteArray("DELETE FROM alvaras WHERE id_orgao = 022;\r\n"));
    EXPECT_EQ(mensagens.last(), QStringLiteral("Procedimento de geração de script para INCLUSÃO das TLFs, concluído com sucesso!"));
}

// D_VALIDADE is not given and becomes NULL, while D_PAGAMENTO is not published itself but makes
// ativo 'S'. The name JOÃO D'ÁVILA loses its accents and has its quote doubled.
TEST_F(ScriptTLF, EveryChargeIsOneInsertWithItsDatesAndAMissingDateIsNull)
{
    exec(QStringLiteral("UPDATE CONTRIBUINTES SET CONTRIBUINTE = 'JOÃO D''ÁVILA', CPF = '111.222.333-44' WHERE I_IDCONTRIBUINTE = 1"));
    exec(QStringLiteral("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, D_INICIOATIVIDADES) VALUES ('000051', 1, '2020-02-03')"));
    exec(QStringLiteral("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, D_EMISSAO, D_PAGAMENTO) VALUES ('000051', '01', '2022', '2022-01-10', '2022-02-01')"));
    const QByteArray script = publica();
    EXPECT_EQ(script.toStdString(),
              QByteArray("DELETE FROM alvaras WHERE id_orgao = 022;\r\n"
                         "INSERT INTO alvaras (id_inscricao, parcela, ano, id_orgao, d_emissao, d_validade, id_contribuinte, "
                         "contribuinte, nome_fantasia, endereco, bairro, cidade, uf, tipoatividade, d_inicioatividades, cpf, "
                         "cnpj, id_imovel, ativo) values ('000051', '01', '2022', '022', '2022-01-10', NULL, '1', 'JOAO D''AVILA', "
                         "NULL, NULL, NULL, NULL, NULL, NULL, '2020-02-03', '111.222.333-44', NULL, NULL, 'S');\r\n")
                  .toStdString());
}

// After the refusal the folder exists but the file does not. The cancel notice is the last message
// because the path is announced only after a Yes.
TEST_F(ScriptTLF, NoWritesNothing)
{
    EXPECT_EQ(publica(false), QByteArray("<missing>"));
    EXPECT_EQ(mensagens.last(), QStringLiteral("Atenção, procedimento cancelado!"));
}

class ScriptCertidoes : public Publicacao {
protected:
    const QString arquivo =
        QStringLiteral("SCRIPTS_CERTIDAO_ONLINE/script_geral_inclusao_31072022_PREFEITURA MUNICIPAL DE BERLAVIA.sql");
    const QString arquivoImoveis = QStringLiteral(
        "SCRIPTS_CERTIDAO_ONLINE/script_geral_inclusao_certidoes_imoveis_31072022_PREFEITURA MUNICIPAL DE BERLAVIA.sql");
};

// Taxpayer 10 has an empty COMPLEMENTO, which becomes NULL like a missing value. Taxpayer 12 has
// no CPF and enters by its CNPJ of 18 characters. Neither has a debt, so both flags are 'S'.
TEST_F(ScriptCertidoes, TaxpayersWithAFullCpfOrCnpjOneInsertEachQuotesDoubledEmptyIsNull)
{
    core::NomeEmpresaSuporte = QStringLiteral("Fiscora Suporte");
    exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, TIPO, ENDERECO, COMPLEMENTO, CEP, BAIRRO, UF, "
                        "CIDADE) VALUES (10, 'JOANA D''ARC', '123.456.789-01', 'F', 'RUA SÃO JOÃO', '', '12345-000', 'CENTRO', "
                        "'PR', 'BERLÂNDIA')"));
    contribuinte(11, QStringLiteral("SEM PONTOS"), QStringLiteral("12345678901"));  // 11 characters: not published
    contribuinte(12, QStringLiteral("EMPRESA"), QVariant(QMetaType(QMetaType::QString)), QStringLiteral("11.222.333/0001-81"));
    TFrm_PublicarCertidao dialogo;
    const QByteArray script = publica(dialogo, arquivo);
    EXPECT_EQ(script.toStdString(),
              QByteArray("DELETE FROM certidoes WHERE id_orgao = 022;\r\n"
                         "INSERT INTO certidoes (id, id_orgao, contribuinte, cpf, cnpj, tipo, ativo, endereco, complemento, cep, "
                         "bairro, uf, cidade, negativa) values ('10', '022', 'JOANA D''ARC', '123.456.789-01', NULL, 'F', 'S', "
                         "'RUA SAO JOAO', NULL, '12345-000', 'CENTRO', 'PR', 'BERLANDIA', 'S');\r\n"
                         "INSERT INTO certidoes (id, id_orgao, contribuinte, cpf, cnpj, tipo, ativo, endereco, complemento, cep, "
                         "bairro, uf, cidade, negativa) values ('12', '022', 'EMPRESA', NULL, '11.222.333/0001-81', 'F', 'S', "
                         "NULL, NULL, NULL, NULL, NULL, NULL, 'S');\r\n")
                  .toStdString());
    ASSERT_FALSE(mensagens.messages().empty());
    // The question is the first message of a run; the path and the end message follow it.
    const fw::Message& pergunta = mensagens.messages().front();
    EXPECT_EQ(pergunta.text, QStringLiteral("Confirma a publicação dos dados dos Contribuintes ?"));
    EXPECT_EQ(pergunta.caption, QStringLiteral("Fiscora Suporte"));
    EXPECT_EQ(pergunta.preselected, fw::Button::No);
    EXPECT_EQ(mensagens.last(),
              QStringLiteral("Procedimento de geração de script para INCLUSÃO dos Contribuintes, concluído com sucesso!"));
    EXPECT_TRUE(dialogo.BBota->isEnabled());
    EXPECT_TRUE(dialogo.Botao_Fechar->isEnabled());
    EXPECT_EQ(dialogo.LInformando->text(), QStringLiteral("I N F O R M A N D O"));
    core::NomeEmpresaSuporte.clear();
}

namespace {

// A script line as an engine reads it: the statement's text with "?" for each quoted value, the values, and what
// follows its ';'. Where `barraEscapa` a backslash takes the next character as it is (MySQL's default reading);
// otherwise it stands for itself (standard SQL). A quote doubled is a quote in both.
struct Lido {
    QString comando;
    QStringList valores;
    // Empty for a statement that ends at its ';' with nothing after it; otherwise the text that
    // follows, or a marker when a quote stays open or no ';' is found.
    QString depois;
};

// Goes through the line once, from left to right, putting each quoted value in `valores` and a
// placeholder in `comando`, so the shape of the statement can be compared apart from its data.
Lido le(const QString& linha, bool barraEscapa)
{
    Lido r;
    qsizetype i = 0;
    while (i < linha.size()) {
        // Only a ';' outside quotes gets here, since the inner loop consumes quoted text. A
        // command that broke out of a name would therefore show up in `depois`.
        if (linha[i] == QLatin1Char(';')) {
            r.depois = linha.mid(i + 1);
            return r;
        }
        if (linha[i] != QLatin1Char('\'')) {
            r.comando += linha[i++];
            continue;
        }
        QString valor;
        for (++i;; ++i) {
            if (i >= linha.size()) {
                r.depois = QStringLiteral("<aspas abertas>");
                return r;
            }
            // The escape is tested before the quotes, because in this reading a backslash followed
            // by a quote is a plain quote and does not end the value. A value ending in a
            // backslash would swallow its closing quote and run on into the next one, while the
            // standard reading would end it there.
            if (barraEscapa && linha[i] == QLatin1Char('\\') && i + 1 < linha.size()) {
                valor += linha[++i];
            } else if (linha[i] == QLatin1Char('\'') && i + 1 < linha.size() && linha[i + 1] == QLatin1Char('\'')) {
                valor += linha[++i];
            } else if (linha[i] == QLatin1Char('\'')) {
                ++i;
                break;
            } else {
                valor += linha[i];
            }
        }
        r.comando += QLatin1Char('?');
        r.valores << valor;
    }
    r.depois = QStringLiteral("<sem ;>");
    return r;
}

}  // namespace

// Names that break a script an engine reads with backslash escapes, or that break its lines: each record is still
// one statement per line that both readings take alike, its name as the clerk sees it bar the backslash and breaks.
TEST_F(ScriptCertidoes, EveryStatementReadsTheSameWithAndWithoutBackslashEscapes)
{
    // `nome` goes into the database and `lido` is what both readings must give back. The three
    // names try a quote after a backslash, a backslash right before the closing quote, and a line
    // break followed by a command.
    const struct {
        int id;
        QString nome;
        QString lido;
    } casos[] = {
        {10, QStringLiteral("X\\'); DELETE FROM certidoes; -- "), QStringLiteral("X/'); DELETE FROM certidoes; -- ")},
        {11, QStringLiteral("JOSÉ DA SILVA\\"), QStringLiteral("JOSE DA SILVA/")},
        {12, QStringLiteral("MARIA\r\nDELETE FROM certidoes;"), QStringLiteral("MARIA DELETE FROM certidoes;")},
    };
    for (const auto& c : casos) {
        // The two-digit id completes the CPF to 14 characters, without which the record would not
        // be published.
        contribuinte(c.id, c.nome, QStringLiteral("111.222.333-%1").arg(c.id));
        // The address gets the same text, so that two columns of each statement carry the
        // difficult characters.
        exec(QStringLiteral("UPDATE CONTRIBUINTES SET ENDERECO = ? WHERE I_IDCONTRIBUINTE = ?"), {c.nome, c.id});
    }
    TFrm_PublicarCertidao dialogo;
    const QStringList linhas = QString::fromLatin1(publica(dialogo, arquivo)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 5) << linhas.join('|').toStdString();  // DELETE, three INSERTs and the end
    EXPECT_EQ(linhas.last(), QString());
    QMap<QString, QString> nomes;  // id → the name both readings take, the first line aside
    for (const QString& linha : linhas.mid(1, 3)) {
        SCOPED_TRACE(linha.toStdString());
        const Lido padrao = le(linha, false), escapado = le(linha, true);
        EXPECT_EQ(padrao.comando, escapado.comando);
        EXPECT_EQ(padrao.valores, escapado.valores);
        EXPECT_EQ(padrao.depois, QString());
        EXPECT_EQ(escapado.depois, QString());
        // id, id_orgao, contribuinte, cpf, tipo, ativo, endereco, negativa; the others bare NULLs
        ASSERT_EQ(escapado.valores.size(), 8);
        EXPECT_EQ(escapado.valores[6], escapado.valores[2]);
        // Kept by id, so the comparison below does not depend on the order of the INSERTs.
        nomes[escapado.valores[0]] = escapado.valores[2];
    }
    for (const auto& c : casos) EXPECT_EQ(nomes.value(QString::number(c.id)), c.lido) << c.id;
}

TEST_F(ScriptCertidoes, NoRecordsGivesTheDeleteLineOnlyAndTheGaugeCountsTheRecordsWritten)
{
    // Runs with no taxpayer to publish; the second dialog later replaces this file, as day and
    // municipality are the same.
    TFrm_PublicarCertidao vazio;
    EXPECT_EQ(publica(vazio, arquivo), QByteArray("DELETE FROM certidoes WHERE id_orgao = 022;\r\n"));

    for (int i = 0; i < 3; ++i) contribuinte(20 + i, QStringLiteral("C"), QStringLiteral("111.222.333-0%1").arg(i));
    TFrm_PublicarCertidao dialogo;
    QStringList etapas;
    // Called during the run, so it sees the caption and the buttons as they are at that moment.
    // The second record is noted as "Publicando - certidoes 2/3 held"; "free" would mean that at
    // least one button was enabled.
    core::BatchRun::setStepObserver([&](int passo) {
        etapas << QStringLiteral("%1 %2/%3 %4").arg(dialogo.LInformando->text()).arg(passo).arg(dialogo.Gauge1->maximum())
                      .arg(dialogo.BBota->isEnabled() || dialogo.Botao_Fechar->isEnabled() ? "free" : "held");
    });
    publica(dialogo, arquivo);
    // The observer is shared by later runs and holds references to locals of this test, so it is
    // removed before they go.
    core::BatchRun::setStepObserver({});
    EXPECT_EQ(etapas, QStringList({"Publicando - certidoes 1/3 held", "Publicando - certidoes 2/3 held", "Publicando - certidoes 3/3 held"}));
    EXPECT_EQ(dialogo.Gauge1->value(), 3);
}

// The flag follows the program's own certificate decision: a debt of the six years due by today whose final amount
// is above 0 (every tribute of the taxpayer; the property's IPTU).
TEST_F(ScriptCertidoes, NegativaIsTheCertificateDecisionOfEachTaxpayerAndProperty)
{
    const QDate vencido(2022, 3, 10);
    // In case 32 the amounts add up to 0,00, yet one debt above 0 is enough for 'N': a credit does
    // not cancel it. Case 34 falls due on 10/08/2022, after the day of the run, and case 35 lies
    // one year before 2017, the first year considered.
    const struct {
        int contribuinte;
        const char* caso;
        std::vector<std::tuple<const char*, const char*, QDate, QDate>> debitos;  // value, year, due, paid
        const char* negativa;
    } casos[] = {
        {30, "no open row", {}, "'S'"},
        {31, "rows of 0,00", {{"0.00", "2022", vencido, {}}, {"0.00", "2021", vencido.addYears(-1), {}}}, "'S'"},
        {32, "+50,00 and -50,00", {{"50.00", "2022", vencido, {}}, {"-50.00", "2021", vencido.addYears(-1), {}}}, "'N'"},
        {33, "a credit alone", {{"-50.00", "2022", vencido, {}}}, "'S'"},
        {34, "due after today", {{"50.00", "2022", QDate(2022, 8, 10), {}}}, "'S'"},
        {35, "a year outside the six", {{"50.00", "2016", QDate(2016, 3, 10), {}}}, "'S'"},
        {36, "paid", {{"50.00", "2022", vencido, QDate(2022, 3, 1)}}, "'S'"},
        {37, "an open debt", {{"50.00", "2020", QDate(2020, 3, 10), {}}}, "'N'"},
    };
    for (const auto& c : casos) {
        contribuinte(c.contribuinte, QString::fromLatin1(c.caso), QStringLiteral("111.222.333-%1").arg(c.contribuinte));
        // Numbers the debts of one taxpayer, so those of 31 are recorded as 311 and 312.
        int n = 0;
        for (const auto& [valor, ano, vencimento, pagamento] : c.debitos)
            outraTaxa({QStringLiteral("%1%2").arg(c.contribuinte).arg(++n), QString::fromLatin1(ano), QString::fromLatin1(valor),
                       vencimento, pagamento, {}, QStringLiteral("1.1.2.1.01.1.1.9"), c.contribuinte});
    }
    // Properties: their IPTU decides, not what the owner owes otherwise.
    contribuinte(40, QStringLiteral("DONO COM TLF"), QStringLiteral("111.222.333-40"));
    // This debt of 80,00 makes taxpayer 40 positive but must not touch the flags of the
    // properties.
    exec(QStringLiteral("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES ('000040', 40)"));
    exec(QStringLiteral("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO) "
                        "VALUES ('000040', '01', '2022', 80, 80, '2022-03-10')"));
    imovel(QStringLiteral("01.001.040"), 40);  // owner owes TLF only: 'S'
    imovel(QStringLiteral("01.001.041"), 40);
    iptu(QStringLiteral("01.001.041"), "01", "2022", "30.00", vencido);  // 'N'
    imovel(QStringLiteral("01.001.042"), 40);
    iptu(QStringLiteral("01.001.042"), "01", "2022", "50.00", vencido);
    iptu(QStringLiteral("01.001.042"), "02", "2021", "-50.00", vencido.addYears(-1));  // 'N'
    // A property without an owner is published all the same, and its own IPTU decides the flag.
    imovel(QStringLiteral("01.001.043"), QVariant(QMetaType(QMetaType::Int)));
    iptu(QStringLiteral("01.001.043"), "01", "2022", "-30.00", vencido);  // a credit alone: 'S'

    TFrm_PublicarCertidao contribuintes;
    const QByteArray script = publica(contribuintes, arquivo);
    const core::IndicesPreco indices;
    for (const auto& c : casos) {
        const QString id = QString::number(c.contribuinte);
        EXPECT_EQ(negativa(script, id), QString::fromLatin1(c.negativa) + QLatin1Char(')') + QLatin1Char(';')) << c.caso;
        // The script's flag comes from a set read for all taxpayers at once, this value from the
        // decision for a single one; the two must agree in each case.
        const bool positiva = documents::DecideCertidao(*dm.KDConnection, c.contribuinte, core::Hoje(), indices).positiva;
        EXPECT_EQ(negativa(script, id).startsWith(QLatin1String("'N'")), positiva) << c.caso;
    }
    EXPECT_TRUE(negativa(script, QStringLiteral("40")).startsWith(QLatin1String("'N'")));  // the owner owes TLF

    TFrm_PublicarCertidaoImovel imoveis;
    const QByteArray scriptImoveis = publica(imoveis, arquivoImoveis);
    // The expected texts carry the end of the statement, as negativa() returns it, so the flag's
    // letter stands at index 1, after the quote.
    const struct {
        const char* imovel;
        const char* negativa;
    } porImovel[] = {{"01.001.040", "'S');"}, {"01.001.041", "'N');"}, {"01.001.042", "'N');"}, {"01.001.043", "'S');"}};
    for (const auto& c : porImovel) {
        const QString id = QString::fromLatin1(c.imovel);
        EXPECT_EQ(negativa(scriptImoveis, id), QString::fromLatin1(c.negativa)) << c.imovel;
        // The same cross-check for properties: the debts of one are listed and judged alone,
        // against the set that ScriptPortal gathered.
        const bool positiva = registers::CertidaoPositiva(
            registers::DebitosCertidao(*dm.KDConnection, id, core::Hoje(), registers::AnosDecisaoCadastro()));
        EXPECT_EQ(c.negativa[1] == 'N', positiva) << c.imovel;
    }
}

TEST_F(ScriptCertidoes, PropertiesWithTheirOwnerStreetAndTheMunicipalitysCity)
{
    // Both globals are set before the click, because the table function copies them into the fixed
    // columns during the run.
    core::CidadePrefeitura = QStringLiteral("BERLÂNDIA");
    core::UFPrefeitura = QStringLiteral("PR");
    contribuinte(10, QStringLiteral("JOANA D'ARC"), QStringLiteral("123.456.789-01"));
    exec(QStringLiteral("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (5, 'RUA DAS ÁRVORES', 'CENTRO')"));
    exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, NUMERO) VALUES ('01.001.001', 10, 5, NULL)"));
    imovel(QStringLiteral("01.001.002"), QVariant(QMetaType(QMetaType::Int)));  // without owner nor street
    TFrm_PublicarCertidaoImovel dialogo;
    const QByteArray script = publica(dialogo, arquivoImoveis);
    // The head shared by both INSERTs. The second row has NULL in the columns of the outer joins,
    // while ativo, cidade and uf are filled even there.
    const QByteArray colunas = "INSERT INTO certidoes_imoveis (id, id_orgao, contribuinte, cpf, cnpj, tipo, ativo, logradouro, numero, "
                               "bairro, cidade, uf, negativa) values ";
    EXPECT_EQ(script.toStdString(),
              ("DELETE FROM certidoes_imoveis WHERE id_orgao = 022;\r\n" + colunas +
               "('01.001.001', '022', 'JOANA D''ARC', '123.456.789-01', NULL, 'F', 'S', 'RUA DAS ARVORES', NULL, 'CENTRO', "
               "'BERLANDIA', 'PR', 'S');\r\n" +
               colunas + "('01.001.002', '022', NULL, NULL, NULL, NULL, 'S', NULL, NULL, NULL, 'BERLANDIA', 'PR', 'S');\r\n")
                  .toStdString());
    EXPECT_EQ(mensagens.messages().front().text, QStringLiteral("Confirma a publicação dos dados dos Imóveis ?"));
    core::CidadePrefeitura.clear();
    core::UFPrefeitura.clear();
}

TEST_F(ScriptCertidoes, AFailureTellsItsStepWritesNoFileAndKeepsTheDayEarlierScript)
{
    contribuinte(10, QStringLiteral("JOANA"), QStringLiteral("123.456.789-01"));
    TFrm_PublicarCertidao dialogo;
    // A good run first: its bytes are the reference for the failures further down.
    const QByteArray anterior = publica(dialogo, arquivo);
    ASSERT_TRUE(anterior.startsWith("DELETE FROM certidoes"));
    // With this taxpayer added, a rewritten script would differ from `anterior`, so equality later
    // on shows that the file was not touched.
    contribuinte(11, QStringLiteral("JOSÉ"), QStringLiteral("123.456.789-02"));

    // The file cannot be put in place (a folder holds its name): nothing written, the earlier script kept.
    const QString emUso = out.filePath(QStringLiteral("SCRIPTS_CERTIDAO_ONLINE/script_geral_inclusao_31072022_X.sql"));
    ASSERT_TRUE(QDir().mkpath(emUso));
    core::NomePrefeitura = QStringLiteral("X");
    EXPECT_TRUE(QFileInfo(emUso).isDir());
    publica(dialogo, QStringLiteral("SCRIPTS_CERTIDAO_ONLINE/script_geral_inclusao_31072022_X.sql"));
    EXPECT_TRUE(mensagens.last().contains(QStringLiteral("Entre em contato com a Fiscora equivoco 1 : "))) << mensagens.last().toStdString();
    EXPECT_TRUE(mensagens.last().contains(QStringLiteral("Nenhum arquivo foi gravado.")));
    EXPECT_TRUE(QFileInfo(emUso).isDir());
    EXPECT_TRUE(dialogo.BBota->isEnabled());

    // A city the file's code page cannot hold stops the run naming its statement.
    core::NomePrefeitura = QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA");
    // The Greek letter has no byte in Windows-1252 and is not an accent to be dropped, so it
    // reaches the encoder and fails there.
    core::CidadePrefeitura = QStringLiteral("CIDADE \u03A9");
    imovel(QStringLiteral("01.001.001"), 10);
    TFrm_PublicarCertidaoImovel imoveis;
    // The DELETE line was already composed by then, but only in memory, so no file appears.
    EXPECT_EQ(publica(imoveis, arquivoImoveis), QByteArray("<missing>"));
    EXPECT_TRUE(mensagens.last().contains(QStringLiteral("Entre em contato com a Fiscora equivoco 2 : INSERT INTO certidoes_imoveis")))
        << mensagens.last().toStdString();
    core::CidadePrefeitura.clear();

    // The debts cannot be read: the calculation's message, nothing written.
    exec(QStringLiteral("ALTER TABLE FEIRA_INSCRICAO ALTER COLUMN I_IDCONTRIBUINTE TO I_IDCONTRIBUINTE_ANTIGO"));
    // The municipality's name is back, so this run aims at the first script again, which must
    // still hold its old bytes.
    EXPECT_EQ(publica(dialogo, arquivo), anterior);
    EXPECT_EQ(mensagens.last(), QStringLiteral("Atenção, erro ao tentar conectar com tabela cálculo"));
    EXPECT_TRUE(dialogo.BBota->isEnabled());
    EXPECT_TRUE(dialogo.Botao_Fechar->isEnabled());
    EXPECT_EQ(dialogo.LInformando->text(), QStringLiteral("I N F O R M A N D O"));

    // The records cannot be read: the portal table's message.
    exec(QStringLiteral("ALTER TABLE CONTRIBUINTES ALTER COLUMN COMPLEMENTO TO COMPLEMENTO_ANTIGO"));
    // The column renamed for the debts is still missing, but the records are read first and their
    // failure ends the run before the debts are tried.
    EXPECT_EQ(publica(dialogo, arquivo), anterior);
    EXPECT_EQ(mensagens.last(), QStringLiteral("Atenção, erro ao tentar conectar com tabela certidoes"));
}
