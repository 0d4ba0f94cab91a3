/*
 * Walks the report's records once and turns its sections into bands for a BandSink. run reads the
 * records in order and adds each record to running totals for every group scope. It opens and
 * closes groups when a group field changes, and places report, group and detail sections as it
 * goes, while page headers and footers are laid out on demand through pageBands. A section becomes
 * one band, or, around subreports, the band above them, the subreports' own bands and the band
 * below. Bands of a keepTogether group wait in kept_ until the group closes or outgrows a page. A
 * filler given `collect` gathers each group occurrence's totals, and a later filler reads them
 * through `known` for summaries in group headers.
 */
#include "reportrt/layout/ReportFiller.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/FieldText.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/common/ValueFormat.h"
#include "reportrt/formula/FormulaError.h"

#include <QLocale>

#include <algorithm>

namespace qr::reportrt {

namespace {

// A text element is one line, never wider than the widest paper (A3 across) and no glyph is
// narrower than a fifth of its size: what lies beyond cannot show, and a huge value kept whole
// would make text layout run out of memory or stack in every page format.
QString textThatCanShow(const QString& text, double width, double fontSize) {
    // For example, a 200-point-wide field at size 10 gives a narrowest glyph of 2 points and a
    // limit of 1191 / 2 + 1 = 596 characters. A size of 0 counts as 1.
    constexpr double WidestPaper = 1191;
    const double narrowestGlyph = std::max(fontSize, 1.0) / 5;
    auto limit = static_cast<qsizetype>(std::max(width, WidestPaper) / narrowestGlyph) + 1;
    if (text.size() <= limit)
        return text;
    // Cutting right after a high surrogate would split a character, so the limit drops by one and
    // the whole pair is left out.
    if (text[limit - 1].isHighSurrogate())
        --limit;
    return text.left(limit);
}

using Kind = SectionDef::Kind;

// Report headers and footers and group headers and footers all become Body.
BandRole roleOf(Kind kind) {
    switch (kind) {
    case Kind::PageHeader:
        return BandRole::PageHeader;
    case Kind::PageFooter:
        return BandRole::PageFooter;
    case Kind::Details:
        return BandRole::Details;
    default:
        return BandRole::Body;
    }
}

// Any value other than right or center, including an empty one, aligns left.
Qt::Alignment alignmentOf(const QString& align) {
    if (align == QLatin1String("right"))
        return Qt::AlignRight;
    if (align == QLatin1String("center"))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// Group headers and footers total over their group; every other section uses scope 0, the whole
// report.
int scopeOf(const SectionDef& section) {
    return section.kind == Kind::GroupHeader || section.kind == Kind::GroupFooter ? section.group : 0;
}

// The paginator writes these three fields' text; every other special field is filled here.
bool isPageField(const ObjectDef& object) {
    return object.type == ObjectDef::Type::SpecialField &&
           (object.special == QLatin1String("pageNumber") || object.special == QLatin1String("totalPages") ||
            object.special == QLatin1String("pageNofM"));
}

PictureFit fitOf(const QString& fit) {
    if (fit == QLatin1String("stretch"))
        return PictureFit::Stretch;
    if (fit == QLatin1String("crop"))
        return PictureFit::Crop;
    return PictureFit::KeepProportions;
}

// Reaching this means a report with pictures was run without a picture source, which raises an
// internal error.
ReportPictures& picturesOf(const LayoutServices& services) {
    if (!services.pictures)
        raise(runtime::errors::Internal, QStringLiteral("the report shows pictures but the run has none"));
    return *services.pictures;
}

// Keeps every band it is given, in order and without pages; subreports use it, and so does a first
// pass whose output is thrown away.
class BandCollector : public BandSink {
  public:
    void place(std::vector<Band>&& unit) override {
        for (Band& band : unit)
            bands.push_back(std::move(band));
    }
    std::vector<Band> bands;
};

} // namespace

// Summaries in group headers need their group's totals before the group's records have been read,
// so such a report needs a first pass.
bool summarisesInGroupHeaders(const ReportDefinition& report) {
    for (const SectionDef& section : report.sections)
        for (const ObjectDef& object : section.objects)
            if (section.kind == SectionDef::Kind::GroupHeader && object.type == ObjectDef::Type::Summary)
                return true;
    return false;
}

// totals_, opened_ and collect_ have one slot per group, plus slot 0 for the whole report.
ReportFiller::ReportFiller(const ReportDefinition& report, RecordCursor& records,
                           const LayoutServices& services, BandSink& sink, double keepCapacity,
                           GroupTotals* collect, const GroupTotals* known)
    : report_(report), records_(records), services_(services), sink_(sink), keepCapacity_(keepCapacity),
      totals_(report.groups.size() + 1), collect_(collect), known_(known), opened_(report.groups.size() + 1) {
    // Reports run without condition formulas get a set with no parameters, so conditions can
    // always be looked up.
    if (!services_.conditions)
        services_.conditions = std::make_shared<ConditionFormulas>(FormulaParameters{});
    if (collect_)
        collect_->assign(report.groups.size() + 1, {});
    // columns_ maps each qualified column name to its position in a record.
    const QList<FieldRef>& columns = records.columns();
    for (int i = 0; i < columns.size(); ++i)
        columns_.insert(columns[i].qualifiedName(), i);
    current_.resize(columns.size());
    for (const GroupDef& group : report.groups)
        groupColumns_.push_back(columns_.value(group.field.qualifiedName()));
    for (const SectionDef& section : report.sections)
        for (const ObjectDef& object : section.objects)
            if (object.type == ObjectDef::Type::Summary &&
                !summaryFields_.contains(object.field.qualifiedName())) {
                // Looking the field up here raises at construction, before any record is read,
                // when it is not among the columns.
                value(object.field);
                summaryFields_.append(object.field.qualifiedName());
                summaryColumns_.push_back(columns_.value(object.field.qualifiedName()));
            }
    // Picture files are loaded once per object here, keyed by the object's address. Pictures from
    // fields are fetched for each record.
    for (const SectionDef& section : report.sections)
        for (const ObjectDef& object : section.objects)
            if (object.type == ObjectDef::Type::Picture && !object.pictureFile.isEmpty())
                filePictures_[&object] = picturesOf(services_).file(object.pictureFile);
    // Each field object looks its column up once here rather than on every record.
    for (const SectionDef& section : report.sections) {
        // objectColumns_ is indexed like report_.sections, and each inner vector like that
        // section's objects. -1 marks an object that is not a field or a name not among the
        // columns, which fieldValue then resolves through value.
        std::vector<int>& columnOf = objectColumns_.emplace_back();
        for (const ObjectDef& object : section.objects)
            columnOf.push_back(object.type == ObjectDef::Type::DatabaseField
                                   ? columns_.value(object.field.qualifiedName(), -1)
                                   : -1);
    }
}

void ReportFiller::run() {
    // Copies every column of the cursor's current row.
    const auto readRecord = [this] {
        QList<QVariant> record(columns_.size());
        for (int i = 0; i < record.size(); ++i)
            record[i] = records_.value(i);
        return record;
    };
    // The first record is read before the report header so that its fields show that record. With
    // no records, current_ keeps its empty values and no group opens.
    bool more = records_.next();
    if (more)
        current_ = readRecord();
    placeSections(Kind::ReportHeader, 0);
    if (more)
        openGroups(1);
    while (more) {
        ++recordNumber_;
        // Each record is added to every scope, from the whole report down to the innermost group.
        for (qsizetype i = 0; i < summaryFields_.size(); ++i)
            for (auto& scope : totals_)
                scope[summaryFields_[i]].add(current_[summaryColumns_[static_cast<std::size_t>(i)]]);
        placeSections(Kind::Details, 0);
        // A progress callback that returns false ends the run as cancelled.
        if (services_.progress && !services_.progress(recordNumber_))
            raise(runtime::errors::Cancelled, QStringLiteral("the report run was cancelled"));
        more = records_.next();
        if (!more)
            break;
        QList<QVariant> next = readRecord();
        // Groups close from the innermost down to the first changed level before current_ moves
        // on, so footers show the group's last record and the reopened headers show the next
        // group's first.
        const int level = changedGroupLevel(next);
        closeGroups(level);
        current_ = std::move(next);
        openGroups(level);
    }
    // Groups close only if a record was read. atEnd holds back their page breaks.
    if (recordNumber_ > 0)
        closeGroups(1, true);
    placeSections(Kind::ReportFooter, 0);
    // Hands on anything still kept, such as a kept group's bands when the report footer follows
    // it.
    flushKept();
}

void ReportFiller::collectTotals() {
    // With placing_ off, placeSections and pass return at once, so only totals and collect_ are
    // gathered.
    placing_ = false;
    run();
}

std::vector<Band> ReportFiller::pageBands(BandRole role) {
    // Page bands are laid out anew each time they are asked for, so their fields show the current
    // record.
    const Kind kind = role == BandRole::PageHeader ? Kind::PageHeader : Kind::PageFooter;
    std::vector<Band> bands;
    for (const SectionDef& section : report_.sections)
        if (section.kind == kind)
            for (Band& band : layoutSection(section, role))
                bands.push_back(std::move(band));
    return bands;
}

int ReportFiller::changedGroupLevel(const QList<QVariant>& next) const {
    // For example, with two groups and a next record that differs only in group 2's field, the
    // result is 2. With no difference it is the group count plus 1, and closing and opening then
    // do nothing.
    for (int level = 1; level <= report_.groups.size(); ++level) {
        const int column = groupColumns_[static_cast<std::size_t>(level - 1)];
        if (next[column] != current_[column])
            return level;
    }
    return static_cast<int>(report_.groups.size()) + 1;
}

void ReportFiller::openGroups(int fromLevel) {
    for (int level = fromLevel; level <= report_.groups.size(); ++level) {
        // Looks the group field up, raising if it is not among the columns. The group's totals are
        // reset before its header is laid out.
        value(report_.groups[level - 1].field);
        totals_[level].clear();
        // opened_ counts the occurrences of each group and picks that occurrence's entry in
        // known_.
        ++opened_[level];
        // Only the outermost keepTogether group open starts keeping; inner groups' bands join it.
        if (report_.groups[level - 1].keepTogether && keptLevel_ == 0)
            keptLevel_ = level;
        placeSections(Kind::GroupHeader, level);
    }
}

void ReportFiller::closeGroups(int downToLevel, bool atEnd) {
    for (int level = static_cast<int>(report_.groups.size()); level >= downToLevel; --level) {
        placeSections(Kind::GroupFooter, level);
        // Totals are appended in the order groups close, one entry per occurrence, which matches
        // opened_ in a later run over the same records.
        if (collect_)
            (*collect_)[level].push_back(totals_[level]);
        // The last group's page break would leave the report footer alone on a page.
        if (report_.groups[level - 1].newPageAfter && !atEnd) {
            // An empty band with breakAfter asks the paginator to end the page.
            std::vector<Band> pageBreak(1);
            pageBreak.front().breakAfter = true;
            pass(std::move(pageBreak));
        }
        // The kept bands are handed on once the group that started keeping closes.
        if (keptLevel_ == level)
            flushKept();
    }
}

void ReportFiller::placeSections(Kind kind, int group) {
    if (!placing_)
        return;
    for (const SectionDef& section : report_.sections) {
        if (section.kind != kind || section.group != group)
            continue;
        std::vector<Band> bands = layoutSection(section, roleOf(kind));
        if (bands.empty())
            continue;
        // Only the last band carries the section's page break, so a section cut around subreports
        // breaks after its bottom part.
        bands.back().breakAfter = section.newPageAfter;
        for (Band& band : bands)
            band.abovePageHeader = kind == Kind::ReportHeader;
        // A kept section or a single band goes as one unit. An unkept section with several bands,
        // as around subreports, goes band by band so that it can flow across pages.
        if (section.keepTogether || bands.size() == 1) {
            // A kept section moves whole where it fits a page; a taller one is cut between lines of
            // grown text.
            if (section.keepTogether && totalHeight(bands) <= keepCapacity_)
                for (Band& band : bands)
                    band.breaks.clear();
            pass(std::move(bands));
            continue;
        }
        for (Band& band : bands) {
            std::vector<Band> unit(1);
            unit.front() = std::move(band);
            pass(std::move(unit));
        }
    }
}

void ReportFiller::pass(std::vector<Band>&& unit) {
    if (!placing_)
        return;
    // With no group kept, or once the kept one has outgrown a page, units go straight to the sink.
    if (keptLevel_ == 0 || keptOverflowed_) {
        sink_.place(std::move(unit));
        return;
    }
    for (Band& band : unit) {
        keptHeight_ += band.height;
        kept_.push_back(std::move(band));
    }
    // For example, with a capacity of 700 and 650 points kept, a 60-point band makes 710. Every
    // kept band then goes on alone, and the rest of the group flows.
    if (keptHeight_ > keepCapacity_) {
        // Taller than a page: it cannot be kept together, so it flows like any other.
        keptOverflowed_ = true;
        for (Band& band : kept_) {
            std::vector<Band> single(1);
            single.front() = std::move(band);
            sink_.place(std::move(single));
        }
        kept_.clear();
    }
}

// Resets keeping, so the next kept group starts afresh.
void ReportFiller::flushKept() {
    if (!kept_.empty())
        sink_.place(std::move(kept_));
    kept_.clear();
    keptHeight_ = 0;
    keptLevel_ = 0;
    keptOverflowed_ = false;
}

std::vector<Band> ReportFiller::layoutSection(const SectionDef& section, BandRole role) {
    // A flag or a suppress formula that is true gives no bands; a formula that gives null does not
    // suppress.
    if (section.suppress ||
        condition(section.suppressFormula, "suppressFormula", section.line).value_or(false))
        return {};
    std::vector<const ObjectDef*> subreports;
    for (const ObjectDef& object : section.objects)
        if (object.type == ObjectDef::Type::Subreport)
            subreports.push_back(&object);
    // Subreports go in top to bottom, by their y.
    std::sort(subreports.begin(), subreports.end(),
              [](const ObjectDef* a, const ObjectDef* b) { return a->y < b->y; });
    std::optional<SectionGrowth> growth = growthOf(section, role);
    SectionGrowth* growing = growth ? &*growth : nullptr;
    std::vector<Band> bands(1);
    bands.front().height = section.height;
    bands.front().elements.reserve(section.objects.size());
    if (subreports.empty()) {
        for (const ObjectDef& object : section.objects)
            addObject(bands.front(), object, role, section, growing);
        if (growing)
            growing->apply(bands.front());
        return bands;
    }
    // A subreport grows its section: what lies above it stays above, what lies below moves down.
    const double subreportsEnd = subreports.back()->y + subreports.back()->height;
    // The band above ends at the first subreport's top, or at the section's height if that is
    // smaller.
    bands.front().height = std::min(section.height, subreports.front()->y);
    for (const ObjectDef* subreport : subreports)
        addSubreport(bands, *subreport);
    Band below;
    // For example, in a 120-point section whose subreports run from y 40 to 80, the band above and
    // the band below are 40 high each, and an object at y 90 moves to y 10 in the band below.
    below.height = std::max(0.0, section.height - subreportsEnd);
    for (const ObjectDef& object : section.objects) {
        if (object.type == ObjectDef::Type::Subreport)
            continue;
        // Only objects starting at or below the subreports' end go below; any other object stays
        // in the band above.
        if (object.y >= subreportsEnd) {
            const std::size_t first = below.elements.size();
            addObject(below, object, role, section, growing);
            for (std::size_t i = first; i < below.elements.size(); ++i)
                below.elements[i].rect.translate(0, -subreportsEnd);
        } else {
            addObject(bands.front(), object, role, section, growing);
        }
    }
    if (growing) {
        growing->apply(bands.front());
        growing->apply(below);
    }
    bands.push_back(std::move(below));
    return bands;
}

std::optional<SectionGrowth> ReportFiller::growthOf(const SectionDef& section, BandRole role) const {
    // Page headers and footers keep their height: the page's body is measured by it.
    if (role == BandRole::PageHeader || role == BandRole::PageFooter ||
        std::none_of(section.objects.begin(), section.objects.end(),
                     [](const ObjectDef& object) { return object.canGrow; }))
        return std::nullopt;
    // A measure is needed only when an object can grow, and its absence is an internal error.
    if (!services_.measure)
        raise(runtime::errors::Internal, QStringLiteral("the layout has no way to measure growing text"));
    return SectionGrowth(*services_.measure);
}

const std::map<QString, SummaryTotal>& ReportFiller::summaryTotals(const SectionDef& section) {
    const auto scope = static_cast<std::size_t>(scopeOf(section));
    const bool header = section.kind == Kind::GroupHeader;
    // In a group header with collected totals, the current occurrence's entry is read: the first
    // occurrence has opened_ 1 and so index 0. Otherwise the running totals are used, and a group
    // header finds its own group's totals just cleared.
    if (header && known_ && scope < known_->size() && opened_[scope] <= (*known_)[scope].size())
        return (*known_)[scope][opened_[scope] - 1];
    return totals_[scope];
}

void ReportFiller::addObject(Band& band, const ObjectDef& object, BandRole role, const SectionDef& section,
                             SectionGrowth* growth) {
    using Type = ObjectDef::Type;
    PageElement element;
    element.role = role;
    element.rect = QRectF(object.x, object.y, object.width, object.height);
    element.font = object.font;
    element.align = alignmentOf(object.align);
    element.lineWidth = object.lineWidth;
    element.color = object.color;
    element.background = object.background;
    // Keeps the raw value and its format for formats that keep types, next to the formatted text.
    const auto showValue = [&](const QVariant& shown) {
        element.value = shown;
        element.text = formatValue(shown, object.format);
        element.format = object.format;
    };
    switch (object.type) {
    case Type::Text:
        // When the run has showParameters, the text and its format pass through it.
        element.text =
            services_.showParameters ? services_.showParameters(object.text, object.format) : object.text;
        break;
    case Type::DatabaseField:
        showValue(fieldValue(section, object));
        break;
    case Type::Summary:
        // A field with no total yet shows the result of an empty SummaryTotal.
        if (const auto& totals = summaryTotals(section); totals.contains(object.field.qualifiedName()))
            showValue(totals.at(object.field.qualifiedName()).result(object.function));
        else
            showValue(SummaryTotal().result(object.function));
        break;
    case Type::SpecialField:
        // The index is taken before the element is pushed, so it is the element's position in the
        // band; the paginator writes its text.
        if (isPageField(object))
            band.pageFields.emplace_back(band.elements.size(), &object);
        else if (object.special == QLatin1String("recordNumber"))
            showValue(recordNumber_);
        else if (object.special == QLatin1String("printDate"))
            element.text =
                QLocale::c().toString(services_.printTime.date(),
                                      object.format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : object.format);
        else
            element.text =
                QLocale::c().toString(services_.printTime.time(),
                                      object.format.isEmpty() ? QStringLiteral("HH:mm") : object.format);
        break;
    case Type::Line:
        element.kind = PageElement::Kind::Line;
        break;
    case Type::Box:
        element.kind = PageElement::Kind::Box;
        break;
    case Type::Picture:
        element.kind = PageElement::Kind::Picture;
        element.fit = fitOf(object.fit);
        element.picture = picture(object);
        // When there is no picture, the object adds nothing.
        if (!element.picture)
            return;
        break;
    case Type::Subreport:
        // Subreports are laid out by addSubreport, not as elements.
        return;
    }
    // An object whose suppress condition holds adds no element.
    if (!applyConditions(element, object))
        return;
    // Growing text is handed to addLines. Page fields never grow, because their text is set only
    // later.
    if (growth && object.canGrow && element.kind == PageElement::Kind::Text && !isPageField(object)) {
        growth->addLines(band, std::move(element));
        return;
    }
    // Text that does not grow is cut to what can show.
    element.text = textThatCanShow(element.text, element.rect.width(), element.font.size);
    band.elements.push_back(std::move(element));
}

void ReportFiller::addSubreport(std::vector<Band>& bands, const ObjectDef& object) {
    const auto found =
        std::find_if(report_.subreports.begin(), report_.subreports.end(),
                     [&](const SubreportDef& subreport) { return subreport.name == object.subreportName; });
    // A subreport name missing from the report's definitions fails the report.
    if (found == report_.subreports.end())
        raise(runtime::errors::ReportLoadFailed,
              QStringLiteral("the report has no subreport named \"%1\"").arg(object.subreportName));
    // Records are linked through the outer record's current values. A filler reads its cursor to
    // the end, so each filler opens its own.
    const auto openRecords = [&] {
        return services_.subreports->linkedRecords(object,
                                                   [this](const FieldRef& field) { return value(field); });
    };
    LayoutServices nested = services_;
    nested.subreports = &services_.subreports->inside(object);
    // A nested filler looks its own subreports up inside this one and reports no progress.
    nested.progress = nullptr;
    // Group headers that show their group's totals need them before the group is laid out.
    GroupTotals groupTotals;
    const bool firstPass = summarisesInGroupHeaders(found->definition);
    if (firstPass) {
        BandCollector discarded;
        const std::unique_ptr<RecordCursor> records = openRecords();
        // Only the group totals of the first pass are kept; its bands are discarded.
        ReportFiller(found->definition, *records, nested, discarded, keepCapacity_, &groupTotals).run();
    }
    BandCollector collector;
    const std::unique_ptr<RecordCursor> records = openRecords();
    ReportFiller filler(found->definition, *records, nested, collector, keepCapacity_, nullptr,
                        firstPass ? &groupTotals : nullptr);
    filler.run();
    for (Band& band : collector.bands) {
        // Subreport bands stay inside the outer section, never above a page header. They move
        // right by the object's x, and their y is left as it is because they stack as bands.
        band.abovePageHeader = false;
        for (PageElement& element : band.elements)
            element.rect.translate(object.x, 0);
        bands.push_back(std::move(band));
    }
}

std::shared_ptr<const PagePicture> ReportFiller::picture(const ObjectDef& object) {
    // A picture file loaded at construction comes first; otherwise the picture comes from the
    // field's value in this record.
    if (const auto file = filePictures_.find(&object); file != filePictures_.end())
        return file->second;
    return picturesOf(services_).field(object, value(object.field));
}

const QVariant& ReportFiller::value(const FieldRef& field) const {
    return current_[column(field)];
}

const QVariant& ReportFiller::fieldValue(const SectionDef& section, const ObjectDef& object) const {
    // The indexes come from addresses, so section and object must be elements of report_.sections
    // and of that section's objects.
    const auto sectionIndex = static_cast<std::size_t>(&section - report_.sections.data());
    const auto objectIndex = static_cast<std::size_t>(&object - section.objects.data());
    const int known = objectColumns_[sectionIndex][objectIndex];
    return known >= 0 ? current_[known] : value(object.field);
}

int ReportFiller::column(const FieldRef& field) const {
    // Naming the field costs more than the rest of the lookup: fields are found by address, and
    // the name is compared only in case the address now holds another field.
    auto known = fieldColumns_.find(&field);
    // Fields are keyed by address, and the stored field is compared in case that address now holds
    // another field.
    if (known == fieldColumns_.end() || !(known->field == field)) {
        const auto found = columns_.find(field.qualifiedName());
        // A field not among the records' columns fails the run as a database error.
        if (found == columns_.end())
            raise(
                runtime::errors::DatabaseError,
                QStringLiteral("the field %1 is not among the report's records").arg(field.qualifiedName()));
        known = fieldColumns_.insert(&field, {field, *found});
    }
    return known->column;
}

QVariant ReportFiller::conditionValue(const Formula& formula) {
    auto [columns, fresh] = conditionColumns_.try_emplace(&formula);
    // Each formula's fields map to columns only the first time, so evaluate reads current_ by the
    // formula's own field index.
    if (fresh)
        for (const FieldRef& field : formula.fields())
            columns->second.push_back(column(field));
    const std::vector<int>& read = columns->second;
    return formula.evaluate([&](int field) { return current_[read[static_cast<std::size_t>(field)]]; });
}

std::optional<bool> ReportFiller::condition(const QString& text, const char* attribute, qint64 line) {
    if (text.isEmpty())
        return std::nullopt;
    const Formula& formula = services_.conditions->formula(text, attribute, line);
    const QVariant holds = conditionValue(formula);
    // A null result decides nothing, and the caller's default stands.
    if (holds.isNull())
        return std::nullopt;
    // Numbers count as booleans through toBool, so 0 is false and 2 is true; any other type raises
    // a formula error.
    if (holds.typeId() != QMetaType::Bool && !isNumber(holds))
        raiseFormulaError(formula.name(),
                          {1, QStringLiteral("expected true or false, found \"%1\"").arg(fieldText(holds))});
    return holds.toBool();
}

bool ReportFiller::applyConditions(PageElement& element, const ObjectDef& object) {
    const ConditionalFormat& format = object.conditions;
    // A suppress condition that is true drops the element.
    if (condition(format.suppress, "suppressFormula", object.line).value_or(false))
        return false;
    // An empty or null colour formula leaves the colour as it was; a result that is not a colour
    // raises.
    const auto colour = [&](const QString& text, const char* attribute, QRgb& into) {
        if (text.isEmpty())
            return;
        const Formula& formula = services_.conditions->formula(text, attribute, object.line);
        const QVariant given = conditionValue(formula);
        if (given.isNull())
            return;
        if (given.typeId() != QMetaType::QColor)
            raiseFormulaError(formula.name(),
                              {1, QStringLiteral("expected a colour, such as Color(\"red\"), found \"%1\"")
                                      .arg(fieldText(given))});
        into = given.value<QColor>().rgba();
    };
    colour(format.color, "colorFormula", element.color);
    colour(format.background, "backgroundFormula", element.background);
    // With no formula or a null result, bold and italic fall back to the object's own font.
    element.font.bold = condition(format.bold, "boldFormula", object.line).value_or(object.font.bold);
    element.font.italic = condition(format.italic, "italicFormula", object.line).value_or(object.font.italic);
    return true;
}

} // namespace qr::reportrt
