// Receipt books: numbering from an empty table, the note-range check, overlapping books, and the list of every year.
#include "core/testing/ListReportFixture.h"
#include "core/testing/RecordFormFixture.h"
#include "fairs/Taloes.h"
#include "framework/forms/SearchPages.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

using fw::data::ClientDataset;
using State = ClientDataset::State;

namespace {

class Taloes : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2024";
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (7, 'JOAO FEIRANTE')");
    }
    // A new book of taxpayer 7, saved through the form.
    void entrega(TFrm_Taloes& form, int talao, int inicial, int final)
    {
        form.Botao_NovoClick();
        ClientDataset& row = *form.cdsDados();
        row["I_IDCONTRIBUINTE"] = 7;
        row["TALAO"] = talao;
        row["I_NOTAINICIAL"] = inicial;
        row["I_NOTAFINAL"] = final;
        form.Botao_SalvarClick();
    }
};

}  // namespace

TEST_F(Taloes, BooksAreNumberedAndTheirNotesRunUpwards)
{
    TFrm_Taloes form;
    core::testing::showActive(form);
    EXPECT_EQ(form.windowTitle(), "Taloes");
    EXPECT_EQ(form.cdsDados()->recordCount(), 0);
    form.Botao_NovoClick();
    const ClientDataset& row = *form.cdsDados();
    EXPECT_EQ(row.field("IDTALAO").asString(), "000001");
    EXPECT_EQ(row.field("ANO").asString(), "2024");
    EXPECT_EQ(row.field("D_ENTREGA").asDate(), QDate::currentDate());
    EXPECT_EQ(row.field("DIGITADO").asString(), "123.456.789-09 - MARIA");
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C1J"));
    form.Botao_CancelarClick();

    entrega(form, 15, 300, 300);  // one note alone
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("TALOES", "IDTALAO = '000001' AND ANO = '2024' AND I_NOTAINICIAL = 300 AND I_NOTAFINAL = 300"), 1);

    entrega(form, 16, 500, 499);
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, Nota Inicial não pode ter valor maior que Nota Final"});
    EXPECT_EQ(form.cdsDados()->state(), State::Insert);
    EXPECT_EQ(core::testing::RecordFormFixture::shown(form, "C6J"), "000500");
    EXPECT_EQ(core::testing::RecordFormFixture::shown(form, "C7J"), "000499");
    form.Botao_CancelarClick();
    EXPECT_EQ(count("TALOES"), 1);

    // Overlapping ranges and the same book number again are both taken.
    messages.clear();
    entrega(form, 15, 250, 350);
    entrega(form, 15, 250, 350);
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("TALOES", "TALAO = 15"), 3);
    EXPECT_EQ(form.cdsDados()->field("IDTALAO").asString(), "000003");

    // A number taken by another workstation after "Novo" is not reused.
    form.Botao_NovoClick();
    EXPECT_EQ(form.cdsDados()->field("IDTALAO").asString(), "000004");
    exec("INSERT INTO TALOES (IDTALAO, ANO) VALUES ('000004', '2024')");
    ClientDataset& nova = *form.cdsDados();
    nova["I_IDCONTRIBUINTE"] = 7;
    nova["TALAO"] = 20;
    nova["I_NOTAINICIAL"] = 1;
    nova["I_NOTAFINAL"] = 2;
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("TALOES", "IDTALAO = '000005' AND TALAO = 20"), 1);

    // The mandatory fields come first.
    form.Botao_NovoClick();
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.last(), "Campo com preenchimento obrigatório!");
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C1J"));
    form.Botao_CancelarClick();
}

TEST_F(Taloes, EntryOrderAndTheRowShownAtOpening)
{
    exec("INSERT INTO TALOES (IDTALAO, ANO, I_IDCONTRIBUINTE, TALAO, I_NOTAINICIAL, I_NOTAFINAL) "
         "VALUES ('000001', '2023', 7, 3, 1, 50)");
    TFrm_Taloes form;
    core::testing::showActive(form);
    EXPECT_EQ(form.cdsDados()->field("TALAO").asInteger(), 3);
    EXPECT_EQ(form.C90J->currentText(), "JOAO FEIRANTE");
    form.Botao_AlterarClick();
    QWidget* w = control(form, "C5J");
    QStringList ordem;
    for (int i = 0; i < 8; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus || !w->isVisible()) w = w->nextInFocusChain();
        ordem << w->objectName();
    }
    EXPECT_EQ(ordem, (QStringList{"C5J", "C10J", "C1J", "C90J", "C4J", "C6J", "C7J", "Botao_Salvar"}));
    form.Botao_CancelarClick();
}

TEST_F(Taloes, SearchPagesAndTheTaxpayerRegister)
{
    exec("INSERT INTO TALOES (IDTALAO, ANO, D_ENTREGA, I_IDCONTRIBUINTE, TALAO, I_NOTAINICIAL, I_NOTAFINAL) "
         "VALUES ('000012', '2023', '2023-05-10', 7, 3, 1, 50)");
    TFrm_Taloes form;
    core::testing::showActive(form);
    auto& simples = *form.TabPesquisaS;
    const QStringList titulos{"Documento", "Data Entrega", "Código", "Contribuinte"};
    for (int i = 0; i < titulos.size(); ++i) EXPECT_EQ(simples.DBGrid1->columnTitle(i), titulos[i]);
    EXPECT_EQ(simples.normalised("IDTALAO", "12"), "000012");
    form.PageControl1->setCurrentWidget(form.TabPesquisaC);
    EXPECT_EQ(form.TabPesquisaC->Campo->count(), 3);

    // Alt+1 while editing: a taxpayer registered there is offered at once; "No" leaves the row's taxpayer alone.
    form.module()->openRow({"000012"});
    form.Botao_AlterarClick();
    QTimer::singleShot(0, &guard, [this] {
        auto* registro = qobject_cast<fw::forms::RecordForm*>(QApplication::activeModalWidget());
        ASSERT_NE(registro, nullptr);
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (8, 'ANA BANCA')");
        registro->module()->openRow({8});
        registro->Botao_Fechar->click();
    });
    messages.answer(false);
    form.SpeedButton2->click();
    EXPECT_EQ(form.cdsDados()->field("I_IDCONTRIBUINTE").asInteger(), 7);
    EXPECT_GE(form.C90J->findText("ANA BANCA"), 0);
    form.Botao_CancelarClick();
}

namespace {

class ListaTaloes : public core::testing::ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA"), {});
    }
};

}  // namespace

TEST_F(ListaTaloes, EveryYearUnderOneHeader)
{
    core::AnoTrabalho = "2024";
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (7, 'JOAO FEIRANTE')");
    exec("INSERT INTO TALOES (IDTALAO, ANO, D_ENTREGA, I_IDCONTRIBUINTE, TALAO, I_NOTAINICIAL, I_NOTAFINAL) "
         "VALUES ('000002', '2024', '2024-02-01', 7, 12, 51, 100)");
    exec("INSERT INTO TALOES (IDTALAO, ANO, D_ENTREGA, I_IDCONTRIBUINTE, TALAO, I_NOTAINICIAL, I_NOTAFINAL) "
         "VALUES ('000001', '2023', '2023-05-10', 7, 11, 1, 50)");
    QString pdf;
    onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "l.pdf"); };
    openList("TFrm_Relatorio47", QStringLiteral("Relatório dos Talões"));
    const QString texto = core::testing::pdfText(pdf).simplified();
    for (const char* esperado : {"Relatório dos Talões", "Exercício : 2024", "Documento", "Data de Entrega", "N° Talão",
                                 "Nota Inicial", "Nota Final", "Total de Registros : 002"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_EQ(texto.count("Data de Entrega"), 1);
    const qsizetype primeiro = texto.indexOf("000001 2023 10/05/2023 000007 JOAO FEIRANTE 000011 000001 000050");
    EXPECT_GE(primeiro, 0) << texto.toStdString();
    EXPECT_GT(texto.indexOf("000002 2024 01/02/2024 000007 JOAO FEIRANTE 000012 000051 000100"), primeiro);
}
