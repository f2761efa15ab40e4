#include "core/menu/MenuCommands.h"
#include "core/notices/DialogoNotificacao.h"
#include "core/testing/NotificacaoFixture.h"
#include "tlf/RelatorioAtividadeTLF.h"
#include <QApplication>
#include <QLabel>
#include <QTimer>

using namespace core::testing;

namespace {

const core::menu::MenuItem* item(const QString& caption)
{
    for (const auto& i : core::menu::menuItems())
        if (i.caption == caption) return &i;
    return nullptr;
}

}  // namespace

// The notices of the three municipalities, the ISSQN notice, the nine lists and the TLF-by-activity report
// open from their menu items and print.
TEST_F(NotificacaoFixture, EveryListAndNoticeOfTheTaxMenusOpensFromItsItemAndPrints)
{
    exec(QStringLiteral("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR) VALUES ('4711', '2024', 'VAREJO', 12)"));
    QWidget janela;
    int previas = 0;
    onPreview = [&](fw::report::ReportPreview& preview) { previas += preview.pageCount() > 0; };

    for (const char* lista : {"Relatório - TLF", "Relatório das Inscrições TLF - Ativas", "Relatório das Inscrições TLF - Inativas",
                              "Relatório Cálculo TLF", "Relatório dos Alvarás", "Relatório de ISSQN",
                              "Relatório da Nota Fiscal de Serviços - Avulsa", "Relatório do Alvará de Construção",
                              "Relatório de I R R F"}) {
        const auto* i = item(QString::fromUtf8(lista));
        ASSERT_NE(i, nullptr) << lista;
        EXPECT_TRUE(core::menu::isAvailable(*i)) << lista;
        const int antes = previas;
        core::menu::runMenuItem(*i, &janela);
        EXPECT_EQ(previas, antes + 1) << lista;
        EXPECT_EQ(core::TituloRelatorio, QString::fromUtf8(lista));
    }

    const struct {
        const char* caption;
        int cliente;
    } notificacoes[] = {{"Berlavia { Notificação - TLF }", 1}, {"Bertual { Notificação - TLF }", 25},
                        {"Pessala { Notificação - TLF }", 5}, {"Notificação - ISSQN", 0}};
    for (const auto& n : notificacoes) {
        const auto* i = item(QString::fromUtf8(n.caption));
        ASSERT_NE(i, nullptr) << n.caption;
        if (n.cliente) {
            EXPECT_TRUE(i->visibleFor(n.cliente)) << n.caption;
            EXPECT_FALSE(i->visibleFor(2)) << n.caption;
        }
        EXPECT_TRUE(core::menu::isAvailable(*i)) << n.caption;
        bool escondidos = false;
        QTimer::singleShot(0, &janela, [&] {
            auto* dialogo = dynamic_cast<core::DialogoNotificacao*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            escondidos = !dialogo->Label2->isVisible() && !dialogo->iAno->isVisible();
            dialogo->Botao_Salvar->click();
            dialogo->close();
        });
        const int antes = previas;
        core::menu::runMenuItem(*i, &janela);
        EXPECT_TRUE(escondidos) << n.caption;
        EXPECT_EQ(previas, antes + 1) << n.caption;
    }

    const auto* atividade = item(QString::fromUtf8("Relatório - TLF por Atividade"));
    ASSERT_NE(atividade, nullptr);
    QTimer::singleShot(0, &janela, [&] {
        auto* dialogo = dynamic_cast<TFrm_PorCalculoTLF*>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        dialogo->LCodigo->setText("4711");
        dialogo->LAno->setText("2024");
        dialogo->Botao_Novo->click();
        dialogo->close();
    });
    const int antes = previas;
    core::menu::runMenuItem(*atividade, &janela);
    EXPECT_EQ(previas, antes + 1);
    EXPECT_EQ(core::TituloRelatorio, QString::fromUtf8("Relatório - TLF por Atividade"));
}
