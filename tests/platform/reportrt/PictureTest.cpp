/*
 * Checks pictures from bytes to pixels. It covers where each fit places a picture in its box,
 * which bytes checkedPicture accepts or refuses, and how ReportPictures shares files and field
 * values and reports the ones it cannot show. It also checks that layout hands one picture to
 * every page, that the PDF writer embeds each picture once, and that the PDF and the viewer's
 * painter clip each fit alike. Most cases use a banner whose blue left quarter tells which part of
 * the picture a fit keeps.
 */
#include "api/Error.h"
#include "api/ReportErrors.h"
#include "platform/reportrt/ListCursor.h"
#include "reportrt/common/AtomicFile.h"
#include "reportrt/definition/ReportFileReader.h"
#include "reportrt/layout/PagePainter.h"
#include "reportrt/layout/PictureData.h"
#include "reportrt/layout/PictureFit.h"
#include "reportrt/layout/ReportLayout.h"
#include "reportrt/writers/PdfExporter.h"
#include "support/OutsideTool.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>

namespace qr::reportrt {
namespace {

using testing::toolOutput;

// Encodes with Qt's image writers into bytes that can be handed to checkedPicture.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// 200 x 100 pixels: the left quarter blue, the rest red; what each fit keeps of it tells them apart.
QImage bannerImage() {
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(0, 0, 50, 100, Qt::blue);
    return image;
}

// The banner as SVG. The tests expect an SVG to report a width of 1000 with the height in
// proportion, so 200 x 100 gives 1000 x 500 and 30 x 10 gives 1000 x 333.
const QByteArray Svg = QByteArrayLiteral(
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100"><rect width="200" height="100" fill="red"/>)"
    R"(<rect width="50" height="100" fill="blue"/></svg>)");

// On refusal the problem is recorded as a failure and null is returned, so callers must check the
// result before using it.
std::shared_ptr<const PagePicture> picture(const QByteArray& bytes) {
    QString problem;
    auto checked = checkedPicture(bytes, problem);
    EXPECT_TRUE(checked) << problem.toStdString();
    return checked;
}

PageElement pictureElement(std::shared_ptr<const PagePicture> shown, QRectF box, PictureFit fit) {
    PageElement element;
    element.kind = PageElement::Kind::Picture;
    element.rect = box;
    element.picture = std::move(shown);
    element.fit = fit;
    return element;
}

// Writes through writeFileAtomically, with "Pictures" as the document title.
void writePdf(const QString& path, const std::vector<Page>& pages) {
    writeFileAtomically(path, [&](QIODevice& out) {
        PdfExporter exporter(out, QStringLiteral("Pictures"));
        for (const Page& page : pages)
            exporter.addPage(page);
        exporter.finish();
    });
}

// In a 100-point box at (10, 20), KeepProportions scales 200 x 100 to 100 x 50 and centres it, so
// y = 20 + (100 - 50) / 2 = 45. Crop scales 200 x 100 until it covers the box, giving 200 x 100,
// and centres it, so x = 10 - (200 - 100) / 2 = -40. A picture of size zero simply fills the box.
TEST(PictureFit, PlacesThePictureInItsBoxForEachFit) {
    const QRectF box(10, 20, 100, 100);
    const struct {
        PictureFit fit;
        QSizeF picture;
        QRectF drawn;
    } cases[] = {
        {PictureFit::KeepProportions, {200, 100}, {10, 45, 100, 50}},
        {PictureFit::KeepProportions, {50, 100}, {35, 20, 50, 100}},
        {PictureFit::KeepProportions, {1, 1}, {10, 20, 100, 100}},
        {PictureFit::Stretch, {200, 100}, box},
        {PictureFit::Crop, {200, 100}, {-40, 20, 200, 100}},
        {PictureFit::Crop, {50, 100}, {10, -30, 100, 200}},
        {PictureFit::KeepProportions, {0, 0}, box},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureRect(box, c.picture, c.fit), c.drawn)
            << static_cast<int>(c.fit) << " " << c.picture.width() << "x" << c.picture.height();
}

TEST(PictureCheck, TakesPngJpegAndSelfContainedSvg) {
    const struct {
        QByteArray bytes;
        const char* type;
        QSize size;
    } cases[] = {
        {encoded(bannerImage(), "png"), PngType, {200, 100}},
        {encoded(bannerImage(), "jpeg"), JpegType, {200, 100}},
        {Svg, SvgType, {1000, 500}},
        {R"(<?xml version="1.0"?><!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" )"
         R"("http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd"><svg xmlns="http://www.w3.org/2000/svg" )"
         R"(xmlns:xlink="http://www.w3.org/1999/xlink" width="30" height="10"><defs><rect id="r" width="3" )"
         R"(height="1"/></defs><use xlink:href="#r"/></svg>)",
         SvgType,
         {1000, 333}},
    };
    for (const auto& c : cases) {
        const auto checked = picture(c.bytes);
        ASSERT_TRUE(checked);
        EXPECT_EQ(checked->mimeType, c.type);
        EXPECT_EQ(pictureSize(*checked), c.size) << c.type;
    }
}

// A PNG whose header, checksum included, claims a size its body does not hold.
QByteArray pngClaiming(int width, int height) {
    QByteArray png = encoded(bannerImage(), "png");
    // Writes the value big-endian, shifting by 24, 16, 8 and then 0 bits.
    const auto put = [&](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    put(16, static_cast<quint32>(width));
    put(20, static_cast<quint32>(height));
    // Computes CRC-32 bit by bit in the form PNG uses, over the chunk type and data, and stores
    // the inverted result. The header then checks out while the body still holds 200 x 100 pixels.
    quint32 crc = 0xFFFFFFFF;
    for (int at = 12; at < 29; ++at) {
        crc ^= static_cast<unsigned char>(png[at]);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    put(29, ~crc);
    return png;
}

// Each refusal must explain itself. The 60000 x 60000 claim is 3.6 billion pixels, over the 30
// million limit, and is refused from the header alone. The oversized buffer carries the eight
// bytes that open every PNG file, so it is refused for its size, not for its type. An SVG that
// refers to a file, a URL or a data URI is refused, as is one that declares entities or is
// malformed XML.
TEST(PictureCheck, RefusesWhatItCannotShowSafely) {
    const QByteArray png = encoded(bannerImage(), "png");
    QByteArray huge(MaxPictureBytes + 1, '\0');
    huge.replace(0, 8, "\x89PNG\r\n\x1a\n");
    const struct {
        QByteArray bytes;
        QString problem;
    } cases[] = {
        {"not a picture at all", "is not a PNG, JPEG or SVG picture"},
        {QByteArray(), "is not a PNG, JPEG or SVG picture"},
        {png.left(12), "has a broken PNG header"},
        {png.left(png.size() / 2), "cannot be decoded as PNG"},
        {pngClaiming(60000, 60000), "is 60000 x 60000 pixels, more than the 30 million"},
        {huge, "is larger than 32 MB"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="9" height="9">)"
         R"(<image xlink:href="/etc/passwd" width="9" height="9"/></svg>)",
         R"(refers to "/etc/passwd", which is never read)"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><image href="http://example.org/x.png"/></svg>)",
         R"(refers to "http://example.org/x.png", which is never read)"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><image width="9" height="9" )"
         R"(href="data:image/svg+xml;base64,PHN2Zy8+"/></svg>)",
         R"(refers to "data:image/svg+xml;base64,PHN2Zy8+", which is never read)"},
        {R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">)"
         R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]><svg xmlns="http://www.w3.org/2000/svg" width="9" )"
         R"(height="9"><text>&c;&c;&c;&c;&c;&c;&c;</text></svg>)",
         "declares XML entities"},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><rect></svg>)",
         "is not a well-formed SVG picture"},
    };
    for (const auto& c : cases) {
        QString problem;
        EXPECT_FALSE(checkedPicture(c.bytes, problem)) << c.problem.toStdString();
        EXPECT_TRUE(problem.contains(c.problem)) << problem.toStdString();
    }
}

// Relative names are resolved against the "reports" folder, so "../logo.png" and the absolute path
// name the same file and give the same shared picture. A missing file, a broken PNG, a named pipe
// made with mkfifo, and a directory each raise PictureUnreadable, with a message that names the
// full path or the reason.
TEST(ReportPictures, ReadsEachFileOnceAndNamesOneItCannotShow) {
    QTemporaryDir folder;
    const QDir dir(folder.path());
    dir.mkdir("reports");
    QFile logo(dir.filePath("logo.png"));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write(encoded(bannerImage(), "png"));
    logo.close();
    QFile broken(dir.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(encoded(bannerImage(), "png").left(20));
    broken.close();
    ASSERT_EQ(mkfifo(dir.filePath("pipe.png").toLocal8Bit().constData(), 0600), 0);

    ReportPictures pictures(dir.filePath("reports"), [](const QString&) {});
    const auto first = pictures.file("../logo.png");
    EXPECT_EQ(pictures.file(dir.filePath("logo.png")), first);
    const struct {
        QString name;
        QString message;
    } refused[] = {
        {"missing.png", "\"" + dir.filePath("reports/missing.png") + "\": there is no such file"},
        {"../broken.png", "\"" + dir.filePath("broken.png") + "\": the file has a broken PNG header"},
        {"../pipe.png", "it is not a regular file"},
        {"..", "it is not a regular file"},
    };
    for (const auto& c : refused) {
        try {
            pictures.file(c.name);
            ADD_FAILURE() << "read " << c.name.toStdString();
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), runtime::errors::PictureUnreadable);
            EXPECT_TRUE(QString::fromStdString(error.description()).contains(c.message))
                << error.description();
        }
    }
}

// Equal bytes give the same shared picture, even from a separate copy. An empty value yields no
// picture. The two texts that are no picture yield no picture and produce one warning between
// them, and a good value after them still gives a picture.
TEST(ReportPictures, SharesRepeatedFieldBytesAndWarnsOnceAboutOnesThatAreNoPicture) {
    QStringList warnings;
    ReportPictures pictures(QDir::tempPath(), [&](const QString& warning) { warnings.append(warning); });
    ObjectDef photo;
    photo.name = "Photo";
    photo.field = {"Products", "photo"};
    const QByteArray png = encoded(bannerImage(), "png");
    const auto first = pictures.field(photo, png);
    ASSERT_TRUE(first);
    EXPECT_EQ(pictures.field(photo, QByteArray(png)), first);
    EXPECT_FALSE(pictures.field(photo, QVariant()));
    EXPECT_FALSE(pictures.field(photo, QByteArray("plain text")));
    EXPECT_FALSE(pictures.field(photo, QByteArray("other text")));
    EXPECT_TRUE(pictures.field(photo, png));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.front(),
              "the picture \"Photo\" is left empty where Products.photo holds no picture it "
              "can show: a value is not a PNG, JPEG or SVG picture");
}

// A report showing a logo file in its page header and a photo field on every record.
std::vector<Page> layOutCatalogue(const QString& folder, const QList<QList<QVariant>>& rows) {
    // Static, so the report definition is parsed only once for all calls.
    static const ReportDefinition definition = readReportDefinition(R"(<report formatVersion="1"><sections>
        <section kind="pageHeader" height="60"><picture file="logo.svg" width="120" height="50"/></section>
        <section kind="details" height="40">
          <field source="P.name" width="100" height="12"/>
          <picture source="P.photo" x="200" width="60" height="36" fit="crop"/>
        </section></sections></report>)",
                                                                    "catalogue.rpt");
    LayoutServices services;
    // The logo's relative name is resolved against the given folder.
    services.pictures = std::make_shared<ReportPictures>(folder, [](const QString&) {});
    std::vector<Page> pages;
    layoutReport(
        definition,
        [&] {
            // A new cursor over the same rows is made each time the layout asks for one.
            return std::make_unique<ListCursor>(QList<FieldRef>{{"P", "name"}, {"P", "photo"}}, rows);
        },
        services, [&](Page&& page) { pages.push_back(std::move(page)); });
    return pages;
}

// The pointers point into pages, so they are valid only while that vector lives.
std::vector<const PageElement*> picturesOf(const std::vector<Page>& pages) {
    std::vector<const PageElement*> found;
    for (const Page& page : pages)
        for (const PageElement& element : page.elements)
            if (element.kind == PageElement::Kind::Picture)
                found.push_back(&element);
    return found;
}

// Row 7 has no photo. Odd rows carry the red banner and even rows a greyscale copy, so the details
// show two different pictures.
TEST(PictureLayout, EveryPageSharesOneReadingOfTheFileAndEachRecordShowsItsOwnBytes) {
    QTemporaryDir folder;
    QFile logo(QDir(folder.path()).filePath("logo.svg"));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write(Svg);
    logo.close();
    const QByteArray red = encoded(bannerImage(), "png");
    const QByteArray grey = encoded(bannerImage().convertToFormat(QImage::Format_Grayscale8), "png");
    QList<QList<QVariant>> rows;
    for (int i = 0; i < 60; ++i)
        rows.append({QStringLiteral("item %1").arg(i), i == 7 ? QVariant() : QVariant(i % 2 ? red : grey)});

    const std::vector<Page> pages = layOutCatalogue(folder.path(), rows);
    ASSERT_GT(pages.size(), 2u);
    std::set<const PagePicture*> logos, photos;
    int shown = 0;
    for (const PageElement* element : picturesOf(pages)) {
        (element->role == BandRole::PageHeader ? logos : photos).insert(element->picture.get());
        shown += element->role == BandRole::Details;
        EXPECT_EQ(element->fit,
                  element->role == BandRole::PageHeader ? PictureFit::KeepProportions : PictureFit::Crop);
    }
    // Every page header shows the same picture object, so the file was read only once.
    EXPECT_EQ(logos.size(), 1u);
    EXPECT_EQ(shown, 59); // the record without a photo shows none
    EXPECT_EQ((*logos.begin())->mimeType, SvgType);

    // Each call to layOutCatalogue makes its own ReportPictures, so the logo is read again and its
    // absence stops the layout.
    QFile::remove(logo.fileName());
    try {
        layOutCatalogue(folder.path(), rows);
        ADD_FAILURE() << "laid out without its logo";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), runtime::errors::PictureUnreadable);
    }
}

// There are 40 pages, each with the same PNG, JPEG and SVG pictures. The JPEG is checked again
// from its bytes on each page, and it must still be embedded only once.
TEST(PicturePdf, EmbedsEachPictureOnceHoweverManyPagesShowIt) {
    QTemporaryDir folder;
    const auto png = picture(encoded(bannerImage(), "png"));
    const auto jpeg = picture(encoded(bannerImage(), "jpeg"));
    const auto svg = picture(Svg);
    std::vector<Page> pages;
    for (int number = 1; number <= 40; ++number) {
        Page page{number, 595, 842, {}, {}};
        page.elements.push_back(pictureElement(png, {36, 36, 100, 50}, PictureFit::KeepProportions));
        // The same bytes read again are the same picture.
        page.elements.push_back(
            pictureElement(picture(jpeg->bytes), {150, 36, 100, 50}, PictureFit::Stretch));
        page.elements.push_back(pictureElement(svg, {260, 36, 100, 50}, PictureFit::Crop));
        pages.push_back(std::move(page));
    }
    const QString path = folder.filePath("pictures.pdf");
    writePdf(path, pages);
    EXPECT_FALSE(toolOutput("qpdf", {"--check", path}).isEmpty());

    // page num type width height color comp bpc enc interp object ID ...; a soft mask is listed
    // with the object of its image.
    QMap<QString, QString> objects;
    // The first two lines of pdfimages -list are headings. Keying on object ID and type counts
    // each embedded object once, however many pages list it. Column 2 is the type, columns 3 and 4
    // the size, column 5 the colour, column 8 the encoding and column 10 the object.
    for (const QString& line : toolOutput("pdfimages", {"-list", path}).split('\n').mid(2)) {
        const QStringList c = line.simplified().split(' ');
        if (c.size() > 11)
            objects[c[10] + ' ' + c[2]] = c[2] + ' ' + c[3] + 'x' + c[4] + ' ' + c[5] + ' ' + c[8];
    }
    QStringList kinds = objects.values();
    kinds.sort();
    EXPECT_EQ(kinds,
              QStringList({"image 200x100 rgb image", "image 200x100 rgb jpeg", "image 417x209 rgb image",
                           "smask 200x100 gray image", "smask 417x209 gray image"}));
    // Forty copies of each picture would not fit in 200 KB.
    EXPECT_LT(QFileInfo(path).size(), 200 * 1024);
}

// Draws the banner into a 100-point square box at (50, 50) with each fit, through the PDF writer
// and through the painter the viewer uses, and reads colours back at points in and around the box.
QImage drawnBy(bool pdf, const std::shared_ptr<const PagePicture>& shown, PictureFit fit,
               const QString& folder) {
    // The page is 200 points square. The viewer path paints at one pixel per point, and pdftoppm
    // at 72 dpi does the same, so both images can be sampled at the same points.
    Page page{1, 200, 200, {}, {}};
    page.elements.push_back(pictureElement(shown, {50, 50, 100, 100}, fit));
    if (!pdf) {
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PagePainter().paint(painter, page);
        return image;
    }
    const QString path = QDir(folder).filePath("fit.pdf");
    writePdf(path, {page});
    toolOutput("pdftoppm", {"-r", "72", "-png", "-singlefile", path, path});
    return QImage(path + ".png");
}

// Samples at (55, 60) near the box's top-left, (55, 100) and (140, 100) at mid-height, and (160,
// 100) just right of the box. KeepProportions draws a band from y 75 to 125, so (55, 60) is white
// and (55, 100) lies in the blue quarter, x 50 to 75. Crop spans x 0 to 200, so its blue falls
// left of the box and is clipped, leaving the box all red. Any colour other than white, red or
// blue reads as Colour(-1) and fails.
TEST(PictureDrawing, PdfAndViewerDrawEachFitClippedToItsBox) {
    QTemporaryDir folder;
    enum Colour { White, Red, Blue };
    const auto colourAt = [](const QImage& image, QPoint at) {
        const QColor c = image.pixelColor(at);
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
            return Red;
        if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
            return Blue;
        return c.red() > 230 && c.green() > 230 && c.blue() > 230 ? White : Colour(-1);
    };
    const struct {
        PictureFit fit;
        Colour topLeft, middleLeft, middleRight, rightOfBox;
    } cases[] = {
        {PictureFit::KeepProportions, White, Blue, Red, White},
        {PictureFit::Stretch, Blue, Blue, Red, White},
        {PictureFit::Crop, Red, Red, Red, White},
    };
    for (const auto& shown : {picture(encoded(bannerImage(), "png")), picture(Svg)})
        for (const bool pdf : {true, false})
            for (const auto& c : cases) {
                const QImage image = drawnBy(pdf, shown, c.fit, folder.path());
                ASSERT_FALSE(image.isNull());
                const std::string what = (pdf ? "pdf " : "painter ") + shown->mimeType.toStdString() +
                                         " fit " + std::to_string(static_cast<int>(c.fit));
                EXPECT_EQ(colourAt(image, {55, 60}), c.topLeft) << what;
                EXPECT_EQ(colourAt(image, {55, 100}), c.middleLeft) << what;
                EXPECT_EQ(colourAt(image, {140, 100}), c.middleRight) << what;
                EXPECT_EQ(colourAt(image, {160, 100}), c.rightOfBox) << what;
            }
}

} // namespace
} // namespace qr::reportrt
