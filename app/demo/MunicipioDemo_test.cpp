#include "app/demo/MunicipioDemo.h"
#include "agreements/Frm_SUPER.h"
#include "bank/Frm_Baixar.h"
#include "bank/testing/Retornos.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/charges/CodigoBarras.h"
#include "core/charges/DescritorTLF.h"
#include "core/charges/DigitosVerificadores.h"
#include "core/EdicaoDialogo.h"
#include "core/debts/Frm_Super1.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/Configuracao.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/data/ResultColumns.h"
#include "framework/report/Jpeg.h"
#include "iptu/CalculoIPTU.h"
#include "iptu/DocumentoIPTU.h"
#include "iptu/GeracaoIPTU.h"
#include "iptu/ImprimeCarneIPTU.h"
#include "iptu/testing/ImpressaoTeste.h"
#include "framework/ui/CalcEdit.h"
#include "framework/ui/DateEdit.h"
#include "reports/DialogoTermo.h"
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// The demo database as `make run` prepares it, under the demo folder's configuration (client 10).
class MunicipioDemo : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::DefineHoje(diaDaSemente());
        QFile ini(pasta.filePath(QStringLiteral("clientes.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[dados_cliente]\r\ncodigo=10\r\nnome=DEMONSTRACAO\r\nweb=0\r\nrede=0\r\nipnome=\r\n");
        ini.close();
        core::InicializaConfiguracao(pasta.path());
        ASSERT_EQ(core::CodigoCliente, 10);
        // The log-in's preselected period: client 10's working year, whatever day the demo is made on.
        ASSERT_EQ(core::PeriodosTrabalho.value(0), QStringLiteral("12/2022"));
        core::AnoTrabalho = core::PeriodosTrabalho.first().mid(3);
        core::DefineAnosDivida();
        exec(QStringLiteral("DELETE FROM ORGAO"));  // the demo goes only into a new database
        demo::semeiaMunicipioDemo(*dm.KDConnection);
    }
    // The day the demo is made: the workstation's date unless a case fixes another.
    virtual QDate diaDaSemente() const { return {}; }
    void TearDown() override
    {
        core::BancoBaixa = 0;
        core::TipoRelatorio = 0;
        core::DefineHoje({});
        RecordFormFixture::TearDown();
    }
    // The open debts of the years before the working one that an agreement takes (AnoDivida1 on).
    int dividasAnteriores(const QString& tabela, const QString& onde = QStringLiteral("1=1"), fw::data::Params params = {})
    {
        params.insert(QStringLiteral("DE"), core::AnoDivida1);
        params.insert(QStringLiteral("ATE"), core::AnoTrabalho);
        return count(tabela, QStringLiteral("ANO >= :DE AND ANO < :ATE AND D_PAGAMENTO IS NULL AND (%1)").arg(onde), params);
    }
    QStringList coluna(const QString& sql)
    {
        QSqlQuery q(dm.KDConnection->database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList valores;
        while (q.next()) valores << q.value(0).toString();
        return valores;
    }

    QTemporaryDir pasta;
};

// The demo made on other days than today.
class MunicipioDemoFeitoEm : public MunicipioDemo, public ::testing::WithParamInterface<const char*> {
protected:
    QDate diaDaSemente() const override { return QDate::fromString(QLatin1String(GetParam()), Qt::ISODate); }
};

}  // namespace

// Whatever the day it is made, the demo works in client 10's working year 2022: the log-in's periods and the slips'
// last day of receipt, the index rows, the TLF table and the open debts of 2017 to 2021, each due in its own year;
// every property valued, and the single payment of 2022 of each due at the end of March.
TEST_P(MunicipioDemoFeitoEm, ItsYearsCountBackFromClient10sWorkingYear)
{
    const int ano = 2022;
    const QString exercicio = QString::number(ano);
    EXPECT_EQ(core::PeriodosTrabalho,
              (QStringList{"12/2022", "12/2021", "12/2020", "12/2019", "12/2018", "12/2017"}));
    EXPECT_EQ(core::AnoTrabalho, exercicio);
    EXPECT_EQ(core::AnoDivida1, "2017");
    EXPECT_TRUE(core::InstrucaoAtraso.endsWith(QStringLiteral("Não Receber após 30/12/") + exercicio)) << core::InstrucaoAtraso.toStdString();
    const fw::data::Params anos{{"DE", QString::number(ano - 5)}, {"ATE", exercicio}};
    for (const char* indice : {"IGPM", "IPCA"})
        EXPECT_EQ(count(QString::fromLatin1(indice), "ANO BETWEEN :DE AND :ATE", anos), count(QString::fromLatin1(indice))) << indice;
    EXPECT_EQ(scalar("SELECT MAX(ANO) FROM CALCULO_TLF").toString(), exercicio);
    for (const char* tabela : {"IPTU", "TLF"}) {
        SCOPED_TRACE(tabela);
        const QString nome = QString::fromLatin1(tabela);
        EXPECT_EQ(count(nome, "ANO < :ATE AND ANO >= :DE AND EXTRACT(YEAR FROM D_VENCIMENTO) = CAST(ANO AS INTEGER)", anos),
                  count(nome, "ANO <> :ATE", anos));
        EXPECT_GE(count(nome, "ANO < :ATE", anos), 4);
        EXPECT_EQ(count(nome, "ANO > :ATE", anos), 0);
    }

    const int imoveis = count("IMOVEIS");
    EXPECT_EQ(count("IMOVEIS", "N_IPTUTOTAL > 0 AND N_IPTUTOTAL = N_IPTULIQUIDO + N_TAXAS"), imoveis);
    EXPECT_EQ(count("IPTU", "ANO = :ATE AND PARCELA = '00' AND CHAR_LENGTH(BB_CBARRAS) = 44 AND D_VENCIMENTO = :MARCO "
                            "AND N_VALORFINAL = (SELECT I.N_IPTUTOTAL FROM IMOVEIS I WHERE I.IDIMOVEL = IPTU.IDIMOVEL)",
                    {{"ATE", exercicio}, {"MARCO", QDate(ano, 3, 31)}}),
              imoveis);
    EXPECT_EQ(count("IPTU", "ANO = :ATE", anos), imoveis);
    // The row the IPTU form opens on from the menu.
    EXPECT_EQ(count("IPTU", "IDIMOVEL = '1.001.001.0001.0001' AND PARCELA = '00' AND ANO = :ATE", anos), 1);
}

// The bank return file the seed leaves beside the database, whatever the day the demo is made: the settlement through
// "Banco do Brasil" reads it whole and settles at their amounts the working year's single IPTU payment of the first
// two properties and the latest open TLF debt; its line that is no slip of the demo is left as not found.
TEST_P(MunicipioDemoFeitoEm, ItsReturnFileSettlesItsSlipsAndLeavesTheForeignLine)
{
    const QStringList pagos =
        coluna("SELECT FIRST 2 BB_CBARRAS FROM IPTU WHERE ANO = '2022' AND PARCELA = '00' ORDER BY IDIMOVEL") +
        coluna("SELECT FIRST 1 BB_CBARRAS FROM TLF WHERE D_PAGAMENTO IS NULL ORDER BY ANO DESC, IDINSCRICAO, PARCELA");
    ASSERT_EQ(pagos.size(), 3);
    const QString caminho = demo::escreveRetornoDemo(*dm.KDConnection, pasta.path());
    EXPECT_EQ(caminho, pasta.filePath(demo::ArquivoRetornoDemo));

    const bank::ArquivoRetorno lido =
        bank::leRetorno(caminho, bank::LayoutRetorno::RetornoArrecadacaoFebraban, 1, core::Hoje());
    EXPECT_TRUE(lido.cabecalhoAceito);
    EXPECT_TRUE(lido.inteiro()) << lido.problemas.join(QStringLiteral(" | ")).toStdString();
    QStringList chaves;
    for (const bank::LinhaPagamento& linha : lido.pagamentos) {
        EXPECT_FALSE(linha.recusada()) << linha.recusa.toStdString();
        chaves << linha.chave;
    }
    ASSERT_EQ(chaves.size(), 4);
    EXPECT_EQ(chaves.mid(0, 3), pagos);
    const QString estranha = chaves.last();
    EXPECT_EQ(count("IPTU", "BB_CBARRAS = :B", {{"B", estranha}}) + count("TLF", "BB_CBARRAS = :B", {{"B", estranha}}), 0);

    core::BancoBaixa = 1;
    core::NomeBancoBaixa = core::NomeBancoBrasil;
    messages.clear();
    bank::TFrm_Baixar baixa;
    baixa.escolheArquivo(caminho);
    baixa.Botao_ImprimirClick();
    const QString baixados =
        "D_PAGAMENTO IS NOT NULL AND N_PAGAMENTO = N_VALORFINAL AND BB_BANCOBAIXA = '" + bank::bancoBaixaMascarado(1) + "'";
    EXPECT_EQ(count("IPTU", baixados), 2) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("IPTU", "D_PAGAMENTO IS NOT NULL"), 2);
    EXPECT_EQ(count("TLF", baixados), 1);
    EXPECT_EQ(count("TLF", "D_PAGAMENTO IS NOT NULL"), 1);
    const QStringList naoBaixados = bank::TFrm_Baixar::entradas(baixa.LB_NaoBaixado);
    ASSERT_EQ(naoBaixados.size(), 1) << core::testing::joined(naoBaixados);
    EXPECT_TRUE(naoBaixados[0].startsWith(estranha)) << naoBaixados[0].toStdString();
    EXPECT_TRUE(naoBaixados[0].contains(bank::motivoNaoEncontrado())) << naoBaixados[0].toStdString();
}

// In its own year, and years after it.
INSTANTIATE_TEST_SUITE_P(Dias, MunicipioDemoFeitoEm,
                         ::testing::Values("2022-01-03", "2026-12-13", "2031-06-30"));

TEST_F(MunicipioDemo, HoldsWhatAYearsWorkNeeds)
{
    for (const char* tabela : {"ALIQUOTAT", "ALIQUOTAE", "ALIQUOTAISSQN", "ALIQUOTAITBI_SF", "ALIQUOTAITBI_CF", "TEXPEDIENTE",
                               "TLIMPEZA", "TMELHORIA", "VFLOCALIZACAO", "VFCONSERVACAO", "VFPEDOLOGIA", "VFTOPOGRAFIA",
                               "VFSITUACAO", "VFTIPOIMOVEL", "CALCULO_TLF", "LOGRADOUROS", "IMOVEIS", "TLF_INSCRICAO",
                               "RECEITAS"})
        EXPECT_GT(count(QString::fromLatin1(tabela)), 0) << tabela;
    for (const char* indice : {"IGPM", "IPCA"})
        EXPECT_EQ(count(QString::fromLatin1(indice), "ANO BETWEEN :DE AND :ATE", {{"DE", core::AnoDivida1}, {"ATE", core::AnoTrabalho}}), 72)
            << indice;
    EXPECT_EQ(count("ASSINATURAS", "CERTIDAO = 'ASSINA'"), 2);

    // The organisation the settings name, with a logo and a TRATAMENTO ready to be followed by the town's name.
    EXPECT_EQ(coluna("SELECT CNPJ FROM ORGAO"), QStringList{core::CNPJPrefeitura});
    EXPECT_TRUE(core::ValidaCNPJ(core::CNPJPrefeitura));
    EXPECT_TRUE(coluna("SELECT TRATAMENTO FROM ORGAO").value(0).endsWith(QLatin1Char(' ')));
    const QByteArray logo = scalar("SELECT B_LOGOMARCA FROM ORGAO").toByteArray();
    EXPECT_FALSE(fw::jpeg::decode(logo).isNull());

    const QStringList cpfs = coluna("SELECT CPF FROM CONTRIBUINTES WHERE TIPO = 'F'");
    const QStringList cnpjs = coluna("SELECT CNPJ FROM CONTRIBUINTES WHERE TIPO = 'J'");
    EXPECT_GE(cpfs.size(), 3);
    EXPECT_GE(cnpjs.size(), 2);
    for (const QString& cpf : cpfs) EXPECT_TRUE(core::ValidaCPF(cpf)) << cpf.toStdString();
    for (const QString& cnpj : cnpjs) EXPECT_TRUE(core::ValidaCNPJ(cnpj)) << cnpj.toStdString();
    // Every property and inscription belongs to a registered taxpayer, and every property lies on a registered street.
    EXPECT_EQ(count("IMOVEIS I", "NOT EXISTS (SELECT 1 FROM CONTRIBUINTES C WHERE C.I_IDCONTRIBUINTE = I.I_IDCONTRIBUINTE) "
                                 "OR NOT EXISTS (SELECT 1 FROM LOGRADOUROS L WHERE L.I_IDLOGRADOURO = I.I_IDLOGRADOURO)"),
              0);
    EXPECT_EQ(count("TLF_INSCRICAO T", "NOT EXISTS (SELECT 1 FROM CONTRIBUINTES C WHERE C.I_IDCONTRIBUINTE = T.I_IDCONTRIBUINTE)"), 0);
}

// The head the certificates and licences name is the mayor who signs below them: her title and form of address
// agree with her office as she signs it.
TEST_F(MunicipioDemo, TheHeadsTitleAgreesWithTheMayorWhoSigns)
{
    EXPECT_EQ(coluna("SELECT A.FUNCAO FROM ASSINATURAS A JOIN ORGAO O ON A.NOME = O.GESTOR WHERE A.LADO = 'ABAIXO'"),
              QStringList{QStringLiteral("PREFEITA MUNICIPAL")});
    EXPECT_EQ(coluna("SELECT TRATAMENTO FROM ORGAO"), QStringList{QStringLiteral("A PREFEITA MUNICIPAL ")});
    EXPECT_EQ(coluna("SELECT EXCELENCIA FROM ORGAO"), QStringList{QStringLiteral("EXMA.")});
}

TEST_F(MunicipioDemo, TheYearsMainRoadRunsWithoutRegisteringAnything)
{
    const int imoveis = count("IMOVEIS");

    // Calculation of every property.
    TFrm_CalcularIPTU calculo;
    calculo.show();
    calculo.PDesconto->setText(QStringLiteral("0"));
    calculo.Botao_NovoClick();
    ASSERT_TRUE(messages.last().contains(QStringLiteral("%1 imóvel(is) calculado(s)").arg(imoveis)))
        << core::testing::joined(messages.texts());
    EXPECT_EQ(count("IMOVEIS", "N_IPTUTOTAL > 0 AND N_IPTUTOTAL = N_IPTULIQUIDO + N_TAXAS"), imoveis);
    // Every property is valued, its sector with a location factor in force.
    EXPECT_EQ(count("IMOVEIS I", "NOT EXISTS (SELECT 1 FROM VFLOCALIZACAO V WHERE V.DISTRITO = I.DISTRITO AND V.SETOR = I.SETOR "
                                 "AND V.D_DATA <= CURRENT_DATE AND V.N_VALOR > 0)"),
              0);
    EXPECT_EQ(count("IMOVEIS", "N_VVENAL > 0 AND N_IPTU > 0"), imoveis);

    // Generation of the year's three instalments.
    TFrm_GerarIPTU geracao;
    geracao.show();
    geracao.iParcelas->setText(QStringLiteral("3"));
    geracao.iParcelasExit();
    geracao.iAno->setText(core::AnoTrabalho);
    geracao.dData->setDate(QDate(core::AnoTrabalho.toInt(), 3, 31));
    geracao.Botao_SalvarClick();
    ASSERT_EQ(count("IPTU", "ANO = :A AND PARCELA <> '00' AND CHAR_LENGTH(BB_CBARRAS) = 44", {{"A", core::AnoTrabalho}}), 3 * imoveis)
        << core::testing::joined(messages.texts());

    // One property's slips, to PDF, with its bar codes readable.
    const QString imovel = coluna("SELECT FIRST 1 IDIMOVEL FROM IMOVEIS ORDER BY IDIMOVEL").value(0);
    const QStringList codigos = coluna(QStringLiteral("SELECT BB_CBARRAS FROM IPTU WHERE IDIMOVEL = '%1' AND ANO = '%2' "
                                                      "ORDER BY PARCELA").arg(imovel, core::AnoTrabalho));
    TFrm_ImprimeCarneIPTU carne;
    carne.show();
    carne.sInicio->setText(imovel);
    carne.sFim->setText(imovel);
    core::TipoRelatorio = 1;
    const iptu::testing::Impressao impressao = iptu::testing::capturaImpressao([&] { carne.Botao_SalvarClick(); });
    ASSERT_TRUE(impressao.mostrada) << core::testing::joined(messages.texts());
    const QString texto = iptu::testing::simples(impressao.texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("IPTU - ") + core::AnoTrabalho)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("ANA BEATRIZ SOARES"))) << texto.toStdString();
    const QStringList lidas = iptu::testing::barrasLidas(impressao.paginas);
    ASSERT_FALSE(lidas.isEmpty());
    for (const QString& lida : lidas) EXPECT_TRUE(codigos.contains(lida)) << lida.toStdString();

    // The bank's return file pays the first slip read from the printout.
    const QString pago = lidas.first();
    const QDate pagamento(core::AnoTrabalho.toInt(), 3, 15);
    const fw::Money valor =
        scalar("SELECT N_VALORFINAL FROM IPTU WHERE BB_CBARRAS = :B", {{"B", pago}}).value<fw::Decimal>().rounded(2);
    const QString centavos = valor.toString(2).remove(QLatin1Char('.')).rightJustified(12, QLatin1Char('0'));
    const QString caminho = pasta.filePath(QStringLiteral("retorno.txt"));
    QFile retorno(caminho);
    ASSERT_TRUE(retorno.open(QIODevice::WriteOnly));
    const QStringList linhas = bank::testing::arquivoFebraban(
        core::CodigoBanco, {bank::testing::linhaFebraban(pago, centavos.left(10), centavos.right(2), pagamento.toString(QStringLiteral("yyyyMMdd")),
                                                         pagamento.addDays(2).toString(QStringLiteral("yyyyMMdd")))});
    retorno.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    retorno.close();
    core::BancoBaixa = 1;
    core::NomeBancoBaixa = core::NomeBancoBrasil;
    messages.clear();
    bank::TFrm_Baixar baixa;
    baixa.escolheArquivo(caminho);
    baixa.Botao_ImprimirClick();
    EXPECT_EQ(count("IPTU", "D_PAGAMENTO IS NOT NULL"), 1) << core::testing::joined(messages.texts());
    EXPECT_EQ(scalar("SELECT CAST(N_PAGAMENTO AS VARCHAR(20)) || ' ' || D_PAGAMENTO FROM IPTU WHERE BB_CBARRAS = :B",
                     {{"B", pago}})
                  .toString(),
              valor.toString(2) + pagamento.toString(QStringLiteral(" yyyy-MM-dd")));
}

TEST_F(MunicipioDemo, OpenDebtsOfEarlierYearsCarryTheBankDocumentsTheProgramBuilds)
{
    EXPECT_GE(dividasAnteriores("IPTU"), 6);
    EXPECT_GE(dividasAnteriores("TLF"), 3);
    EXPECT_GE(scalar("SELECT COUNT(DISTINCT IDIMOVEL) FROM IPTU WHERE ANO < :A", {{"A", core::AnoTrabalho}}).toInt(), 3);
    EXPECT_GE(scalar("SELECT COUNT(DISTINCT IDINSCRICAO) FROM TLF WHERE ANO < :A", {{"A", core::AnoTrabalho}}).toInt(), 2);
    // Amounts as the generations compose them: IPTU net of its discount plus its three fees; the TLF of the value
    // table of its year plus the expedient fee.
    EXPECT_EQ(count("IPTU", "N_VALORFINAL <= 0 OR N_IPTULIQUIDO <> N_VALOR - N_DESCONTO OR N_TAXAS <> N_TEXPEDIENTE + "
                            "N_TLIMPEZA + N_TMELHORIA OR N_VALORFINAL <> N_IPTULIQUIDO + N_TAXAS OR N_ORIGINAL <> N_VALORFINAL "
                            "OR D_ORIGINAL <> D_VENCIMENTO OR IDRECEITA <> :R",
                    {{"R", core::ReceitaIPTU}}),
              0);
    EXPECT_EQ(count("TLF T", "T.N_VALORFINAL <> T.N_VALOR + T.N_TEXPEDIENTE - T.N_DESCONTO OR T.IDRECEITA <> :R OR NOT EXISTS "
                             "(SELECT 1 FROM TLF_INSCRICAO I JOIN CALCULO_TLF C ON C.ITEM = I.NIVEL1 AND C.ANO = T.ANO "
                             "WHERE I.IDINSCRICAO = T.IDINSCRICAO AND C.N_VALOR = T.N_VALOR)",
                    {{"R", core::ReceitaTLF}}),
              0);

    // Each row's bank columns are the document the charge layer builds from its key, due date and value under
    // the demo's bank, and its bar code carries the value and a right check digit.
    for (const core::DescritorCobranca& descritor : {iptu::DescritorIPTU(), core::DescritorTLF()}) {
        const QString& tabela = descritor.Tabela;
        QSqlQuery q(dm.KDConnection->database());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ANO, %2").arg(tabela, descritor.ColunasChave.join(','))));
        const QSqlRecord colunas = fw::data::resultColumns(q);
        int linhas = 0;
        while (q.next()) {
            QSqlRecord linha = colunas;
            for (int i = 0; i < linha.count(); ++i) linha.setValue(i, q.value(i));
            const core::LeColuna le = [&](const QString& coluna) {
                return coluna == descritor.ColunaValor ? QVariant::fromValue(fw::data::decimalValue(linha.field(coluna)))
                                                       : linha.value(coluna);
            };
            const QString chave = tabela + QLatin1Char(' ') + core::DescricaoChave(descritor, le);
            SCOPED_TRACE(chave.toStdString());
            ++linhas;
            const core::DocumentoGerado esperado = core::DocumentoDaLinha(descritor, le);
            for (const auto& [coluna, valor] : esperado.colunas()) EXPECT_EQ(linha.value(coluna).toString(), valor) << coluna.toStdString();
            const QString barras = linha.value(QStringLiteral("BB_CBARRAS")).toString();
            ASSERT_EQ(barras.size(), 44);
            EXPECT_EQ(barras.mid(3, 1), core::CalculaDVModulo10(barras.left(3) + barras.mid(4)));
            EXPECT_EQ(barras.mid(4, 11).toLongLong(), fw::data::decimalValue(linha.field(QStringLiteral("N_VALORFINAL"))).cents());
            EXPECT_EQ(linha.value(QStringLiteral("BB_CBARRASN")).toString(), core::LinhaDigitavelArrecadacao(barras));
        }
        EXPECT_EQ(linhas, count(tabela)) << tabela.toStdString();
    }
}

// On the day the demo is made, too.
TEST_P(MunicipioDemoFeitoEm, AnAgreementOfEarlierYearsDebtsIsTakenWithoutRegisteringAnything)
{
    // Each wizard brings the debtor's open debts of the five years before the working one.
    struct Caso {
        const char* classe;
        const char* tabela;
        const char* coluna;
        const char* digitado;  // the debtor key as the clerk types it
        const char* chave;
        const char* contribuinte;
    };
    const Caso casos[] = {{"TFrm_SUPER_TLF", "TLF", "IDINSCRICAO", "1", "000001", "MERCADINHO BOA VIZINHANÇA LTDA"},
                          {"TFrm_SUPER_IPTU", "IPTU", "IDIMOVEL", "100100100020001", "1.001.001.0002.0001", "BRUNO CARVALHO LIMA"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.classe);
        const QString onde = QStringLiteral("%1 = :C").arg(QLatin1String(c.coluna));
        const fw::data::Params devedor{{"C", QString::fromUtf8(c.chave)}};
        const int dividas = dividasAnteriores(QString::fromLatin1(c.tabela), onde, devedor);
        ASSERT_GE(dividas, 2);
        std::unique_ptr<QDialog> janela(core::FeatureRegistry::create(QString::fromLatin1(c.classe), nullptr));
        auto* f = qobject_cast<agreements::FormularioParcelamento*>(janela.get());
        ASSERT_NE(f, nullptr);
        core::testing::showActive(*f);
        messages.clear();
        f->Botao_Novo->click();
        auto* chave = f->findChild<fw::ui::DBEdit*>(QStringLiteral("C1J"));
        core::testing::typeAndLeave(chave, QString::fromLatin1(c.digitado), f->Botao_Salvar);
        EXPECT_EQ(shown(*f, QStringLiteral("FIXO2J")), QString::fromUtf8(c.contribuinte));
        f->Botao_Salvar->click();
        ASSERT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        f->PageControl1->setCurrentWidget(f->TabPasso2);
        messages.answer(true);
        f->BTraz->click();
        ASSERT_EQ(messages.last(), QStringLiteral("Procedimento concluído.\r\rDébitos trazidos: %1").arg(dividas));
        EXPECT_EQ(dividasAnteriores(QString::fromLatin1(c.tabela), onde, devedor), 0);
        EXPECT_EQ(count(f->modulo()->familia().TabelaAParcelar, onde, devedor), dividas);
        if (QLatin1String(c.tabela) != QLatin1String("IPTU")) continue;

        // The IPTU agreement to its instalments: fine, interest and correction to today; three instalments from
        // today; the instalments with the bank's documents.
        f->PageControl1->setCurrentWidget(f->TabPasso3);
        messages.clear();
        messages.answer(true);
        for (int i = 0; i < dividas; ++i) messages.answerText(QStringLiteral("2"));
        f->SpeedButton2->click();
        const QString totais = f->modulo()->familia().TabelaTotais;
        const fw::Money base = scalar("SELECT SUM(N_VALOR + N_TLIMPEZA + N_TMELHORIA) FROM IPTU_APARCELAR").value<fw::Money>();
        EXPECT_EQ(scalar("SELECT N_VALOR FROM " + totais).value<fw::Money>(), base) << core::testing::joined(messages.texts());
        EXPECT_GT(scalar("SELECT N_MULTA FROM " + totais).value<fw::Money>(), fw::Money());
        EXPECT_GT(scalar("SELECT N_JUROS FROM " + totais).value<fw::Money>(), fw::Money());
        QTimer::singleShot(0, &guard, [] {
            auto* dialogo = qobject_cast<core::TFrm_Super1*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            QApplication::setActiveWindow(dialogo);
            dialogo->E_Parcelas->setFocus();
            dialogo->E_Parcelas->setText(QStringLiteral("3"));
            dialogo->Botao_Lancar->click();
        });
        messages.clear();
        f->SpeedButton3->click();
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        messages.answer(true);
        f->SpeedButton4->click();
        EXPECT_EQ(messages.last(), QStringLiteral("Procedimento concluído.\r\rParcelas geradas: 3"));
        EXPECT_EQ(count("IPTU_PARCELAS", "CHAR_LENGTH(BB_CBARRAS) = 44 AND BB_CBARRASN IS NOT NULL AND D_VENCIMENTO >= :H",
                        {{"H", core::Hoje()}}),
                  3);
        EXPECT_EQ(scalar("SELECT SUM(N_VALOR) FROM IPTU_PARCELAS").value<fw::Money>(),
                  scalar("SELECT N_VALORFINAL FROM " + totais).value<fw::Money>());
    }
}

TEST_F(MunicipioDemo, TheDividaAtivaListAndTermsNameEveryDebtor)
{
    QSqlQuery q(dm.KDConnection->database());
    // The general list of each earlier year: every open debt of the year, IPTU and TLF.
    for (int ano = core::AnoDivida1.toInt(); ano < core::AnoTrabalho.toInt(); ++ano) {
        SCOPED_TRACE(ano);
        const QString exercicio = QString::number(ano);
        const iptu::testing::Impressao lista = iptu::testing::capturaImpressao([&] {
            core::TituloRelatorio = QStringLiteral("G E R A L - Dívida Ativa por Ano");
            core::FeatureRegistry::showReport(QStringLiteral("TFrm_DividaAtivaAno"), nullptr,
                                              {{QStringLiteral("AANO"), exercicio}, {QStringLiteral("TTRIBUTO"), core::TributoTodos}});
        });
        ASSERT_TRUE(lista.mostrada);
        // A line per debt: the property (of the inscription), the document (the inscription), instalment and year.
        ASSERT_TRUE(q.prepare(QStringLiteral("SELECT IDIMOVEL, '000000', PARCELA FROM IPTU WHERE ANO = :A UNION ALL SELECT "
                                             "I.IDIMOVEL, T.IDINSCRICAO, T.PARCELA FROM TLF T JOIN TLF_INSCRICAO I ON "
                                             "I.IDINSCRICAO = T.IDINSCRICAO WHERE T.ANO = :A")));
        q.bindValue(QStringLiteral(":A"), exercicio);
        ASSERT_TRUE(q.exec());
        int dividas = 0;
        for (; q.next(); ++dividas) {
            const QString linha =
                QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), exercicio);
            EXPECT_TRUE(lista.texto.simplified().contains(linha)) << linha.toStdString();
        }
        EXPECT_GT(dividas, 0);
        EXPECT_TRUE(lista.texto.simplified().contains(QStringLiteral("Total de Registros : %1").arg(dividas, 3, 10, QLatin1Char('0'))))
            << lista.texto.toStdString();
    }

    // The terms of inscription over every property and every taxpayer name each debtor with a debt overdue: of an
    // earlier year, or a single payment of 2022 once its day has passed.
    const auto termo = [&](DialogoTermo& dialogo, const QString& inicio, const QString& fim) {
        dialogo.show();
        dialogo.Memo1->setPlainText(QStringLiteral("Código Tributário Municipal."));
        core::TipoRelatorio = 1;
        dialogo.sInicio->setText(inicio);
        dialogo.sFim->setText(fim);
        return iptu::testing::capturaImpressao([&] { dialogo.Botao_Salvar->click(); });
    };
    TFrm_Termo_IPTU iptu;
    const iptu::testing::Impressao imoveis = termo(iptu, QStringLiteral("1.000.000.0000.0000"), QStringLiteral("9.999.999.9999.9999"));
    TFrm_Termo_TLF tlf;
    const iptu::testing::Impressao inscricoes = termo(tlf, QStringLiteral("000001"), QStringLiteral("999999"));
    for (const auto& [impressao, sql] :
         {std::pair{&imoveis, "SELECT DISTINCT C.CONTRIBUINTE, D.IDIMOVEL FROM IPTU D JOIN IMOVEIS I ON I.IDIMOVEL = D.IDIMOVEL "
                              "JOIN CONTRIBUINTES C ON C.I_IDCONTRIBUINTE = I.I_IDCONTRIBUINTE WHERE D.ANO BETWEEN :DE AND :A "
                              "AND D.D_PAGAMENTO IS NULL AND D.D_VENCIMENTO < CURRENT_TIMESTAMP"},
          std::pair{&inscricoes, "SELECT DISTINCT C.CONTRIBUINTE, D.IDINSCRICAO FROM TLF D JOIN TLF_INSCRICAO I ON "
                                 "I.IDINSCRICAO = D.IDINSCRICAO JOIN CONTRIBUINTES C ON C.I_IDCONTRIBUINTE = I.I_IDCONTRIBUINTE "
                                 "WHERE D.ANO BETWEEN :DE AND :A AND D.D_PAGAMENTO IS NULL AND D.D_VENCIMENTO < CURRENT_TIMESTAMP"}}) {
        ASSERT_TRUE(impressao->mostrada) << core::testing::joined(messages.texts());
        ASSERT_TRUE(q.prepare(QString::fromLatin1(sql)));
        q.bindValue(QStringLiteral(":DE"), core::AnoDivida1);
        q.bindValue(QStringLiteral(":A"), core::AnoTrabalho);
        ASSERT_TRUE(q.exec());
        int devedores = 0;
        for (; q.next(); ++devedores) {
            EXPECT_TRUE(impressao->texto.contains(q.value(0).toString())) << q.value(0).toString().toStdString();
            EXPECT_TRUE(impressao->texto.contains(q.value(1).toString())) << q.value(1).toString().toStdString();
        }
        EXPECT_GE(devedores, 2);
        EXPECT_EQ(int(impressao->paginas.size()), devedores);
    }
}

TEST_F(MunicipioDemo, TheSeedGoesOnlyUnderTheDemosClientIntoADatabaseWithoutAnOrganisation)
{
    const int dividas = count("IPTU");
    const std::pair<int, QString> casos[] = {{1, QStringLiteral("cliente 10; o clientes.ini lido dá o código 1")},
                                             {10, QStringLiteral("já tem um órgão cadastrado")}};
    for (const auto& [cliente, motivo] : casos) {
        core::CodigoCliente = cliente;
        try {
            demo::semeiaMunicipioDemo(*dm.KDConnection);
            ADD_FAILURE() << cliente;
        } catch (const fw::Error& recusa) {
            EXPECT_TRUE(recusa.message().contains(motivo)) << recusa.message().toStdString();
        }
    }
    EXPECT_EQ(count("ORGAO"), 1);
    EXPECT_EQ(count("IPTU"), dividas);
}
