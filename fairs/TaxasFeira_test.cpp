// Slaughter, floor-space and stall fees of a fair inscription: what Novo presets, the value to the cent, the
// typed keys, the bank documents of two instalments, a repeated key, and the slip of a paid row.
#include "core/charges/CobrancasTaxas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/ListReportFixture.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "core/testing/Valores.h"
#include "core/Rotinas.h"
#include "fairs/Feira_Taxas.h"
#include "iptu/testing/ImpressaoTeste.h"
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>

using fw::data::ClientDataset;
using State = ClientDataset::State;
using core::testing::dec;
using core::testing::dinheiro;

namespace {

void inscricao12(const std::function<void(const QString&)>& exec)
{
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, ENDERECO) "
         "VALUES (7, 'JOAO FEIRANTE', '111.444.777-35', 'RUA DA FEIRA, 10')");
    exec("INSERT INTO FEIRA_ATIVIDADES (I_ATIVIDADE, ATIVIDADE, B_DETALHEATIVIDADE) VALUES (3, 'CARNES', 'ABATE')");
    exec("INSERT INTO FEIRA_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, D_INICIOATIVIDADES, D_FIMATIVIDADES, I_ATIVIDADE) "
         "VALUES ('000012', 7, '2022-01-01', '2022-12-31', 3)");
}

class TaxasFeira : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2022";
        core::ReceitaFeira = "1.1.2.1.01.1.1.5";
        core::InscricaoSelecionada = "000012";
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.1.01.1.1.5', 'TAXA DE FEIRA')");
        officeFee();
        inscricao12([this](const QString& s) { exec(s); });
    }
    // A row typed through the form: instalment, year, quantity and unit value, due 05/03/2022.
    void emite(TFrm_Feira_Taxa& f, const char* parcela, const char* quantidade = "3", const char* unitario = "12.50")
    {
        f.Botao_NovoClick();
        ClientDataset& row = *f.cdsDados();
        row[f.dm()->taxa().quantidade] = dinheiro(quantidade);
        row[f.dm()->taxa().unitario] = dinheiro(unitario);
        row["PARCELA"] = parcela;
        row["D_VENCIMENTO"] = QDate(2022, 3, 5);
        f.Botao_SalvarClick();
    }
    QString coluna(const char* tabela, const char* nome, const char* parcela)
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE IDINSCRICAO = '000012' AND PARCELA = :P AND ANO = '2022'")
                          .arg(QLatin1String(nome), QLatin1String(tabela)),
                      {{"P", parcela}})
            .toString();
    }

    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

TEST_F(TaxasFeira, NovoPresetsTheInscriptionAndTheValueIsQuantityTimesUnit)
{
    std::unique_ptr<QDialog> janela(core::FeatureRegistry::create("TFrm_Feira_Abate", nullptr));
    auto* f = qobject_cast<TFrm_Feira_Taxa*>(janela.get());
    ASSERT_NE(f, nullptr);
    core::testing::showActive(*f);
    EXPECT_EQ(f->windowTitle(), "Abate de Animais");
    EXPECT_EQ(f->cdsDados()->recordCount(), 0);
    f->Botao_NovoClick();
    const ClientDataset& row = *f->cdsDados();
    EXPECT_EQ(row.field("IDINSCRICAO").asString(), "000012");
    EXPECT_EQ(row.field("CONTRIBUINTE").asString(), "JOAO FEIRANTE");
    EXPECT_EQ(row.field("CPF").asString(), "111.444.777-35");
    EXPECT_EQ(row.field("ATIVIDADE").asString(), "CARNES");
    EXPECT_EQ(row.field("D_INICIOATIVIDADES").asDate(), QDate(2022, 1, 1));
    EXPECT_EQ(row.field("ANO").asString(), "2022");
    EXPECT_EQ(row.field("RECEITA").asString(), "TAXA DE FEIRA");
    EXPECT_EQ(row.field("N_TEXPEDIENTE").asDecimal(), dec("5.00"));
    EXPECT_EQ(QApplication::focusWidget(), control(*f, "K3"));
    EXPECT_TRUE(static_cast<QLineEdit*>(control(*f, "fdsfds"))->isReadOnly());

    ClientDataset& r = *f->cdsDados();
    r["N_QUANTIDADE"] = dinheiro("3");
    r["N_VUNITARIO"] = dinheiro("12.50");
    EXPECT_EQ(r.field("N_VALOR").asDecimal(), dec("37.50"));
    EXPECT_EQ(r.field("N_VALORFINAL").asDecimal(), dec("42.50"));
    r["N_DESCONTO"] = dinheiro("42.50");
    r["PARCELA"] = "1";
    r["ANO"] = "22";
    EXPECT_EQ(r.field("PARCELA").asString(), "001");
    EXPECT_EQ(r.field("ANO").asString(), "0022");
    f->Botao_SalvarClick();
    EXPECT_EQ(messages.last(), "Atenção, procedimento cancelado!\nValor final igual ou inferior a zero.");
    EXPECT_EQ(r.state(), State::Insert);
    r["N_DESCONTO"] = dinheiro("0");
    r["N_QUANTIDADE"] = dinheiro("2.75");
    r["N_VUNITARIO"] = dinheiro("3.33");
    EXPECT_EQ(r.field("N_VALOR").asDecimal(), dec("9.16"));  // 9,1575 half away from zero
    f->Botao_CancelarClick();

    TFrm_Feira_Taxa metros(nullptr, fairs::Metros);
    metros.Botao_NovoClick();
    metros.cdsDados()->field("N_METROS") = dinheiro("4");
    metros.cdsDados()->field("N_VMETRO") = dinheiro("2.50");
    EXPECT_EQ(metros.cdsDados()->field("N_VALOR").asDecimal(), dec("10.00"));
    metros.Botao_CancelarClick();
}

TEST_F(TaxasFeira, InstalmentsGetTheirOwnCodesAndARepeatedKeyIsRefused)
{
    TFrm_Feira_Taxa f(nullptr, fairs::Abate);
    emite(f, "1");
    emite(f, "2");
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("FEIRA_ABATE", "N_VALOR = 37.50 AND N_VALORFINAL = 42.50"), 2);
    const QString primeiro = coluna("FEIRA_ABATE", "BB_CBARRAS", "001"), segundo = coluna("FEIRA_ABATE", "BB_CBARRAS", "002");
    EXPECT_EQ(primeiro.size(), 44);
    EXPECT_NE(primeiro, segundo);
    EXPECT_EQ(f.cdsDados()->recordCount(), 2);

    emite(f, "001");
    EXPECT_EQ(messages.last(), "Atenção, esse registro já existe, confirme informações!");
    EXPECT_EQ(count("FEIRA_ABATE"), 2);
    f.Botao_CancelarClick();

    // Caixa's beneficiary branch: tribute, inscription, year and instalment, 15 digits.
    core::CodigoBanco = "104";
    core::ConvenioArrecadacao = "0000";
    core::CodigoBeneficiario = "123456";
    const core::DocumentoGerado caixa = core::DocumentoDaLinha(core::FeiraAbate.Documento, [](const QString& c) -> QVariant {
        if (c == QLatin1String("IDINSCRICAO")) return "000012";
        if (c == QLatin1String("ANO")) return "2022";
        if (c == QLatin1String("PARCELA")) return "001";
        if (c == QLatin1String("D_VENCIMENTO")) return QDate(2022, 3, 5);
        return QVariant::fromValue(fw::Money::fromString("42.50"));
    });
    EXPECT_TRUE(caixa.NossoNumero.startsWith("24280000122022001-")) << caixa.NossoNumero.toStdString();
}

class BoletoTaxaFeira : public core::testing::ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        core::AnoTrabalho = "2022";
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA"), {});
        inscricao12([this](const QString& s) { exec(s); });
    }
    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

TEST_F(BoletoTaxaFeira, APaidRowPrintsInFullWithoutThePixPicture)
{
    const core::DocumentoGerado d = core::DocumentoDaLinha(core::FeiraAbate.Documento, [](const QString& c) -> QVariant {
        if (c == QLatin1String("IDINSCRICAO")) return "000012";
        if (c == QLatin1String("ANO")) return "2022";
        if (c == QLatin1String("PARCELA")) return "001";
        if (c == QLatin1String("D_VENCIMENTO")) return QDate(2022, 3, 5);
        return QVariant::fromValue(fw::Money::fromString("42.50"));
    });
    exec("INSERT INTO FEIRA_ABATE (IDINSCRICAO, PARCELA, ANO, D_EMISSAO, N_QUANTIDADE, N_VUNITARIO, N_VALOR, N_TEXPEDIENTE, "
         "N_MULTA, N_JUROS, N_DESCONTO, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO, N_PAGAMENTO, BB_NOSSONUM, BB_CBARRAS, "
         "BB_CBARRASN, BB_ASC) VALUES ('000012', '001', '2022', '2022-02-20', 3, 12.5, 37.5, 5, 0, 0, 0, 42.5, '2022-03-05', "
         "'2022-03-01', 42.5, ?, ?, ?, ?)",
         {d.NossoNumero, d.CodigoBarras, d.LinhaDigitavel, d.TextoBarras});
    const QString caminho = core::CaminhoQRCode(d.CodigoBarras);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(caminho).path()));
    QImage qr(40, 40, QImage::Format_RGB32);
    qr.fill(Qt::black);
    ASSERT_TRUE(qr.save(caminho, "PNG"));

    const iptu::testing::Impressao impressao = iptu::testing::capturaImpressao([] {
        EXPECT_TRUE(core::FeatureRegistry::showReport("TFrm_Boleto30", nullptr, {{"UM", "000012"}, {"DOIS", "001"}, {"TRES", "2022"}}));
    });
    ASSERT_TRUE(impressao.mostrada);
    ASSERT_EQ(impressao.paginas.size(), 1u);
    const QString texto = impressao.texto.simplified();
    EXPECT_EQ(texto.count("DAM Feira - Abate de Animais"), 2) << texto.toStdString();
    for (const QString& esperado : {QStringLiteral("Inscrição Feira :"), QStringLiteral("Valor Feira :"),
                                    QStringLiteral("JOAO FEIRANTE"), QStringLiteral("42,50"), QStringLiteral("Banco do Brasil"),
                                    d.LinhaDigitavel})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    for (const auto& b : impressao.paginas[0].bands)
        for (const auto& i : b.items)
            EXPECT_FALSE(i.type == fw::report::PageItem::Type::Picture && i.image.width() == 40);
}

}  // namespace

namespace {

class ListasFeira : public core::testing::ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA"), {});
        inscricao12([this](const QString& s) { exec(s); });
    }
    QString lista(const QString& classe, const QString& titulo)
    {
        QString pdf;
        onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "l.pdf"); };
        openList(classe, titulo);
        return core::testing::pdfText(pdf).simplified();
    }
};

TEST_F(ListasFeira, ActivitiesOnOneLineAndInscriptionsWithTheirNames)
{
    exec("INSERT INTO FEIRA_ATIVIDADES (I_ATIVIDADE, ATIVIDADE, B_DETALHEATIVIDADE) VALUES (1, 'PEIXES', 'Peixes frescos\r\ndo dia')");
    const QString atividades = lista("TFrm_Relatorio89", QStringLiteral("Relatório de Feira - Atividades"));
    EXPECT_TRUE(atividades.contains("000001 PEIXES Peixes frescos do dia")) << atividades.toStdString();
    EXPECT_TRUE(atividades.contains("000003 CARNES ABATE")) << atividades.toStdString();
    EXPECT_TRUE(atividades.contains("Total de Registros : 002")) << atividades.toStdString();

    // An inscription whose activity is gone prints with that name empty.
    exec("INSERT INTO FEIRA_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, D_INICIOATIVIDADES, D_FIMATIVIDADES, I_ATIVIDADE) "
         "VALUES ('000013', 7, '2022-02-01', '2022-03-31', 9)");
    const QString inscricoes = lista("TFrm_Relatorio90", QStringLiteral("Relatório de Feira - Inscrições"));
    EXPECT_TRUE(inscricoes.contains("000012 000007 JOAO FEIRANTE 000003 CARNES 01/01/2022 31/12/2022")) << inscricoes.toStdString();
    EXPECT_TRUE(inscricoes.contains("000013 000007 JOAO FEIRANTE 000009 01/02/2022 31/03/2022")) << inscricoes.toStdString();
}

}  // namespace
