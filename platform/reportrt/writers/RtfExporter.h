#pragma once

#include "reportrt/writers/GridExporter.h"

#include <QIODevice>

namespace qr::reportrt {

// The report as a Rich Text Format document: one table row per grid row, on the report's paper.
class RtfExporter : public GridExporter {
  public:
    RtfExporter(QIODevice& out, const ReportDefinition& report, const QString& title);

    void finish() override;

  protected:
    void writeRow(const GridRow& row) override;

  private:
    QIODevice& out_;
    QByteArray rowStart_; // the row definition with its cell boundaries, the same for every row
};

} // namespace qr::reportrt
