// Opening the window of what hangs on a register's row (the charges of an inscription, a point, a lot).
#include "core/menu/FeatureRegistry.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"
#include <QPointer>

using fw::forms::RecordForm;
using fw::forms::RecordModule;

namespace {

// The inscriptions register reduced to its key.
class Registro : public RecordForm {
public:
    // Opens on key 000001, which no row has until the test saves one.
    Registro()
        : RecordForm(nullptr, {.titulo = "Inscrição", .openingKey = {"000001"}},
                     new RecordModule({.table = "TLF_INSCRICAO",
                                       .keys = {{"IDINSCRICAO", 6}},
                                       .sqlDados = "SELECT IDINSCRICAO, DIGITADO, ALTERADO FROM TLF_INSCRICAO "
                                                   "WHERE IDINSCRICAO = :UM",
                                       .sqlPesquisa = "SELECT IDINSCRICAO FROM TLF_INSCRICAO",
                                       .sqlPesquisaC = "SELECT IDINSCRICAO FROM TLF_INSCRICAO\n"}))
    {
    }
};

// What the opened window saw: its owner, the key handed over, its state switch pressed before it was shown.
struct Aberta {
    // Becomes null when the dialog is deleted, so the test can see the freeing without owning the
    // window.
    QPointer<QDialog> janela;
    QWidget* dono = nullptr;
    QString chave;
    bool estadoAntesDeMostrar = false;
    int vezes = 0;
};
Aberta aberta;

// The comma expression runs add during static initialisation, before the test starts, and leaves
// true as the value; the class name then leads to this factory.
const bool registrada = (core::FeatureRegistry::add(QStringLiteral("TFrm_CobrancasDeTeste"), [](QWidget* owner) {
    auto* janela = new QDialog(owner);
    auto* estado = new QPushButton(janela);
    estado->setObjectName(QStringLiteral("Botao_AtivaDesativa"));
    QObject::connect(estado, &QPushButton::clicked, janela, [janela] { janela->setProperty("estado", true); });
    // A zero timer fires once the event loop started by exec runs, so it sees the window already
    // visible; accept then ends the modal loop, which would otherwise block the test.
    QTimer::singleShot(0, janela, [janela] {
        aberta.estadoAntesDeMostrar = janela->property("estado").toBool() && janela->isVisible();
        aberta.chave = core::InscricaoSelecionada;
        ++aberta.vezes;
        janela->accept();
    });
    aberta.janela = janela;
    aberta.dono = owner;
    return janela;
}), true);

class RegisterChargeButton : public core::testing::RecordFormFixture {
protected:
    bool abre(Registro& registro) { return core::abreFormularioDoRegistro("TFrm_CobrancasDeTeste", registro, "IDINSCRICAO"); }
};

}  // namespace

TEST_F(RegisterChargeButton, RefusesWhileTypingOrWithoutARowAndOtherwiseHandsTheKeyOver)
{
    // The record is global and filled by the factory, so it starts afresh here.
    aberta = {};
    // A key that differs from the register's own: finding it unchanged later proves that refusals
    // leave InscricaoSelecionada alone.
    core::InscricaoSelecionada = "999999";
    Registro registro;
    EXPECT_FALSE(abre(registro));  // no inscription 000001
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, primeiro selecione ou cadastre algum Registro!"});

    messages.clear();
    // The new row is being inserted, so the typing message comes even though no row is stored yet.
    registro.Botao_NovoClick();
    EXPECT_FALSE(abre(registro));
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, primeiro conclua digitação!"});
    EXPECT_EQ(aberta.vezes, 0);
    EXPECT_EQ(core::InscricaoSelecionada, "999999");

    messages.clear();
    // Saving ends the insert and leaves the row with key 000001, so the same call now passes both
    // refusals.
    registro.Botao_SalvarClick();
    ASSERT_EQ(registro.cdsDados()->field("IDINSCRICAO").asString(), "000001");
    EXPECT_TRUE(abre(registro));
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(aberta.vezes, 1);
    EXPECT_EQ(aberta.chave, "000001");
    EXPECT_EQ(aberta.dono, &registro);
    EXPECT_TRUE(aberta.estadoAntesDeMostrar);
    EXPECT_TRUE(aberta.janela.isNull());  // freed after it closed

    // The row has a key now, so false here comes from the class name, which this test does not
    // register.
    EXPECT_FALSE(core::abreFormularioDoRegistro("TFrm_NaoConstruida", registro, "IDINSCRICAO"));
}
