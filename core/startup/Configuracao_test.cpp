/*
 * Checks the start-up configuration from the outside: each test writes a clientes.ini into a
 * temporary folder, or leaves it out, runs InicializaConfiguracao on that folder and compares the
 * globals and the refusal message. The tests cover the fixed fields, the built-in table, the keys
 * and encodings of the file, the ways in which it can be unusable, and path building. The globals
 * outlive each test, so every test initialises them itself before it looks at them, and some first
 * put in other values to show that these are replaced.
 */
#include "core/startup/Configuracao.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "framework/text/Win1252.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;

namespace {

// googletest builds a new fixture for each test, so pasta starts out as an empty folder and is
// removed afterwards. The helpers build on each other: iniciaComCodigo composes the text,
// iniciaCom writes it and initialises.
class Configuracao : public ::testing::Test {
protected:
    QTemporaryDir pasta;

    void escreveIni(const QByteArray& conteudo)
    {
        // Closed when the helper returns, which puts the content on disk before
        // InicializaConfiguracao reads it. A failed ASSERT leaves only this helper, not the test
        // that called it.
        QFile f(pasta.filePath("clientes.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    void iniciaCom(const QByteArray& conteudo)
    {
        escreveIni(conteudo);
        InicializaConfiguracao(pasta.path());
    }
    void iniciaComCodigo(int codigo, const QByteArray& extra = {})
    {
        // extra follows codigo inside the same section, so callers pass bare key lines without a
        // header.
        iniciaCom("[dados_cliente]\r\ncodigo=" + QByteArray::number(codigo) + "\r\n" + extra);
    }
};

TEST_F(Configuracao, CamposFixosEValoresIniciais)
{
    // Values that differ from the expected ones, so the checks below show that initialising resets
    // these fields and not merely that they started out right.
    TipoRelatorio = 7;
    BancoBaixa = 104;
    FiltroTributo = "IPTU";
    CamposSelecionados[3] = "X";
    iniciaComCodigo(10);
    EXPECT_EQ(DiretorioSistema, pasta.path());
    EXPECT_EQ(TituloSistema, "Fiscora - 2022");
    EXPECT_EQ(NomeEmpresaSuporte, "Fiscora");
    EXPECT_EQ(SenhaManutencao, "KRAVOTELMINO");
    EXPECT_EQ(SenhaManutencaoAvancada, "KRAVOTELMINO_BIRQU");
    EXPECT_EQ(ChaveSenha, kChaveSenha);
    EXPECT_GT(ChaveSenha, 0);
    EXPECT_EQ(NomeBancoBrasil, "Banco do Brasil");
    EXPECT_EQ(NomeBancoNordeste, "Banco do Nordeste");
    EXPECT_EQ(NomeCaixa, "Caixa Econômica Federal");
    EXPECT_EQ(NomeBradesco, "Bradesco");
    EXPECT_EQ(UsoImovel[0], "01 - RESIDENCIAL");
    EXPECT_EQ(UsoImovel[3], "04 - SERVIÇOS");
    EXPECT_EQ(UsoImovel[4], "05 - OUTRAS ATIVIDADES");
    EXPECT_EQ(MesTrabalho, "01");
    EXPECT_EQ(AnoTrabalho, "2022");
    // Listed from the oldest year to the newest, as the field numbers run.
    EXPECT_EQ(QStringList({AnoDivida1, AnoDivida2, AnoDivida3, AnoDivida4, AnoDivida5}),
              QStringList({"2017", "2018", "2019", "2020", "2021"}));
    // defineCamposFixos assigns the constant TributoTodos, so this pins the text of that constant
    // too.
    EXPECT_EQ(FiltroTributo, "JESUS");
    EXPECT_EQ(TipoRelatorio, 0);
    EXPECT_EQ(BancoBaixa, 0);
    for (const QString& campo : CamposSelecionados) EXPECT_TRUE(campo.isEmpty());
}

TEST_F(Configuracao, CaracteresBarras)
{
    iniciaComCodigo(99);  // fixed fields do not depend on the client code
    // Chosen around the places where the mapping changes character class, above all 49 and 50,
    // where the codes jump from 97 to 192.
    const struct { int v; QString caractere; } casos[] = {
        {0, "0"}, {9, "9"}, {10, ":"}, {16, "@"}, {17, "A"}, {42, "Z"}, {43, "["}, {48, "`"},
        {49, "a"}, {50, "À"}, {51, "Á"}, {99, "ñ"},
    };
    for (const auto& c : casos) EXPECT_EQ(CaracteresBarras[c.v], c.caractere) << c.v;
    for (int v = 0; v < 100; ++v) {
        // An ASSERT, because the next line takes the first byte of the encoded text and needs one
        // to be there.
        ASSERT_EQ(CaracteresBarras[v].size(), 1);
        // Encodes back to Windows-1252 and compares the byte itself. The cast is needed where char
        // is signed: 192 would otherwise read as -64.
        EXPECT_EQ(static_cast<unsigned char>(fw::win1252::encode(CaracteresBarras[v])[0]), v < 50 ? 48 + v : 142 + v);
    }
}

// One row of expected behaviour, written out apart from the built-in table so that an unintended
// change there shows up. The last year comes before the first one here, the reverse of the order
// in Comportamento.
struct ComportamentoEsperado {
    int codigo;
    const char* banco;
    bool sicap, anoMesDia;
    QString local, complemento;
    // abreviado says just whether an abbreviated name is present, not what it is.
    bool instrucao, abreviado;
    int ultimoAno, primeiroAno;
};

const QString kCaixa = "Pagável na Caixa Econômica Federal";
const QString kBB = "Pagável no Banco do Brasil";

TEST_F(Configuracao, ComportamentoDosCodigosEmbutidos)
{
    const ComportamentoEsperado tabela[] = {
        {1, "104", true, false, "Pagável CAIXA ECONÔMICA, Banco do Brasil", "E Banco do Brasil", true, true, 2022, 2017},
        {8, "104", false, true, kCaixa, "", false, false, 2020, 2017},
        {10, "001", false, true, "Pagável no Banco do Brasil, Banco Popular do Brasil e Agente Arrecadador do Banco do Brasil", "", true, false, 2022, 2017},
        {12, "104", false, true, kCaixa, "", false, false, 2022, 2017},
        {13, "104", true, true, kCaixa, "", false, false, 2022, 2017},
        {16, "001", false, false, kBB, "", false, false, 2022, 2017},
        {17, "104", true, false, kCaixa, "", false, false, 2022, 2017},
        {19, "001", true, true, kBB, "", false, false, 2022, 2013},
        {20, "104", false, true, kCaixa, "", false, false, 2022, 2017},
        {22, "001", false, true, kBB, "", true, false, 2022, 2017},
        {23, "104", true, true, kCaixa, "", false, false, 2022, 2017},
        {24, "001", true, false, kBB, "", false, false, 2022, 2017},
        {25, "001", false, false, kBB, "", false, false, 2022, 2013},
        {26, "104", true, true, "Pagamento CAIXA ECONÔMICA FEDERAL, Casas Lotericas, Caixa aqui e Internet Banking", "E Banco do Brasil", true, true, 2022, 2017},
    };
    // Catches a client added to the built-in table but not to this one. It has to be raised
    // together with a new row.
    ASSERT_EQ(CodigosClientesConfigurados().size(), 14);
    for (const auto& e : tabela) {
        SCOPED_TRACE(e.codigo);
        EXPECT_TRUE(ClienteConfigurado(e.codigo));
        // Every pass initialises over the client before it, so it also shows that nothing of the
        // previous row remains.
        iniciaComCodigo(e.codigo, "ipnome=servidor.local\r\n");
        EXPECT_EQ(CodigoCliente, e.codigo);
        EXPECT_TRUE(MotivoRecusaInicio().isEmpty());
        EXPECT_EQ(CodigoBanco, e.banco);
        EXPECT_EQ(UsaBoletoSICAP, e.sicap);
        EXPECT_EQ(VencimentoAnoMesDia, e.anoMesDia);
        EXPECT_EQ(LocalPagamento, e.local);
        EXPECT_EQ(ComplementoLocalPagamento, e.complemento);
        // The whole sentence is compared, including the year that is appended from AnoExercicio.
        EXPECT_EQ(InstrucaoAtraso, e.instrucao ? "Em caso de Atraso : Multa 2%, Juros 1% ao Mês - Não Receber após 30/12/2022" : "");
        EXPECT_EQ(!NomePrefeituraAbreviado.isEmpty(), e.abreviado);
        EXPECT_EQ(PrimeiroNumeroNotaAvulsa, e.codigo == 22 ? 871 : 1);

        QStringList periodos;
        // Rebuilds the list newest first: code 19, from 2022 down to 2013, has ten periods, and
        // code 8, from 2020 down to 2017, has four.
        for (int ano = e.ultimoAno; ano >= e.primeiroAno; --ano) periodos << QStringLiteral("12/%1").arg(ano);
        EXPECT_EQ(PeriodosTrabalho, periodos);

        // Same for every code.
        EXPECT_EQ(AnoExercicio, "2022");
        EXPECT_EQ(SetorPrefeitura, "Setor de Arrecadação");
        EXPECT_EQ(CodigoBeneficiario, "000000");
        EXPECT_EQ(AgenciaBradesco, "0000");
        EXPECT_EQ(CarteiraBradesco, "00");
        EXPECT_EQ(ContaBradesco, "0000000");
        // The digit differs from row to row, so only its length is checked.
        EXPECT_EQ(DigitoContaBradesco.size(), 1);
        EXPECT_TRUE(CodigoEmpresaBradesco.isEmpty());
        EXPECT_EQ(ReceitaIRenda, "1.1.1.3.03.1.1.0");
        EXPECT_EQ(ReceitaOutrasTaxas, "1.1.2.2.01.1.1.1");
        EXPECT_EQ(ReceitaISSQN, "1.1.1.8.02.3.0.0");
        EXPECT_EQ(ReceitaAlvaras, "1.1.2.1.01.1.1.3");
        EXPECT_EQ(ReceitaIPTU, "1.1.1.8.01.1.0.0");
        EXPECT_EQ(ReceitaHabitese, "1.1.2.1.01.1.1.3");
        EXPECT_EQ(ReceitaITBI, "1.1.1.8.01.4.0.0");
        EXPECT_EQ(ReceitaCemiterio, "1.1.2.2.01.1.1.0");
        EXPECT_EQ(ReceitaFeira, "1.1.2.1.01.1.1.5");
        EXPECT_EQ(ReceitaTLF, "1.1.2.1.01.1.1.0");
        EXPECT_EQ(CorFaixa1, "clMoneyGreen");
        EXPECT_EQ(CorFaixa2, "clWhite");
        EXPECT_EQ(CorCabecalho, "clSilver");
        EXPECT_EQ(CorDestaque, "clMoneyGreen");
        EXPECT_EQ(NomeServidor, "servidor.local");
        EXPECT_EQ(SeparadorServidor, ":");

        // Installation data in the forms other parts rely on.
        EXPECT_FALSE(NomePrefeitura.isEmpty());
        // The installation data are samples meant to be replaced, so these checks hold on to the
        // form of each value and not to its content. Here that is 2, 3, 3, 4 and 2 digits with
        // their separators; the check digits are not computed.
        EXPECT_TRUE(QRegularExpression("^\\d{2}\\.\\d{3}\\.\\d{3}/\\d{4}-\\d{2}$").match(CNPJPrefeitura).hasMatch()) << CNPJPrefeitura.toStdString();
        EXPECT_TRUE(EstadoPrefeitura.startsWith("Estado de "));
        EXPECT_TRUE(QRegularExpression("^\\d{5}-\\d{3}$").match(CEPPrefeitura).hasMatch());
        EXPECT_EQ(UFPrefeitura.size(), 2);
        EXPECT_FALSE(CidadePrefeitura.isEmpty());
        EXPECT_FALSE(BairroPrefeitura.isEmpty());
        EXPECT_TRUE(QRegularExpression("^\\d{4}$").match(ConvenioArrecadacao).hasMatch());
        EXPECT_FALSE(AgenciaCodigoCedente.isEmpty());
        // Joined so that one call covers the four texts; a single character outside Windows-1252
        // in any of them fails it.
        EXPECT_TRUE(fw::win1252::canEncode(NomePrefeitura + CidadePrefeitura + EnderecoPrefeitura + LocalPagamento));
    }
}

// The working years are the settings' own, whatever day the clock shows: the demonstration's code too.
TEST_F(Configuracao, OsAnosDeTrabalhoNaoSeguemORelogio)
{
    // Puts the clock back through its destructor, so that the set date does not reach later tests
    // whichever way this one ends.
    struct Devolve { ~Devolve() { DefineHoje({}); } } devolve;
    const QStringList periodos{"12/2022", "12/2021", "12/2020", "12/2019", "12/2018", "12/2017"};
    // Starts with a null date, the same value that Devolve hands back, then takes days within and
    // beyond the working years.
    for (const QDate& hoje : {QDate(), QDate(2017, 1, 2), QDate(2022, 12, 31), QDate(2026, 12, 13), QDate(2031, 6, 30)}) {
        SCOPED_TRACE(hoje.toString(Qt::ISODate).toStdString());
        DefineHoje(hoje);
        // Both codes run from 2017 to 2022 and have the late-payment instruction, so one set of
        // expected values serves them.
        for (int codigo : {10, 22}) {
            SCOPED_TRACE(codigo);
            iniciaComCodigo(codigo, "");
            EXPECT_EQ(AnoExercicio, "2022");
            EXPECT_EQ(PeriodosTrabalho, periodos);
            EXPECT_EQ(InstrucaoAtraso, "Em caso de Atraso : Multa 2%, Juros 1% ao Mês - Não Receber após 30/12/2022");
        }
    }
}

TEST_F(Configuracao, CodigoSemConfiguracaoDeixaTudoVazioERecusaOInicio)
{
    // Loads a configured client first, so that the empty fields below prove they were cleared. The
    // ASSERT makes sure there was something to clear.
    iniciaComCodigo(10, "ipnome=servidor\r\n");
    ASSERT_FALSE(PeriodosTrabalho.isEmpty());
    // Takes zero, a negative number, gaps between configured codes and the number just past the
    // last one.
    for (int codigo : {0, 5, 11, 18, 21, 27, -1}) {
        SCOPED_TRACE(codigo);
        EXPECT_FALSE(ClienteConfigurado(codigo));
        iniciaComCodigo(codigo, "ipnome=servidor\r\n");
        // The code stays as it was read, even when it has no settings, because the refusal message
        // has to name it.
        EXPECT_EQ(CodigoCliente, codigo);
        EXPECT_TRUE(NomePrefeitura.isEmpty());
        EXPECT_TRUE(CNPJPrefeitura.isEmpty());
        EXPECT_TRUE(CodigoBanco.isEmpty());
        EXPECT_TRUE(InstrucaoAtraso.isEmpty());
        EXPECT_TRUE(CorFaixa1.isEmpty());
        EXPECT_TRUE(NomeServidor.isEmpty());  // ipnome only for a built-in code
        EXPECT_TRUE(SeparadorServidor.isEmpty());
        EXPECT_TRUE(PeriodosTrabalho.isEmpty());
        EXPECT_FALSE(UsaBoletoSICAP);
        EXPECT_FALSE(VencimentoAnoMesDia);
        EXPECT_EQ(TituloSistema, "Fiscora - 2022");  // fixed fields still set

        const QString motivo = MotivoRecusaInicio();
        EXPECT_TRUE(motivo.contains(pasta.filePath("clientes.ini"))) << motivo.toStdString();
        EXPECT_TRUE(motivo.contains(QString::number(codigo)));
        EXPECT_TRUE(motivo.contains("1, 8, 10, 12, 13, 16, 17, 19, 20, 22, 23, 24, 25, 26"));
    }
}

TEST_F(Configuracao, CodigosDoConvenioRcb800)
{
    // In turn: the built-in values alone, a client without any, a client that gets all three from
    // the file, and one key that replaces its own value while the other two stay built in.
    const struct { int codigo; QByteArray chaves; QString c6, c4, c9; } casos[] = {
        {10, "", "900010", "8010", "700000010"},
        {1, "", "", "", ""},
        {1, "rcb800_codigo6=123456\r\nrcb800_codigo4=1234\r\nrcb800_codigo9=123456789\r\n", "123456", "1234", "123456789"},
        {10, "rcb800_codigo4=4321\r\n", "900010", "4321", "700000010"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chaves.toStdString());
        iniciaComCodigo(c.codigo, c.chaves);
        EXPECT_EQ(ConvenioRcb800Codigo6, c.c6);
        EXPECT_EQ(ConvenioRcb800Codigo4, c.c4);
        EXPECT_EQ(ConvenioRcb800Codigo9, c.c9);
    }
}

TEST_F(Configuracao, ArquivoAusente)
{
    // No file has been written at this point, so the folder is empty and the missing-file branch
    // is taken.
    InicializaConfiguracao(pasta.path());
    EXPECT_EQ(CodigoCliente, 0);
    EXPECT_FALSE(ModoOnLine);
    EXPECT_FALSE(ModoRede);
    EXPECT_TRUE(PeriodosTrabalho.isEmpty());
    const QString motivo = MotivoRecusaInicio();
    EXPECT_TRUE(motivo.contains("não encontrado"));
    EXPECT_TRUE(motivo.contains(pasta.filePath("clientes.ini")));
    EXPECT_TRUE(motivo.contains("1, 8, 10, 12, 13, 16, 17, 19, 20, 22, 23, 24, 25, 26"));
}

TEST_F(Configuracao, LeituraDasChaves)
{
    // Codes that are not integers, do not fit an int or stand outside the section end as 0. With
    // repeated keys the first one wins, so 13 is kept over the later 8. The last row opens with
    // control characters and has a header without its closing bracket, yet its codigo=1 is found,
    // because such a line alone does not refuse the file.
    const struct { QByteArray ini; int codigo; bool web, rede; QString ipnome, nome; } casos[] = {
        {"[dados_cliente]\r\ncodigo=10\r\nweb=1\r\nrede=1\r\nipnome=srv01\r\nnome=TESTE\r\n", 10, true, true, "srv01", "TESTE"},
        {"[dados_cliente]\nweb=true\nrede=0\ncodigo=19\n", 19, false, false, "", ""},
        {"[dados_cliente]\nweb=-3\nrede=2\ncodigo=19\n", 19, true, true, "", ""},
        {"[dados_cliente]\nweb=\nrede=sim\ncodigo=19\n", 19, false, false, "", ""},
        {"[DADOS_CLIENTE]\r\nCODIGO = 25 \r\nIpNome = 192.168.0.10 \r\nWeb=0\r\n", 25, false, false, "192.168.0.10", ""},
        {"[dados_cliente]\ncodigo=\"12\"\nnome=\"Prefeitura\"\n", 12, false, false, "", "Prefeitura"},
        {"; comentário\n[outra]\ncodigo=8\n[dados_cliente]\ncodigo=13\ncodigo=8\n", 13, false, false, "", ""},
        {"\xEF\xBB\xBF[dados_cliente]\ncodigo=22\n", 22, false, false, "", ""},
        {"[dados_cliente]\ncodigo=dez\n", 0, false, false, "", ""},
        {"[dados_cliente]\ncodigo=10.5\n", 0, false, false, "", ""},
        {"[dados_cliente]\ncodigo=99999999999999999999\n", 0, false, false, "", ""},
        {"[dados_cliente]\nnome=Jo\xE3o\n", 0, false, false, "", "João"},
        {"codigo=10\n", 0, false, false, "", ""},
        {"", 0, false, false, "", ""},
        {QByteArray(1, '\0') + "\xFF\x01garbage[[[\n=\n==\n[dados_cliente\ncodigo=1\n", 1, false, false, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ini.toStdString());
        iniciaCom(c.ini);
        EXPECT_EQ(CodigoCliente, c.codigo);
        EXPECT_EQ(ModoOnLine, c.web);
        EXPECT_EQ(ModoRede, c.rede);
        // ipnome reaches NomeServidor only with a configured code, whereas NomeCliente below takes
        // nome even when the code is 0.
        EXPECT_EQ(NomeServidor, c.ipnome);
        EXPECT_EQ(NomeCliente, c.nome);
    }
}

// The file is UTF-8 when all of it is valid UTF-8 and holds a character of several bytes (the byte-order mark one of
// them), whatever its characters; otherwise it is Windows-1252, even where some of its bytes form a UTF-8 pair (C9
// A0, "É" and a no-break space) or it opens with the mark. A code that is not a number is told as such.
TEST_F(Configuracao, CodificacaoDoArquivoEOCodigoInvalido)
{
    // The same name in UTF-8, in UTF-8 with the byte-order mark and in Windows-1252, where the
    // single byte E3 is "ã"; all three have to read alike.
    for (const QByteArray& ini : {QByteArray("[dados_cliente]\ncodigo=10\nipnome=S\xC3\xA3o Jo\xC3\xA3o\n"),
                                  QByteArray("\xEF\xBB\xBF[dados_cliente]\ncodigo=10\nipnome=S\xC3\xA3o Jo\xC3\xA3o\n"),
                                  QByteArray("[dados_cliente]\ncodigo=10\nipnome=S\xE3o Jo\xE3o\n")}) {
        SCOPED_TRACE(ini.toStdString());
        iniciaCom(ini);
        EXPECT_EQ(NomeServidor, QStringLiteral("São João"));
    }
    // C3 opens a two-byte sequence in UTF-8, but a line end follows it, so the file is not valid
    // UTF-8 and the byte stands for "Ã".
    iniciaCom("[dados_cliente]\ncodigo=10\nipnome=S\xC3\n");  // not UTF-8: two Windows-1252 characters
    EXPECT_EQ(NomeServidor, QStringLiteral("SÃ"));
    // The C3 before the "O" is invalid UTF-8 and decides for the whole file, so C9 A0 is read as
    // two characters. The literal is split after \xA0 because a hex escape would otherwise swallow
    // the "DA" that follows.
    iniciaCom("[dados_cliente]\ncodigo=10\nnome=PREFEITURA DE S\xC3O JOS\xC9\xA0" "DA PENHA\n");
    EXPECT_EQ(NomeCliente, QStringLiteral("PREFEITURA DE SÃO JOSÉ\u00a0DA PENHA"));
    // Here the byte that rules out UTF-8 comes after the C9 A0 pair, so the choice cannot be made
    // at the first sequence that looks valid.
    iniciaCom("[dados_cliente]\ncodigo=10\nnome=JOS\xC9\xA0" "DA PENHA \xC0\n");
    EXPECT_EQ(NomeCliente, QStringLiteral("JOSÉ\u00a0DA PENHA À"));
    iniciaCom("\xEF\xBB\xBF[dados_cliente]\r\ncodigo=10\r\nnome=DEMONSTRA\xC7\xC3O\r\n");  // the mark, then Windows-1252
    EXPECT_EQ(NomeCliente, QStringLiteral("DEMONSTRAÇÃO"));
    EXPECT_EQ(CodigoCliente, 10);
    // valid UTF-8 throughout: UTF-8, also with characters Windows-1252 lacks
    iniciaCom("[dados_cliente]\r\ncodigo=10\r\nnome=MUNIC\xC3\x8DPIO DE \xD0\x96\xD0\xA3\xD0\x9A\r\n");
    EXPECT_EQ(NomeCliente, QStringLiteral("MUNICÍPIO DE ЖУК"));
    // With nothing invalid elsewhere, C9 A0 makes the file valid UTF-8 and the pair reads as the
    // one character U+0260.
    iniciaCom("[dados_cliente]\ncodigo=10\nnome=JOS\xC9\xA0" "DA PENHA\n");
    EXPECT_EQ(NomeCliente, QStringLiteral("JOS\u0260DA PENHA"));
    // The C9 before a blank makes the whole file Windows-1252, so the C3 A3 of the earlier line
    // turns into "Ã£". The encoding is chosen once per file, not per line.
    iniciaCom("[dados_cliente]\ncodigo=10\nipnome=S\xC3\xA3o\nnome=JOS\xC9 DA PENHA\n");  // one line in UTF-8, one not
    EXPECT_EQ(NomeServidor, QStringLiteral("SÃ£o"));
    EXPECT_EQ(NomeCliente, QStringLiteral("JOSÉ DA PENHA"));

    iniciaCom("[dados_cliente]\ncodigo=dez\n");
    EXPECT_EQ(CodigoCliente, 0);
    // Compares the full text, so the quoted code, the path and the list of valid codes are all
    // pinned.
    EXPECT_EQ(MotivoRecusaInicio(),
              QStringLiteral("Atenção, código de cliente 'dez' inválido em\n%1\n\nInforme na chave codigo da seção "
                             "[dados_cliente] um dos códigos de cliente configurados: "
                             "1, 8, 10, 12, 13, 16, 17, 19, 20, 22, 23, 24, 25, 26.")
                  .arg(QDir::toNativeSeparators(pasta.filePath("clientes.ini"))));
}

// A file that gives no code says so, and why where its bytes tell; a folder is named a folder. Nothing of a file
// is held longer than a line of its keys could be: a 2 GiB sparse file is refused at its first line.
TEST_F(Configuracao, ArquivoSemCodigoLegivelDizPorQue)
{
    const QString arquivo = QDir::toNativeSeparators(pasta.filePath("clientes.ini"));
    const QString corrija = "\n\nInforme na chave codigo da seção [dados_cliente] um dos códigos de cliente configurados: "
                            "1, 8, 10, 12, 13, 16, 17, 19, 20, 22, 23, 24, 25, 26.";
    const QString semCodigo = "Atenção, nenhum código de cliente pôde ser lido de\n" + arquivo + "\n";
    // Two files of the same text, one with the mark FF FE and one without. The marked one is
    // recognised by the line reader, the other by emUtf16, and both must lead to the same message.
    QByteArray utf16("\xFF\xFE");
    QByteArray utf16SemMarca;
    for (const char c : QByteArray("[dados_cliente]\r\ncodigo=10\r\n")) {
        // Each character is followed by a zero byte, which is UTF-16 with the low byte first.
        utf16 += QByteArray(1, c) + '\0';
        utf16SemMarca += QByteArray(1, c) + '\0';
    }
    QByteArray aleatorio(512, '\0');
    quint32 semente = 11;
    // A fixed seed gives the same bytes in every run. The product wraps at 32 bits, as unsigned
    // arithmetic does, and the shift by 24 keeps the top byte.
    for (char& c : aleatorio) c = char((semente = semente * 1103515245u + 12345u) >> 24);
    // In the last row codigo=10 stands on a good line ahead of the overlong one, yet the code must
    // come out as 0: a line past the limit discards what was read before it.
    const struct {
        QByteArray ini;
        QString motivo;
    } casos[] = {
        {"", semCodigo + "O arquivo está vazio." + corrija},
        {"\r\n  \r\n", semCodigo + "O arquivo está vazio." + corrija},
        {utf16, semCodigo + "O arquivo foi salvo em UTF-16 (\"Unicode\" do Bloco de Notas): salve-o como ANSI ou UTF-8." + corrija},
        {utf16SemMarca, semCodigo + "O arquivo foi salvo em UTF-16 (\"Unicode\" do Bloco de Notas): salve-o como ANSI ou UTF-8." + corrija},
        {"[dados_cliente]\nnome=x\n", semCodigo + "A seção [dados_cliente] não tem a chave codigo preenchida." + corrija},
        {"[dados_cliente]\ncodigo=\n", semCodigo + "A seção [dados_cliente] não tem a chave codigo preenchida." + corrija},
        {"[dados_cliente]\ncodigo=10\nnome=" + QByteArray(64 * 1024, 'x') + "\n",
         "Atenção, o arquivo de configuração não pode ser lido:\nA linha 3 do arquivo " + pasta.filePath("clientes.ini")
             + " passa de 4096 caracteres"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ini.left(40).toStdString());
        iniciaCom(c.ini);
        EXPECT_EQ(CodigoCliente, 0);
        // Compares the beginning, since the row for the overlong line gives just the first part of
        // its message.
        EXPECT_TRUE(MotivoRecusaInicio().startsWith(c.motivo)) << MotivoRecusaInicio().toStdString();
    }
    // Sixty-four zero bytes have no alternation, so they must be told as control characters and
    // not as UTF-16.
    for (const QByteArray& binario : {aleatorio, QByteArray(64, '\0')}) {
        iniciaCom(binario);
        EXPECT_TRUE(MotivoRecusaInicio().startsWith(semCodigo + "O arquivo não é texto: a linha 1 ")) << MotivoRecusaInicio().toStdString();
    }

    // Lines ended by a lone CR, as an old Mac editor writes them.
    iniciaCom("[dados_cliente]\rcodigo=10\ripnome=srv\r");
    EXPECT_EQ(CodigoCliente, 10);
    EXPECT_EQ(NomeServidor, "srv");
    EXPECT_TRUE(MotivoRecusaInicio().isEmpty());

    {
        QFile esparso(pasta.filePath("clientes.ini"));
        ASSERT_TRUE(esparso.open(QIODevice::WriteOnly));
        ASSERT_TRUE(esparso.resize(2LL * 1024 * 1024 * 1024));
    }
    InicializaConfiguracao(pasta.path());
    EXPECT_TRUE(MotivoRecusaInicio().contains("A linha 1 do arquivo")) << MotivoRecusaInicio().toStdString();
    // Removed so that the folder created next can take the same name.
    QFile::remove(pasta.filePath("clientes.ini"));

    ASSERT_TRUE(QDir(pasta.path()).mkdir("clientes.ini"));
    InicializaConfiguracao(pasta.path());
    EXPECT_TRUE(MotivoRecusaInicio().startsWith("Atenção, o arquivo de configuração\n" + arquivo + "\né uma pasta, não um arquivo."))
        << MotivoRecusaInicio().toStdString();
}

TEST_F(Configuracao, CaminhoSistema)
{
    // The trailing separator must not survive in DiretorioSistema, or the paths joined below would
    // differ. No clientes.ini is needed, as the paths do not depend on what was read.
    InicializaConfiguracao(pasta.path() + "/");
    EXPECT_EQ(DiretorioSistema, pasta.path());
    EXPECT_EQ(ArquivoClientes(), pasta.path() + "/clientes.ini");
    // A name written with a backslash has to come out with '/', also where the system treats a
    // backslash as an ordinary character.
    EXPECT_EQ(CaminhoSistema("REMESSA_BB\\RCB800_00001.REM"), pasta.path() + "/REMESSA_BB/RCB800_00001.REM");
    EXPECT_EQ(CaminhoSistema("TELA_PRINCIPAL.JPG"), pasta.path() + "/TELA_PRINCIPAL.JPG");
}

}  // namespace
