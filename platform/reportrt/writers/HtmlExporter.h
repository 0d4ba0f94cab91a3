#pragma once

#include "reportrt/writers/GridExporter.h"

#include <QIODevice>

namespace qr::reportrt {

// The report as one self-contained HTML page: a table in reading order, the page header's cells as
// headings, styles inside the page.
class HtmlExporter : public GridExporter {
  public:
    HtmlExporter(QIODevice& out, const ReportDefinition& report, const QString& title);

    void finish() override;

  protected:
    void writeRow(const GridRow& row) override;

  private:
    QIODevice& out_;
    bool hasRows_ = false;
};

} // namespace qr::reportrt
