/*
 * Checks picture bytes before any of them are drawn, and turns checked pictures into sizes and
 * pixels. checkedPicture enforces the byte limit, recognises the type from the leading bytes or
 * from the root element, and runs that type's check. Only bytes that pass every step become a
 * shared PagePicture. pictureSize and pictureImage then read such a picture for fitting and
 * drawing, and svgPixelsFor picks the pixel size an SVG is drawn at.
 */
#include "reportrt/layout/PictureData.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace qr::reportrt {

namespace {

// SVG pictures are drawn at print resolution, their longer side at most this many pixels.
constexpr double SvgDotsPerInch = 300;
// For example, a 200 x 100 point box at 300 dpi needs 833.3 x 416.7 pixels, which rounds up to 834
// x 417. A box 1000 points wide would need 4166.7 pixels and is scaled down to 4000.
constexpr int SvgLongestSide = 4000;

// The type comes from the bytes themselves. Anything without a raster signature is parsed as XML,
// and only a root element named svg counts; otherwise the type is empty.
QByteArray mimeTypeOf(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return PngType;
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return JpegType;
    QXmlStreamReader xml(bytes);
    // Skips everything before the first element, such as a declaration, comments or a DTD.
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    return xml.isStartElement() && xml.name() == QLatin1String("svg") ? QByteArray(SvgType) : QByteArray();
}

// Qt's SVG renderer reads the files an <image> names and expands entities: neither may happen for
// a picture that came with a report or out of a database.
QString svgProblem(const QByteArray& bytes) {
    // Every token is scanned before a renderer is made from the bytes, which happens only at the
    // end.
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        // A DTD that declares any entity refuses the whole picture.
        if (xml.tokenType() == QXmlStreamReader::DTD && !xml.entityDeclarations().isEmpty())
            return QStringLiteral("declares XML entities, which an SVG picture may not");
        if (!xml.isStartElement())
            continue;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            // name() is the local name, so both a plain href and a namespaced href are checked.
            if (attribute.name() != QLatin1String("href"))
                continue;
            // An SVG inside a data: address would be drawn with the same renderer, unchecked.
            const QString target = attribute.value().trimmed().toString();
            // Only fragment references and PNG or JPEG data addresses pass, so an empty href is
            // refused. The quoted target is cut to 60 characters.
            if (!target.startsWith('#') &&
                !target.startsWith(QLatin1String("data:image/png"), Qt::CaseInsensitive) &&
                !target.startsWith(QLatin1String("data:image/jpeg"), Qt::CaseInsensitive))
                return QStringLiteral(
                           "refers to \"%1\", which is never read: an SVG picture may refer only to "
                           "#names inside it and to PNG or JPEG data: addresses")
                    .arg(target.left(60));
        }
    }
    // A parse error makes atEnd true and ends the loop, so it is reported only here.
    if (xml.hasError())
        return QStringLiteral("is not a well-formed SVG picture (line %1: %2)")
            .arg(xml.lineNumber())
            .arg(xml.errorString());
    QSvgRenderer renderer(bytes);
    // An empty view box would give the picture no proportions to fit.
    if (!renderer.isValid() || renderer.viewBoxF().isEmpty())
        return QStringLiteral("is not an SVG picture Qt can draw");
    return {};
}

// The size is read from the header before decoding, so an oversized picture is refused without
// being decoded: 6000 x 6000 is 36 million pixels, over the 30 million limit. The product is taken
// in 64 bits.
QString rasterProblem(const QByteArray& bytes, const QByteArray& format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QStringLiteral("has a broken %1 header").arg(QString::fromLatin1(format.toUpper()));
    if (static_cast<qint64>(size.width()) * size.height() > MaxPicturePixels)
        return QStringLiteral("is %1 x %2 pixels, more than the %3 million a picture may have")
            .arg(size.width())
            .arg(size.height())
            .arg(MaxPicturePixels / 1'000'000);
    // A full decode catches broken data that a valid header hides.
    if (reader.read().isNull())
        return QStringLiteral("cannot be decoded as %1: %2")
            .arg(QString::fromLatin1(format.toUpper()), reader.errorString());
    return {};
}

} // namespace

std::shared_ptr<const PagePicture> checkedPicture(QByteArray bytes, QString& problem) {
    problem.clear();
    // The byte limit is checked before anything parses the bytes.
    if (bytes.size() > MaxPictureBytes) {
        problem = QStringLiteral("is larger than %1 MB, the most a picture may be")
                      .arg(MaxPictureBytes / (1024 * 1024));
        return nullptr;
    }
    const QByteArray mimeType = mimeTypeOf(bytes);
    if (mimeType.isEmpty())
        problem = QStringLiteral("is not a PNG, JPEG or SVG picture");
    else if (mimeType == SvgType)
        problem = svgProblem(bytes);
    else
        problem = rasterProblem(bytes, mimeType == PngType ? "png" : "jpeg");
    // Every check leaves problem empty only when it accepts the bytes.
    if (!problem.isEmpty())
        return nullptr;
    return std::make_shared<const PagePicture>(PagePicture{std::move(bytes), mimeType});
}

bool isSvg(const PagePicture& picture) {
    return picture.mimeType == SvgType;
}

QSize pictureSize(const PagePicture& picture) {
    if (isSvg(picture)) {
        const QSizeF size = QSvgRenderer(picture.bytes).viewBoxF().size();
        // Small drawings keep their proportions to a thousandth.
        const double scale = std::max(1.0, 1000 / std::max(size.width(), size.height()));
        return (size * scale).toSize().expandedTo(QSize(1, 1));
    }
    QBuffer buffer;
    buffer.setData(picture.bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

QImage pictureImage(const PagePicture& picture, QSize svgPixels) {
    if (!isSvg(picture))
        return QImage::fromData(picture.bytes);
    // At least 1 x 1 pixels even when asked for none; the transparent fill leaves parts the SVG
    // does not paint see-through.
    QImage image(svgPixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(picture.bytes).render(&painter, QRectF(QPointF(), image.size()));
    return image;
}

QSize svgPixelsFor(QSizeF points) {
    QSizeF pixels = points * (SvgDotsPerInch / 72);
    const double longest = std::max(pixels.width(), pixels.height());
    if (longest > SvgLongestSide)
        pixels *= SvgLongestSide / longest;
    return QSize(std::max(1, static_cast<int>(std::ceil(pixels.width()))),
                 std::max(1, static_cast<int>(std::ceil(pixels.height()))));
}

} // namespace qr::reportrt
