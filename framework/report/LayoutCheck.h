#pragma once
#include "framework/report/Layout.h"
#include <QString>
#include <vector>

// Finds what a clerk would see as a misprint on laid-out pages: a text cut by its box, something reaching over the
// page frame or out of the printable area, two texts of one band printed into each other. It only looks; it never
// changes what prints.
namespace fw::report {

struct LayoutFault {
    enum class Kind { TooWide, TooTall, OutsideArea, OverFrame, Overlap };
    Kind kind;
    QString report;
    int page = 0;
    QString band;
    QString item;  // the element's name, or its text when it has none
    QString text;
    qreal by = 0;  // millimetres
    QString other;  // the other text of an overlap
    QString describe() const;
};

// Faults of one laid-out page; `report` names the report in the faults.
std::vector<LayoutFault> checkLayout(const Page& page, const QString& report = {});
// Runs the report and checks every page.
std::vector<LayoutFault> checkLayout(Report& report);
QString describe(const std::vector<LayoutFault>& faults);

// Where a text item's glyphs land on the page (its box when it has a background), millimetres; clipped to the box.
QRectF inkRect(const PageItem& item);

}  // namespace fw::report
