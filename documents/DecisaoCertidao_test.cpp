// The taxpayer certificate's decision, its updated lines and its printouts.
#include "core/Relogio.h"
#include "core/Rotinas.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/ListReportFixture.h"
#include "core/testing/PastaPix.h"
#include "documents/DecisaoCertidao.h"
#include "documents/Frm_Certidoes.h"
#include "framework/text/PtBr.h"

using namespace core::testing;
using documents::DecideCertidao;

namespace {

const QDate kHoje(2024, 6, 10);

class DecisaoCertidao : public ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        core::AnoTrabalho = "2024";
        core::AnoDivida5 = "2023";
        core::AnoDivida4 = "2022";
        core::AnoDivida3 = "2021";
        core::AnoDivida2 = "2020";
        core::AnoDivida1 = "2019";
        core::CidadePrefeitura = "BERLAVIA";
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, ENDERECO, BAIRRO, CIDADE, UF) "
             "VALUES (7, 'MARIA DAS DORES', '111.444.777-35', 'RUA DO SOL 10', 'CENTRO', 'BERLAVIA', 'AL')");
        exec("INSERT INTO FEIRA_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES ('000026', 7)");
    }
    void TearDown() override
    {
        core::DefineHoje({});
        ListReportFixture::TearDown();
    }
    // One charge of taxpayer 7 in `tabela`; a paid one carries its payment date.
    void debito(const QString& tabela, const QString& ano, const char* valor, const QDate& vencimento, bool pago = false)
    {
        static int numero = 0;
        const QString id = QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0'));
        const QVariant pagamento = pago ? QVariant(vencimento) : QVariant(QMetaType(QMetaType::QDate));
        if (tabela.startsWith("FEIRA_"))
            exec(QStringLiteral("INSERT INTO %1 (IDINSCRICAO, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO) "
                                "VALUES ('000026', ?, ?, ?, ?, ?)").arg(tabela),
                 {id.right(3), ano, QString::fromLatin1(valor), vencimento, pagamento});
        else
            exec(QStringLiteral("INSERT INTO %1 (%2, ANO, I_IDCONTRIBUINTE, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO, D_EMISSAO) "
                                "VALUES (?, ?, 7, ?, ?, ?, ?)")
                     .arg(tabela, tabela == "CERTIDAO" ? "IDCERTIDAO" : "IDTAXA"),
                 {id, ano, QString::fromLatin1(valor), vencimento, pagamento, vencimento});
    }
    void limpa()
    {
        for (const char* t : {"CERTIDAO", "OUTRASTAXAS", "FEIRA_ABATE", "FEIRA_METROS", "FEIRA_TARIMBA", "IGPM", "IPCA"}) exec(QStringLiteral("DELETE FROM %1").arg(t));
    }
    documents::DecisaoCertidao decide(const QDate& referencia = kHoje)
    {
        return DecideCertidao(*dm.KDConnection, 7, referencia, core::IndicesPreco::carrega(*dm.KDConnection));
    }
    // The certificate 000001/2024 of taxpayer 7 as the form's item prints it; the PDF's text on one line.
    QString certidao()
    {
        QString pdf;
        onPreview = [&](fw::report::ReportPreview& p) { pdf = exportFromPreview(p, fw::report::ExportFormat::Pdf, "c.pdf"); };
        EXPECT_TRUE(core::FeatureRegistry::showReport("CertidaoContribuinte", nullptr,
                                                      {{"UM", "000001"}, {"DOIS", "2024"}, {"CONTRIB", "7"}}));
        return pdf.isEmpty() ? QString() : pdfText(pdf).simplified();
    }
};

}  // namespace

TEST_F(DecisaoCertidao, VerdictOverTheSixYearsDueByTheReferenceDate)
{
    struct Linha {
        const char* tabela;
        const char* ano;
        const char* valor;
        int dias;  // due date from the reference date
        bool pago;
    };
    const struct {
        const char* caso;
        std::vector<Linha> linhas;
        bool positiva;
    } casos[] = {
        {"no debt", {}, false},
        {"own fee due today", {{"CERTIDAO", "2024", "5.00", 0, false}}, true},
        {"own fee settled", {{"CERTIDAO", "2024", "5.00", 0, true}}, false},
        {"due tomorrow", {{"OUTRASTAXAS", "2024", "50.00", 1, false}}, false},
        {"sixth year back", {{"OUTRASTAXAS", "2018", "50.00", -2000, false}}, false},
        {"first of the five years back", {{"OUTRASTAXAS", "2019", "50.00", -1800, false}}, true},
        {"rows of 0 only", {{"OUTRASTAXAS", "2023", "0.00", -30, false}, {"CERTIDAO", "2024", "0.00", -1, false}}, false},
        {"+10 and -10", {{"OUTRASTAXAS", "2023", "10.00", -30, false}, {"OUTRASTAXAS", "2022", "-10.00", -400, false}}, true},
        {"paid", {{"OUTRASTAXAS", "2023", "80.00", -30, true}}, false},
        // The fair fees of the taxpayer's inscriptions count as any other debt.
        {"fair slaughter fee", {{"FEIRA_ABATE", "2024", "80.00", -3, false}}, true},
        {"fair floor-space fee", {{"FEIRA_METROS", "2022", "12.00", -400, false}}, true},
        {"fair stall fee", {{"FEIRA_TARIMBA", "2023", "3.00", -30, false}}, true},
        {"fair fee paid", {{"FEIRA_TARIMBA", "2023", "3.00", -30, true}}, false},
        {"fair fee due tomorrow", {{"FEIRA_METROS", "2024", "12.00", 1, false}}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        limpa();
        for (const Linha& l : c.linhas) debito(l.tabela, l.ano, l.valor, kHoje.addDays(l.dias), l.pago);
        EXPECT_EQ(decide().positiva, c.positiva);
    }

    // The own fee is listed under its tribute; a later year due by today is listed too, but does not decide.
    limpa();
    debito("CERTIDAO", "2024", "5.00", kHoje);
    debito("OUTRASTAXAS", "2025", "7.00", kHoje.addDays(-1));
    const documents::DecisaoCertidao d = decide();
    ASSERT_EQ(d.lista.linhas.size(), 2);
    EXPECT_EQ(d.lista.linhas[0].debito.tributo, "CERTIDAO");
    EXPECT_EQ(d.lista.linhas[1].debito.ano, "2025");
    limpa();
    debito("OUTRASTAXAS", "2025", "7.00", kHoje.addDays(-1));
    EXPECT_FALSE(decide().positiva);

    // A fair fee of another taxpayer's inscription is not this taxpayer's.
    limpa();
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (8, 'OUTRO')");
    exec("INSERT INTO FEIRA_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES ('000027', 8)");
    exec("INSERT INTO FEIRA_ABATE (IDINSCRICAO, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO) VALUES ('000027', '001', '2024', 9, ?)",
         {kHoje.addDays(-3)});
    EXPECT_FALSE(decide().positiva);
    // One open slaughter fee turns the certificate positive and is listed under its tribute.
    debito("FEIRA_ABATE", "2024", "80.00", kHoje.addDays(-3));
    const documents::DecisaoCertidao feira = decide();
    EXPECT_TRUE(feira.positiva);
    ASSERT_EQ(feira.lista.linhas.size(), 1);
    EXPECT_EQ(feira.lista.linhas[0].debito.tributo, "FEIRA ABATE");
    EXPECT_EQ(feira.lista.linhas[0].debito.documento, "000026");
    const documents::DecisaoCertidao geral = DecideCertidao(*dm.KDConnection, 7, kHoje, core::IndicesPreco::carrega(*dm.KDConnection),
                                                            documents::LeituraDebitos::Geral);
    EXPECT_TRUE(geral.positiva);
    EXPECT_EQ(geral.lista.linhas.size(), 1);
}

TEST_F(DecisaoCertidao, LinesBroughtUpToTheReferenceDate)
{
    // The worked line: fine 2,00, 56 days late 1,00, IGPM and IPCA of March and April 4,00.
    debito("OUTRASTAXAS", "2021", "100.00", QDate(2021, 3, 15));
    for (const auto& [tabela, mes, pct] : {std::tuple{"IGPM", "03", "1.00"}, {"IGPM", "04", "2.00"}, {"IGPM", "05", "3.00"},
                                           {"IPCA", "03", "0.50"}, {"IPCA", "04", "0.50"}})
        exec(QStringLiteral("INSERT INTO %1 (MES, ANO, N_PERCENTUAL) VALUES (?, '2021', ?)").arg(tabela),
             {QString::fromLatin1(mes), QString::fromLatin1(pct)});
    const QDate maio(2021, 5, 10);
    documents::DecisaoCertidao d = decide(maio);
    ASSERT_EQ(d.lista.linhas.size(), 1);
    EXPECT_EQ(d.lista.linhas[0].aberto, fw::Money::fromString("100.00"));
    EXPECT_EQ(d.lista.linhas[0].abertoAtual, fw::Money::fromString("107.00"));

    // Days late → interest (the fine 2 % once after the due date); due the day itself: neither.
    limpa();
    const struct {
        int dias;
        const char* atual;
    } atrasos[] = {{0, "100.00"}, {1, "102.00"}, {29, "102.00"}, {30, "103.00"}, {59, "103.00"}, {60, "104.00"}};
    for (const auto& a : atrasos) {
        SCOPED_TRACE(a.dias);
        limpa();
        debito("OUTRASTAXAS", "2024", "100.00", kHoje.addDays(-a.dias));
        d = decide();
        ASSERT_EQ(d.lista.linhas.size(), 1);
        EXPECT_EQ(d.lista.linhas[0].abertoAtual, fw::Money::fromString(a.atual));
    }
}

TEST_F(DecisaoCertidao, NegativeAndPositiveCertificatesPrintTheirStatementAndTheDebts)
{
    core::DefineHoje(kHoje);
    addOrgao(core::CNPJPrefeitura, "PREFEITURA DE BERLAVIA", {});
    exec("UPDATE ORGAO SET TRATAMENTO = 'O PREFEITO DO MUNICÍPIO DE ', MUNICIPIO = 'BERLAVIA', UF = 'AL', "
         "EXCELENCIA = 'EXMO.', GESTOR = 'JOÃO GESTOR'");
    exec("INSERT INTO CERTIDAO (IDCERTIDAO, ANO, I_IDCONTRIBUINTE, D_EMISSAO, D_VALIDADE, N_VALORFINAL, D_VENCIMENTO, "
         "D_PAGAMENTO, B_OBSERVACAO) VALUES ('000001', '2024', 7, '2024-06-03', '2024-08-02', 5, '2024-06-03', '2024-06-03', "
         "'PARA FINS DE LICITAÇÃO')");
    QString texto = certidao();
    EXPECT_TRUE(texto.contains("situação fiscal regularizada")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("CERTIDÃO NEGATIVA DE DÉBITOS"));
    EXPECT_TRUE(texto.contains("O PREFEITO DO MUNICÍPIO DE BERLAVIA AL EXMO. JOÃO GESTOR CONCEDE a presente CERTIDÃO ao :"));
    EXPECT_TRUE(texto.contains("MARIA DAS DORES"));
    EXPECT_TRUE(texto.contains("PARA FINS DE LICITAÇÃO"));
    EXPECT_TRUE(texto.contains("02/08/2024"));
    EXPECT_TRUE(texto.contains(core::DataPorExtenso("BERLAVIA", QDate(2024, 6, 3))));
    EXPECT_TRUE(texto.contains("Nome Fantasia :"));

    debito("OUTRASTAXAS", "2024", "100.00", kHoje.addDays(-30));
    debito("OUTRASTAXAS", "2023", "50.00", kHoje.addDays(-1));
    texto = certidao();
    EXPECT_TRUE(texto.contains("situação fiscal irregular")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("CERTIDÃO POSITIVA DE DÉBITOS"));
    EXPECT_TRUE(texto.contains("Total de Registros : 002"));
    EXPECT_TRUE(texto.contains("103,00"));  // 30 days: fine and 1 %
    EXPECT_TRUE(texto.contains("51,00"));   // one day: the fine alone
    EXPECT_TRUE(texto.contains("150,00"));
    EXPECT_TRUE(texto.contains("154,00"));
    EXPECT_TRUE(texto.contains("PARA FINS DE LICITAÇÃO"));
}

TEST_F(DecisaoCertidao, FeeSlipOfAnEarlierYearAndTheListOfCertificates)
{
    ConfiguracaoBancariaDeTeste banco;
    PastaPixDeTeste pasta;
    addOrgao(core::CNPJPrefeitura, "PREFEITURA DE BERLAVIA", {});
    for (int i = 1; i <= 5; ++i)
        exec("INSERT INTO CERTIDAO (IDCERTIDAO, ANO, I_IDCONTRIBUINTE, D_EMISSAO, N_VALOR, N_TEXPEDIENTE, N_VALORFINAL, "
             "D_VENCIMENTO) VALUES (?, ?, 7, '2023-05-02', 20, 5, 25, '2023-05-02')",
             {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), i == 1 ? "2023" : "2024"});
    QString pdf;
    onPreview = [&](fw::report::ReportPreview& p) { pdf = exportFromPreview(p, fw::report::ExportFormat::Pdf, "b.pdf"); };
    ASSERT_TRUE(core::FeatureRegistry::showReport("TFrm_Boleto19", nullptr, {{"UM", "000001"}, {"DOIS", "2023"}}));
    QString texto = pdfText(pdf).simplified();
    EXPECT_TRUE(texto.contains("DAM Certidão Negativa - Dívida Ativa")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Valor Certidão :"));
    EXPECT_TRUE(texto.contains("25,00"));
    EXPECT_TRUE(texto.contains("000007"));

    pdf.clear();
    openList("TFrm_Relatorio91", "Relatório Certidões Negativas");
    texto = pdfText(pdf).simplified();
    EXPECT_TRUE(texto.contains("Total de Registros : 005")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Relatório Certidões Negativas"));
}
