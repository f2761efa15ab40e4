#include "reports/PublicarPortal.h"
#include "framework/testing/MessageRecorder.h"
#include "reports/testing/RelatoriosFixture.h"
#include <QDir>
#include <QFile>
#include <QPushButton>

using reports::testing::RelatoriosFixture;

TEST(ValorScript, NullBareQuotesDoubledAccentsRemovedWhereAsked)
{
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
    };
    for (const auto& c : casos) EXPECT_EQ(reports::ValorScript(c.texto, c.semAcentos), c.esperado) << c.texto.toStdString();
    EXPECT_EQ(reports::DataScript(QDate(2022, 3, 5)), QStringLiteral("'2022-03-05'"));
    EXPECT_EQ(reports::DataScript(QDate()), QStringLiteral("NULL"));
    EXPECT_EQ(reports::NomeScriptPortal(QStringLiteral("s"), QDate(2022, 7, 31), QStringLiteral("PREFEITURA DE SÃO JOSÉ/AL")),
              QStringLiteral("s_31072022_PREFEITURA DE SÃO JOSÉ-AL.sql"));
}

class ScriptTLF : public RelatoriosFixture {
protected:
    fw::testing::MessageRecorder mensagens;
    std::unique_ptr<TFrm_PublicarTLF> dialogo;
    QString arquivo;

    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        core::DiretorioSistema = out.path();
        core::CodigoCliente = 22;
        arquivo = out.filePath(QStringLiteral("SCRIPTS_TLF_ONLINE/script_geral_inclusao_tlfs_31072022_PREFEITURA MUNICIPAL DE BERLAVIA.sql"));
        dialogo = std::make_unique<TFrm_PublicarTLF>();
        dialogo->show();
    }
    void TearDown() override
    {
        dialogo.reset();
        core::DiretorioSistema.clear();
        core::CodigoCliente = 0;
        RelatoriosFixture::TearDown();
    }
    QByteArray publica(bool confirma = true)
    {
        mensagens.clear();
        mensagens.answer(confirma);
        dialogo->BBota->click();
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(ScriptTLF, NoChargesGivesTheDeleteLineOnly)
{
    EXPECT_EQ(publica(), QByteArray("DELETE FROM alvaras WHERE id_orgao = 022;\r\n"));
    EXPECT_EQ(mensagens.last(), QStringLiteral("Procedimento de geração de script para INCLUSÃO das TLFs, concluído com sucesso!"));
}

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

TEST_F(ScriptTLF, NoWritesNothing)
{
    EXPECT_EQ(publica(false), QByteArray("<missing>"));
    EXPECT_EQ(mensagens.last(), QStringLiteral("Atenção, procedimento cancelado!"));
}
