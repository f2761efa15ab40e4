// The message boxes as the screen shows them.
#include "framework/ui/Messages.h"
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// The closing message of a long run: many sections over a list of refused rows. Its lines stay lines and the box
// stays within a 1366-pixel screen.
TEST(Messages, AMessageWithAListKeepsItsLinesAndFitsTheScreen)
{
    QString texto = QStringLiteral("Importação concluida!\r");
    for (int i = 1; i <= 14; ++i)
        texto += QStringLiteral("\rS E C Ã O  %1: 1.000 lido(s), 998 importado(s), 0 já existente(s), 0 pulado(s), 2 recusado(s)").arg(i);
    const QString detalhe = QStringLiteral("S E C Ã O  1, linha 2: recusada\nS E C Ã O  1, linha 3: recusada");
    auto anterior = fw::Messages::setSink(nullptr);
    QString rotulo, lista;
    int largura = 0;
    QTimer::singleShot(0, [&] {
        auto* caixa = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(caixa, nullptr);
        for (QLabel* l : caixa->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Importação"))) rotulo = l->text();
        if (auto* p = caixa->findChild<QPlainTextEdit*>()) lista = p->toPlainText();
        largura = caixa->width();
        caixa->close();
    });
    fw::Messages::inform(texto, detalhe);
    fw::Messages::setSink(anterior);
    EXPECT_EQ(rotulo, QString(texto).replace(u'\r', u'\n'));
    EXPECT_EQ(lista, detalhe);
    EXPECT_GT(largura, 0);
    EXPECT_LE(largura, 1366);
}

// A typed answer ("Informe Ano"): the field selected to type over, OK and Cancelar pressed by their Alt letters.
TEST(Messages, ATypedAnswerIsGivenByKeys)
{
    auto anterior = fw::Messages::setSink(nullptr);
    const struct {
        Qt::Key letter;
        std::optional<QString> answer;
    } cases[] = {{Qt::Key_O, QStringLiteral("2025")}, {Qt::Key_C, std::nullopt}};
    for (const auto& c : cases) {
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            QWidget* caixa = QApplication::activeModalWidget();
            ASSERT_NE(caixa, nullptr);
            for (const QPushButton* b : caixa->findChildren<QPushButton*>()) buttons << b->text();
            QApplication::setActiveWindow(caixa);
            QWidget* campo = caixa->focusWidget();
            ASSERT_NE(campo, nullptr);
            QTest::keyClicks(campo, QStringLiteral("2025"));
            QTest::keyClick(campo, c.letter, Qt::AltModifier);
            // A letter presses its button as a click does, a moment later.
            if (!QTest::qWaitFor([&] { return QApplication::activeModalWidget() != caixa; }, 2000)) caixa->close();
        });
        EXPECT_EQ(fw::Messages::askText(QStringLiteral("Atenção"), QStringLiteral("Informe Ano"), QStringLiteral("2024")), c.answer);
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Cancelar"), QStringLiteral("&OK")}));
    }
    fw::Messages::setSink(anterior);
}
