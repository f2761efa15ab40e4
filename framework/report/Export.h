#pragma once
#include "framework/report/Layout.h"
#include <QString>
#include <functional>

class QPrinter;

// A report's outputs. Each call is a new run of the report: its before-print handlers start afresh.
// Files that cannot be written throw fw::Error.
namespace fw::report {

// Runs the report and hands over its pages one at a time (nothing is kept); returns the page count.
int forEachPage(Report& report, const std::function<void(const Page&)>& visit);

void exportPdf(Report& report, const QString& path);
// The pages as plain text (Windows-1252), line by line as each page shows its texts (a wrapped text on its lines,
// texts side by side on one), each placed by its position; pages end with a form feed.
void exportText(Report& report, const QString& path);
// One line per printed band with its texts separated by ";" (Windows-1252); page headers and footers and the
// repeated column headers of later pages are left out.
void exportCsv(Report& report, const QString& path);
// One HTML file: every page drawn with positioned boxes, pictures embedded as JPEG data.
void exportHtml(Report& report, const QString& path);
void exportTo(Report& report, ExportFormat format, const QString& path);
// Prints on the printer as set up by the caller (printer, copies).
void printReport(Report& report, QPrinter& printer);

}  // namespace fw::report
