#pragma once

#include "reportrt/writers/PageExporter.h"

#include <QIODevice>

#include <memory>

namespace qr::reportrt {

// Pages as a PDF document, each page written as soon as it arrives, with the fonts embedded once
// each as subsets at the end.
class PdfExporter : public PageExporter {
  public:
    PdfExporter(QIODevice& out, const QString& title);
    ~PdfExporter() override;

    void addPage(const Page& page) override;
    void finish() override;

  private:
    struct Document;
    std::unique_ptr<Document> document_;
};

} // namespace qr::reportrt
