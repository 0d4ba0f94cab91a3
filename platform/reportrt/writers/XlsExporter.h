#pragma once

#include "reportrt/definition/RecordCursor.h"
#include "reportrt/writers/GridExporter.h"
#include "reportrt/writers/XlsxWorkbook.h"

#include <QIODevice>
#include <QTemporaryDir>

#include <memory>

namespace qr::reportrt {

// The report as a formatted workbook: its columns, group headings and totals with their fonts,
// alignment and number formats; the page header once on top when column headings are asked for.
class XlsExporter : public GridExporter {
  public:
    XlsExporter(QIODevice& out, const ReportDefinition& report, const QString& title, bool columnHeadings);
    ~XlsExporter() override;

    void finish() override;

  protected:
    void writeRow(const GridRow& row) override;

  private:
    QIODevice& out_;
    QString path_;
    QTemporaryDir folder_;
    std::unique_ptr<XlsxWorkbook> workbook_;
    int row_ = 0;
};

// The records as a workbook: a heading row, then one row per record and one typed cell per field.
void writeXlsData(RecordCursor& records, const QStringList& headings, const QString& title, QIODevice& out);

} // namespace qr::reportrt
