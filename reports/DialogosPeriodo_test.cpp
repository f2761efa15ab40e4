// The period a clerk types reaches the report in every period dialog, however the focus reaches the first date
// (the dialog opening on it, Tab, a click after its last digit, a first click into it once opened, coming back from
// another window or a popup menu halfway through), and a period that ends before it starts, or a date that is
// incomplete or of an unlikely year, is refused with nothing opened.
#include "core/menu/FeatureRegistry.h"
#include "core/reports/EscolhaRelatorio.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/Typing.h"
#include "framework/ui/DataControls.h"
#include "reports/FiscoraXMLs.h"
#include "reports/testing/RelatoriosFixture.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

using reports::testing::RelatoriosFixture;

namespace {

enum class Chegada { Abertura, Tab, Clique, PrimeiroClique, OutraJanela, Popup };

const char* nome(Chegada c)
{
    switch (c) {
    case Chegada::Abertura: return "abertura";
    case Chegada::Tab: return "Tab";
    case Chegada::Clique: return "clique";
    case Chegada::PrimeiroClique: return "primeiro clique";
    case Chegada::OutraJanela: return "volta de outra janela";
    case Chegada::Popup: return "volta de um menu";
    }
    return "";
}

struct Dialogo {
    const char* classe;
    int tipo;              // the menu's report kind
    std::function<void(core::EscolhaRelatorio&)> escolhe;  // what else the dialog needs
};

const Dialogo kDialogos[] = {
    {"TFrm_Datas", 7, {}},  // "G E R A L - Devedores por Período"
    {"TFrm_DatasReceita", 8,
     [](core::EscolhaRelatorio& d) {
         d.campo(0)->setText(QStringLiteral("1.1.2.1.01.1.1.9"));
         d.campo(1)->setText(QStringLiteral("TAXA DE EXEMPLO"));
     }},
    {"TFrm_DatasBancos", 1, {}},
    {"TFrm_PorDistritoDatas", 1, [](core::EscolhaRelatorio& d) { d.digitado(0)->setText(QStringLiteral("1")); }},
    {"TFrm_FiscoraXMLs", 0, {}},
};

const QString kInvertido = QStringLiteral("Atenção, data inicial > que data final!\nInforme Datas corretamente.");

QString textoDasPaginas(fw::report::ReportPreview& previa)
{
    QStringList textos;
    for (int i = 0; i < previa.pageCount(); ++i)
        for (const fw::report::PlacedBand& faixa : previa.page(i)->bands)
            for (const fw::report::PageItem& item : faixa.items) textos << item.text;
    return textos.join(QLatin1Char('\n'));
}

}  // namespace

class DialogosPeriodo : public RelatoriosFixture {
protected:
    fw::testing::MessageRecorder mensagens;
    QStringList previas;  // the text of each report previewed

    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        core::FiltroTributo = QStringLiteral("OUTRAS TAXAS");
        core::TituloRelatorio = QStringLiteral("Relatório do Período");
        core::DiretorioSistema = out.path();
        QDir().mkpath(out.filePath(QStringLiteral("FiscoraXMLs")));
        onPreview = [this](fw::report::ReportPreview& previa) { previas << textoDasPaginas(previa); };
    }
    void TearDown() override
    {
        core::DiretorioSistema.clear();
        RelatoriosFixture::TearDown();
    }

    std::unique_ptr<core::EscolhaRelatorio> abre(const Dialogo& d)
    {
        core::TipoRelatorio = d.tipo;
        std::unique_ptr<core::EscolhaRelatorio> dialogo(
            dynamic_cast<core::EscolhaRelatorio*>(core::FeatureRegistry::create(QString::fromLatin1(d.classe), nullptr)));
        if (!dialogo) return nullptr;
        core::testing::showActive(*dialogo);
        QApplication::processEvents();
        return dialogo;
    }
    // The focus reaches the first date as the clerk's does.
    static void chega(core::EscolhaRelatorio& dialogo, Chegada chegada)
    {
        QLineEdit* data = dialogo.DataInicial;
        switch (chegada) {
        case Chegada::Abertura:
        case Chegada::OutraJanela:
        case Chegada::Popup: break;
        case Chegada::Tab: {
            QWidget* antes = data->previousInFocusChain();
            while (!(antes->focusPolicy() & Qt::TabFocus) || !antes->isVisible() || !antes->isEnabled())
                antes = antes->previousInFocusChain();
            antes->setFocus();
            QTest::keyClick(antes, Qt::Key_Tab);
            break;
        }
        case Chegada::Clique: {
            dialogo.Botao_Fechar->setFocus();
            const int depoisDoUltimoDigito = data->fontMetrics().horizontalAdvance(data->text()) + 8;
            QTest::mouseClick(data, Qt::LeftButton, {}, QPoint(depoisDoUltimoDigito, data->height() / 2));
            break;
        }
        case Chegada::PrimeiroClique:
            QTest::mouseClick(data, Qt::LeftButton, {}, QPoint(10, data->height() / 2));
            break;
        }
    }
    // Halfway through the first date the focus goes to another window or a popup menu and comes back.
    static void saiEVolta(core::EscolhaRelatorio& dialogo, Chegada chegada)
    {
        if (chegada == Chegada::OutraJanela) {
            QWidget outra;
            fw::testing::showActive(&outra);
            fw::testing::showActive(&dialogo);
        } else if (chegada == Chegada::Popup) {
            QMenu menu;
            menu.addAction(QStringLiteral("Colar"));
            menu.popup(dialogo.DataInicial->mapToGlobal(QPoint(10, 10)));
            QApplication::processEvents();
            menu.close();
        }
        QApplication::processEvents();
    }
    // Types the period, from the first date on with Tab between them, and asks for the report.
    static void digitaPeriodo(core::EscolhaRelatorio& dialogo, const QString& inicio, const QString& fim,
                              Chegada chegada = Chegada::Tab)
    {
        QTest::keyClicks(dialogo.DataInicial, inicio.left(4));
        saiEVolta(dialogo, chegada);
        ASSERT_EQ(QApplication::focusWidget(), dialogo.DataInicial);
        QTest::keyClicks(dialogo.DataInicial, inicio.mid(4));
        QTest::keyClick(dialogo.DataInicial, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dialogo.DataFinal);
        QTest::keyClicks(dialogo.DataFinal, fim);
        dialogo.Botao_Novo->click();
    }
};

TEST_F(DialogosPeriodo, ThePeriodTypedReachesTheReportHoweverTheFocusArrives)
{
    const struct {
        QString inicio, fim, periodo, arquivo;
    } periodos[] = {
        {QStringLiteral("01012022"), QStringLiteral("31122022"), QStringLiteral("01/01/2022 à 31/12/2022"),
         QStringLiteral("Fiscora_01012022_a_31122022.xml")},
        {QStringLiteral("15/03/2022"), QStringLiteral("16/03/2022"), QStringLiteral("15/03/2022 à 16/03/2022"),
         QStringLiteral("Fiscora_15032022_a_16032022.xml")},
    };
    for (const Dialogo& d : kDialogos) {
        for (const Chegada chegada : {Chegada::Abertura, Chegada::Tab, Chegada::Clique, Chegada::PrimeiroClique,
                                      Chegada::OutraJanela, Chegada::Popup}) {
            for (const auto& p : periodos) {
                SCOPED_TRACE(std::string(d.classe) + " by " + nome(chegada) + ": " + p.inicio.toStdString());
                mensagens.clear();
                previas.clear();
                const auto dialogo = abre(d);
                ASSERT_NE(dialogo, nullptr);
                if (d.escolhe) d.escolhe(*dialogo);
                chega(*dialogo, chegada);
                ASSERT_EQ(QApplication::focusWidget(), dialogo->DataInicial);
                digitaPeriodo(*dialogo, p.inicio, p.fim, chegada);
                if (auto* xml = dynamic_cast<TFrm_FiscoraXMLs*>(dialogo.get())) {
                    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("XML Gerado com sucesso!")});
                    EXPECT_TRUE(xml->arquivoGerado().endsWith(p.arquivo)) << xml->arquivoGerado().toStdString();
                    continue;
                }
                EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join('|').toStdString();
                ASSERT_EQ(previas.size(), 1);
                EXPECT_TRUE(previas[0].contains(QStringLiteral("Período : ") + p.periodo)) << previas[0].toStdString();
            }
        }
    }
}

TEST_F(DialogosPeriodo, APeriodEndingBeforeItStartsIsRefusedAndNothingOpens)
{
    for (const Dialogo& d : kDialogos) {
        SCOPED_TRACE(d.classe);
        mensagens.clear();
        previas.clear();
        const auto dialogo = abre(d);
        ASSERT_NE(dialogo, nullptr);
        if (d.escolhe) d.escolhe(*dialogo);
        chega(*dialogo, Chegada::Tab);
        digitaPeriodo(*dialogo, QStringLiteral("31122022"), QStringLiteral("01012022"));
        EXPECT_EQ(mensagens.texts(), QStringList{kInvertido});
        EXPECT_EQ(QApplication::focusWidget(), dialogo->DataInicial);
        EXPECT_TRUE(previas.isEmpty());
        if (auto* xml = dynamic_cast<TFrm_FiscoraXMLs*>(dialogo.get())) EXPECT_TRUE(xml->arquivoGerado().isEmpty());
        EXPECT_TRUE(dialogo->isVisible());
    }
    EXPECT_TRUE(QDir(out.filePath(QStringLiteral("FiscoraXMLs"))).entryList(QDir::Files).isEmpty());
}

TEST_F(DialogosPeriodo, AnIncompleteDateOrOneOfAnUnlikelyYearIsRefusedWhenLeftAndEscStillCloses)
{
    const struct {
        QString digitado, mostrado;
    } datas[] = {
        {QStringLiteral("10101202"), QStringLiteral("10/10/1202")},
        {QStringLiteral("31121899"), QStringLiteral("31/12/1899")},
        {QStringLiteral("01012100"), QStringLiteral("01/01/2100")},
        {QStringLiteral("1205"), QStringLiteral("12/05/")},
    };
    for (const Dialogo& d : kDialogos) {
        for (const auto& data : datas) {
            SCOPED_TRACE(std::string(d.classe) + ": " + data.digitado.toStdString());
            mensagens.clear();
            previas.clear();
            const auto dialogo = abre(d);
            ASSERT_NE(dialogo, nullptr);
            if (d.escolhe) d.escolhe(*dialogo);
            QTest::keyClicks(dialogo->DataInicial, data.digitado);
            QTest::keyClick(dialogo->DataInicial, Qt::Key_Tab);
            EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Campo Data Inicial: '%1' não é uma data válida.").arg(data.mostrado)});
            EXPECT_EQ(QApplication::focusWidget(), dialogo->DataInicial);
            dialogo->Botao_Novo->click();
            EXPECT_EQ(mensagens.texts().last(), QStringLiteral("Atenção, data inicial inválida!\nInforme Data Inicial."));
            EXPECT_TRUE(previas.isEmpty());
            const qsizetype ditas = mensagens.texts().size();
            QTest::keyClick(dialogo->DataInicial, Qt::Key_Escape);
            EXPECT_FALSE(dialogo->isVisible());
            EXPECT_EQ(mensagens.texts().size(), ditas);
        }
    }
}
