// Qt's file dialog in Portuguese, its file list dated and sized the Brazilian way in columns wide enough for them.
#include "framework/ui/Desktop.h"
#include "framework/ui/FileDialogs.h"
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

// Runs the real dialog over a temporary folder holding one subfolder and one 2048-byte file with a
// fixed date, then reads the texts and widths back from its list, header and labels. Nothing is
// accepted or saved.
TEST(FileDialogs, TheSaveDialogSpeaksPortugueseAndDatesTheBrazilianWay)
{
    // The translators the application already has, kept so that those the load adds can be told
    // apart and taken out at the end.
    const auto before = qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(fw::ui::loadQtTranslations(*qApp)) << "qt6-translations-l10n is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Notas")));
    QFile file(dir.filePath(QStringLiteral("carnes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.flush();
    // Set after the flush, since bytes still buffered would be written later and could move the
    // date to the present.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2021, 3, 5), QTime(14, 30)), QFileDevice::FileModificationTime));
    file.close();

    // With no owner widget, the smart pointer alone deletes the dialog.
    std::unique_ptr<QFileDialog> dialog(fw::ui::fileDialog(nullptr, QStringLiteral("Salvar"), dir.filePath(QStringLiteral("Lista")),
                                                           {QStringLiteral("Texto (*.txt)")}, true));
    dialog->show();
    auto* list = dialog->findChild<QTreeView*>();
    ASSERT_NE(list, nullptr);
    QAbstractItemModel* model = list->model();
    // The list is filled in the background after the dialog shows, so the test waits for both
    // entries, the folder and the text file, before reading any row.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(list->rootIndex()) == 2; }, 5000));
    QMap<QString, QStringList> rows;  // name: size, kind, date
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        QStringList columns;
        // Column 0 is the name, so columns 1 to 3 land at positions 0 to 2 of the list: size,
        // kind, date.
        for (int column = 1; column < 4; ++column) columns << model->index(row, column, list->rootIndex()).data().toString();
        rows[model->index(row, 0, list->rootIndex()).data().toString()] = columns;
    }
    EXPECT_EQ(rows.value(QStringLiteral("Notas")).value(1), QStringLiteral("Pasta"));
    // 2048 / 1024 = 2, written with two decimals and the Brazilian comma.
    EXPECT_EQ(rows.value(QStringLiteral("carnes.txt")).value(0), QStringLiteral("2,00 KiB"));
    EXPECT_EQ(rows.value(QStringLiteral("carnes.txt")).value(2), QStringLiteral("05/03/2021 14:30"));
    QStringList headers;
    for (int column = 0; column < 4; ++column) headers << model->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Nome"), QStringLiteral("Tamanho"), QStringLiteral("Tipo"),
                                    QStringLiteral("Data de modificação")}));
    // Its columns show the longest Brazilian size and date and every title whole.
    QHeaderView* header = list->header();
    // The style's focus margin plus one pixel, on both sides of the text.
    const int cellMargins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int titleMargins = 2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // 1.024,00 KiB is as long as a size in KiB gets: 1.048.575 bytes are 1.023,999 KiB, which two
    // decimals round up.
    const std::pair<int, QString> widest[] = {{1, QStringLiteral("1.024,00 KiB")}, {3, QStringLiteral("13/12/2026 21:14")}};
    for (const auto& [column, value] : widest)
        EXPECT_GE(header->sectionSize(column), list->fontMetrics().horizontalAdvance(value) + cellMargins) << value.toStdString();
    for (int column = 1; column < 4; ++column)
        EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(headers[column]) + titleMargins)
            << headers[column].toStdString();
    // The kind column shows the longest kind listed whole ("Tipo" was cut at the width of "mp3Folder").
    int widestKind = 0;
    for (const QStringList& columns : std::as_const(rows))
        widestKind = std::max(widestKind, list->fontMetrics().horizontalAdvance(columns.value(1)));
    // Makes sure the listed kinds are wider than that sample, without which the next check would
    // prove little.
    EXPECT_GT(widestKind, list->fontMetrics().horizontalAdvance(QStringLiteral("mp3Folder")));
    // Awaited rather than read once, as this column may be widened only after its rows have
    // arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return header->sectionSize(2) >= widestKind + cellMargins; }, 2000))
        << header->sectionSize(2) << " < " << widestKind + cellMargins;
    QStringList labels;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Procurar em:"))) << labels.join(u'|').toStdString();
    // The dialog goes first, so that removing the translators does not retranslate a live one.
    dialog.reset();

    // Leaves later tests in the same process with the translators they would have had. The loop
    // runs over a returned list, so deleting the children does not disturb it.
    for (QTranslator* added : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly))
        if (!before.contains(added)) {
            QCoreApplication::removeTranslator(added);
            delete added;
        }
}
