#pragma once

#include "reportrt/writers/DocumentPicture.h"
#include "reportrt/writers/GridExporter.h"

#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <map>
#include <vector>

namespace qr::reportrt {

// The report as an Office Open XML word-processing document (.docx): one table row per grid row,
// on the report's paper, pictures inline in their cells. The document part and each distinct
// picture are written to temporary files as rows arrive, so memory stays bounded, and packed with
// libzip at the end.
class DocxExporter : public GridExporter {
  public:
    DocxExporter(QIODevice& out, const ReportDefinition& report, const QString& title);

    void finish() override;

  protected:
    void writeRow(const GridRow& row) override;

  private:
    void writeCell(int column, const GridCell* cell);
    void writePicture(const PageElement& element);
    // The relationship that names the picture's part, adding the part when it is new.
    QString pictureRelationship(const DocumentPicture& picture);

    QIODevice& out_;
    const ReportDefinition& report_;
    QString title_;
    QTemporaryDir folder_;
    QFile document_;
    QXmlStreamWriter xml_;
    bool hasRows_ = false;
    std::map<QByteArray, QString> pictureRelationships_; // by content
    std::vector<QString> pictureParts_;                  // word/media/..., in relationship order
    int drawings_ = 0;
};

} // namespace qr::reportrt
