#include "core/registers/AssinaturaDocumento.h"
#include "core/registers/Assinaturas.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/SearchPages.h"
#include <QComboBox>
#include <QRadioButton>

using namespace core::testing;
using core::DocumentoAssinado;
using core::LocalAssinatura;
using core::TFrm_Assinaturas;
using fw::data::ClientDataset;

namespace {

class Signatories : public RecordFormFixture {
protected:
    void signatory(const QString& id, const QString& nome, const QString& funcao, const QDate& desde, const QString& lado,
                   const QString& flag, const QString& valor = QStringLiteral("ASSINA"))
    {
        dm.KDConnection->execute(QStringLiteral("INSERT INTO ASSINATURAS (IDASSINATURA, NOME, FUNCAO, REGISTRO, D_CADASTRO, "
                                                "LADO, %1) VALUES (:I, :N, :F, :R, :D, :L, :V)")
                                     .arg(flag),
                                 {{"I", id}, {"N", nome}, {"F", funcao}, {"R", "REG " + id}, {"D", desde}, {"L", lado}, {"V", valor}});
    }
    QString signer(DocumentoAssinado documento, const QDate& date, LocalAssinatura local = LocalAssinatura::Unico)
    {
        const core::Signatario s = core::BuscaSignatario(*dm.KDConnection, documento, date, local);
        return s.encontrado ? s.nome : QStringLiteral("-");
    }
};

}  // namespace

TEST_F(Signatories, NewSignatorySignsNothingAndTakesTheNextPaddedCode)
{
    TFrm_Assinaturas form;
    showActive(form);
    form.Botao_Novo->click();
    const ClientDataset& row = *form.cdsDados();
    EXPECT_EQ(row["IDASSINATURA"].asString(), QStringLiteral("000001"));
    EXPECT_EQ(row["D_CADASTRO"].asDate(), QDate::currentDate());
    EXPECT_EQ(row["LADO"].asString(), QStringLiteral("ACIMA"));
    int flags = 0;
    for (auto* combo : form.findChildren<fw::ui::DBComboBox*>()) {
        EXPECT_EQ(combo->currentText(), QStringLiteral("NÃO ASSINA")) << combo->objectName().toStdString();
        ++flags;
    }
    EXPECT_EQ(flags, 18);
    auto* lado = form.findChild<fw::ui::DBRadioGroup*>("RadioGroup1");
    ASSERT_NE(lado, nullptr);
    EXPECT_EQ(lado->itemIndex(), 0);

    typeAndLeave(form.findChild<QWidget*>("C1J"), QStringLiteral("Ana Lima"), form.findChild<QWidget*>("C9"));
    typeAndLeave(form.findChild<QWidget*>("C8J"), QStringLiteral("Secretária"), form.findChild<QWidget*>("C9"));
    lado->choose(1);
    auto* tlf = static_cast<fw::ui::DBComboBox*>(form.findChild<QWidget*>("C15"));
    tlf->setCurrentIndex(0);
    emit tlf->activated(0);
    form.Botao_Salvar->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(count("ASSINATURAS", "IDASSINATURA = '000001' AND NOME = 'Ana Lima' AND LADO = 'ABAIXO' AND TLF = 'ASSINA' "
                                   "AND OFICIO = :NAO AND FUNCAO = :FUNCAO",
                    {{"NAO", QStringLiteral("NÃO ASSINA")}, {"FUNCAO", QStringLiteral("Secretária")}}),
              1);

    // While browsing the place cannot be changed.
    lado->choose(0);
    EXPECT_EQ(lado->itemIndex(), 1);

    for (int i = 2; i <= 9; ++i)
        signatory(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), "X", "Y", QDate(2022, 1, 1), "ACIMA", "TLF");
    form.Botao_Novo->click();
    EXPECT_EQ(row["IDASSINATURA"].asString(), QStringLiteral("000010"));
}

TEST_F(Signatories, TheLatestSignatoryInForceSignsItsPlace)
{
    signatory("000001", "ANTIGO", "PREFEITO", QDate(2020, 1, 1), "ACIMA", "CERTIDAO");
    signatory("000002", "NOVO", "PREFEITO", QDate(2022, 3, 1), "ACIMA", "CERTIDAO");
    signatory("000003", "SEM FLAG", "PREFEITO", QDate(2023, 1, 1), "ACIMA", "CERTIDAO", "NÃO ASSINA");
    signatory("000004", "CHEFE", "A CHEFE", QDate(2021, 1, 1), "ABAIXO", "TAXI");
    signatory("000005", "DIRETOR", "DIRETOR", QDate(2021, 1, 1), "ABAIXO", "TAXI");
    signatory("000006", "SECRETARIO", "SECRETARIO", QDate(2021, 1, 1), "ACIMA", "TAXI");
    struct Case {
        DocumentoAssinado documento;
        QDate date;
        LocalAssinatura local;
        QString expected;
    } cases[] = {
        {DocumentoAssinado::Certidao, QDate(2019, 12, 31), LocalAssinatura::Unico, "-"},
        {DocumentoAssinado::Certidao, QDate(2020, 1, 1), LocalAssinatura::Unico, "ANTIGO"},
        {DocumentoAssinado::Certidao, QDate(2022, 2, 28), LocalAssinatura::Unico, "ANTIGO"},
        {DocumentoAssinado::Certidao, QDate(2022, 3, 1), LocalAssinatura::Unico, "NOVO"},
        {DocumentoAssinado::Certidao, QDate(2024, 1, 1), LocalAssinatura::Unico, "NOVO"},
        {DocumentoAssinado::Oficio, QDate(2024, 1, 1), LocalAssinatura::Unico, "-"},
        {DocumentoAssinado::Taxi, QDate(2024, 1, 1), LocalAssinatura::Acima, "SECRETARIO"},
        {DocumentoAssinado::Taxi, QDate(2024, 1, 1), LocalAssinatura::Abaixo, "DIRETOR"},
        {DocumentoAssinado::Taxi, QDate(2020, 1, 1), LocalAssinatura::Abaixo, "-"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.date.toString().toStdString() + " " + core::ColunaAssinatura(k.documento).toStdString());
        EXPECT_EQ(signer(k.documento, k.date, k.local), k.expected);
    }
    const core::Signatario s = core::BuscaSignatario(*dm.KDConnection, DocumentoAssinado::Certidao, QDate(2024, 1, 1));
    EXPECT_EQ(s.id, QStringLiteral("000002"));
    EXPECT_EQ(s.funcao, QStringLiteral("PREFEITO"));
    EXPECT_EQ(s.registro, QStringLiteral("REG 000002"));
    EXPECT_EQ(s.desde, QDate(2022, 3, 1));
}

TEST_F(Signatories, CodesAreFoundOnlyWithTheirLeadingZeros)
{
    for (int i = 1; i <= 3; ++i)
        signatory(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), "NOME", "F", QDate(2022, 1, 1), "ACIMA", "TLF");
    TFrm_Assinaturas form;
    showActive(form);
    form.PageControl1->setCurrentWidget(form.TabPesquisaS);
    auto* page = form.TabPesquisaS;
    const ClientDataset& list = *form.module()->cdsPesquisa;
    page->DBGrid1TitleClick(0);
    type(page->Procura, QStringLiteral("1"));
    EXPECT_NE(list["IDASSINATURA"].asString(), QStringLiteral("000001"));
    page->Procura->clear();
    type(page->Procura, QStringLiteral("000001"));
    EXPECT_EQ(list["IDASSINATURA"].asString(), QStringLiteral("000001"));
}

TEST_F(Signatories, DeletionNeedsAnAdministrator)
{
    user(QStringLiteral("0001"), QStringLiteral("CHEFE"), QStringLiteral("ADMINISTRADOR"));
    signatory("000001", "ANTIGO", "PREFEITO", QDate(2020, 1, 1), "ACIMA", "CERTIDAO");
    TFrm_Assinaturas form;
    showActive(form);
    authoriseWith(QStringLiteral("1"), QStringLiteral("CHEFE"));
    messages.answer(true);
    form.Botao_Excluir->click();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(count("ASSINATURAS"), 0);
}
