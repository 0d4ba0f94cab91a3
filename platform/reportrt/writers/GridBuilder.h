#pragma once

#include "reportrt/layout/PageModel.h"

#include <QList>

#include <vector>

namespace qr::reportrt {

struct GridCell {
    int column = 0;
    const PageElement* element = nullptr; // text, value, font and alignment
    QString text;                         // the element's text, or several joined by spaces
    const PageElement* picture = nullptr; // a picture shown in the cell, before its text
};

struct GridRow {
    BandRole role = BandRole::Body;
    std::vector<GridCell> cells;
};

// Turns positioned pages into rows and columns for the grid formats (spreadsheet, HTML, word
// processors): a column starts at each left edge where the report places text or a picture, a row at
// each distinct top. Page footers are left out, and the page header is kept once, from the first page,
// as the column headings when asked for.
class GridBuilder {
  public:
    GridBuilder(const ReportDefinition& report, bool columnHeadings);

    // Column left edges and widths in points, from the page's left edge.
    const QList<double>& columnStarts() const { return starts_; }
    double columnWidth(int column) const;

    // The rows of one page, in reading order; cells in column order. The rows point into `page`.
    std::vector<GridRow> rows(const Page& page);

  private:
    int columnOf(double x) const;

    QList<double> starts_;
    double right_ = 0;
    bool columnHeadings_;
    bool firstPage_ = true;
};

} // namespace qr::reportrt
