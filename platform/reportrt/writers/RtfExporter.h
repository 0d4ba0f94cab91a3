#pragma once

#include "reportrt/common/TemporaryOutput.h"
#include "reportrt/writers/GridExporter.h"

#include <QIODevice>

#include <unordered_map>

namespace qr::reportrt {

// The report as a Rich Text Format document: one table row per grid row, on the report's paper.
// The colour table must precede the rows but is known only after the last one, so the rows are
// spooled to a temporary file and copied out behind the header at the end: memory stays bounded.
class RtfExporter : public GridExporter {
  public:
    RtfExporter(QIODevice& out, const ReportDefinition& report, const QString& title);

    void finish() override;

  protected:
    void writeRow(const GridRow& row) override;

  private:
    // The colour's number in the colour table, adding it when it is new.
    int colorNumber(QRgb color);
    QByteArray colorTable() const;

    QIODevice& out_;
    QByteArray documentStart_;   // the title and the page, after the tables
    QList<QByteArray> cellEnds_; // each column's right boundary
    std::unordered_map<QRgb, int> colorNumbers_;
    SpoolFile rows_;
};

} // namespace qr::reportrt
