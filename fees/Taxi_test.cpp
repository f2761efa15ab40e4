// Taxi fee charges: the value rule, the keys of each bank, the instalment and the twin guard, the popup with its
// fine and interest, and the taxi-driver list.
#include "core/debts/Frm_MultaJuros.h"
#include "core/menu/FeatureRegistry.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "core/testing/Valores.h"
#include "fees/Taxi.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

using fw::data::ClientDataset;
using State = ClientDataset::State;
using core::testing::dec;
using core::testing::dinheiro;

namespace {

const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\n");

class Taxi : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2022";
        core::ReceitaFeira = "1.1.2.2.01.1.1.0";
        core::ReceitaISSQN = "1.1.1.3.05.1.1.0";
        core::InscricaoSelecionada = "000123";
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.2.01.1.1.0', 'OCUPAÇÃO DE SOLO')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (7, 'JOÃO', '529.982.247-25')");
        exec("INSERT INTO VEICULOS (IDVEICULO, VEICULO, N_AREA_OCUPACAO) VALUES ('000010', 'SEDAN', 8.00)");
        exec("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('01', 'TÁXI COMUM')");
        ponto("000123", 7, "'000010'", "01", "2020-01-02");
        authorisers();
    }
    void ponto(const char* id, int dono, const char* veiculo, const char* tipo, const char* inicio, const char* fim = nullptr)
    {
        exec(QStringLiteral("INSERT INTO TAXI_PONTOS (IDPONTO, I_IDCONTRIBUINTE, IDVEICULO, IDTAXITIPO, D_INICIOATIV, D_FIMATIV) "
                            "VALUES (:ID, :DONO, %1, :TIPO, :INICIO, :FIM)")
                 .arg(QString::fromLatin1(veiculo)),
             {{"ID", id}, {"DONO", dono}, {"TIPO", tipo}, {"INICIO", QDate::fromString(inicio, Qt::ISODate)},
              {"FIM", fim ? QVariant(QDate::fromString(fim, Qt::ISODate)) : QVariant()}});
    }
    void preco(const char* ano, const char* iss, const char* preco)
    {
        exec("INSERT INTO CALCULO_TAXI (ANO, IDTAXITIPO, N_VALORISS, N_PERCENTUAL) VALUES (:A, '01', :I, :P)",
             {{"A", ano}, {"I", dinheiro(iss)}, {"P", dinheiro(preco)}});
    }
    // A new charge typed and saved through the form.
    void emite(TFrm_Taxi& form, const char* parcela, const char* ano, const QDate& vencimento, const char* taxa = "5.00")
    {
        form.Botao_NovoClick();
        ClientDataset& row = *form.cdsDados();
        row["PARCELA"] = parcela;
        row["ANO"] = ano;
        row["N_TEXPEDIENTE"] = dinheiro(taxa);
        row["D_VENCIMENTO"] = vencimento;
        form.Botao_SalvarClick();
    }
    QVariant coluna(const QString& nome, const char* parcela = "00", const char* ano = "2022")
    {
        return scalar("SELECT " + nome + " FROM TAXI WHERE IDPONTO = '000123' AND PARCELA = :P AND ANO = :A",
                      {{"P", parcela}, {"A", ano}});
    }
    void escolhe(TFrm_Taxi& form, const char* legenda) { form.Acoes->item(QString::fromUtf8(legenda))->trigger(); }

    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

}  // namespace

TEST_F(Taxi, NewChargeTakesThePointTheYearTheDatesAndTheFeeInForce)
{
    exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 4.00, '2020-01-01')");
    exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (2, 9.00, '2099-01-01')");
    preco("2022", "15.00", "120.00");
    TFrm_Taxi form;
    core::testing::showActive(form);
    EXPECT_EQ(form.windowTitle(), "Táxi");
    form.Botao_NovoClick();
    const ClientDataset& row = *form.cdsDados();
    EXPECT_EQ(form.windowTitle(), "Táxi - Incluindo");
    EXPECT_EQ(QApplication::focusWidget(), control(form, "K3"));
    EXPECT_FALSE(form.DBGrid1->isEnabled());
    EXPECT_EQ(row.field("IDPONTO").asString(), "000123");
    EXPECT_EQ(row.field("CONTRIBUINTE").asString(), "JOÃO");
    EXPECT_EQ(row.field("I_IDCONTRIBUINTE").value().toInt(), 7);
    EXPECT_EQ(row.field("IDTAXITIPO").asString(), "01");
    EXPECT_EQ(row.field("N_AREA_OCUPACAO").asDecimal(), dec("8.00"));
    EXPECT_EQ(row.field("ANO").asString(), "2022");
    EXPECT_EQ(row.field("D_EMISSAO").asDate(), QDate::currentDate());
    EXPECT_EQ(row.field("D_VENCIMENTO").asDate(), QDate::currentDate());
    EXPECT_EQ(row.field("D_VALIDADE").asDate(), QDate(2022, 12, 31));
    EXPECT_EQ(row.field("DIGITADO").asString(), "123.456.789-09 - MARIA");
    EXPECT_EQ(row.field("RECEITAOCUPACAO").asString(), "OCUPAÇÃO DE SOLO");
    EXPECT_TRUE(row.field("RECEITAISSQN").asString().isEmpty());  // no such account
    EXPECT_EQ(row.field("IDRECEITAISSQN").asString(), "1.1.1.3.05.1.1.0");
    EXPECT_EQ(row.field("N_TEXPEDIENTE").asDecimal(), dec("4.00"));
    EXPECT_EQ(row.field("N_VALOR").asDecimal(), dec("135.00"));
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), dec("139.00"));
    EXPECT_TRUE(static_cast<QLineEdit*>(control(form, "C500J"))->isReadOnly());

    // The instalment is filled to two; the saved charge is listed in the grid.
    form.cdsDados()->field("PARCELA").setValue("1");
    EXPECT_EQ(row.field("PARCELA").asString(), "01");
    form.cdsDados()->field("PARCELA").setValue("");
    EXPECT_EQ(row.field("PARCELA").asString(), "00");
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("TAXI", "PARCELA = '00' AND ANO = '2022' AND N_VALORFINAL = 139 AND N_OCUPACAO = 120"), 1);
    EXPECT_TRUE(form.DBGrid1->isEnabled());
}

TEST_F(Taxi, ValueRuleByYearPriceAndArea)
{
    preco("2017", "0.00", "3.50");
    preco("2018", "0.00", "120.00");
    preco("201", "0.00", "2.00");
    preco("17", "0.00", "2.00");
    preco("3000", "0.00", "7.00");
    preco("2016", "0.00", "-1.00");
    preco("2019", "0.00", "-1.00");
    TFrm_Taxi form;
    form.Botao_NovoClick();
    ClientDataset& row = *form.cdsDados();
    const struct {
        const char *ano, *ocupacao;
    } casos[] = {{"2017", "28.00"}, {"2018", "120.00"}, {"201", "16.00"}, {"17", "16.00"},
                 {"3000", "7.00"},  {"2016", "0.00"},   {"2019", "-1.00"}, {"2020", "0.00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ano);
        row["ANO"] = c.ano;
        EXPECT_EQ(row.field("ANO").asString(), c.ano);  // stored as typed
        EXPECT_EQ(row.field("N_OCUPACAO").asDecimal(), dec(c.ocupacao));
    }
    // Price × area brought to cents as it is written: 3,50 × 8,25 = 28,875 → 28,88.
    exec("UPDATE VEICULOS SET N_AREA_OCUPACAO = 8.25");
    row["IDPONTO"] = "000123";
    row["ANO"] = "2017";
    EXPECT_EQ(row.field("N_OCUPACAO").asDecimal(), dec("28.88"));
    // Without a vehicle area the per-m² years charge nothing.
    exec("UPDATE VEICULOS SET N_AREA_OCUPACAO = 0");
    row["IDPONTO"] = "000123";
    row["ANO"] = "2017";
    EXPECT_EQ(row.field("N_OCUPACAO").asDecimal(), fw::Decimal());
    form.Botao_CancelarClick();

    // 120 + 15 + 5 + 2,40 + 1,20 − 10.
    exec("UPDATE CALCULO_TAXI SET N_VALORISS = 15 WHERE ANO = '2018'");
    form.Botao_NovoClick();
    row["ANO"] = "2018";
    row["N_TEXPEDIENTE"] = dinheiro("5.00");
    row["N_MULTA"] = dinheiro("2.40");
    row["N_JUROS"] = dinheiro("1.20");
    row["N_DESCONTO"] = dinheiro("10.00");
    EXPECT_EQ(row.field("N_ISSQN").asDecimal(), dec("15.00"));
    EXPECT_EQ(row.field("N_VALOR").asDecimal(), dec("135.00"));
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), dec("133.60"));
    form.Botao_CancelarClick();
}

TEST_F(Taxi, WithoutPriceAndFeeTheSaveIsRefusedAndTheFeeAloneIsSaved)
{
    TFrm_Taxi form;
    emite(form, "00", "2022", QDate(2022, 3, 31), "0.00");
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Valor final igual ou inferior a zero."});
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    form.Botao_CancelarClick();
    messages.clear();
    emite(form, "00", "2022", QDate(2022, 3, 31), "5.00");
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("TAXI", "N_VALORFINAL = 5 AND N_VALOR = 0"), 1);

    // The same point, instalment and year again: the database refuses it with the core's duplicate message.
    messages.clear();
    emite(form, "0", "2022", QDate(2022, 3, 31), "5.00");
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, esse registro já existe, confirme informações!"});
    EXPECT_EQ(count("TAXI"), 1);
    form.Botao_CancelarClick();
}

TEST_F(Taxi, DocumentKeysOfEachBank)
{
    preco("2022", "15.00", "120.00");
    const struct {
        const char* banco;
        bool anoMesDia;
        const char *convenio, *coluna;
        int inicio;
        const char* esperado;
    } casos[] = {
        {"001", false, "1234", "BB_CBARRAS", 19, "3103202206000123002022000"},
        {"001", true, "1234", "BB_CBARRAS", 19, "2022033106000123002022000"},
        {"341", true, "1234", "BB_CBARRAS", 19, "3103202206000123002022000"},
        {"104", false, "0000", "BB_NOSSONUM", 2, "060001230020220"},
        {"237", false, "1234", "BRADESCO_11", 0, "06000123002"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.banco);
        exec("DELETE FROM TAXI");
        core::CodigoBanco = c.banco;
        core::VencimentoAnoMesDia = c.anoMesDia;
        core::ConvenioArrecadacao = c.convenio;
        TFrm_Taxi form;
        emite(form, "00", "2022", QDate(2022, 3, 31));
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        const QString valor = coluna(c.coluna).toString().mid(c.inicio);
        EXPECT_TRUE(valor.startsWith(c.esperado)) << valor.toStdString();
    }
    EXPECT_TRUE(core::testing::PastaPixDeTeste::requisicao().contains("\"descricaoPagamento\": \"TAXI\""));
}

TEST_F(Taxi, UnderBradescoTheSameLastDigitOfTheYearIsATwin)
{
    core::CodigoBanco = "237";
    TFrm_Taxi form;
    emite(form, "01", "2012", QDate(2022, 3, 31));
    ASSERT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    emite(form, "01", "2022", QDate(2022, 3, 31));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(kCancelado)) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("000123")) << messages.last().toStdString();
    EXPECT_EQ(count("TAXI"), 1);
    form.Botao_CancelarClick();

    exec("UPDATE TAXI SET D_PAGAMENTO = '2012-05-01'");  // paid: the number is free again
    messages.clear();
    emite(form, "01", "2022", QDate(2022, 3, 31));
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(coluna("BRADESCO_11", "01", "2022").toString(), "06000123012");
}

TEST_F(Taxi, PopupFineAndInterestAndTheSettlement)
{
    preco("2022", "0.00", "100.00");
    TFrm_Taxi form;
    core::testing::showActive(form);
    QStringList itens;
    for (QAction* a : form.Acoes->PopupMenu1->actions()) itens << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(itens, (QStringList{"&Alvará de Licença para Táxi", "&Boleto", "&Liberação - Taxa Expediente",
                                  "Liberação - &Multa", "Liberação - &Juros", "Liberação - &Desconto",
                                  "&Calcular Multa e Juros", "-", "CSV - &TAXISTAS Auxílio", "-", "Ba&ixa Manual",
                                  "&Remover Baixa"}));
    itens.clear();
    for (QAction* a : form.Acoes->PopupMenu2->actions()) itens << a->text();
    EXPECT_EQ(itens, (QStringList{"Ba&ixa Manual", "&Remover Baixa"}));

    emite(form, "00", "2022", QDate::currentDate().addDays(-400), "0.00");
    ASSERT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());

    // A refused advanced authorisation after the confirmation leaves the row and shows nothing.
    form.Botao_AlterarClick();
    messages.clear();
    quandoAparecer<core::TFrm_MultaJuros>([this](core::TFrm_MultaJuros& d) {
        EXPECT_EQ(core::ValorBaseMultaJuros, dec("100.00"));
        messages.answer(true);
        messages.answer(true);
        authoriseWhenAsked("", "");
        d.Botao_CalcularClick();
    });
    escolhe(form, "Calcular Multa e Juros");
    EXPECT_EQ(form.cdsDados()->field("N_MULTA").asDecimal(), fw::Decimal());
    ASSERT_EQ(messages.texts().size(), 2);  // the dialog's question and the confirmation, nothing after
    EXPECT_TRUE(messages.texts()[1].startsWith("Multa : ")) << messages.texts()[1].toStdString();
    EXPECT_TRUE(messages.texts()[1].endsWith("\rConfirma multa, juros e nova data de vencimento ?"));

    // Confirmed by an advanced user: fine and interest price the row again.
    quandoAparecer<core::TFrm_MultaJuros>([this](core::TFrm_MultaJuros& d) {
        messages.answer(true);
        messages.answer(true);
        authoriseWhenAsked("0002", "PERITO");
        d.Botao_CalcularClick();
    });
    escolhe(form, "Calcular Multa e Juros");
    const ClientDataset& row = *form.cdsDados();
    EXPECT_GT(row.field("N_MULTA").asDecimal(), fw::Decimal());
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(),
              dec("100.00") + row.field("N_MULTA").asDecimal() + row.field("N_JUROS").asDecimal());
    EXPECT_EQ(row.field("D_VENCIMENTO").asDate(), QDate::currentDate());
    form.Botao_SalvarClick();

    // Settled by hand; then fine and interest answer "Documento pago." even while browsing.
    form.Botao_AlterarClick();
    authoriseWith("0002", "PERITO");
    escolhe(form, "Baixa Manual");
    form.Botao_SalvarClick();
    EXPECT_EQ(count("TAXI", "D_PAGAMENTO = CURRENT_DATE AND N_PAGAMENTO = N_VALORFINAL"), 1);
    messages.clear();
    escolhe(form, "Calcular Multa e Juros");
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado!\r\rDocumento pago."});

    exec("UPDATE TAXI SET BB_BANCOBAIXA = '001'");
    form.module()->openRow({"000123"});
    form.Botao_AlterarClick();
    authoriseWith("0002", "PERITO");
    escolhe(form, "Remover Baixa");
    form.Botao_SalvarClick();
    EXPECT_EQ(count("TAXI", "D_PAGAMENTO IS NULL AND D_LIBERACAO IS NULL AND N_PAGAMENTO = 0 AND BB_BANCOBAIXA IS NULL"), 1);
}

TEST_F(Taxi, RegisteredByClassName)
{
    EXPECT_TRUE(core::FeatureRegistry::has("TFrm_Taxi"));
}

TEST_F(Taxi, SlipOfAPaidChargeIsRefusedAndTheLicenceOpensInAnyState)
{
    preco("2022", "15.00", "120.00");
    TFrm_Taxi form;
    emite(form, "00", "2022", QDate(2022, 3, 31));
    exec("UPDATE TAXI SET D_PAGAMENTO = '2022-03-01'");
    form.module()->openRow({"000123"});
    messages.clear();
    escolhe(form, "Boleto");
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado, documento já foi baixado."});
    EXPECT_TRUE(form.Acoes->item("Alvará de Licença para Táxi")->isEnabled());
}

// The taxi-driver list: holders of type-01 points begun by 31/05/2022 without an end, one line per charge of 2022.
TEST_F(Taxi, DriverListWrittenByteForByte)
{
    exec("UPDATE CONTRIBUINTES SET CONTRIBUINTE = 'JOSÉ ÇÃO; ÑANDU' WHERE I_IDCONTRIBUINTE = 7");
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (8, 'ANA', NULL)");
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (9, 'FORA', '111.444.777-35')");
    ponto("000200", 8, "NULL", "01", "2022-05-31");
    ponto("000300", 9, "NULL", "01", "2022-06-01");              // began in June
    ponto("000400", 9, "NULL", "01", "2020-01-01", "2022-01-01"); // ended
    ponto("000500", 9, "NULL", "02", "2020-01-01");              // another type
    ponto("000600", 9, "NULL", "01", "2020-01-01");              // charges of 2021 only
    for (const char* p : {"000123", "000200", "000300", "000400", "000500"})
        exec("INSERT INTO TAXI (IDPONTO, PARCELA, ANO) VALUES (:P, '00', '2022')", {{"P", p}});
    exec("INSERT INTO TAXI (IDPONTO, PARCELA, ANO) VALUES ('000123', '01', '2022')");
    exec("INSERT INTO TAXI (IDPONTO, PARCELA, ANO) VALUES ('000600', '00', '2021')");

    TFrm_Taxi form;
    escolhe(form, "CSV - TAXISTAS Auxílio");
    EXPECT_EQ(messages.texts(), QStringList{"Procedimento concluído com sucesso!"});
    QFile arquivo(pasta.caminho() + "/TAXISTAS.csv");
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    QByteArray linhas = arquivo.readAll();
    arquivo.close();
    const QByteArray cabecalho = "NU_CPF;NM_REQUERENTE;IN_TAXISTA_CADASTRO_31052022;IN_TAXISTA;IN_RESIDENTE_PAIS;\r\n";
    const QByteArray jose = "'52998224725';JOSE CAO, \xD1" "ANDU;1;1;1;\r\n";
    ASSERT_TRUE(linhas.startsWith(cabecalho)) << linhas.toStdString();
    EXPECT_EQ(linhas.size(), cabecalho.size() + 2 * jose.size() + QByteArray("'';ANA;1;1;1;\r\n").size());
    EXPECT_EQ(linhas.count(jose), 2);  // two charges of 2022, two identical lines
    EXPECT_EQ(linhas.count("'';ANA;1;1;1;\r\n"), 1);

    // A failed write (here a folder in the file's place) leaves what was there, shows why and no success.
    QDir(pasta.caminho()).remove("TAXISTAS.csv");
    ASSERT_TRUE(QDir(pasta.caminho()).mkpath("TAXISTAS.csv/anterior"));
    messages.clear();
    escolhe(form, "CSV - TAXISTAS Auxílio");
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(kCancelado)) << messages.last().toStdString();
    EXPECT_TRUE(QDir(pasta.caminho()).exists("TAXISTAS.csv/anterior"));
    EXPECT_TRUE(QDir(pasta.caminho()).entryList({"TAXISTAS.csv.*"}, QDir::Files).isEmpty());
}

TEST_F(Taxi, WindowFitsTheScreenTabsThroughItsFieldsAndTheGridSortsByTitle)
{
    exec("INSERT INTO TAXI (IDPONTO, PARCELA, ANO) VALUES ('000123', '01', '2021')");
    exec("INSERT INTO TAXI (IDPONTO, PARCELA, ANO) VALUES ('000123', '00', '2022')");
    TFrm_Taxi form;
    core::testing::showActive(form);
    EXPECT_LE(form.frameGeometry().width(), 1366);
    EXPECT_LE(form.frameGeometry().height(), 768);
    EXPECT_EQ(form.cdsDados()->field("ANO").asString(), "2021");  // by year, then instalment
    emit form.DBGrid1->horizontalHeader()->sectionClicked(0);     // "Parcela"
    form.cdsDados()->first();
    EXPECT_EQ(form.cdsDados()->field("PARCELA").asString(), "00");
    form.Botao_NovoClick();
    QStringList ordem;
    for (QWidget* w = control(form, "K3"); w && w != form.Botao_Salvar; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) ordem << w->objectName();
    EXPECT_EQ(ordem, (QStringList{"K3", "K2", "C111J", "C112J", "C11J"}));  // the locked amounts passed by
    form.Botao_CancelarClick();
}
