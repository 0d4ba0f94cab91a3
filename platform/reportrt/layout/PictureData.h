#pragma once

#include "reportrt/layout/PageModel.h"

#include <QImage>
#include <QSize>

#include <memory>

namespace qr::reportrt {

// The picture types, as a PagePicture names them.
inline constexpr char PngType[] = "image/png";
inline constexpr char JpegType[] = "image/jpeg";
inline constexpr char SvgType[] = "image/svg+xml";

// The most bytes and pixels one picture may have: beyond them a file or a field is refused, so
// that no picture can take the memory of a run.
inline constexpr qsizetype MaxPictureBytes = 32 * 1024 * 1024;
inline constexpr qint64 MaxPicturePixels = 30'000'000;

// The picture the bytes hold, when they are a whole PNG, JPEG or SVG picture within the limits;
// else null with `problem` saying why, as the end of a sentence that names the picture. An SVG may
// refer to nothing outside itself (only to #names and PNG or JPEG data: addresses) and declare no
// XML entities: others are refused before any part of them is drawn.
std::shared_ptr<const PagePicture> checkedPicture(QByteArray bytes, QString& problem);

bool isSvg(const PagePicture& picture);

// A checked picture's size in pixels (an SVG's in its own units), which gives its proportions.
QSize pictureSize(const PagePicture& picture);

// A checked picture as pixels: a PNG or JPEG as it is, an SVG drawn at `svgPixels`.
QImage pictureImage(const PagePicture& picture, QSize svgPixels);

// The pixels an SVG is drawn at for a rectangle of points: print resolution, within a bound.
QSize svgPixelsFor(QSizeF points);

} // namespace qr::reportrt
