#pragma once

#include "reportrt/writers/GridExporter.h"

#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

namespace qr::reportrt {

// The report as an Office Open XML word-processing document (.docx): one table row per grid row,
// on the report's paper. The document part is written to a temporary file as rows arrive, so
// memory stays bounded, and packed with libzip at the end.
class DocxExporter : public GridExporter {
  public:
    DocxExporter(QIODevice& out, const ReportDefinition& report, const QString& title);

    void finish() override;

  protected:
    void writeRow(const GridRow& row) override;

  private:
    void writeCell(int column, const GridCell* cell);

    QIODevice& out_;
    const ReportDefinition& report_;
    QString title_;
    QTemporaryDir folder_;
    QFile document_;
    QXmlStreamWriter xml_;
    bool hasRows_ = false;
};

} // namespace qr::reportrt
