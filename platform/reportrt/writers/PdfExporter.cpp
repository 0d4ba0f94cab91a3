#include "reportrt/writers/PdfExporter.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/AtomicFile.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/layout/PagePainter.h"

#include <QPageSize>

namespace qr::reportrt {

namespace {
constexpr int PointsPerInch = 72;
}

PdfExporter::PdfExporter(QIODevice& out, const QString& title) : out_(out), writer_(&out) {
    writer_.setResolution(PointsPerInch);
    writer_.setTitle(title);
    writer_.setCreator(QStringLiteral("Quillrun"));
    writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
}

PdfExporter::~PdfExporter() = default;

void PdfExporter::setPageSize(const Page& page) {
    writer_.setPageSize(
        QPageSize(QSizeF(page.width, page.height), QPageSize::Point, QString(), QPageSize::ExactMatch));
}

void PdfExporter::addPage(const Page& page) {
    // QPdfWriter ignores failed writes: the previous page's failure ends the export here.
    throwIfWriteFailed(out_);
    setPageSize(page);
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&writer_))
            throw Error(runtime::errors::OutputNotWritable, RuntimeSource, "cannot start the PDF document");
    } else if (!writer_.newPage()) {
        throw Error(runtime::errors::OutputNotWritable, RuntimeSource,
                    "cannot add a page to the PDF document");
    }
    pagePainter_.paint(*painter_, page);
}

void PdfExporter::finish() {
    if (painter_)
        painter_->end();
}

} // namespace qr::reportrt
