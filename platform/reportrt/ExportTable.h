#pragma once

#include "api/ReportRuntime.h"
#include "reportrt/RecordSource.h"
#include "reportrt/writers/PageExporter.h"

#include <QIODevice>

#include <functional>

namespace qr::reportrt {

class ReportExportOptions : public runtime::ExportOptions {
  public:
    void setDestinationType(int destinationType) override { destinationType_ = destinationType; }
    void setFormatType(int formatType) override { formatType_ = formatType; }
    void setDiskFileName(const std::string& fileName) override { diskFileName_ = fileName; }
    void setXlsColumnHeadings(bool on) override { xlsColumnHeadings_ = on; }
    void setXmlInlineSchema(bool on) override { xmlInlineSchema_ = on; }

    int destinationType() const { return destinationType_; }
    int formatType() const { return formatType_; }
    const std::string& diskFileName() const { return diskFileName_; }
    bool xlsColumnHeadings() const { return xlsColumnHeadings_; }
    bool xmlInlineSchema() const { return xmlInlineSchema_; }

  private:
    int destinationType_ = 0;
    int formatType_ = 0;
    std::string diskFileName_;
    bool xlsColumnHeadings_ = false;
    bool xmlInlineSchema_ = false;
};

// What the writers of an export take from a report.
struct ExportInput {
    const ReportDefinition& definition;
    RecordSource& records;
    QString title;
    const ReportExportOptions& options;
    // Hands the report's pages to a page exporter, then finishes it.
    std::function<void(PageExporter&)> writePages;
    // Writes the report file itself with this run's data saved in it, for a file in `folder`.
    std::function<void(QIODevice& out, const QString& folder)> writeReportFile;
};

using ExportWriter = void (*)(const ExportInput& input, QIODevice& out);

// The writer of export format `formatType` (ExportFormats.h). Throws qr::Error 20551 for a format
// this runtime does not write.
ExportWriter exportWriter(int formatType);

} // namespace qr::reportrt
