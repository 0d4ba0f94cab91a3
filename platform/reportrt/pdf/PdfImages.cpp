/*
 * Maps pictures to image XObject resource names and writes each distinct image once. name() looks
 * a picture up first by address in seen_, confirmed through its weak_ptr so a new picture at a
 * freed address does not match, then by SHA-256 of its bytes, plus the pixel size for an SVG. A
 * new key reserves an object number, extends resources_ and queues a Pending; writePending() later
 * writes each queued picture as a JPEG passed through or as deflated pixel rows with an optional
 * soft mask.
 */
#include "reportrt/pdf/PdfImages.h"

#include "reportrt/layout/PictureData.h"

#include <QCryptographicHash>
#include <QImage>

namespace qr::reportrt::pdf {

namespace {

// Pictures remembered by their address at once; beyond that they are found by content again.
constexpr std::size_t SeenPictures = 1024;

// All zeros when no usable frame header is found, which writeJpeg rejects.
struct JpegFrame {
    int components = 0;
    int bitsPerComponent = 0;
    int width = 0, height = 0;
};

// The frame header of a JPEG: the markers up to the first start of frame.
JpegFrame jpegFrame(const QByteArray& jpeg) {
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(jpeg[at]); };
    // Starts past the two bytes of the start-of-image marker.
    qsizetype at = 2;
    // Stops while fewer than ten bytes remain, so every byte the frame header read needs exists.
    while (at + 9 < jpeg.size()) {
        if (byte(at) != 0xFF)
            return {};
        const unsigned marker = byte(at + 1);
        // Fill bytes before a marker are skipped one at a time.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // The length counts its own two bytes but not the marker, so the next marker is at at + 2
        // + length.
        const qsizetype length = (byte(at + 2) << 8) | byte(at + 3);
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // Header layout as read: precision at +4, height at +5..6, width at +7..8, component count
        // at +9.
        if (startOfFrame)
            return {byte(at + 9), byte(at + 4), (byte(at + 7) << 8) | byte(at + 8),
                    (byte(at + 5) << 8) | byte(at + 6)};
        at += 2 + length;
    }
    return {};
}

// Always 8 bits per component; callers append the filter or soft mask.
std::string imageDictionary(QSize size, const char* colorSpace) {
    return "/Type/XObject/Subtype/Image/Width " + std::to_string(size.width()) + "/Height " +
           std::to_string(size.height()) + "/ColorSpace/" + colorSpace + "/BitsPerComponent 8";
}

} // namespace

// SVGs skip seen_, since one SVG shown at two sizes needs two images.
const std::string& PdfImages::name(const std::shared_ptr<const PagePicture>& picture, QSizeF points) {
    const bool svg = isSvg(*picture);
    if (!svg)
        if (const auto seen = seen_.find(picture.get());
            seen != seen_.end() && seen->second.first.lock() == picture)
            return seen->second.second;
    QByteArray key = QCryptographicHash::hash(picture->bytes, QCryptographicHash::Sha256);
    if (svg) {
        const QSize pixels = svgPixelsFor(points);
        key += QByteArray::number(pixels.width()) + 'x' + QByteArray::number(pixels.height());
    }
    auto found = names_.find(key);
    if (found == names_.end()) {
        // Numbered by the key count: names_ never shrinks, so Im1, Im2 and so on never repeat.
        std::string resource = "Im" + std::to_string(names_.size() + 1);
        const int number = file_.reserve();
        // The shared_ptr kept in Pending holds the picture alive until writePending() writes it.
        pending_.push_back({number, picture, points});
        resources_ += '/' + resource + ' ' + std::to_string(number) + " 0 R";
        found = names_.emplace(key, std::move(resource)).first;
    }
    if (!svg) {
        // seen_ is emptied whole at 1024 entries; pictures are then found by hash again.
        if (seen_.size() >= SeenPictures)
            seen_.clear();
        seen_[picture.get()] = {picture, found->second};
    }
    return found->second;
}

// Empty when no picture was named, so no empty /XObject dictionary is emitted.
std::string PdfImages::resources() const {
    return resources_.empty() ? std::string() : "/XObject<<" + resources_ + ">>";
}

void PdfImages::writePending() {
    for (const Pending& pending : pending_)
        write(pending);
    pending_.clear();
}

void PdfImages::write(const Pending& pending) {
    const PagePicture& picture = *pending.picture;
    // A picture that is not a JPEG, or a JPEG writeJpeg declines, is drawn from its pixels.
    if (picture.mimeType != JpegType || !writeJpeg(pending.number, picture.bytes))
        writePixels(pending.number, picture, pending.points);
}

// Baseline and progressive JPEGs of grey or RGB pass through as they are; others (CMYK, 12 bits)
// are drawn from their pixels.
bool PdfImages::writeJpeg(int number, const QByteArray& jpeg) {
    const JpegFrame frame = jpegFrame(jpeg);
    // Only 8-bit pictures of one or three components with a positive size pass through.
    if (frame.bitsPerComponent != 8 || (frame.components != 1 && frame.components != 3) || frame.width <= 0 ||
        frame.height <= 0)
        return false;
    file_.writeRawStream(
        number,
        imageDictionary({frame.width, frame.height}, frame.components == 1 ? "DeviceGray" : "DeviceRGB") +
            "/Filter/DCTDecode",
        std::string_view(jpeg.constData(), static_cast<std::size_t>(jpeg.size())));
    return true;
}

// Grey is chosen only without alpha; otherwise RGBA8888 gives four bytes per pixel, colour at
// offsets 0 to 2 and alpha at 3.
void PdfImages::writePixels(int number, const PagePicture& picture, QSizeF points) {
    const QImage decoded = pictureImage(picture, svgPixelsFor(points));
    const bool grey = decoded.isGrayscale() && !decoded.hasAlphaChannel();
    const QImage image = decoded.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGBA8888);
    const int channels = grey ? 1 : 3;
    std::string dictionary = imageDictionary(image.size(), grey ? "DeviceGray" : "DeviceRGB");
    // 0 means no mask: reserved numbers start at 1.
    int mask = 0;
    if (decoded.hasAlphaChannel()) {
        mask = file_.reserve();
        dictionary += "/SMask " + std::to_string(mask) + " 0 R";
    }
    std::string row(static_cast<std::size_t>(image.width() * channels), '\0');
    // Copies `step` bytes from `offset` of each pixel: for a 2-pixel RGBA row the image stream
    // gets bytes 0-2 and 4-6, the mask bytes 3 and 7. Grey scanlines are written directly, trimmed
    // to the width, leaving out any padding.
    const auto writeRows = [&](int stream, const std::string& streamDictionary, int offset, int step) {
        file_.beginStream(stream, streamDictionary);
        for (int y = 0; y < image.height(); ++y) {
            const uchar* pixels = image.constScanLine(y);
            if (grey) {
                file_.streamData(std::string_view(reinterpret_cast<const char*>(pixels), row.size()));
                continue;
            }
            std::size_t out = 0;
            for (int x = 0; x < image.width(); ++x)
                for (int channel = 0; channel < step; ++channel)
                    row[out++] = static_cast<char>(pixels[x * 4 + offset + channel]);
            file_.streamData(std::string_view(row.data(), out));
        }
        file_.endStream();
    };
    writeRows(number, dictionary, 0, channels);
    // The mask is a second, complete stream written after the image's, as PdfFile holds only one
    // open stream.
    if (mask)
        writeRows(mask, imageDictionary(image.size(), "DeviceGray"), 3, 1);
}

} // namespace qr::reportrt::pdf
