/*
 * Checks that PageDocument gives back laid-out pages as they went in: every element kind and
 * field, values of many QVariant types, rectangle precision and shared pictures. It also covers
 * page-count fields filled in by finish() and search across pages. Helpers build text elements at
 * one fixed place and pages of one fixed size. expectSameElement compares each field, and for
 * values it also compares type and nullness. Pages are read back by numbers starting at 1 and can
 * be read before finish().
 */
#include "reportrt/layout/PageDocument.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

// The picture is held behind a shared pointer to const, so elements given the result of one call
// share it.
std::shared_ptr<const PagePicture> picture(const char* bytes, const char* mimeType = "image/png") {
    return std::make_shared<const PagePicture>(PagePicture{bytes, mimeType});
}

// Every text element gets the same rectangle; value defaults to an invalid QVariant.
PageElement text(QString shown, QVariant value = {}) {
    PageElement element;
    element.rect = {36, 72, 120, 12};
    element.text = std::move(shown);
    element.value = std::move(value);
    return element;
}

void expectSameElement(const PageElement& actual, const PageElement& expected) {
    // Naming every field: a field added to PageElement fails to compile here until it is compared.
    const auto& [kind, role, rect, shown, font, align, value, format, lineWidth, color, background, shared,
                 fit, grown] = expected;
    EXPECT_EQ(actual.kind, kind);
    EXPECT_EQ(actual.role, role);
    EXPECT_EQ(actual.rect, rect);
    EXPECT_EQ(actual.text, shown);
    EXPECT_EQ(actual.font, font);
    EXPECT_EQ(actual.align, align);
    // Type and nullness are checked apart from equality, since QVariant equality can hold across
    // numeric types or between a null and an empty string.
    EXPECT_EQ(actual.value.typeId(), value.typeId());
    EXPECT_EQ(actual.value.isNull(), value.isNull());
    EXPECT_EQ(actual.value, value);
    EXPECT_EQ(actual.value.toString(), value.toString()) << "whether a date-time is local or UTC";
    EXPECT_EQ(actual.format, format);
    EXPECT_EQ(actual.lineWidth, lineWidth);
    EXPECT_EQ(actual.color, color);
    EXPECT_EQ(actual.background, background);
    // ASSERT stops here when only one side has a picture, so the lines below never read through a
    // null pointer. Pictures are compared by content, not by pointer.
    ASSERT_EQ(actual.picture == nullptr, shared == nullptr);
    if (shared) {
        EXPECT_EQ(actual.picture->bytes, shared->bytes);
        EXPECT_EQ(actual.picture->mimeType, shared->mimeType);
    }
    EXPECT_EQ(actual.fit, fit);
    EXPECT_EQ(actual.grown, grown);
}

// Every kind of element, every field set away from its default, and values of each type.
std::vector<PageElement> everyKindOfElement() {
    std::vector<PageElement> elements;
    elements.push_back(text("Plain"));
    PageElement styled = text("1,234.50", 1234.5);
    styled.role = BandRole::PageHeader;
    styled.font = {"DejaVu Serif", 11.5, true, true};
    styled.align = Qt::AlignRight | Qt::AlignVCenter;
    styled.format = "#,##0.00";
    styled.color = qRgb(200, 0, 0);
    styled.background = qRgba(0, 0, 255, 128);
    elements.push_back(styled);
    for (const GrownLine grown : {GrownLine::First, GrownLine::Next}) {
        PageElement line = text("a grown line");
        line.grown = grown;
        elements.push_back(line);
    }
    // Besides the non-Latin text, the byte order mark and the emoji, a null QString and an empty
    // one are both kept, as text and as value, so the two must stay distinct through storage.
    for (const QString& shown : {QStringLiteral("Ærøskøbing – 東京 🙂"),
                                 QStringLiteral("\uFEFFmarked"), QString(), QStringLiteral("")})
        elements.push_back(text(shown, shown));
    const QDateTime instant(QDate(2026, 12, 13), QTime(10, 30, 15, 250), Qt::UTC);
    // Null values typed as QString and qlonglong differ from the invalid QVariant. The three forms
    // of one instant differ only in how their time zone is kept, which the toString comparison
    // catches.
    for (const QVariant& value :
         {QVariant(-7), QVariant(qlonglong(1) << 40), QVariant(true), QVariant(false), QVariant(0.1),
          QVariant(QStringLiteral("other than the text")), QVariant(QMetaType::fromType<QString>()),
          QVariant(QMetaType::fromType<qlonglong>()), QVariant(QDate(2026, 12, 13)), QVariant(QDate()),
          QVariant(instant), QVariant(instant.toLocalTime()), QVariant(instant.toOffsetFromUtc(3600)),
          QVariant(QDateTime()), QVariant(QTime(8, 15)), QVariant(QByteArray("\0\1", 2)),
          QVariant(QString(QChar(0xD800))) /* a lone surrogate */})
        elements.push_back(text("shown", value));
    PageElement line;
    line.kind = PageElement::Kind::Line;
    line.role = BandRole::PageFooter;
    // The points give top 50 and bottom 40.5, a height of -9.5, and the same rectangle must come
    // back.
    line.rect = QRectF(QPointF(10, 50), QPointF(200, 40.5)); // rising
    line.lineWidth = 2.25;
    line.color = qRgb(0, 128, 0);
    elements.push_back(line);
    // Copied from the line, so the box keeps its line width and colour and adds a background.
    PageElement box = line;
    box.kind = PageElement::Kind::Box;
    box.role = BandRole::Details;
    box.rect = {0.25, 700.75, 523.5, 80};
    box.background = qRgb(240, 240, 240);
    elements.push_back(box);
    for (const PictureFit fit : {PictureFit::KeepProportions, PictureFit::Stretch, PictureFit::Crop}) {
        PageElement shown;
        shown.kind = PageElement::Kind::Picture;
        shown.rect = {300, 20, 64, 48};
        // All three pictures have equal bytes; only the Crop one differs, by its MIME type.
        shown.picture = picture("\x89PNG one", fit == PictureFit::Crop ? "image/jpeg" : "image/png");
        shown.fit = fit;
        elements.push_back(shown);
    }
    return elements;
}

Page pageOf(int number, std::vector<PageElement> elements) {
    Page page;
    page.number = number;
    page.width = 595.5;
    page.height = 842;
    page.elements = std::move(elements);
    return page;
}

TEST(PageDocumentElementsTest, EveryKindAndFieldComesBackAsItWasLaidOut) {
    const std::vector<PageElement> elements = everyKindOfElement();
    PageDocument document;
    document.append(pageOf(1, elements));
    // Page 2 holds only the last element, the Crop picture, so one picture appears on two pages.
    document.append(pageOf(2, {elements.back()}));
    // The same styles in another order: each follows another style than it did before.
    const std::vector<PageElement> reversed(elements.rbegin(), elements.rend());
    document.append(pageOf(3, reversed));
    document.finish();

    const Page page = document.page(1);
    EXPECT_EQ(page.number, 1);
    EXPECT_EQ(QSizeF(page.width, page.height), QSizeF(595.5, 842));
    EXPECT_EQ(document.pageSize(2), QSizeF(595.5, 842));
    ASSERT_EQ(page.elements.size(), elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(i);
        expectSameElement(page.elements[i], elements[i]);
    }
    const Page again = document.page(3);
    ASSERT_EQ(again.elements.size(), reversed.size());
    for (std::size_t i = 0; i < reversed.size(); ++i) {
        SCOPED_TRACE(i);
        expectSameElement(again.elements[i], reversed[i]);
    }
    // Equal pictures are kept once, whichever element brought them.
    EXPECT_EQ(document.page(2).elements.front().picture, page.elements.back().picture);
}

// Edges must be kept at least to a float's precision. Near 700 a float's step is about 6e-5, which
// is inside the 1e-4 allowed for each edge, including right and bottom, which come from the size.
TEST(PageDocumentElementsTest, PlacesKeepAFloatsPrecision) {
    PageElement element = text("x");
    element.rect = {10.1, 700.3, 33.3333, 11.64};
    PageDocument document;
    document.append(pageOf(1, {element}));
    const QRectF kept = document.page(1).elements.front().rect;
    for (const auto& [actual, expected] :
         {std::pair(kept.left(), element.rect.left()), std::pair(kept.top(), element.rect.top()),
          std::pair(kept.right(), element.rect.right()), std::pair(kept.bottom(), element.rect.bottom())})
        EXPECT_NEAR(actual, expected, 1e-4);
}

TEST(PageDocumentElementsTest, PageCountFieldsLearnTheCountWhenTheDocumentIsFinished) {
    PageDocument document;
    for (const int number : {1, 2}) {
        Page page = pageOf(number, {text("Page 1 of ?", QStringLiteral("Page 1 of ?")), text("?")});
        // Marks element 0 of each page as waiting for the page count; the second element is left
        // unmarked.
        page.pendingPageCount = {0};
        document.append(page);
    }
    // Before finish() a page comes back with its placeholder text and pending list, and the
    // document is not complete.
    const Page pending = document.page(2);
    EXPECT_EQ(pending.elements.front().text, "Page 1 of ?");
    EXPECT_EQ(pending.pendingPageCount, std::vector<int>{0});
    EXPECT_FALSE(document.isComplete());

    // finish() puts the count of 2 pages in place of the "?" of each marked text and empties the
    // pending list. The rest of the text stays as laid out, so page 2 still says Page 1.
    document.finish();
    const Page finished = document.page(2);
    EXPECT_EQ(finished.elements.front().text, "Page 1 of 2");
    EXPECT_EQ(finished.elements.front().value, QStringLiteral("Page 1 of ?"))
        << "the value stays as laid out";
    EXPECT_EQ(finished.elements.back().text, "?") << "only the fields that count pages";
    EXPECT_TRUE(finished.pendingPageCount.empty());
    EXPECT_EQ(document.findAll("of 2").size(), 2U);
    EXPECT_TRUE(document.findAll("of ?").empty());
}

// Matching ignores case, also between Ø and ø. The Box element is passed over even though it holds
// text, so its match is never reported.
TEST(PageDocumentElementsTest, SearchReadsEveryTextElementOfEveryPage) {
    PageElement box = text("Skøbing in a box");
    box.kind = PageElement::Kind::Box;
    PageDocument document;
    document.append(pageOf(1, {text("🙂 Ærøskøbing, ÆRØSKØBING"), box, text("skøbing")}));
    document.append(pageOf(2, {text("nothing here"), text("Skøbing")}));
    document.finish();

    const std::vector<TextMatch> matches = document.findAll("SKØBING");
    // Each match is recorded as page number, element index within the page and offset in the text.
    // In the first text the emoji and the space take 3 units and Ærø 3 more, so the first SKØBING
    // starts at 6. Ærøskøbing ends at 12, ", " fills 13 and 14, and ÆRØ 15 to 17, giving 18.
    std::vector<std::tuple<int, int, int>> found;
    for (const TextMatch& match : matches)
        found.emplace_back(match.page, match.element, match.offset);
    // Offsets count UTF-16 units, as QString does: the emoji takes two.
    EXPECT_EQ(found, (std::vector<std::tuple<int, int, int>>{{1, 0, 6}, {1, 0, 18}, {1, 2, 0}, {2, 1, 0}}));
    for (const TextMatch& match : matches)
        EXPECT_GT(match.rect.width(), 0);

    // find moves from a given match to the next one, crossing to page 2, or with Backward to the
    // one before. With no start, Backward begins at the end and yields the last match.
    EXPECT_EQ(document.find("skøbing", matches[2]), matches[3]);
    EXPECT_EQ(document.find("skøbing", matches[3], FindDirection::Backward), matches[2]);
    EXPECT_EQ(document.find("skøbing", std::nullopt, FindDirection::Backward), matches[3]);
    EXPECT_TRUE(document.findAll("").empty());
}

// The page is read back without finish(); the long text replaces the last cell, so 99,999 cells
// match.
TEST(PageDocumentElementsTest, APageOfAHundredThousandElementsAndATenMegabyteText) {
    std::vector<PageElement> elements(100'000, text("cell"));
    elements[99'999] = text(QString(10'000'000, QChar(u'é')));
    PageDocument document;
    document.append(pageOf(1, std::move(elements)));
    const Page page = document.page(1);
    ASSERT_EQ(page.elements.size(), 100'000U);
    EXPECT_EQ(page.elements[99'998].text, "cell");
    EXPECT_EQ(page.elements[99'999].text.size(), 10'000'000);
    EXPECT_EQ(document.findAll("cell").size(), 99'999U);
}

// Page numbers start at 1. Asking for 0 or for anything past the last appended page throws
// out_of_range, for page and pageSize alike.
TEST(PageDocumentElementsTest, PagesNotLaidOutAreRefused) {
    PageDocument document;
    document.append(pageOf(1, {text("x")}));
    EXPECT_THROW(document.page(0), std::out_of_range);
    EXPECT_THROW(document.page(2), std::out_of_range);
    EXPECT_THROW(document.pageSize(2), std::out_of_range);
}

} // namespace
} // namespace qr::reportrt
