#include "reportrt/writers/TextExporter.h"

#include "reportrt/common/AtomicFile.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qr::reportrt {

namespace {

constexpr double CharacterWidth = 6;

int column(double x) {
    return static_cast<int>(std::lround(x / CharacterWidth));
}

void put(QString& line, const PageElement& element) {
    const int width = std::max(1, static_cast<int>(element.rect.width() / CharacterWidth));
    // The lines of grown text were fitted to their font, not to this pitch: cutting one would lose
    // text that every other format shows, so it runs on and pushes what follows to the right.
    const QString text = element.grown == GrownLine::None ? element.text.left(width) : element.text;
    int start = column(element.rect.left());
    if (element.align & Qt::AlignRight)
        start = column(element.rect.right()) - static_cast<int>(text.size());
    else if (element.align & Qt::AlignHCenter)
        start += (width - static_cast<int>(text.size())) / 2;
    const int end = static_cast<int>(line.trimmed().isEmpty() ? 0 : line.size() + 1);
    start = std::max(start, end);
    line = line.leftJustified(start, ' ') + text;
}

} // namespace

void TextExporter::addPage(const Page& page) {
    std::map<long, std::vector<const PageElement*>> lines;
    for (const PageElement& element : page.elements)
        if (element.kind == PageElement::Kind::Text && !element.text.isEmpty())
            lines[std::lround(element.rect.top())].push_back(&element);
    QString text = firstPage_ ? QString() : QStringLiteral("\f");
    firstPage_ = false;
    for (auto& [top, elements] : lines) {
        std::stable_sort(elements.begin(), elements.end(), [](const PageElement* a, const PageElement* b) {
            return a->rect.left() < b->rect.left();
        });
        QString line;
        for (const PageElement* element : elements)
            put(line, *element);
        text += line + '\n';
    }
    writeAll(out_, text.toUtf8());
}

} // namespace qr::reportrt
