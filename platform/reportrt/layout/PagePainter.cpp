/*
 * Draws a laid-out Page onto a QPainter one element at a time, in the page's own order, so later
 * elements cover earlier ones. Fonts are built once for each family, size, weight, slant and
 * shaping choice and kept in fonts_ for as long as the painter lives. Pictures are decoded through
 * decoded_, a small cache keyed by the PagePicture's address. Text, lines and boxes are drawn
 * directly, while a picture is placed by pictureRect and clipped to its element's rectangle.
 */
#include "reportrt/layout/PagePainter.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/layout/ComplexScripts.h"
#include "reportrt/layout/PictureData.h"
#include "reportrt/layout/PictureFit.h"

#include <QFontInfo>
#include <QSvgRenderer>

namespace qr::reportrt {

namespace {

// Every text element is drawn as one line from the top of its rectangle, with its own horizontal
// alignment; only grown lines are left unclipped.
int textFlags(const PageElement& element) {
    const int flags = static_cast<int>(element.align | Qt::AlignTop | Qt::TextSingleLine);
    // Lines of grown text were fitted to the PDF writer's font metrics; where the screen's hinted
    // metrics come out a hair wider, the line shows whole rather than losing its last letter.
    return element.grown == GrownLine::None ? flags : flags | Qt::TextDontClip;
}

// Decoded pictures kept at once; a viewer shows a few pages at a time.
constexpr std::size_t DecodedPictures = 32;

} // namespace

QFont pageFont(const FontDef& font) {
    QFont qfont(font.family);
    qfont.setPointSizeF(font.size);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    // QFontInfo reports the family the font database actually matched, and an empty family means
    // nothing matched, so the run stops here instead of drawing pages with no text.
    if (QFontInfo(qfont).family().isEmpty())
        throw Error(runtime::errors::NoUsableFont, RuntimeSource,
                    QStringLiteral("no usable font found for \"%1\": install a font package such as "
                                   "fonts-dejavu-core and check that fontconfig sees it (fc-list)")
                        .arg(font.family)
                        .toStdString());
    return qfont;
}

const QFont& PagePainter::font(const FontDef& font, bool shaped) {
    // The shaping choice is part of the key, so one font may be kept twice: once shaped and once
    // with PreferNoShaping.
    const auto key = std::make_tuple(font.family, font.size, font.bold, font.italic, shaped);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        QFont chosen = pageFont(font);
        // Text that needsShaping does not ask for is drawn with shaping turned off.
        if (!shaped)
            chosen.setStyleStrategy(QFont::PreferNoShaping);
        found = fonts_.emplace(key, chosen).first;
    }
    return found->second;
}

void PagePainter::paint(QPainter& painter, const Page& page) {
    for (const PageElement& element : page.elements) {
        // A background whose alpha is 0, such as the default value 0, fills nothing. It is filled
        // before the element itself so that the element is drawn on top of it.
        if (qAlpha(element.background) > 0)
            painter.fillRect(element.rect, QColor::fromRgba(element.background));
        const QColor color = QColor::fromRgb(element.color);
        switch (element.kind) {
        case PageElement::Kind::Text:
            painter.setFont(font(element.font, needsShaping(element.text)));
            painter.setPen(color);
            painter.drawText(element.rect, textFlags(element), element.text);
            break;
        case PageElement::Kind::Line:
            painter.setPen(QPen(color, element.lineWidth));
            painter.drawLine(element.rect.topLeft(), element.rect.bottomRight());
            break;
        case PageElement::Kind::Box:
            painter.setPen(QPen(color, element.lineWidth));
            // With no brush, a box stays an outline; any fill comes only from the background
            // filled above.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(element.rect);
            break;
        case PageElement::Kind::Picture:
            picture(painter, element);
            break;
        }
    }
}

const PagePainter::Decoded& PagePainter::decoded(const std::shared_ptr<const PagePicture>& picture) {
    const auto found = decoded_.find(picture.get());
    // An address alone could name a new picture that took the memory of a freed one. Locking the
    // weak source gives null or another pointer in that case, so a stale entry is not returned.
    if (found != decoded_.end() && found->second.source.lock() == picture)
        return found->second;
    // Once 32 pictures are held, the whole cache is dropped rather than one entry, and the
    // pictures painted next are decoded again.
    if (decoded_.size() >= DecodedPictures)
        decoded_.clear();
    // An SVG keeps a null image and is rendered from its bytes on each paint; its size is still
    // stored, because fitting needs it.
    return decoded_[picture.get()] = {picture, pictureSize(*picture),
                                      isSvg(*picture) ? QImage() : pictureImage(*picture, {})};
}

void PagePainter::picture(QPainter& painter, const PageElement& element) {
    const Decoded& picture = decoded(element.picture);
    const QRectF drawn = pictureRect(element.rect, picture.size, element.fit);
    // save and restore keep the clip and the render hint from reaching later elements.
    // IntersectClip also respects any clip the caller set.
    painter.save();
    painter.setClipRect(element.rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A null image is how decoded marks an SVG.
    if (picture.image.isNull())
        QSvgRenderer(element.picture->bytes).render(&painter, drawn);
    else
        painter.drawImage(drawn, picture.image);
    painter.restore();
}

} // namespace qr::reportrt
