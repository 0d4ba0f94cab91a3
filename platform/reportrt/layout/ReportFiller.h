#pragma once

#include "reportrt/definition/RecordCursor.h"
#include "reportrt/layout/Band.h"
#include "reportrt/layout/ConditionFormulas.h"
#include "reportrt/layout/ReportPictures.h"
#include "reportrt/layout/SectionGrowth.h"
#include "reportrt/layout/SummaryTotal.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace qr::reportrt {

// The subreports of the report being laid out.
class SubreportSource {
  public:
    virtual ~SubreportSource() = default;
    // The records of a subreport object for one record of the report that holds it: `mainValue`
    // gives that record's value of a field.
    virtual std::unique_ptr<RecordCursor>
    linkedRecords(const ObjectDef& subreport, const std::function<QVariant(const FieldRef&)>& mainValue) = 0;
    // The subreports of the subreport that object shows, which lays out its own.
    virtual SubreportSource& inside(const ObjectDef& subreport) = 0;
};

// What laying out needs from outside the report's own records.
struct LayoutServices {
    QDateTime printTime;
    SubreportSource* subreports = nullptr;
    // A text object's text with the parameters it names shown under the object's format.
    std::function<QString(const QString& text, const QString& format)> showParameters;
    // Called after each record; returns false when the user cancels.
    std::function<bool(qlonglong records)> progress;
    // Measures the text of objects that grow; reports without them need none.
    std::shared_ptr<TextMeasure> measure;
    // The run's pictures; needed by a report that shows any.
    std::shared_ptr<ReportPictures> pictures;
    // The formatting formulas, shared by the report and its subreports; none when null.
    std::shared_ptr<ConditionFormulas> conditions;
};

// The totals of each group as it closed, in order, for each group level. A first pass collects
// them so that the next can show them in the group headers, which come before their records.
using GroupTotals = std::vector<std::vector<std::map<QString, SummaryTotal>>>;

// Whether a group header of the report shows a summary, which needs a pass over the records first.
bool summarisesInGroupHeaders(const ReportDefinition& report);

// Turns the records of a report into bands, section by section: report header, group headers on
// each change of a group field, details, group footers with their summaries, report footer.
class ReportFiller {
  public:
    // `keepCapacity` is the height of one page's body: a kept-together group taller than that
    // is placed band by band.
    // `collect` receives the totals of every group as it closes; `known` are those of an earlier pass.
    ReportFiller(const ReportDefinition& report, RecordCursor& records, const LayoutServices& services,
                 BandSink& sink, double keepCapacity, GroupTotals* collect = nullptr,
                 const GroupTotals* known = nullptr);

    void run();
    // Reads every record for the group totals alone, placing nothing; much cheaper than run().
    void collectTotals();
    // The page header or footer bands for the current record.
    std::vector<Band> pageBands(BandRole role);

  private:
    void placeSections(SectionDef::Kind kind, int group);
    std::vector<Band> layoutSection(const SectionDef& section, BandRole role);
    void addObject(Band& band, const ObjectDef& object, BandRole role, const SectionDef& section,
                   SectionGrowth* growth);
    std::optional<SectionGrowth> growthOf(const SectionDef& section, BandRole role) const;
    const std::map<QString, SummaryTotal>& summaryTotals(const SectionDef& section);
    void addSubreport(std::vector<Band>& bands, const ObjectDef& object);
    std::shared_ptr<const PagePicture> picture(const ObjectDef& object);
    void pass(std::vector<Band>&& unit);
    void openGroups(int fromLevel);
    void closeGroups(int downToLevel, bool atEnd = false);
    void flushKept();
    const QVariant& value(const FieldRef& field) const;
    // The value a field object of one of the report's sections shows for the current record.
    const QVariant& fieldValue(const SectionDef& section, const ObjectDef& object) const;
    int column(const FieldRef& field) const;
    // The value of a formatting formula for the current record.
    QVariant conditionValue(const Formula& formula);
    // What a formatting formula giving true or false gives; nothing for none or null.
    std::optional<bool> condition(const QString& text, const char* attribute, qint64 line);
    // Colours, bold and italic as the object's formulas give them; false when it is suppressed.
    bool applyConditions(PageElement& element, const ObjectDef& object);
    int changedGroupLevel(const QList<QVariant>& next) const;

    const ReportDefinition& report_;
    RecordCursor& records_;
    bool placing_ = true;
    LayoutServices services_;
    BandSink& sink_;
    double keepCapacity_;
    QHash<QString, int> columns_;
    // The column of each field object of the definition, found by its address once.
    struct FieldColumn {
        FieldRef field;
        int column;
    };
    mutable QHash<const FieldRef*, FieldColumn> fieldColumns_;
    // Per section and object of the report, the record column of a field object (-1: none found).
    std::vector<std::vector<int>> objectColumns_;
    QList<QVariant> current_;
    qlonglong recordNumber_ = 0;
    // Per scope (0 the report, N group N), the totals of each summarised field.
    std::vector<std::map<QString, SummaryTotal>> totals_;
    QStringList summaryFields_;
    // The record columns of the summarised and the group fields, looked up once.
    std::vector<int> summaryColumns_;
    std::vector<int> groupColumns_;
    // The picture files the report shows, read before its first record.
    std::map<const ObjectDef*, std::shared_ptr<const PagePicture>> filePictures_;
    // Per formatting formula, the record column of each field it reads.
    std::map<const Formula*, std::vector<int>> conditionColumns_;
    GroupTotals* collect_;
    const GroupTotals* known_;
    std::vector<std::size_t> opened_; // per level, how many of its groups have opened
    // The bands of a kept-together group, while they still fit one page.
    int keptLevel_ = 0;
    std::vector<Band> kept_;
    double keptHeight_ = 0;
    bool keptOverflowed_ = false;
};

} // namespace qr::reportrt
