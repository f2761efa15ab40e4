#include "agreements/PesquisaPontoTAXI.h"
#include "core/testing/RecordFormFixture.h"
#include <QLabel>

using namespace core::testing;

namespace {

class TaxiPointSearch : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        for (const auto& [id, nome] : {std::pair{1, "MARIA SOUZA"}, {2, "SILVIO SANTOS"}, {3, "ZENO"}})
            dm.KDConnection->execute("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (:I, :N)", {{"I", id}, {"N", nome}});
        dm.KDConnection->execute("INSERT INTO VEICULOS (IDVEICULO, VEICULO) VALUES ('000010', 'SEDAN')");
        dm.KDConnection->execute("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('03', 'COMUM')");
        ponto("000005", 1, "000010", "01", "2020-01-02");
        ponto("000009", 2, "000012", "03", "2021-05-06");
        ponto("000012", 3, "000010", "05", "2019-03-04");
    }
    void ponto(const char* id, int contribuinte, const char* veiculo, const char* tipo, const char* inicio)
    {
        dm.KDConnection->execute("INSERT INTO TAXI_PONTOS (IDPONTO, I_IDCONTRIBUINTE, IDVEICULO, IDTAXITIPO, D_INICIOATIV, "
                                 "INSCRICAO_MUNICIPAL) VALUES (:P, :C, :V, :T, :D, '000777')",
                                 {{"P", id}, {"C", contribuinte}, {"V", veiculo}, {"T", tipo}, {"D", inicio}});
    }
    static QString atual(const TFrm_PesquisaPontoTAXI& d) { return (*d.cdsPesquisa)["IDPONTO"].asString(); }
    int coluna(const TFrm_PesquisaPontoTAXI& d, const QString& campo)
    {
        for (int i = 0; i < d.DBGrid1->columnCount(); ++i)
            if (d.DBGrid1->columnField(i) == campo) return i;
        return -1;
    }
};

}  // namespace

TEST_F(TaxiPointSearch, ListsEveryPointWithItsHolderVehicleAndType)
{
    TFrm_PesquisaPontoTAXI dialog;
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Pesquisa - Ponto TAXI");
    EXPECT_EQ(dialog.LProcura->text(), "Informe Ponto");
    EXPECT_EQ(dialog.cdsPesquisa->recordCount(), 3);
    EXPECT_EQ(dialog.DBGrid1->columnCount(), 14);
    for (const char* oculta : {"INSCRICAO_MUNICIPAL", "DIGITADO", "ALTERADO"}) {
        EXPECT_EQ(coluna(dialog, oculta), -1) << oculta;
        EXPECT_NE(dialog.cdsPesquisa->findField(oculta), nullptr) << oculta;
    }
    dialog.cdsPesquisa->locate("IDPONTO", "000009");
    EXPECT_EQ((*dialog.cdsPesquisa)["CONTRIBUINTE"].asString(), "SILVIO SANTOS");
    EXPECT_TRUE((*dialog.cdsPesquisa)["VEICULO"].isNull());  // a vehicle that is not registered
    EXPECT_EQ((*dialog.cdsPesquisa)["TIPO"].asString(), "COMUM");
    EXPECT_EQ(dialog.width() <= 1366 && dialog.height() <= 768, true);
}

TEST_F(TaxiPointSearch, TypingMovesToTheNearestRowOfTheSortColumn)
{
    TFrm_PesquisaPontoTAXI dialog;
    showActive(dialog);
    struct Caso {
        QString campo;  // empty: the sort the dialog opens with
        QString digitado;
        QString esperado;
        QString rotulo;
    } casos[] = {
        {"", "7", "000009", "Informe Ponto"},  // 000007 does not exist: the next greater key
        {"", "12", "000012", "Informe Ponto"},
        {"IDTAXITIPO", "3", "000009", "Informe Código"},
        {"CONTRIBUINTE", "SIL", "000009", "Informe Contribuinte"},
        {"IDVEICULO", "12", "000009", "Informe Código"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        if (!c.campo.isEmpty()) dialog.DBGrid1TitleClick(coluna(dialog, c.campo));
        EXPECT_TRUE(dialog.Procura->text().isEmpty());
        type(dialog.Procura, c.digitado);
        EXPECT_EQ(atual(dialog), c.esperado);
        EXPECT_EQ(dialog.LProcura->text(), c.rotulo);
        dialog.Procura->clear();
    }
    type(dialog.Procura, "X");
    dialog.DBGrid1TitleClick(coluna(dialog, "VEICULO"));
    EXPECT_EQ(dialog.LProcura->text(), "Informe Veículo");
    EXPECT_TRUE(dialog.Procura->text().isEmpty());
    EXPECT_EQ(dialog.DBGrid1->columnColor(coluna(dialog, "VEICULO")), QColor(Qt::white));
    EXPECT_EQ(dialog.DBGrid1->columnColor(coluna(dialog, "TIPO")), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(dialog.normalised("IDPONTO", "7"), "000007");
    EXPECT_EQ(dialog.normalised("IDTAXITIPO", "3"), "03");
    EXPECT_TRUE(messages.texts().isEmpty());

    for (const char* campo : {"D_INICIOATIV", "I_IDCONTRIBUINTE"}) {
        SCOPED_TRACE(campo);
        dialog.DBGrid1TitleClick(coluna(dialog, campo));
        type(dialog.Procura, "A");
        EXPECT_EQ(joined(messages.texts()), "Tipo de Informação incompatível com campo selecionado");
        EXPECT_TRUE(dialog.Procura->text().isEmpty());
        messages.clear();
    }
}

TEST_F(TaxiPointSearch, ReturnsThePickedPointAndNothingWhenClosed)
{
    EXPECT_TRUE(search<TFrm_PesquisaPontoTAXI>("TFrm_PesquisaPontoTAXI", [](TFrm_PesquisaPontoTAXI& d) {
        type(d.Procura, "9");
        key(d.Procura, Qt::Key_Return);
    }));
    EXPECT_EQ(core::RetornoPesquisa[0], "000009");
    EXPECT_TRUE(core::RetornoPesquisa[1].isEmpty());

    core::RetornoPesquisa[0].clear();
    EXPECT_FALSE(search<TFrm_PesquisaPontoTAXI>("TFrm_PesquisaPontoTAXI", [](TFrm_PesquisaPontoTAXI&) {}));
    EXPECT_TRUE(core::RetornoPesquisa[0].isEmpty());
}

// Emptying the box is a change of its text like any other: the list moves to the nearest row of the empty value.
TEST_F(TaxiPointSearch, EmptyingTheBoxMovesTheList)
{
    TFrm_PesquisaPontoTAXI dialog;
    showActive(dialog);
    const struct {
        QString campo;  // empty: the sort the dialog opens with
        QString digitado, antes, depois;
    } casos[] = {
        {"", "9", "000009", "000005"},               // "000000": the first point
        {"CONTRIBUINTE", "ZE", "000012", "000005"},  // the first name
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        if (!c.campo.isEmpty()) dialog.DBGrid1TitleClick(coluna(dialog, c.campo));
        type(dialog.Procura, c.digitado);
        EXPECT_EQ(atual(dialog), c.antes);
        for (int i = 0; i < c.digitado.size(); ++i) key(dialog.Procura, Qt::Key_Backspace);
        EXPECT_TRUE(dialog.Procura->text().isEmpty());
        EXPECT_EQ(atual(dialog), c.depois);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
}

// Enter on an empty list hands back an empty key and closes this search; the taxi type search stays open.
TEST_F(TaxiPointSearch, PickingFromAnEmptyListReturnsNothingAndClosesTheDialog)
{
    exec("DELETE FROM TAXI_PONTOS");
    exec("DELETE FROM TAXI_TIPOS");
    const struct {
        QString classe;
        bool fecha;
    } casos[] = {{"TFrm_PesquisaPontoTAXI", true}, {"TFrm_PesquisaTiposTaxi", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classe.toStdString());
        bool aberta = true;
        EXPECT_FALSE(search<fw::forms::SearchDialog>(c.classe, [&](fw::forms::SearchDialog& d) {
            EXPECT_TRUE(d.cdsPesquisa->isEmpty());
            key(d.Procura, Qt::Key_Return);
            aberta = d.isVisible();
        }));
        EXPECT_EQ(aberta, !c.fecha);
        EXPECT_TRUE(core::RetornoPesquisa[0].isEmpty());
    }

    // What an earlier pick left is replaced by the empty key.
    core::RetornoPesquisa[0] = QStringLiteral("000009");
    TFrm_PesquisaPontoTAXI dialog;
    QTimer::singleShot(0, &guard, [&] {
        key(dialog.Procura, Qt::Key_Return);
        if (dialog.isVisible()) dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(core::RetornoPesquisa[0].isEmpty());
}
