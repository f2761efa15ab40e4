// Every search dialog of the program, opened by its class name as its callers open it: it shows its own prompt
// over the search box, and a click on a column title still prompts "Informe " and that column's title. The
// table holds every search dialog the registry knows, so a new one cannot open without its prompt here.
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/SearchDialog.h"
#include <QHeaderView>
#include <QLabel>
#include <QTest>

namespace {

using fw::forms::SearchDialog;

struct Search {
    const char* classe;
    const char* prompt;         // as the dialog opens
    const char* clickedPrompt;  // after a click on the title of the first column it is not sorted by
};

const Search kSearches[] = {
    {"TFrm_PesquisaImovel", "Informe Imóvel", "Informe Cód.Contribuinte"},
    {"TFrm_PesquisaContribuinte", "Informe Contribuinte", "Informe Código"},
    {"TFrm_PesquisaLogradouro", "Informe Logradouro", "Informe Código"},
    {"TFrm_PesquisaFConservacao", "Informe Conservação", "Informe Fator"},
    {"TFrm_PesquisaFPedologia", "Informe Pedologia", "Informe Fator"},
    {"TFrm_PesquisaFTopografia", "Informe Topografia", "Informe Fator"},
    {"TFrm_PesquisaFSituacao", "Informe Situação", "Informe Fator"},
    {"TFrm_PesquisaFTipoImovel", "Informe Tipo Imóvel", "Informe Fator"},
    {"TFrm_PesquisaCalculoTLF", "Informe ITEM", "Informe Ano"},
    {"TFrm_PesquisaInscricaoTLF", "Informe Imóvel", "Informe Inscrição TLF"},
    {"TFrm_PesquisaNotaAvulsa", "Informe Nº Nota Fiscal Avulsa de Serviço", "Informe Ano"},
    {"TFrm_PesquisaTiposTaxi", "Informe Tipo de Táxi", "Informe Código"},
    {"TFrm_PesquisaPontoTAXI", "Informe Ponto", "Informe Endereço Fiscal"},
    {"TFrm_PesquisaInscricaoTaxi", "Informe Ponto de Táxi", "Informe Cód. Contribuinte"},
};

using EverySearch = core::testing::RecordFormFixture;

// Clicks a column title where the clerk clicks it, on the grid's header.
void clickTitle(fw::ui::DBGrid& grid, int column)
{
    QHeaderView* header = grid.horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

TEST_F(EverySearch, OpensOnItsOwnPromptAndATitleClickPromptsForThatColumn)
{
    QStringList inTable;
    for (const Search& s : kSearches) inTable << QString::fromLatin1(s.classe);
    inTable.sort();
    EXPECT_EQ(registeredSearchDialogs().join(u' ').toStdString(), inTable.join(u' ').toStdString());

    core::AnoTrabalho = QStringLiteral("2024");

    for (const Search& s : kSearches) {
        SCOPED_TRACE(s.classe);
        QString opened, clicked;
        EXPECT_FALSE(search<SearchDialog>(QString::fromLatin1(s.classe), [&](SearchDialog& d) {
            opened = d.LProcura->text();
            int column = 0;
            while (column < d.DBGrid1->columnCount() &&
                   d.DBGrid1->columnField(column).compare(d.settings().sortField, Qt::CaseInsensitive) == 0)
                ++column;
            clickTitle(*d.DBGrid1, column);
            clicked = d.LProcura->text();
        }));
        EXPECT_EQ(opened.toStdString(), s.prompt);
        EXPECT_EQ(clicked.toStdString(), s.clickedPrompt);
    }
}

}  // namespace
