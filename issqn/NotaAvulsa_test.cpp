// The stand-alone service invoice: lines and tax, numbering, the withheld and exempt switches, the bank columns,
// the save's checks, the copy of another invoice and its search dialog.
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/charges/AcoesCobranca.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "core/testing/Valores.h"
#include "framework/report/Preview.h"
#include "issqn/Frm_NotaAvulsa.h"
#include <QAction>

using fw::data::ClientDataset;
using fw::Decimal;
using State = ClientDataset::State;
using core::testing::dinheiro;

namespace {

const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\n");
Decimal d(const char* valor) { return Decimal::fromString(valor); }

class NotaAvulsa : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2022";
        core::ReceitaISSQN = "1.1.1.3.05.00.00";
        core::PrimeiroNumeroNotaAvulsa = 1;
        core::DefineHoje(QDate(2022, 6, 10));
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.1.3.05.00.00', 'ISSQN')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (1, 'ANA', '111.444.777-35')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CNPJ) VALUES (2, 'BETA LTDA', '11.222.333/0001-81')");
        officeFee();
    }
    void TearDown() override
    {
        core::DefineHoje({});
        core::PrimeiroNumeroNotaAvulsa = 1;
        RecordFormFixture::TearDown();
    }
    // A new invoice of ANA for BETA.
    ClientDataset& nova(TFrm_NotaAvulsa& form)
    {
        form.Botao_NovoClick();
        ClientDataset& row = *form.cdsDados();
        row["I_IDPRESTADOR"] = 1;
        row["I_IDTOMADOR"] = 2;
        return row;
    }
    void linha(ClientDataset& row, int n, const char* quantidade, const char* unitario)
    {
        row[QStringLiteral("N_QUANTIDADE%1").arg(n)] = dinheiro(quantidade);
        row[QStringLiteral("N_VUNITARIO%1").arg(n)] = dinheiro(unitario);
    }

    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

}  // namespace

TEST_F(NotaAvulsa, LinesTotalTaxAndFinal)
{
    TFrm_NotaAvulsa form;
    ClientDataset& row = nova(form);
    EXPECT_EQ(row.field("CPF_PRESTADOR").asString(), "111.444.777-35");
    EXPECT_EQ(row.field("CNPJ_TOMADOR").asString(), "11.222.333/0001-81");
    for (const QVariant& codigo : {QVariant(99), QVariant()}) {  // unknown or cleared: both documents empty
        row["I_IDTOMADOR"] = codigo;
        EXPECT_TRUE(row.field("CNPJ_TOMADOR").isNull());
        EXPECT_TRUE(row.field("CPF_TOMADOR").isNull());
    }
    const struct {
        QList<std::pair<const char*, const char*>> linhas;
        const char* aliquota;
        QList<const char*> totais;
        const char *total, *iss;
    } casos[] = {{{{"2", "10.00"}, {"1", "5.30"}}, "3", {"20.00", "5.30"}, "25.30", "0.76"},
                 {{{"1", "8.30"}}, "5", {"8.30"}, "8.30", "0.42"},
                 {{{"1.50", "0.67"}}, "5", {"1.01"}, "1.01", "0.05"},  // 1,005 to the cent, away from zero
                 {{{"0", "10.00"}}, "5", {"0"}, "0", "0"}};
    for (const auto& c : casos) {
        for (int n = 1; n <= 5; ++n) linha(row, n, "0", "0");
        row["N_ALIQUOTA"] = dinheiro(c.aliquota);
        for (int n = 0; n < c.linhas.size(); ++n) linha(row, n + 1, c.linhas[n].first, c.linhas[n].second);
        for (int n = 0; n < c.totais.size(); ++n)
            EXPECT_EQ(row.field(QStringLiteral("N_VSUBTOTAL%1").arg(n + 1)).asDecimal(), d(c.totais[n])) << c.total;
        EXPECT_EQ(row.field("N_TOTALNOTA").asDecimal(), d(c.total));
        EXPECT_EQ(row.field("N_VALOR").asDecimal(), d(c.iss)) << c.total;
        EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), d(c.iss) + d("5.00")) << c.total;
    }
}

TEST_F(NotaAvulsa, NumbersRunOverTheYearsFrom871ForClient22)
{
    for (int primeiro : {1, 871}) {
        core::PrimeiroNumeroNotaAvulsa = primeiro;
        TFrm_NotaAvulsa form;
        form.Botao_NovoClick();
        EXPECT_EQ(form.cdsDados()->field("IDNOTA").asString(), primeiro == 1 ? "000001" : "000871");
        form.Botao_CancelarClick();
    }
    exec("INSERT INTO NOTAAVULSA (IDNOTA, ANO) VALUES ('000870', '2019')");
    for (int primeiro : {1, 871}) {
        core::PrimeiroNumeroNotaAvulsa = primeiro;
        TFrm_NotaAvulsa form;
        form.Botao_NovoClick();
        EXPECT_EQ(form.cdsDados()->field("IDNOTA").asString(), "000871") << primeiro;
        EXPECT_EQ(form.cdsDados()->field("ANO").asString(), "2022");
        form.Botao_CancelarClick();
    }
}

TEST_F(NotaAvulsa, WithheldTaxSettlesAtTheSaveWithTheSavedFinal)
{
    {
        TFrm_NotaAvulsa form;
        ClientDataset& row = nova(form);
        row["N_ALIQUOTA"] = dinheiro("5");
        row["RETIDO"] = "S";
        EXPECT_EQ(row.field("N_TEXPEDIENTE").asDecimal(), Decimal());
        EXPECT_TRUE(row.field("D_PAGAMENTO").isNull());
        linha(row, 1, "1", "1000.00");
        row["N_MULTA"] = dinheiro("2.00");
        form.Botao_SalvarClick();
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        EXPECT_EQ(scalar("SELECT N_PAGAMENTO FROM NOTAAVULSA").value<Decimal>(), d("52.00"));
        EXPECT_EQ(scalar("SELECT D_PAGAMENTO FROM NOTAAVULSA").toDate(), QDate(2022, 6, 10));

        // Changed later: the settlement follows the final; switched off: the switch's settlement goes.
        form.Botao_AlterarClick();
        linha(row, 1, "2", "1000.00");
        form.Botao_SalvarClick();
        EXPECT_EQ(scalar("SELECT N_PAGAMENTO FROM NOTAAVULSA").value<Decimal>(), d("102.00"));
        form.Botao_AlterarClick();
        row["RETIDO"] = "N";
        EXPECT_EQ(row.field("N_TEXPEDIENTE").asDecimal(), d("5.00"));
        form.Botao_SalvarClick();
        EXPECT_TRUE(scalar("SELECT D_PAGAMENTO FROM NOTAAVULSA").isNull());
    }
    exec("DELETE FROM NOTAAVULSA");
    {
        // "S" then "N" before saving: no settlement.
        TFrm_NotaAvulsa form;
        ClientDataset& row = nova(form);
        row["RETIDO"] = "S";
        row["RETIDO"] = "N";
        form.Botao_SalvarClick();
        EXPECT_TRUE(scalar("SELECT D_PAGAMENTO FROM NOTAAVULSA").isNull());
    }
    {
        // A settlement by hand is not the switch's: switching on and off clears nothing.
        exec("UPDATE NOTAAVULSA SET D_PAGAMENTO = '2022-06-01', N_PAGAMENTO = 5.00");
        TFrm_NotaAvulsa form;
        form.module()->openRow({QStringLiteral("000001")});
        ClientDataset& row = *form.cdsDados();
        form.Botao_AlterarClick();
        row["RETIDO"] = "S";
        row["RETIDO"] = "N";
        form.Botao_SalvarClick();
        EXPECT_EQ(scalar("SELECT D_PAGAMENTO FROM NOTAAVULSA").toDate(), QDate(2022, 6, 1));
        EXPECT_EQ(scalar("SELECT N_PAGAMENTO FROM NOTAAVULSA").value<Decimal>(), d("5.00"));
    }
}

TEST_F(NotaAvulsa, ExemptSwitchKeepsEachInvoicesOwnFee)
{
    exec("INSERT INTO ALIQUOTAISSQN (I_D, D_DATA, N_ALIQUOTA1, PALIQUOTA1) VALUES (1, '2020-01-01', 3, 'S')");
    TFrm_NotaAvulsa form;
    ClientDataset& row = nova(form);
    EXPECT_EQ(row.field("N_ALIQUOTA").asDecimal(), d("3"));
    row["N_TEXPEDIENTE"] = dinheiro("7.00");
    row["ISENTO"] = "S";
    row["ISENTO"] = "S";  // a second "S" keeps the fee set aside
    EXPECT_EQ(row.field("N_TEXPEDIENTE").asDecimal(), Decimal());
    EXPECT_EQ(row.field("N_ALIQUOTA").asDecimal(), Decimal());
    row["ISENTO"] = "N";
    EXPECT_EQ(row.field("N_TEXPEDIENTE").asDecimal(), d("7.00"));
    EXPECT_EQ(row.field("N_ALIQUOTA").asDecimal(), d("5.00"));

    // Invoice A exempt and saved; invoice B un-exempted keeps its own fee.
    row["ISENTO"] = "S";
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());  // exempt at 0
    EXPECT_EQ(scalar("SELECT N_VALORFINAL FROM NOTAAVULSA").value<Decimal>(), Decimal());
    ClientDataset& b = nova(form);
    EXPECT_EQ(b.field("N_TEXPEDIENTE").asDecimal(), d("5.00"));
    b["ISENTO"] = "N";
    EXPECT_EQ(b.field("N_TEXPEDIENTE").asDecimal(), d("5.00"));
}

TEST_F(NotaAvulsa, BankColumnsOfTheExample)
{
    exec("INSERT INTO NOTAAVULSA (IDNOTA, ANO) VALUES ('000122', '2021')");
    const struct {
        const char *banco, *coluna;
        int inicio;
        const char* esperado;
    } casos[] = {{"001", "BB_CBARRAS", 19, "2022031503000123202200000"}, {"237", "BRADESCO_11", 0, "03000123220"}};
    for (const auto& c : casos) {
        core::CodigoBanco = c.banco;
        core::VencimentoAnoMesDia = true;
        exec("DELETE FROM NOTAAVULSA WHERE IDNOTA = '000123'");
        TFrm_NotaAvulsa form;
        ClientDataset& row = nova(form);
        row["D_VENCIMENTO"] = QDate(2022, 3, 15);
        form.Botao_SalvarClick();
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        EXPECT_EQ(scalar("SELECT " + QString(c.coluna) + " FROM NOTAAVULSA WHERE IDNOTA = '000123'").toString().mid(c.inicio, 25),
                  c.esperado);
    }
    EXPECT_TRUE(core::testing::PastaPixDeTeste::requisicao().contains("Nota Fiscal Avulsa"));
}

TEST_F(NotaAvulsa, SaveChecks)
{
    TFrm_NotaAvulsa form;
    ClientDataset& row = nova(form);  // no lines: the fee alone
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(scalar("SELECT N_VALORFINAL FROM NOTAAVULSA").value<Decimal>(), d("5.00"));

    nova(form);
    row["N_TEXPEDIENTE"] = dinheiro("0");
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Valor final igual ou inferior a zero."});
    EXPECT_EQ(row.state(), State::Insert);
    messages.clear();
    row["N_TEXPEDIENTE"] = dinheiro("3.00");
    row["D_VENCIMENTO"] = QVariant();
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Data de Vencimento inválida!"});
    EXPECT_EQ(count("NOTAAVULSA"), 1);
}

TEST_F(NotaAvulsa, CopyOfAnotherInvoice)
{
    exec("INSERT INTO NOTAAVULSA (IDNOTA, ANO, RETIDO, ISENTO, I_IDPRESTADOR, I_IDTOMADOR, N_QUANTIDADE1, N_VUNITARIO1, "
         "DESCRICAO1, N_ALIQUOTA, N_IRRF) VALUES ('000012', '2021', 'N', 'N', 2, 1, 4, 25, 'PINTURA', 2, 1.50)");
    TFrm_NotaAvulsa form;
    form.Acoes->item("Clonar dados de outra Nota Fiscal de Serviço")->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento exclusivo para inclusão."});

    ClientDataset& row = nova(form);
    // Closed without a choice: nothing changes.
    QTimer::singleShot(0, &guard, [] { QApplication::activeModalWidget()->close(); });
    form.Acoes->item("Clonar dados de outra Nota Fiscal de Serviço")->trigger();
    EXPECT_EQ(row.field("I_IDPRESTADOR").asInteger(), 1);
    EXPECT_EQ(row.field("N_TEXPEDIENTE").asDecimal(), d("5.00"));

    quandoAparecer<TFrm_PesquisaNotaAvulsa>([](TFrm_PesquisaNotaAvulsa& dialog) {
        EXPECT_EQ(dialog.normalised("IDNOTA", "12"), "000012");
        dialog.Procura->setText("12");
        dialog.DBGrid1DblClick();
    });
    form.Acoes->item("Clonar dados de outra Nota Fiscal de Serviço")->trigger();
    EXPECT_EQ(core::RetornoPesquisa[0], "000012");
    EXPECT_EQ(core::RetornoPesquisa[4], "BETA LTDA");
    EXPECT_EQ(core::RetornoPesquisa[10], "");
    EXPECT_EQ(row.field("I_IDPRESTADOR").asInteger(), 2);
    EXPECT_EQ(row.field("CNPJ_PRESTADOR").asString(), "11.222.333/0001-81");
    EXPECT_EQ(row.field("DESCRICAO1").asString(), "PINTURA");
    EXPECT_EQ(row.field("N_IRRF").asDecimal(), d("1.50"));
    EXPECT_EQ(row.field("N_ALIQUOTA").asDecimal(), d("2"));
    EXPECT_EQ(row.field("N_VALOR").asDecimal(), d("2.00"));
    EXPECT_EQ(row.field("IDNOTA").asString(), "000013");
}

TEST_F(NotaAvulsa, SlipRefusedWhileTypingAndForASettledInvoice)
{
    TFrm_NotaAvulsa form;
    ClientDataset& row = nova(form);
    form.Acoes->item("Boleto")->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, primeiro conclua a digitação."});
    messages.clear();
    row["RETIDO"] = "S";
    row["N_MULTA"] = dinheiro("1.00");
    form.Botao_SalvarClick();
    form.Acoes->item("Boleto")->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado, documento já foi baixado."});
}

TEST_F(NotaAvulsa, PrintoutAndSlipFromThePopup)
{
    core::CNPJPrefeitura = "12.345.678/0001-90";
    exec("UPDATE OR INSERT INTO ORGAO (CNPJ, ORGAO) VALUES ('12.345.678/0001-90', 'PREFEITURA')");
    QStringList textos;
    const auto anterior = fw::report::ReportPreview::setInterceptor([&](fw::report::ReportPreview& preview) {
        textos.clear();
        for (int i = 0; i < preview.pageCount(); ++i)
            for (const auto& banda : preview.page(i)->bands)
                for (const auto& item : banda.items) textos << item.text;
    });
    for (bool sicap : {false, true}) {
        core::UsaBoletoSICAP = sicap;
        exec("DELETE FROM NOTAAVULSA");
        TFrm_NotaAvulsa form;
        ClientDataset& row = nova(form);
        linha(row, 1, "2", "100.00");
        row["DESCRICAO1"] = "CONSULTORIA";
        form.Botao_SalvarClick();
        form.Acoes->item("Nota Fiscal de Serviços - Avulsa")->trigger();
        EXPECT_TRUE(textos.contains("CONSULTORIA")) << textos.join('|').toStdString();
        form.Acoes->item("Boleto")->trigger();
        const QString slip = textos.join('|');
        EXPECT_TRUE(slip.contains("DAM Nota Avulsa")) << sicap << slip.toStdString();
        EXPECT_TRUE(slip.contains("ANA")) << sicap;
        EXPECT_TRUE(slip.contains("5,00")) << sicap;  // the fee
        EXPECT_EQ(slip.contains("COMPROVANTE DO CONTRIBUINTE"), sicap);
    }
    core::UsaBoletoSICAP = false;
    fw::report::ReportPreview::setInterceptor(anterior);
}

TEST_F(NotaAvulsa, SearchByProviderListsEachProvidersInvoicesByIssueDate)
{
    exec("INSERT INTO NOTAAVULSA (IDNOTA, ANO, D_EMISSAO, I_IDPRESTADOR) VALUES ('000001', '2024', '2024-03-10', 2)");
    exec("INSERT INTO NOTAAVULSA (IDNOTA, ANO, D_EMISSAO, I_IDPRESTADOR) VALUES ('000002', '2024', '2024-01-05', 2)");
    exec("INSERT INTO NOTAAVULSA (IDNOTA, ANO, D_EMISSAO, I_IDPRESTADOR) VALUES ('000003', '2024', '2024-02-01', 1)");
    TFrm_NotaAvulsa form;
    nova(form);
    QStringList ordem;
    quandoAparecer<TFrm_PesquisaNotaAvulsa>([&ordem](TFrm_PesquisaNotaAvulsa& dialog) {
        dialog.DBGrid1TitleClick(4);  // "Prestador"
        for (dialog.cdsPesquisa->first(); !dialog.cdsPesquisa->eof(); dialog.cdsPesquisa->next())
            ordem << dialog.cdsPesquisa->field("IDNOTA").asString();
        dialog.close();
    });
    form.Acoes->item("Clonar dados de outra Nota Fiscal de Serviço")->trigger();
    EXPECT_EQ(ordem, (QStringList{"000003", "000002", "000001"}));
}
