#include "core/Relogio.h"
#include "core/menu/MainMenu.h"
#include "core/testing/ListReportFixture.h"
#include "core/testing/RecordFormFixture.h"
#include "fees/TaxiTipos.h"
#include "fees/Veiculos.h"
#include "framework/forms/SearchPages.h"
#include <QFile>
#include <QTest>

using namespace core::testing;

namespace {

const QString kObrigatorio = QStringLiteral("Campo com preenchimento obrigatório!");

class Vehicles : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::DefineHoje(QDate(2024, 5, 6));
        user("0001", "SENHA", "AVANÇADO");
    }
    void TearDown() override
    {
        core::DefineHoje({});
        RecordFormFixture::TearDown();
    }
    void veiculo(const QString& id, const QString& nome = QStringLiteral("SEDAN"))
    {
        exec("INSERT INTO VEICULOS (IDVEICULO, VEICULO, FABRICANTE, N_AREA_OCUPACAO) VALUES (:ID, :N, 'FIAT', 12.5)",
             {{"ID", id}, {"N", nome}});
    }
    void tipo(const QString& id, const QString& nome = QStringLiteral("COMUM"))
    {
        exec("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES (:ID, :N)", {{"ID", id}, {"N", nome}});
    }
    void ponto(const QString& id, const QString& veiculo, const QString& tipo)
    {
        exec("INSERT INTO TAXI_PONTOS (IDPONTO, IDVEICULO, IDTAXITIPO) VALUES (:ID, :V, :T)", {{"ID", id}, {"V", veiculo}, {"T", tipo}});
    }
};

}  // namespace

TEST_F(Vehicles, NumberedFromTheGreatestCodeWithTodayAndTheMandatoryFieldsInOrder)
{
    TFrm_Veiculos f;
    f.Botao_AtivaDesativa->click();
    showActive(f);
    EXPECT_TRUE(f.cdsDados()->isEmpty());  // no vehicle 000001 yet
    EXPECT_FALSE(f.Botao_Alterar->isEnabled());
    f.Botao_Novo->click();
    EXPECT_EQ(shown(f, "ddd"), "000001");
    EXPECT_EQ(shown(f, "C10J"), "06/05/2024");
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C1J"));

    // "Veículo", "Data de Cadastro", "Fabricante": the first empty one stops the save. The date keeps its
    // separators when cleared, so it never counts as empty.
    retype(control(f, "C10J"), "");
    f.Botao_Salvar->click();
    EXPECT_EQ(messages.texts(), QStringList{kObrigatorio});
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C1J"));
    retype(control(f, "C1J"), "sedan branco");
    f.Botao_Salvar->click();
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C18J"));
    retype(control(f, "C10J"), "01022024");
    f.Botao_Salvar->click();
    EXPECT_EQ(QApplication::focusWidget(), control(f, "C18J"));
    retype(control(f, "C18J"), "fiat");
    retype(control(f, "C13"), "1234,5");
    retype(control(f, "C19"), "20A3");  // not tested: stored as typed
    control(f, "C14")->setFocus();
    EXPECT_EQ(shown(f, "C13"), "1.234,50");
    messages.clear();
    f.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("VEICULOS", "IDVEICULO = '000001' AND VEICULO = 'SEDAN BRANCO' AND FABRICANTE = 'FIAT' AND "
                                "N_AREA_OCUPACAO = 1234.50 AND ANO = '20A3' AND D_CADASTRO = '2024-02-01' AND "
                                "DIGITADO = '123.456.789-09 - MARIA'"),
              1);

    veiculo("000099");
    f.Botao_Novo->click();
    EXPECT_EQ(shown(f, "ddd"), "000100");
    veiculo("000100");  // another workstation saves first
    retype(control(f, "C1J"), "van");
    retype(control(f, "C18J"), "vw");
    f.Botao_Salvar->click();
    EXPECT_EQ(f.cdsDados()->field("IDVEICULO").asString(), "000101");
}

TEST_F(Vehicles, CodesPastTheirWidthAreRefused)
{
    veiculo("999999");
    tipo("99");
    TFrm_Veiculos v;
    v.Botao_AtivaDesativa->click();
    v.Botao_Novo->click();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("O próximo número, 1000000, não cabe nas 6 posições"))) << joined(messages.texts());
    EXPECT_EQ(v.cdsDados()->state(), fw::data::ClientDataset::State::Browse);

    messages.clear();
    TFrm_Taxi_Tipos t;
    t.Botao_AtivaDesativa->click();
    t.Botao_Novo->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("O próximo número, 100, não cabe nas 2 posições"))) << joined(messages.texts());
    EXPECT_EQ(count("TAXI_TIPOS"), 1);
}

TEST_F(Vehicles, TypesNumberedOnTwoDigitsAndOpenOnTheFirst)
{
    {
        TFrm_Taxi_Tipos f;
        f.Botao_AtivaDesativa->click();
        showActive(f);
        EXPECT_EQ(f.windowTitle(), "Tipos de Táxi");
        f.Botao_Novo->click();
        EXPECT_EQ(shown(f, "ddd"), "01");
        EXPECT_EQ(QApplication::focusWidget(), control(f, "C1J"));
        f.Botao_Salvar->click();
        EXPECT_EQ(messages.texts(), QStringList{kObrigatorio});
        retype(control(f, "C1J"), "comum");
        f.Botao_Salvar->click();
        EXPECT_EQ(count("TAXI_TIPOS", "IDTAXITIPO = '01' AND TIPO = 'COMUM'"), 1);
    }
    tipo("09", "COMUM");  // two types may share a name
    TFrm_Taxi_Tipos f;
    f.Botao_AtivaDesativa->click();
    EXPECT_EQ(f.cdsDados()->field("TIPO").asString(), "COMUM");
    f.Botao_Novo->click();
    EXPECT_EQ(shown(f, "ddd"), "10");
}

TEST_F(Vehicles, AVehicleOrTypeInUseIsKeptAndAFreeOneDeleted)
{
    veiculo("000001");
    veiculo("000002");
    tipo("01");
    tipo("02");
    ponto("000001", "000001", "01");
    ponto("000002", "000001", "01");
    exec("INSERT INTO CALCULO_TAXI (ANO, IDTAXITIPO, N_VALORISS) VALUES ('2024', '01', 10)");
    {
        TFrm_Veiculos f;
        f.Botao_AtivaDesativa->click();
        authoriseWith("0001", "SENHA");
        messages.answer(true);
        f.Botao_Excluir->click();
        EXPECT_EQ(messages.last(), "Atenção, exclusão cancelada!\nO veículo é usado por 2 ponto(s) de táxi.");
        EXPECT_EQ(count("VEICULOS"), 2);

        f.module()->openRow({"000002"});
        authoriseWith("0001", "SENHA");
        messages.answer(true);
        f.Botao_Excluir->click();
        EXPECT_EQ(count("VEICULOS"), 1);
        EXPECT_EQ(dialogsShown, 2);
    }
    messages.clear();
    dialogsShown = 0;
    TFrm_Taxi_Tipos f;
    f.Botao_AtivaDesativa->click();
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.texts(), (QStringList{"Confirma a exclusão ?", "Atenção, exclusão cancelada!\nO tipo de táxi é usado por 2 "
                                                                      "ponto(s) de táxi e por 1 linha(s) da tabela de cálculo do táxi."}));
    EXPECT_EQ(count("TAXI_TIPOS"), 2);

    // The second type: only the question, no authorisation.
    f.module()->openRow({"02"});
    messages.clear();
    messages.answer(true);
    f.Botao_Excluir->click();
    EXPECT_EQ(messages.texts(), QStringList{"Confirma a exclusão ?"});
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
    EXPECT_EQ(count("TAXI_TIPOS"), 1);
    EXPECT_EQ(dialogsShown, 0);
}

TEST_F(Vehicles, APointNamingTheVehicleMeanwhileStopsTheDeleteInItsTransaction)
{
    veiculo("000001");
    tipo("01");
    TFrm_Veiculos f;
    f.Botao_AtivaDesativa->click();
    ponto("000001", "000001", "01");  // another workstation, after the form counted
    auto& row = *f.cdsDados();
    row.remove();
    bool recusada = false;
    try {
        recusada = !row.applyUpdates().ok();
    } catch (const fw::Error&) {
        recusada = true;
    }
    row.cancelUpdates();
    EXPECT_TRUE(recusada);
    EXPECT_EQ(count("VEICULOS"), 1);
}

TEST_F(Vehicles, SimpleSearchesFillTheCodeToItsWidth)
{
    for (const char* id : {"000001", "000012", "000120"}) veiculo(QString::fromLatin1(id));
    for (const char* id : {"01", "03"}) tipo(QString::fromLatin1(id));
    TFrm_Veiculos v;
    EXPECT_EQ(v.TabPesquisaS->normalised("IDVEICULO", "12"), "000012");
    v.PageControl1->setCurrentWidget(v.TabPesquisaS);
    v.TabPesquisaS->DBGrid1TitleClick(0);
    v.TabPesquisaS->Procura->setText("7");
    v.TabPesquisaS->ProcuraChange();
    EXPECT_EQ(v.module()->cdsPesquisa->field("IDVEICULO").asString(), "000012");  // the next greater code
    v.TabPesquisaS->DBGrid1DblClick();
    EXPECT_EQ(v.cdsDados()->field("IDVEICULO").asString(), "000012");

    TFrm_Taxi_Tipos t;
    EXPECT_EQ(t.TabPesquisaS->normalised("IDTAXITIPO", "1"), "01");
    EXPECT_EQ(t.TabPesquisaS->normalised("TIPO", "1"), "1");
}

// "Clique aqui!" reads the list again in the order of its query, letting go of the column it was sorted by: every
// column silver and the search box hidden. Emptying the box is a change of its text: on a name column too, the list
// moves to its first row.
TEST_F(Vehicles, TheSimpleListReloadsInItsQuerysOrderAndAnEmptiedBoxMovesToTheFirstRow)
{
    for (const auto& [id, nome] : {std::pair{"000001", "SEDAN"}, std::pair{"000002", "ARGO"}, std::pair{"000003", "UNO"},
                                   std::pair{"000004", "MAREA"}})
        veiculo(QString::fromLatin1(id), QString::fromLatin1(nome));
    TFrm_Veiculos v;
    showActive(v);
    auto* pagina = v.TabPesquisaS;
    fw::data::ClientDataset& lista = *v.module()->cdsPesquisa;
    const auto ordem = [&lista] {
        QStringList ids;
        for (lista.first(); !lista.eof(); lista.next()) ids << lista.field("IDVEICULO").asString();
        return ids;
    };
    v.PageControl1->setCurrentWidget(pagina);
    pagina->DBGrid1TitleClick(1);
    EXPECT_EQ(ordem(), (QStringList{"000002", "000004", "000001", "000003"}));

    type(pagina->Procura, "U");
    EXPECT_EQ(lista.field("VEICULO").asString(), "UNO");
    key(pagina->Procura, Qt::Key_Backspace);
    EXPECT_TRUE(pagina->Procura->text().isEmpty());
    EXPECT_EQ(lista.field("VEICULO").asString(), "ARGO");  // the first row by name
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());

    emit pagina->Clique1->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(ordem(), (QStringList{"000001", "000002", "000003", "000004"}));
    for (int coluna = 0; coluna < pagina->DBGrid1->columnCount(); ++coluna)
        EXPECT_EQ(pagina->DBGrid1->columnColor(coluna), QColor(192, 192, 192)) << coluna;
    EXPECT_TRUE(pagina->Procura->isHidden());
    EXPECT_TRUE(pagina->LProcura->isHidden());
    EXPECT_EQ(pagina->LProcura->text(), "Valor");

    // The clerk's sort let go, Ctrl+O starts again from the first column.
    pagina->DBGrid1->setFocus();
    QTest::keyClick(pagina->DBGrid1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(lista.indexFieldName().toUpper().toStdString(), pagina->DBGrid1->columnField(0).toUpper().toStdString());
    EXPECT_EQ(pagina->LProcura->text().toStdString(), ("Informe " + pagina->DBGrid1->columnTitle(0)).toStdString());
}

TEST_F(Vehicles, TheMenuItemsFindTheirWindowsAndLists)
{
    const QStringList waiting = core::countMainMenuItems().waitingTargets();
    for (const char* name : {"TFrm_Veiculos", "TFrm_Relatorio56", "TFrm_Taxi_Pontos", "TFrm_Taxi_Tipos", "TFrm_Relatorio57"})
        EXPECT_FALSE(waiting.contains(QString::fromLatin1(name))) << name;
}

namespace {

class TaxiLists : public ListReportFixture {
protected:
    QStringList csvOf(const char* classe, const char* titulo)
    {
        QString csv;
        onPreview = [&](fw::report::ReportPreview& preview) {
            csv = exportFromPreview(preview, fw::report::ExportFormat::Csv, "l.csv");
        };
        openList(classe, QString::fromUtf8(titulo));
        QFile file(csv);
        file.open(QIODevice::ReadOnly);
        return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

}  // namespace

TEST_F(TaxiLists, FiveRowsAreCountedAndAnEmptyTableKeepsTheDesignCaption)
{
    EXPECT_EQ(csvOf("TFrm_Relatorio56", "Relatório dos Veículos"),
              (QStringList{QStringLiteral("Código;Veículo;Fabricante"), "T O T A L"}));
    EXPECT_EQ(csvOf("TFrm_Relatorio57", "Relatório dos Tipos de Táxi"), (QStringList{QStringLiteral("Código;Tipo"), "T O T A L"}));
    for (int i = 5; i >= 1; --i) {
        exec(QStringLiteral("INSERT INTO VEICULOS (IDVEICULO, VEICULO, FABRICANTE) VALUES (?, ?, 'Fiat')"),
             {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("CARRO %1").arg(i)});
        exec(QStringLiteral("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES (?, ?)"),
             {QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("TIPO %1").arg(i)});
    }
    const QStringList veiculos = csvOf("TFrm_Relatorio56", "Relatório dos Veículos");
    ASSERT_EQ(veiculos.size(), 7);
    EXPECT_EQ(veiculos[1], "000001;CARRO 1;Fiat");  // in the case in which it is stored
    EXPECT_EQ(veiculos[6], "Total de Registros : 005");
    const QStringList tipos = csvOf("TFrm_Relatorio57", "Relatório dos Tipos de Táxi");
    ASSERT_EQ(tipos.size(), 7);
    EXPECT_EQ(tipos[5], "05;TIPO 5");
    EXPECT_EQ(tipos[6], "Total de Registros : 005");
    const QString pdf = [&] {
        QString caminho;
        onPreview = [&](fw::report::ReportPreview& preview) {
            caminho = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "l.pdf");
        };
        openList("TFrm_Relatorio57", QStringLiteral("Relatório dos Tipos de Táxi"));
        return pdfText(caminho);
    }();
    EXPECT_TRUE(pdf.contains("Relatório dos Tipos de Táxi"));
    EXPECT_TRUE(pdf.contains("Exercício : 2024"));
}

TEST_F(Vehicles, WindowsFitTheScreenAndTheVehicleTabsInTheOrderOfItsFields)
{
    TFrm_Veiculos v;
    showActive(v);
    EXPECT_LE(v.width(), 1366);
    EXPECT_LE(v.height(), 768);
    v.Botao_Novo->click();
    QStringList ordem;
    for (QWidget* w = control(v, "C10J"); w && w != v.Botao_Salvar; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) ordem << w->objectName();
    EXPECT_EQ(ordem, (QStringList{"C10J", "C1J", "C11", "C19", "C12", "C13", "C14", "C15", "C16", "C17", "C18J", "C50", "C100"}));

    TFrm_Taxi_Tipos t;
    showActive(t);
    EXPECT_LE(t.width(), 1366);
    EXPECT_LE(t.height(), 768);
}
