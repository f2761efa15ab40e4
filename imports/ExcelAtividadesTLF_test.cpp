/*
 * Writes small workbooks into a temporary folder, runs the import window on them and compares the
 * CALCULO_TLF table and the messages shown with what is expected. SetUp() seeds one row of 2016
 * and one of 2017; a test then calls planilha() to lay out the cells, roda() to fill in and run
 * the window, and tabela() to read the result back. The folder, the database and the recorded
 * messages are shared within a test, so messages are cleared before each further run. One last
 * test opens the window through the menu instead.
 */
#include "core/menu/MenuCommands.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/testing/LegacyFiles.h"
#include "imports/ExcelAtividadesTLF.h"
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

using fw::testing::WorkbookCell;

namespace {

class AtividadesTLF : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        // The password the window compares with; roda() types the same text unless a test passes
        // another.
        core::SenhaManutencaoAvancada = QStringLiteral("SEGREDO");
        core::DiretorioSistema = pasta.path();
        // The 2016 row must outlive every import. It has the item 1.01 that the workbooks also
        // use, so a replacement that went by item and not by year would show.
        exec("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR) VALUES ('1.01', '2016', 'ANTIGA', 10)");
        exec("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR) VALUES ('9.99', '2017', 'SUBSTITUIDA', 1)");
    }
    void planilha(const QList<WorkbookCell>& celulas, const QString& nome = QStringLiteral("Excel/AtividadesTLF.xlsx"))
    {
        // The subfolder has to exist before the workbook can be written into it.
        QDir(pasta.path()).mkpath(QFileInfo(nome).path());
        fw::testing::writeWorkbook(pasta.filePath(nome), {{"Plan1", celulas}});
    }
    // Runs the window as the clerk does, answering Yes to the replacement question.
    void roda(const QString& inicio = QStringLiteral("1"), const QString& fim = QStringLiteral("100"),
              const QString& senha = QStringLiteral("SEGREDO"))
    {
        TFrm_ExcelAtividadesTLF janela;
        janela.Senha->setText(senha);
        janela.Edit1->setText(inicio);
        janela.Edit2->setText(fim);
        // Given before the click, because click() returns only after the window has asked its
        // question and finished.
        messages.answer(true);
        janela.Botao_Gerar->click();
        // Checked after refusals as well as successes: the clerk must be able to correct the input
        // and try again.
        EXPECT_TRUE(janela.Botao_Gerar->isEnabled());
    }
    // Gives each row as one text, the year deciding the order before the item. A null reads as an
    // empty text, so a row without DIGITADO ends in a bare "|".
    QStringList tabela()
    {
        QStringList linhas;
        QSqlQuery q(dm.KDConnection->database());
        q.exec("SELECT ITEM, ANO, DESCRICAO, N_VALOR, DIGITADO FROM CALCULO_TLF ORDER BY ANO, ITEM");
        while (q.next())
            linhas << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toString(), q.value(4).toString()}.join('|');
        return linhas;
    }
    // Removed with its contents when the fixture is destroyed, so no workbook passes from one test
    // to the next.
    QTemporaryDir pasta;
};

// The two seeded rows as tabela() gives them: equality with this list means that nothing was
// written or deleted.
const QStringList antes{"1.01|2016|ANTIGA|10|", "9.99|2017|SUBSTITUIDA|1|"};

}  // namespace

TEST_F(AtividadesTLF, ReplacesTheRowsOf2017AndListsEmptyAndRepeatedItems)
{
    // Rows 1, 2 and 5 are accepted: 12.345 is stored as 12.35, the text "1.234,5" as 1234.5, the
    // numeric item 2.5 as the text "2.5", and a missing amount as 0. Row 3 has no item and row 4
    // repeats that of row 1.
    planilha({{1, "A", "1.01"}, {1, "B", "COMÉRCIO"}, {1, "C", 12.345},
              {2, "A", 2.5},    {2, "B", "SERVIÇOS"}, {2, "C", "1.234,5"},
              {3, "B", "SEM ITEM"}, {3, "C", 3},
              {4, "A", "1.01"}, {4, "B", "REPETIDO"}, {4, "C", 4},
              {5, "A", "3"},    {5, "B", "SEM VALOR"}},
             QStringLiteral("EXCEL/atividadestlf.XLSX"));  // found whatever the case of its names
    roda();
    EXPECT_EQ(tabela(), (QStringList{"1.01|2016|ANTIGA|10|", "1.01|2017|COMÉRCIO|12.35|INSERIDO AUTOMATICAMENTE",
                                     "2.5|2017|SERVIÇOS|1234.5|INSERIDO AUTOMATICAMENTE",
                                     "3|2017|SEM VALOR|0|INSERIDO AUTOMATICAMENTE"}));
    // The question counts the one 2017 row to be deleted against the 3 accepted. The range goes on
    // to row 100, but the rows after 5 hold nothing and are not among the 2 refused.
    EXPECT_EQ(messages.texts(),
              (QStringList{"Confirma a exclusão de 1 atividade(s) TLF de 2017, substituída(s) pelas 3 da planilha ?",
                           "Atividades TLF de 2017 gravadas: 3.\rLinhas recusadas: 2.\r\r"
                           "linha 3: item vazio\rlinha 4: item \"1.01\" repetido"}));
}

TEST_F(AtividadesTLF, NothingChangesOnAnEmptyRangeABadValueAWrongPasswordOrAMissingWorkbook)
{
    // Row 1 is good and each later row has one bad amount, so the range alone picks the refusal.
    // The range 1 to 2 also shows that a good row is not saved when a later one fails.
    planilha({{1, "A", "1.01"}, {1, "B", "COMÉRCIO"}, {1, "C", 10}, {2, "A", "1.02"}, {2, "C", "dez reais"},
              {3, "A", "1.03"}, {3, "C", -20}, {4, "A", "1.04"}, {4, "C", "-0,01"}});
    // The password case differs from the right one by a trailing blank only: it is compared
    // without trimming.
    const struct {
        const char* inicio;
        const char* fim;
        const char* senha;
        const char* mensagem;
    } casos[] = {
        {"5", "4", "SEGREDO", "Nenhuma linha entre 5 e 4. Nenhuma atividade foi alterada."},
        {"1", "2,5", "SEGREDO", "Linhas inválidas: informe o início e o fim como números inteiros. Nenhuma atividade foi alterada."},
        {"1", "2", "SEGREDO",
         "Planilha \"Plan1\", célula C2 \"dez reais\": não é um número válido. Nenhuma atividade foi alterada."},
        {"3", "3", "SEGREDO", "Planilha \"Plan1\", célula C3 \"-20\": é negativo, e esta coluna não admite valores negativos. Nenhuma atividade foi alterada."},
        {"4", "4", "SEGREDO", "Planilha \"Plan1\", célula C4 \"-0,01\": é negativo, e esta coluna não admite valores negativos. Nenhuma atividade foi alterada."},
        {"1", "1", "SEGREDO ", "Atenção, procedimento cancelado! Senha não confere."},
    };
    for (const auto& c : casos) {
        messages.clear();
        roda(c.inicio, c.fim, c.senha);
        // The list must hold this one text, so the replacement question was not asked before the
        // refusal.
        EXPECT_EQ(messages.texts(), QStringList{c.mensagem}) << c.inicio << "-" << c.fim;
        EXPECT_EQ(tabela(), antes);
    }
    // a clerk's "20.5" that the spreadsheet took for 20 May: the day's serial in a date style is no value
    planilha({{1, "A", "1.01"}, {1, "B", "COMÉRCIO"}, {1, "C", 10}, {2, "A", "1.02"}, {2, "C", 45432, "dd/mm"}});
    messages.clear();
    roda("1", "2");
    EXPECT_EQ(messages.texts(), QStringList{"Planilha \"Plan1\", célula C2 \"45432\": está em formato de data ou hora, "
                                            "não é um valor. Nenhuma atividade foi alterada."});
    EXPECT_EQ(tabela(), antes);
    // a missing workbook says so; only a file of another version gets the old system's box
    const QString caminho = pasta.filePath("Excel/AtividadesTLF.xlsx");
    QFile::remove(caminho);
    messages.clear();
    roda();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Planilha %1 não encontrada. Nenhuma atividade foi alterada.")
                                                .arg(QDir::toNativeSeparators(caminho))});
    QFile antiga(caminho);
    ASSERT_TRUE(antiga.open(QIODevice::WriteOnly));
    antiga.write("ID;PWXL;N;E\r\n");  // a spreadsheet of another kind under the workbook's name
    antiga.close();
    messages.clear();
    roda();
    // An ASSERT, since the lines below index the first message.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Erro");
    EXPECT_EQ(messages.messages()[0].text, "Versão do Ms-ExcelIncompatível");
    EXPECT_TRUE(messages.messages()[0].detail.contains("AtividadesTLF.xlsx"));
    EXPECT_EQ(tabela(), antes);
}

// A cell that holds no value (an error, a formula saved without the value it computes) is no item, no description
// and no amount: the workbook is refused naming it, and nothing changes.
TEST_F(AtividadesTLF, ACellWithoutAValueIsRefusedNamingItAndNothingChanges)
{
    const QString erro = QStringLiteral("é um erro da planilha, não um texto nem um número");
    const QString semValor = QStringLiteral("é uma fórmula gravada sem o seu valor; abra a planilha no Excel e salve-a de novo");
    // Each case puts one faulty cell in row 2. The type "e" marks an error cell, whose message
    // quotes the error text even when a formula stands beside it; the formula without a saved
    // value is quoted itself, as "=5*4".
    const struct {
        WorkbookCell celula;
        QString mensagem;
    } casos[] = {
        {{2, "A", QVariant::fromValue(fw::testing::CellXml{" t=\"e\"", "<v>#N/A</v>"})}, "célula A2 \"#N/A\": " + erro},
        {{2, "B", QVariant::fromValue(fw::testing::CellXml{" t=\"e\"", "<f>VLOOKUP(A2,X!A:B,2,0)</f><v>#REF!</v>"})},
         "célula B2 \"#REF!\": " + erro},
        {{2, "C", QVariant::fromValue(fw::testing::CellXml{"", "<f>5*4</f>"})}, "célula C2 \"=5*4\": " + semValor},
        {{2, "C", QVariant::fromValue(fw::testing::CellXml{" t=\"e\"", "<f>1/0</f><v>#DIV/0!</v>"})},
         "célula C2 \"#DIV/0!\": " + erro},
    };
    for (const auto& c : casos) {
        // Good rows stand before and after the faulty one, so a partial import would show in the
        // table.
        QList<WorkbookCell> celulas{{1, "A", "1.01"}, {1, "B", "COMÉRCIO"}, {1, "C", 10}, {3, "A", "1.03"}, {3, "C", 30}};
        celulas << c.celula;
        // Fills the other two columns of row 2, leaving the tested cell as the only reason to
        // refuse it.
        for (const QString coluna : {"A", "B", "C"})
            if (coluna != c.celula.column) celulas << WorkbookCell{2, coluna, coluna == "C" ? QVariant(20) : QVariant("1.02")};
        planilha(celulas);
        messages.clear();
        roda();
        EXPECT_EQ(messages.texts(), QStringList{"Planilha \"Plan1\", " + c.mensagem + ". Nenhuma atividade foi alterada."});
        EXPECT_EQ(tabela(), antes);
    }
    // the value its spreadsheet last computed is the formula's value
    planilha({{1, "A", "1.01"}, {1, "C", QVariant::fromValue(fw::testing::CellFormula{"=5*4", 20.0})}});
    messages.clear();
    roda();
    // The saved 20 is stored, and the row without a description is accepted with an empty one.
    EXPECT_EQ(tabela(), (QStringList{"1.01|2016|ANTIGA|10|", "1.01|2017||20|INSERIDO AUTOMATICAMENTE"}));
}

TEST_F(AtividadesTLF, TheMenuItemOpensTheWindowForAnyUser)
{
    const auto& todos = core::menu::menuItems();
    const auto item = std::find_if(todos.begin(), todos.end(),
                                   [](const core::menu::MenuItem& i) { return i.caption == "Atividades TLF"; });
    // The iterator is dereferenced below, which needs an item to have been found.
    ASSERT_NE(item, todos.end());
    ASSERT_TRUE(core::menu::isAvailable(*item));
    QStringList visto;
    // Registered before the menu item runs, because the window's contents are compared as soon as
    // runMenuItem() returns.
    quandoAparecer<TFrm_ExcelAtividadesTLF>([&](TFrm_ExcelAtividadesTLF& f) {
        visto << f.E1->text() << f.E2->text() << f.E3->text() << f.Edit1->text() << f.Edit2->text()
              << QString::number(f.cdsDados->recordCount());
        f.close();
    });
    core::menu::runMenuItem(*item, nullptr);
    // The last value counts the records the window shows on opening: both seeded rows, whatever
    // their year.
    EXPECT_EQ(visto, (QStringList{"A", "B", "C", "1", "100", "2"}));
}
