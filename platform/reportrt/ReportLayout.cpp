/*
 * Lays a report out into pages handed to a sink. When the report or any subreport shows a page
 * count, it does this in two passes: a first pass that only counts pages, then the real pass given
 * that total. Each pass opens fresh records through `openRecords` and pairs a Paginator with a
 * ReportFiller that fills its pages.
 */
#include "reportrt/ReportLayout.h"

#include "reportrt/Paginator.h"

namespace qr::reportrt {

namespace {

// Subreports are searched recursively, since a page count shown only inside a subreport still
// needs the total.
bool showsPageCount(const ReportDefinition& report) {
    for (const SectionDef& section : report.sections)
        for (const ObjectDef& object : section.objects)
            if (object.type == ObjectDef::Type::SpecialField &&
                (object.special == QLatin1String("totalPages") ||
                 object.special == QLatin1String("pageNofM")))
                return true;
    for (const SubreportDef& subreport : report.subreports)
        if (showsPageCount(subreport.definition))
            return true;
    return false;
}

// Suppressed sections take no room. For example, page headers of 20 and 15 plus a suppressed one
// of 10 give 35.
double sectionsHeight(const ReportDefinition& report, SectionDef::Kind kind) {
    double height = 0;
    for (const SectionDef& section : report.sections)
        if (section.kind == kind && !section.suppress)
            height += section.height;
    return height;
}

void fill(const ReportDefinition& report, RecordCursor& records, const LayoutServices& services,
          const PageSink& sink, int totalPages) {
    // The band callback reads `filler` by reference, so it must not run before the filler below is
    // made and assigned. The Paginator comes first because the filler needs its body capacity.
    ReportFiller* filler = nullptr;
    Paginator paginator(
        pageFrame(report.page), [&](BandRole role) { return filler->pageBands(role); },
        sectionsHeight(report, SectionDef::Kind::PageHeader),
        sectionsHeight(report, SectionDef::Kind::PageFooter), sink, totalPages);
    ReportFiller reportFiller(report, records, services, paginator, paginator.bodyCapacity());
    filler = &reportFiller;
    reportFiller.run();
    paginator.finish();
}

} // namespace

void layoutReport(const ReportDefinition& report,
                  const std::function<std::unique_ptr<RecordCursor>()>& openRecords,
                  const LayoutServices& services, const PageSink& sink) {
    int totalPages = 0;
    // The counting pass reports progress too, so a long run can be cancelled from its start.
    if (showsPageCount(report))
        fill(
            report, *openRecords(), services, [&](Page&&) { ++totalPages; }, 0);
    fill(report, *openRecords(), services, sink, totalPages);
}

} // namespace qr::reportrt
