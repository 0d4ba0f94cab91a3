#pragma once

#include "reportrt/writers/GridBuilder.h"
#include "reportrt/writers/PageExporter.h"

namespace qr::reportrt {

// A page format written as rows and columns: the pages pass through one GridBuilder.
class GridExporter : public PageExporter {
  public:
    void addPage(const Page& page) override {
        for (const GridRow& row : grid_.rows(page))
            writeRow(row);
    }

  protected:
    GridExporter(const ReportDefinition& report, bool columnHeadings) : grid_(report, columnHeadings) {}
    virtual void writeRow(const GridRow& row) = 0;

    GridBuilder grid_;
};

} // namespace qr::reportrt
