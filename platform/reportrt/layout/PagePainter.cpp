#include "reportrt/layout/PagePainter.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/layout/ComplexScripts.h"

#include <QFontInfo>

namespace qr::reportrt {

QFont pageFont(const FontDef& font) {
    QFont qfont(font.family);
    qfont.setPointSizeF(font.size);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    if (QFontInfo(qfont).family().isEmpty())
        throw Error(runtime::errors::NoUsableFont, RuntimeSource,
                    QStringLiteral("no usable font found for \"%1\": install a font package such as "
                                   "fonts-dejavu-core and check that fontconfig sees it (fc-list)")
                        .arg(font.family)
                        .toStdString());
    return qfont;
}

const QFont& PagePainter::font(const FontDef& font, bool shaped) {
    const auto key = std::make_tuple(font.family, font.size, font.bold, font.italic, shaped);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        QFont chosen = pageFont(font);
        if (!shaped)
            chosen.setStyleStrategy(QFont::PreferNoShaping);
        found = fonts_.emplace(key, chosen).first;
    }
    return found->second;
}

void PagePainter::paint(QPainter& painter, const Page& page) {
    for (const PageElement& element : page.elements) {
        if (qAlpha(element.background) > 0)
            painter.fillRect(element.rect, QColor::fromRgba(element.background));
        const QColor color = QColor::fromRgb(element.color);
        switch (element.kind) {
        case PageElement::Kind::Text:
            painter.setFont(font(element.font, needsShaping(element.text)));
            painter.setPen(color);
            painter.drawText(element.rect,
                             static_cast<int>(element.align | Qt::AlignTop | Qt::TextSingleLine),
                             element.text);
            break;
        case PageElement::Kind::Line:
            painter.setPen(QPen(color, element.lineWidth));
            painter.drawLine(element.rect.topLeft(), element.rect.bottomRight());
            break;
        case PageElement::Kind::Box:
            painter.setPen(QPen(color, element.lineWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(element.rect);
            break;
        case PageElement::Kind::Picture:
            break;
        }
    }
}

} // namespace qr::reportrt
