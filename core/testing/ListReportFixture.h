/*
 * Lets a Google Test case open a list report and check the result either as laid-out bands or as
 * text extracted from an exported PDF. SetUp opens the database and fills the globals before it
 * installs the interceptor, and a derived fixture calls it first and then overrides what it needs.
 * When a preview comes up, the interceptor copies its pages into the fixture and then hands the
 * live preview to the test's callback, where exports are made. The static helpers search the
 * copied pages, while the free functions run command-line PDF tools on exported files.
 */
#pragma once
// Test support for list reports: a fresh system database behind dmPrincipal, the configuration values the
// list header reads, and the preview intercepted so a test can export what the clerk would see.
#include "core/menu/FeatureRegistry.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "framework/report/Export.h"
#include "framework/report/Jpeg.h"
#include "framework/report/Preview.h"
#include "framework/testing/SystemDatabase.h"
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace core::testing {

// Failure shows only in the text: a program that can't start gives an empty string, and error
// output is dropped.
inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text of a PDF page (1-based) or of the whole file (0).
inline QString pdfText(const QString& path, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    // First and last page are set alike, so page 2 gives "-f 2 -l 2" and only that page is
    // extracted.
    if (page > 0) arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // The final "-" sends the text to standard output, where runTool reads it.
    return runTool(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"));
}

inline int pdfPages(const QString& path)
{
    for (const QString& line : runTool(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    // Reached when no line starts with "Pages:", as when the tool didn't run, so a failure can't
    // pass for an empty document.
    return -1;
}

// A small JPEG picture of one colour, as a logo blob.
inline QByteArray jpegOfColour(const QColor& colour, int size = 32)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    return fw::jpeg::encode(image, 95);
}

class ListReportFixture : public ::testing::Test {
protected:
    // Declared before dm, so it is destroyed after dm and the connection dm holds.
    fw::testing::SystemDatabase db;
    TdmPrincipal dm;
    QTemporaryDir out;
    // What the intercepted preview showed: its pages laid out, and the report to export again.
    std::vector<fw::report::Page> pages;
    // Optional; set it before opening the report. When empty, the pages are still captured.
    std::function<void(fw::report::ReportPreview&)> onPreview;
    fw::report::ReportPreview::Interceptor previous;

    void SetUp() override
    {
        db.openWith(*dm.KDConnection);
        EstadoPrefeitura = QStringLiteral("ESTADO DE ALAGOAS");
        NomePrefeitura = QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA");
        CNPJPrefeitura = QStringLiteral("12.345.678/0001-90");
        AnoTrabalho = QStringLiteral("2024");
        CorFaixa1 = QStringLiteral("clMoneyGreen");
        CorFaixa2 = QStringLiteral("clWhite");
        CorCabecalho = QStringLiteral("clSilver");
        // The lambda holds this fixture's address, so it must not stay installed after the test;
        // TearDown puts the previous interceptor back.
        previous = fw::report::ReportPreview::setInterceptor([this](fw::report::ReportPreview& preview) {
            // Only the latest preview's pages are kept.
            pages.clear();
            for (int i = 0; i < preview.pageCount(); ++i) pages.push_back(*preview.page(i));
            if (onPreview) onPreview(preview);
        });
    }

    // A fixture that overrides this must call it, or the interceptor outlives the object it points
    // to.
    void TearDown() override { fw::report::ReportPreview::setInterceptor(previous); }

    // Values bind to the "?" marks in order. A failed assertion leaves only this function, so the
    // calling test goes on.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(dm.KDConnection->database());
        ASSERT_TRUE(query.prepare(sql)) << query.lastError().text().toStdString();
        for (const QVariant& v : values) query.addBindValue(v);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    void addOrgao(const QString& cnpj, const QString& nome, const QByteArray& logo)
    {
        // Matching on CNPJ makes a second call for the same one update its row; an empty logo is
        // stored as a typed null.
        exec(QStringLiteral("UPDATE OR INSERT INTO ORGAO (CNPJ, ORGAO, SETOR, B_LOGOMARCA) VALUES (?, ?, ?, ?) MATCHING (CNPJ)"),
             {cnpj, nome, QStringLiteral("SETOR DE ARRECADACAO"), logo.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(logo)});
    }

    // Opens the list the way the menu does and returns the path of each export made from its preview.
    void openList(const QString& className, const QString& title, const QVariantMap& parameters = {})
    {
        TituloRelatorio = title;
        ASSERT_TRUE(FeatureRegistry::showReport(className, nullptr, parameters));
    }

    QString exportFromPreview(fw::report::ReportPreview& preview, fw::report::ExportFormat format, const QString& name)
    {
        const QString path = out.filePath(name);
        preview.saveAs(format, path);
        return path;
    }

    // The pointer leads into the given page, so one taken from pages dangles once another preview
    // replaces them.
    static const fw::report::PlacedBand* band(const fw::report::Page& page, const QString& name, int occurrence = 0)
    {
        for (const auto& b : page.bands)
            if (b.name == name && occurrence-- == 0) return &b;
        return nullptr;
    }

    static int countBands(const fw::report::Page& page, const QString& name)
    {
        int n = 0;
        for (const auto& b : page.bands) n += b.name == name;
        return n;
    }

    static bool hasPicture(const fw::report::PlacedBand& b)
    {
        for (const auto& item : b.items)
            if (item.type == fw::report::PageItem::Type::Picture) return true;
        return false;
    }

    // An index out of range, negative ones included, throws from at() rather than reading past the
    // items.
    static QString textOf(const fw::report::PlacedBand& b, int index) { return b.items.at(size_t(index)).text; }
};

}  // namespace core::testing
