#include "core/menu/FeatureRegistry.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "core/updates/AtualizacaoBanco.h"
#include "core/updates/LimpaBancoGeral.h"
#include "schema/UpdateLists.h"
#include "framework/data/DatabaseFile.h"
#include "framework/testing/Catalogue.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/Relay.h"
#include "framework/testing/SystemDatabase.h"
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace core;

// A window of each class, made directly: other tests of this program put stand-ins into the registry.
std::unique_ptr<SchemaUpdateForm> cria(const QString& classe)
{
    if (classe == "TFrm_AtualizarBanco") return std::make_unique<TFrm_AtualizarBanco>();
    if (classe == "TFrm_AtualizarBancoII") return std::make_unique<TFrm_AtualizarBancoII>();
    if (classe == "TFrm_AtualizarBancoIII") return std::make_unique<TFrm_AtualizarBancoIII>();
    if (classe == "TFrm_IndicesNovos") return std::make_unique<TFrm_IndicesNovos>();
    if (classe == "TFrm_SPNovas") return std::make_unique<TFrm_SPNovas>();
    return nullptr;
}

// dmPrincipal's connection on a fresh database of the whole system.
struct BancoAtual : ::testing::Test {
    fw::testing::SystemDatabase banco;
    std::unique_ptr<TdmPrincipal> dm;
    fw::testing::MessageRecorder mensagens;

    void SetUp() override
    {
        dm = std::make_unique<TdmPrincipal>();
        banco.openWith(*dm->KDConnection);
    }
    fw::data::Connection& conexao() { return *dm->KDConnection; }
    int linhas(const QString& tabela) { return conexao().scalar("SELECT COUNT(*) FROM " + tabela).toInt(); }
};

TEST(FormulariosAtualizacao, DeclaramTituloBotoesELista)
{
    struct Caso {
        const char* classe;
        const char* titulo;
        const char* executar;
        const char* textoExecutar;
        const char* fechar;
        const char* textoFechar;
    };
    const Caso casos[] = {
        {"TFrm_AtualizarBanco", "Atualizar Banco de Dados", "FBAtualiza", "&Atualizar Banco de Dados", "FBSair", "&Fechar"},
        {"TFrm_AtualizarBancoII", "Atualizar Banco de Dados II", "FBAtualiza", "&Atualizar Banco de Dados II", "FBSair", "&Fechar"},
        {"TFrm_AtualizarBancoIII", "Atualizar Banco de Dados", "FBAtualiza", "&Atualizar Banco de Dados", "FBSair", "&Fechar"},
        {"TFrm_IndicesNovos", "Refatoração - 01", "Botao_Atualiza", "&Refatorar", "Botao_Fechar", "&Fechar"},
        {"TFrm_SPNovas", "Refatoração - 02", "Botao_Atualiza", "&Refatorar", "Botao_Fechar", "&Fechar"},
    };
    for (const auto& c : casos) {
        EXPECT_TRUE(FeatureRegistry::has(QString::fromUtf8(c.classe))) << c.classe;
        const auto janela = cria(QString::fromUtf8(c.classe));
        ASSERT_TRUE(janela) << c.classe;
        EXPECT_EQ(janela->windowTitle(), QString::fromUtf8(c.titulo));
        auto* executar = janela->findChild<QPushButton*>(c.executar);
        auto* fechar = janela->findChild<QPushButton*>(c.fechar);
        ASSERT_TRUE(executar && fechar) << c.classe;
        EXPECT_EQ(executar->text(), QString::fromUtf8(c.textoExecutar));
        EXPECT_EQ(fechar->text(), QString::fromUtf8(c.textoFechar));
        EXPECT_TRUE(janela->findChild<QProgressBar*>("Gauge1")) << c.classe;
    }
    EXPECT_TRUE(FeatureRegistry::has("TFrm_LimpaBancoGeral"));
}

TEST_F(BancoAtual, FormulariosNaoMudamNemRelatamNadaNumBancoAtual)
{
    const auto antes = fw::testing::Catalogue::read(conexao().database());
    const std::pair<QString, int> formularios[] = {
        {"TFrm_AtualizarBancoII", 439}, {"TFrm_IndicesNovos", 34}, {"TFrm_AtualizarBanco", 273},
        {"TFrm_AtualizarBancoIII", 8}, {"TFrm_SPNovas", 2}};
    for (const auto& [classe, comandos] : formularios) {
        const auto form = cria(classe);
        ASSERT_TRUE(form);
        form->botaoAtualiza->click();
        EXPECT_EQ(form->Gauge1->maximum(), comandos) << classe.toStdString();
        EXPECT_EQ(form->Gauge1->value(), comandos) << classe.toStdString();
        EXPECT_TRUE(form->resultado().whollyApplied()) << classe.toStdString();
        EXPECT_TRUE(form->botaoAtualiza->isEnabled() && form->botaoFechar->isEnabled());
    }
    EXPECT_TRUE(mensagens.messages().empty()) << mensagens.texts().join("\n").toStdString();
    EXPECT_TRUE(conexao().isOpen());
    const auto depois = fw::testing::Catalogue::read(conexao().database());
    EXPECT_EQ(depois.columns, antes.columns);
    EXPECT_EQ(depois.constraints, antes.constraints);
    EXPECT_EQ(depois.indexes, antes.indexes);
    EXPECT_EQ(depois.procedures, antes.procedures);
}

TEST_F(BancoAtual, FalhaRealEListadaAoFimEDizQueNaoFoiAplicadaPorCompleto)
{
    conexao().execute("ALTER TABLE TLF DROP CONSTRAINT FK_TLF_1");
    conexao().execute("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO) VALUES ('999999', '00', '2022')");
    TFrm_AtualizarBancoII form;
    form.botaoAtualiza->click();
    EXPECT_EQ(form.Gauge1->value(), 439);
    ASSERT_EQ(mensagens.messages().size(), 1u);
    const QString texto = mensagens.last();
    EXPECT_TRUE(texto.startsWith("Atenção, a atualização do banco de dados não foi aplicada por completo.")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("157 - ALTER TABLE TLF ADD CONSTRAINT FK_TLF_1")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("999999")) << texto.toStdString();  // the database's own message
}

// A server frozen under the update (its process stopped): the list stops at the statement that met it, within the
// watch's bound, and the report tells the lost link in Portuguese and that the statements after it were not run.
TEST(AtualizacaoNoServidor, UmServidorParadoEncerraAListaNoPrazoEDizOQueSeSabe)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer servidor;
    const QString nome = servidor.databaseName(QStringLiteral("ATUALIZA.FDB"));
    fw::data::createDatabaseFile(nome, "SYSDBA", servidor.password());
    TdmPrincipal dm;
    fw::data::Connection& c = *dm.KDConnection;
    servidor.openWatched(c, nome);
    fw::testing::MessageRecorder mensagens;
    TFrm_AtualizarBancoII form;
    servidor.freeze();
    QElapsedTimer relogio;
    relogio.start();
    form.botaoAtualiza->click();
    const qint64 levou = relogio.elapsed();
    servidor.thaw();
    EXPECT_EQ(form.resultado().executed, 1);
    EXPECT_EQ(form.resultado().connectionLostAt, 1);
    ASSERT_EQ(mensagens.messages().size(), 1u);
    const QString texto = mensagens.last();
    EXPECT_TRUE(texto.startsWith("Atenção, a atualização do banco de dados não foi aplicada por completo.")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("\n\n1 - " + schema::updateList("AtualizarBancoII")[0].section('\n', 0, 0).left(40)))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("A conexão com o servidor de banco de dados foi perdida (servidor 127.0.0.1/%1).")
                                   .arg(servidor.port())))
        << texto.toStdString();
    EXPECT_TRUE(texto.endsWith("A atualização parou no comando 1, quando a conexão com o banco de dados foi perdida: os "
                               "comandos seguintes não foram executados. Execute a atualização de novo quando a conexão "
                               "voltar."))
        << texto.toStdString();
    EXPECT_TRUE(mensagens.messages().back().detail.startsWith("1 - ")) << mensagens.messages().back().detail.toStdString();
    EXPECT_TRUE(form.botaoAtualiza->isEnabled() && form.botaoFechar->isEnabled());
    EXPECT_LT(levou, fw::testing::FirebirdServer::kCutWithinMs);
    std::fprintf(stderr, "[ measured ] schema update on a frozen server told in %lld ms\n", levou);
    EXPECT_TRUE(c.isLost());
    EXPECT_EQ(c.scalar("SELECT 1 FROM RDB$DATABASE").toInt(), 1);  // a new attachment once the server is back
}

// A schema update on a server that makes an index over a million rows: the index is built while the statement's
// transaction commits, with no statement running, for longer than the watch's patience. The list runs to its end,
// the index made and the link kept.
TEST(AtualizacaoNoServidor, UmIndiceSobreUmMilhaoDeLinhasEFeitoSemCorte)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    fw::testing::FirebirdServer servidor;
    const QString nome = servidor.databaseName(QStringLiteral("INDICE.FDB"));
    fw::data::createDatabaseFile(nome, "SYSDBA", servidor.password());
    {
        fw::data::Connection montagem;
        montagem.setDatabaseName(nome);
        montagem.setPassword(servidor.password());
        montagem.open();
        montagem.execute("CREATE TABLE LANCAMENTOS (ID INTEGER NOT NULL, VALOR INTEGER, HISTORICO VARCHAR(20))");
        montagem.executeAsWritten("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000000) DO BEGIN "
                                  "INSERT INTO LANCAMENTOS VALUES (:I, MOD(:I * 7919, 1000003), 'L' || :I); I = I + 1; "
                                  "END END");
    }
    fw::data::Connection c;
    servidor.openWatched(c, nome);
    // On an idle machine the index alone is made within the patience; the pages it writes on a slow disk keep the
    // server at it well past.
    servidor.setDiskDelay(std::chrono::milliseconds(1));
    QElapsedTimer relogio;
    relogio.start();
    const schema::UpdateResult resultado =
        schema::runUpdateList(c, {QStringLiteral("CREATE INDEX LANCAMENTOS_HISTORICO ON LANCAMENTOS (HISTORICO, VALOR)")});
    const qint64 levou = relogio.elapsed();
    servidor.setDiskDelay(std::chrono::milliseconds(0));
    EXPECT_TRUE(resultado.whollyApplied()) << resultado.failures.front().message.toStdString();
    EXPECT_EQ(resultado.connectionLostAt, 0);
    EXPECT_FALSE(c.isLost());
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'LANCAMENTOS_HISTORICO'").toInt(), 1);
    EXPECT_GT(levou, 1000 * fw::testing::FirebirdServer::kWatchedSeconds);  // asked about at least once
    std::fprintf(stderr, "[ measured ] an index over 1,000,000 rows made by the schema update in %lld ms, not cut\n", levou);
}

// "Atualizar Banco II" on a server reached through a relay that can lose its answers, on a database of the whole
// system whose key FK_TLF_1 is refused (statement 157): a row of TLF names a registration that does not exist.
struct AtualizacaoComLigacaoPerdida : ::testing::Test {
    fw::testing::SystemDatabase modelo;
    std::unique_ptr<fw::testing::FirebirdServer> servidor;
    std::unique_ptr<fw::testing::Relay> rele;
    std::unique_ptr<TdmPrincipal> dm;
    fw::data::Connection direta;
    fw::testing::MessageRecorder mensagens;
    const QString kChave = QStringLiteral("157 - ALTER TABLE TLF ADD CONSTRAINT FK_TLF_1");

    void SetUp() override
    {
        if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
        servidor = std::make_unique<fw::testing::FirebirdServer>(QStringLiteral("masterkey"),
                                                                 fw::testing::FirebirdServer::Wire::Plain);
        rele = std::make_unique<fw::testing::Relay>(*servidor);
        const QString arquivo = servidor->dataFolder() + QStringLiteral("/ATUALIZA.FDB");
        ASSERT_TRUE(QFile::copy(modelo.path(), arquivo));
        QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
        servidor->openWatched(direta, servidor->databaseName(QStringLiteral("ATUALIZA.FDB")));
        direta.execute("ALTER TABLE TLF DROP CONSTRAINT FK_TLF_1");
        direta.execute("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO) VALUES ('999999', '00', '2022')");
        dm = std::make_unique<TdmPrincipal>();
        servidor->openWatched(*dm->KDConnection, rele->databaseName(QStringLiteral("ATUALIZA.FDB")));
    }
    QString perdida() const
    {
        return QStringLiteral("A conexão com o servidor de banco de dados foi perdida (servidor 127.0.0.1/%1).").arg(rele->port());
    }
    // The line of the report after the statement numbered as `inicio` says, at its `vez`-th listing (from 0).
    static QString motivo(const QString& texto, const QString& inicio, int vez = 0)
    {
        const QStringList linhas = texto.split(u'\n');
        for (qsizetype i = 0; i + 1 < linhas.size(); ++i)
            if (linhas[i].startsWith(inicio) && vez-- == 0) return linhas[i + 1];
        return {};
    }
    bool temChave()
    {
        return direta.scalar("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'FK_TLF_1'").toInt() == 1;
    }
    // Runs the list; `aoPasso` is called as the gauge reaches each statement of the pass through the list.
    QString atualiza(TFrm_AtualizarBancoII& form, const std::function<void(int)>& aoPasso)
    {
        QObject::connect(form.Gauge1, &QProgressBar::valueChanged, aoPasso);
        form.botaoAtualiza->click();
        servidor->thaw();
        rele->restore();
        EXPECT_EQ(mensagens.messages().size(), 1u);
        return mensagens.last();
    }
};

// The link breaks after a refused statement: the refusal stays in the report, beside the statement the link broke
// under, where the list stopped.
TEST_F(AtualizacaoComLigacaoPerdida, UmaRecusaAntesDaQuedaContinuaNoRelatorio)
{
    TFrm_AtualizarBancoII form;
    const QString texto = atualiza(form, [&](int passo) {
        if (passo == 200) servidor->freeze();
    });
    EXPECT_EQ(motivo(texto, kChave), "violation of FOREIGN KEY constraint \"FK_TLF_1\" on table \"TLF\"") << texto.toStdString();
    EXPECT_EQ(motivo(texto, "201 - "), perdida() + " A próxima operação abre uma nova conexão.") << texto.toStdString();
    EXPECT_TRUE(texto.endsWith("A atualização parou no comando 201, quando a conexão com o banco de dados foi perdida: os "
                               "comandos seguintes não foram executados. Execute a atualização de novo quando a conexão "
                               "voltar."))
        << texto.toStdString();
    EXPECT_EQ(form.resultado().executed, 201);
    EXPECT_FALSE(temChave());
    EXPECT_EQ(dm->KDConnection->scalar("SELECT 1 FROM RDB$DATABASE").toInt(), 1);  // the next statement reconnects
}

// The link breaks while the refused statement is tried again after the last one, before its commit reached the
// server (frozen) or after (its answer lost, and the key written): the report says every statement had run once,
// and tells the retried one twice, in the order met: refused, then as the connection tells the lost link, unknown
// when its commit was under way.
TEST_F(AtualizacaoComLigacaoPerdida, UmaQuedaNaSegundaTentativaNaoDizQueOsSeguintesNaoRodaram)
{
    const QString aviso = QStringLiteral(
        "A conexão com o banco de dados foi perdida quando o comando 157, que havia falhado, era executado de novo: todos "
        "os comandos da lista já tinham sido executados uma vez, e os que falharam sem ser tentados de novo estão acima "
        "com a falha da primeira vez. Execute a atualização de novo quando a conexão voltar.");
    const int ultimo = int(schema::updateList("AtualizarBancoII").size());
    for (const bool chegouAoServidor : {false, true}) {
        SCOPED_TRACE(chegouAoServidor ? "answer lost after the commit" : "server frozen before it");
        mensagens.clear();
        TFrm_AtualizarBancoII form;
        const QString texto = atualiza(form, [&](int passo) {
            if (passo != ultimo) return;
            if (!chegouAoServidor) {
                servidor->freeze();
                return;
            }
            direta.execute("DELETE FROM TLF WHERE IDINSCRICAO = '999999'");  // the key can be made now
            rele->loseAnswersAfter(fw::testing::Relay::Request::Commit);
        });
        EXPECT_EQ(motivo(texto, kChave), "violation of FOREIGN KEY constraint \"FK_TLF_1\" on table \"TLF\"") << texto.toStdString();
        EXPECT_TRUE(motivo(texto, kChave, 1).startsWith(perdida())) << texto.toStdString();
        EXPECT_EQ(motivo(texto, kChave, 1).contains("não é possível saber se ela foi gravada"), chegouAoServidor)
            << texto.toStdString();
        EXPECT_EQ(motivo(texto, kChave, 2), QString()) << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(aviso)) << texto.toStdString();
        EXPECT_FALSE(texto.contains("não foram executados")) << texto.toStdString();
        EXPECT_EQ(form.resultado().executed, ultimo);
        EXPECT_EQ(temChave(), chegouAoServidor);
        std::fprintf(stderr, "[ measured ] update list, %s: key FK_TLF_1 %s\n",
                     chegouAoServidor ? "answer of the retried statement lost after its commit" : "server frozen before the retry",
                     temChave() ? "written" : "absent");
        EXPECT_EQ(dm->KDConnection->scalar("SELECT 1 FROM RDB$DATABASE").toInt(), 1);
    }
}

struct Limpeza : BancoAtual {
    void SetUp() override
    {
        BancoAtual::SetUp();
        SenhaManutencaoAvancada = QStringLiteral("KRAVOTELMINO_BIRQU");
        for (const char* s : {
                 "INSERT INTO ORGAO (CNPJ, ORGAO) VALUES ('00.000.000/0001-00', 'PREFEITURA')",
                 "INSERT INTO USUARIOS (IDUSUARIO, USUARIO) VALUES ('0001', 'ADMIN')",
                 "INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.1.8.01.1.0.0', 'IPTU')",
                 "INSERT INTO FCONSERVACAO (IDCONSERVACAO, DESCRICAO) VALUES ('C001', 'BOM')",
                 "INSERT INTO VFCONSERVACAO (IDCONSERVACAO, I_D, N_VALOR) VALUES ('C001', 1, 1.00)",
                 "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (1, 'FULANO')",
                 "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES ('1.001.001.0001.0001', 1)",
                 "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO) VALUES ('1.001.001.0001.0001', '00', '2022')",
                 "INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000001')",
                 "INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO) VALUES ('000001', '00', '2022')",
                 "INSERT INTO ASSINATURAS (IDASSINATURA, NOME) VALUES ('000001', 'SECRETARIO')",
                 "INSERT INTO ALIQUOTAITBI_SF (I_D) VALUES (1)"})
            conexao().execute(QString::fromUtf8(s));
        // Not a kept name: the case differs.
        conexao().execute("CREATE TABLE \"Orgao\" (X INTEGER)");
        conexao().execute("INSERT INTO \"Orgao\" VALUES (1)");
    }
    QStringList tabelasComLinhas()
    {
        QStringList com;
        QSqlQuery q(conexao().database());
        q.exec("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL");
        QStringList todas;
        while (q.next()) todas << q.value(0).toString();
        for (const QString& t : todas)
            if (conexao().scalar("SELECT COUNT(*) FROM \"" + t + "\"").toInt() > 0) com << t;
        com.sort();
        return com;
    }
};

TEST_F(Limpeza, MantemAsTabelasDaListaComSuasLinhasEEsvaziaAsDemais)
{
    const int tabelas = conexao().scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0").toInt();
    TFrm_LimpaBancoGeral form;
    form.Senha->setText("KRAVOTELMINO_BIRQU");
    mensagens.answer(true);
    form.BitBtn1->click();
    ASSERT_EQ(mensagens.messages().size(), 2u) << mensagens.texts().join("\n").toStdString();
    EXPECT_EQ(mensagens.messages()[0].kind, fw::Message::Kind::Ask);
    EXPECT_EQ(mensagens.messages()[0].preselected, fw::Button::No);
    EXPECT_EQ(mensagens.last(), QString("concluido\n\n%1 tabela(s) esvaziada(s).").arg(tabelas - 32));
    EXPECT_EQ(form.Gauge1->maximum(), tabelas);
    EXPECT_EQ(form.Gauge1->value(), tabelas);
    EXPECT_EQ(tabelasComLinhas(), QStringList({"FCONSERVACAO", "ORGAO", "RECEITAS", "USUARIOS", "VFCONSERVACAO"}));

    mensagens.clear();
    mensagens.answer(true);
    form.BitBtn1->click();  // again: nothing left to delete, no error
    EXPECT_EQ(mensagens.last(), QString("concluido\n\n%1 tabela(s) esvaziada(s).").arg(tabelas - 32));
    EXPECT_EQ(linhas("ORGAO"), 1);
}

TEST_F(Limpeza, SenhaErradaOuRespostaNaoNaoMudamNada)
{
    const QStringList antes = tabelasComLinhas();
    TFrm_LimpaBancoGeral form;
    for (const char* senha : {"", "kravotelmino_birqu", "KRAVOTELMINO"}) {
        form.Senha->setText(senha);
        form.BitBtn1->click();
        EXPECT_EQ(mensagens.last(), "Atenção, procedimento cancelado! Senha não confere.");
    }
    form.Senha->setText("KRAVOTELMINO_BIRQU");
    mensagens.answer(false);
    form.BitBtn1->click();
    EXPECT_EQ(mensagens.messages().back().kind, fw::Message::Kind::Ask);
    EXPECT_EQ(tabelasComLinhas(), antes);
}

TEST_F(Limpeza, UmaTabelaRecusadaDeixaTodasComoEstavam)
{
    conexao().execute("CREATE EXCEPTION E_GUARDA 'guardada'");
    conexao().execute("CREATE TRIGGER TALOES_GUARDA FOR TALOES BEFORE DELETE AS BEGIN EXCEPTION E_GUARDA; END");
    conexao().execute("INSERT INTO TALOES (IDTALAO) VALUES ('000001')");
    const QStringList antes = tabelasComLinhas();
    TFrm_LimpaBancoGeral form;
    form.Senha->setText("KRAVOTELMINO_BIRQU");
    mensagens.answer(true);
    form.BitBtn1->click();
    EXPECT_TRUE(mensagens.last().startsWith("Problema ao Excluir dados da Tabela TALOES")) << mensagens.last().toStdString();
    EXPECT_TRUE(mensagens.last().endsWith("Nenhuma tabela foi alterada."));
    EXPECT_EQ(tabelasComLinhas(), antes);
}

}  // namespace
