#include "core/charges/RequisicaoPix.h"
#include "tlf/ImprimeCarneTLF.h"
#include "framework/testing/Typing.h"
#include "tlf/testing/CobrancasTLF.h"
#include <QLineEdit>
#include <QPushButton>

using tlf::testing::CobrancasTLF;

namespace {

class ImprimeCarne : public CobrancasTLF {
protected:
    void SetUp() override
    {
        CobrancasTLF::SetUp();
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA DE BERLAVIA"), {});
        contribuinte(1, QStringLiteral("PRIMEIRO CONTRIBUINTE"));
        contribuinte(2, QStringLiteral("SEGUNDO CONTRIBUINTE"));
        contribuinte(3, QStringLiteral("SEM IMOVEL"));
        inscricao(QStringLiteral("000200"), 2, QStringLiteral("02"));
        inscricao(QStringLiteral("000100"), 1, QStringLiteral("01"));
        inscricao(QStringLiteral("000300"), 3, {});
        cobranca("000200", "01", "2024", QDate(2024, 3, 10), "20.00");
        cobranca("000100", "02", "2024", QDate(2024, 6, 10), "12.00");
        cobranca("000100", "01", "2024", QDate(2024, 3, 10), "11.00");
        cobranca("000300", "01", "2024", QDate(2024, 3, 10), "30.00");
        cobranca("000200", "02", "2024", QDate(2024, 6, 10), "21.00", true);  // paid
        cobranca("000100", "01", "2022", QDate(2022, 3, 10), "9.00");
    }
    // Runs the dialog as a clerk would: shown (the year preset), fields typed, the print button pressed.
    QString imprimeBoletos(const QString& inicio, const QString& fim, const QString& ano = {})
    {
        TFrm_ImprimeCarneTLF dialogo;
        dialogo.show();
        EXPECT_EQ(dialogo.iAno->text(), core::AnoTrabalho);
        dialogo.sInicio->setText(inicio);
        dialogo.sFim->setText(fim);
        if (!ano.isEmpty()) dialogo.iAno->setText(ano);
        QString pdf;
        bool bloqueado = false;
        onPreview = [&](fw::report::ReportPreview& preview) {
            bloqueado = !dialogo.Botao_Salvar->isEnabled() && !dialogo.Botao_Fechar->isEnabled();
            pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "carne.pdf");
        };
        dialogo.Botao_Salvar->click();
        EXPECT_TRUE(bloqueado);
        EXPECT_TRUE(dialogo.Botao_Salvar->isEnabled());
        EXPECT_TRUE(dialogo.Botao_Fechar->isEnabled());
        return pdf;
    }
    QStringList sacados(const QString& pdf)
    {
        QStringList nomes;
        for (int p = 1; p <= core::testing::pdfPages(pdf); ++p) {
            const QString texto = CobrancasTLF::texto(pdf, p);
            for (const char* nome : {"PRIMEIRO", "SEGUNDO", "SEM IMOVEL"})
                if (texto.contains(QStringLiteral("SACADO ") + nome)) nomes << nome;
        }
        return nomes;
    }
};

}  // namespace

TEST_F(ImprimeCarne, OnePagePerOpenChargeOfTheYearInInscriptionOrder)
{
    const QString pdf = imprimeBoletos({}, QStringLiteral("01"));  // no start: the whole year whatever the end
    EXPECT_EQ(sacados(pdf), (QStringList{"PRIMEIRO", "PRIMEIRO", "SEGUNDO", "SEM IMOVEL"}));
    const QString primeira = CobrancasTLF::texto(pdf, 1);
    EXPECT_TRUE(primeira.contains("Imóvel : 01")) << primeira.toStdString();
    EXPECT_TRUE(primeira.contains("11,00"));
    EXPECT_TRUE(primeira.contains("Atenção! Existe débito anterior. 2022 / 01 / 10/03/2022 / 9,00"));
    EXPECT_FALSE(CobrancasTLF::texto(pdf, 3).contains("Atenção!"));
    EXPECT_TRUE(primeira.contains("DAM TLF - Taxa de Localização e Funcionamento - 2024"));
}

TEST_F(ImprimeCarne, TheRangeSkipsInscriptionsWithoutPropertyAndAStartWithoutEndPrintsNothing)
{
    EXPECT_EQ(sacados(imprimeBoletos(QStringLiteral("01"), QStringLiteral("99"))), (QStringList{"PRIMEIRO", "PRIMEIRO", "SEGUNDO"}));
    EXPECT_EQ(sacados(imprimeBoletos(QStringLiteral("02"), QStringLiteral("02"))), (QStringList{"SEGUNDO"}));
    EXPECT_EQ(sacados(imprimeBoletos(QStringLiteral("01"), {})), QStringList{});
}

TEST_F(ImprimeCarne, AnotherYearPrintsUnderTheActiveDebtTitlesAndListsItselfNot)
{
    const QString pdf = imprimeBoletos({}, {}, QStringLiteral("2022"));
    ASSERT_EQ(core::testing::pdfPages(pdf), 1);
    const QString texto = CobrancasTLF::texto(pdf);
    EXPECT_TRUE(texto.contains("DAM TLF - Taxa de Localização e Funcionamento - 2022 - Dívida Ativa"));
    EXPECT_FALSE(texto.contains("Atenção!"));  // its only earlier debt would be itself
}

TEST_F(ImprimeCarne, EachSlipShowsItsOwnPixPictureOnly)
{
    const QString codigo = campo("SELECT BB_CBARRAS FROM TLF WHERE IDINSCRICAO = '000100' AND PARCELA = '01' AND ANO = '2024'");
    const QString caminho = core::CaminhoQRCode(codigo);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(caminho).path()));
    QImage qr(40, 40, QImage::Format_RGB32);
    qr.fill(Qt::black);
    ASSERT_TRUE(qr.save(caminho, "PNG"));
    imprimeBoletos({}, {});
    ASSERT_EQ(pages.size(), 4u);
    auto temPix = [this](size_t p) {
        for (const auto& b : pages[p].bands)
            for (const auto& i : b.items)
                if (i.type == fw::report::PageItem::Type::Picture && i.image.width() == 40) return true;
        return false;
    };
    EXPECT_TRUE(temPix(0));
    EXPECT_FALSE(temPix(1));
    EXPECT_FALSE(temPix(2));
}

TEST_F(ImprimeCarne, OpenedFromTheTlfMenuItem)
{
    EXPECT_TRUE(core::FeatureRegistry::has(QStringLiteral("TFrm_ImprimeCarneTLF")));
}

// F4 or Alt+Down in a code field opens the property search its "..." opens.
TEST_F(ImprimeCarne, F4OrAltDownInACodeFieldOpensItsSearch)
{
    TFrm_ImprimeCarneTLF dialogo;
    fw::testing::showActive(&dialogo);
    const struct {
        QLineEdit* campo;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString aberta;
    } casos[] = {
        {dialogo.sInicio, Qt::Key_F4, Qt::NoModifier, QStringLiteral("TFrm_PesquisaImovel")},
        {dialogo.sFim, Qt::Key_Down, Qt::AltModifier, QStringLiteral("TFrm_PesquisaImovel")},
        {dialogo.sFim, Qt::Key_Down, Qt::NoModifier, QString()},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(fw::testing::openedBy(caso.campo, caso.key, caso.modifiers), caso.aberta) << caso.campo->objectName().toStdString();
}
