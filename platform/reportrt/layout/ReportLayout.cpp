#include "reportrt/layout/ReportLayout.h"

#include "reportrt/layout/Paginator.h"

namespace qr::reportrt {

namespace {

bool showsPageCount(const ReportDefinition& report) {
    for (const SectionDef& section : report.sections)
        for (const ObjectDef& object : section.objects)
            if (object.type == ObjectDef::Type::SpecialField && Paginator::showsPageCount(object))
                return true;
    for (const SubreportDef& subreport : report.subreports)
        if (showsPageCount(subreport.definition))
            return true;
    return false;
}

double sectionsHeight(const ReportDefinition& report, SectionDef::Kind kind) {
    double height = 0;
    for (const SectionDef& section : report.sections)
        if (section.kind == kind && !section.suppress)
            height += section.height;
    return height;
}

void fill(const ReportDefinition& report, RecordCursor& records, const LayoutServices& services,
          const PageSink& sink, int totalPages, GroupTotals* collect, const GroupTotals* known) {
    ReportFiller* filler = nullptr;
    Paginator paginator(
        pageFrame(report.page), [&](BandRole role) { return filler->pageBands(role); },
        sectionsHeight(report, SectionDef::Kind::PageHeader),
        sectionsHeight(report, SectionDef::Kind::PageFooter), sink, totalPages);
    ReportFiller reportFiller(report, records, services, paginator, paginator.bodyCapacity(), collect, known);
    filler = &reportFiller;
    reportFiller.run();
    paginator.finish();
}

class DiscardingSink : public BandSink {
  public:
    void place(std::vector<Band>&&) override {}
};

GroupTotals collectGroupTotals(const ReportDefinition& report, RecordCursor& records,
                               const LayoutServices& services) {
    GroupTotals totals;
    DiscardingSink sink;
    ReportFiller(report, records, services, sink, 0, &totals, nullptr).collectTotals();
    return totals;
}

} // namespace

void layoutReport(const ReportDefinition& report,
                  const std::function<std::unique_ptr<RecordCursor>()>& openRecords,
                  const LayoutServices& services, const PageSink& sink) {
    // First passes report progress too, so a long run can be cancelled from its start.
    int totalPages = 0;
    GroupTotals groupTotals;
    const bool totalsFirst = summarisesInGroupHeaders(report);
    if (showsPageCount(report))
        fill(
            report, *openRecords(), services, [&](Page&&) { ++totalPages; }, 0, &groupTotals, nullptr);
    else if (totalsFirst)
        groupTotals = collectGroupTotals(report, *openRecords(), services);
    fill(report, *openRecords(), services, sink, totalPages, nullptr, totalsFirst ? &groupTotals : nullptr);
}

void layoutKeptPages(const ReportDefinition& report,
                     const std::function<std::unique_ptr<RecordCursor>()>& openRecords,
                     const LayoutServices& services, const PageSink& sink) {
    // Kept pages learn the page count at their end, so only group-header totals need a first pass.
    const bool totalsFirst = summarisesInGroupHeaders(report);
    GroupTotals groupTotals;
    if (totalsFirst)
        groupTotals = collectGroupTotals(report, *openRecords(), services);
    fill(report, *openRecords(), services, sink, 0, nullptr, totalsFirst ? &groupTotals : nullptr);
}

} // namespace qr::reportrt
