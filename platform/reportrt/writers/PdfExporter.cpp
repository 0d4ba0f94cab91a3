/*
 * Streams pages into a PDF file. The constructor reserves object numbers for the catalog, page
 * tree, shared resources and info before any page exists. Each addPage writes the page's content
 * stream, the images it queued, and a page object that points to the reserved page tree and
 * resources. finish fills in those reserved objects once everything they list is known, so every
 * addPage must come before finish.
 */
#include "reportrt/writers/PdfExporter.h"

#include "reportrt/pdf/PageContent.h"
#include "reportrt/pdf/PdfSyntax.h"

#include <QDateTime>

namespace qr::reportrt {

namespace {
// A document without pages still opens: it gets one blank A4 page.
constexpr double BlankPageWidth = 595, BlankPageHeight = 842;
} // namespace

struct PdfExporter::Document {
    // Members are built in their declared order, so file exists before the reserved numbers and
    // the font, image and content writers that use it. fonts receives a callback so it can reserve
    // numbers later.
    Document(QIODevice& out, const QString& documentTitle)
        : title(documentTitle), file(out), catalog(file.reserve()), pages(file.reserve()),
          resources(file.reserve()), info(file.reserve()), fonts([this] { return file.reserve(); }),
          images(file), content(file, fonts, images) {}

    QString title;
    pdf::PdfFile file;
    int catalog, pages, resources, info;
    pdf::PdfFonts fonts;
    pdf::PdfImages images;
    pdf::PageContent content;
    std::vector<int> pageObjects;
};

PdfExporter::PdfExporter(QIODevice& out, const QString& title)
    : document_(std::make_unique<Document>(out, title)) {}

PdfExporter::~PdfExporter() = default;

void PdfExporter::addPage(const Page& page) {
    Document& d = *document_;
    const int content = d.file.reserve();
    // The content goes out first and its queued images right after, so only the fonts wait for
    // finish.
    d.content.write(content, page);
    d.images.writePending();
    const int object = d.file.reserve();
    std::string body = "<</Type/Page/Parent " + std::to_string(d.pages) + " 0 R/MediaBox[0 0 ";
    pdf::appendNumber(body, page.width);
    body += ' ';
    pdf::appendNumber(body, page.height);
    body +=
        "]/Resources " + std::to_string(d.resources) + " 0 R/Contents " + std::to_string(content) + " 0 R>>";
    d.file.writeObject(object, body);
    d.pageObjects.push_back(object);
}

void PdfExporter::finish() {
    Document& d = *document_;
    if (d.pageObjects.empty())
        addPage(Page{1, BlankPageWidth, BlankPageHeight, {}, {}});
    // Fonts are embedded only now, after every page has used them, and before the resources, which
    // list them.
    d.fonts.embed(d.file);
    d.file.writeObject(d.resources, "<<" + d.fonts.resources() + d.images.resources() +
                                        "/ProcSet[/PDF/Text/ImageB/ImageC]>>");
    std::string kids;
    for (const int page : d.pageObjects)
        kids += std::to_string(page) + " 0 R ";
    d.file.writeObject(d.pages, "<</Type/Pages/Kids[" + kids + "]/Count " +
                                    std::to_string(d.pageObjects.size()) + ">>");
    d.file.writeObject(d.catalog, "<</Type/Catalog/Pages " + std::to_string(d.pages) + " 0 R>>");
    // The date is taken in UTC in the yyyyMMddHHmmss form, which is why a Z follows it.
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    d.file.writeObject(
        d.info, "<</Title " + pdf::textString(d.title.toStdU16String()) +
                    "/Creator(Quillrun)/Producer(Quillrun)/CreationDate(D:" + now.toStdString() + "Z)>>");
    // The trailer names the catalog as root and the info object.
    d.file.finish(d.catalog, d.info);
}

} // namespace qr::reportrt
