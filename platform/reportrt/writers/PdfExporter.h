#pragma once

#include "reportrt/layout/PagePainter.h"
#include "reportrt/writers/PageExporter.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

namespace qr::reportrt {

// Pages as a PDF document with its fonts embedded.
class PdfExporter : public PageExporter {
  public:
    PdfExporter(QIODevice& out, const QString& title);
    ~PdfExporter() override;

    void addPage(const Page& page) override;
    void finish() override;

  private:
    void setPageSize(const Page& page);

    QIODevice& out_;
    QPdfWriter writer_;
    std::unique_ptr<QPainter> painter_;
    PagePainter pagePainter_;
};

} // namespace qr::reportrt
