/*
 * Lays a report out into pages by running a ReportFiller whose bands go into a Paginator, which
 * calls back into the filler for page header and footer bands. If any object of the report or its
 * subreports shows the page count, each page is first appended to a PageSpool and replayed to the
 * sink only after the run. If group headers show summaries, a collecting pass with a discarding
 * sink gathers the group totals from a separate cursor before the placing pass.
 */
#include "reportrt/layout/ReportLayout.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/layout/PageSpool.h"
#include "reportrt/layout/Paginator.h"

namespace qr::reportrt {

namespace {

// Searches subreport definitions recursively, since a page count shown only inside a subreport
// still needs the spooled path.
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

// Suppressed sections take no room. For example, page headers of 20 and 15 with the 15 suppressed
// reserve 20.
double sectionsHeight(const ReportDefinition& report, SectionDef::Kind kind) {
    double height = 0;
    for (const SectionDef& section : report.sections)
        if (section.kind == kind && !section.suppress)
            height += section.height;
    return height;
}

void fill(const ReportDefinition& report, RecordCursor& records, const LayoutServices& services,
          const PageSink& sink, const GroupTotals* known) {
    // The paginator has to exist before the filler, which places into it and takes its body
    // capacity. The callback reads `filler` only after it is set below.
    ReportFiller* filler = nullptr;
    Paginator paginator(
        pageFrame(report.page), [&](BandRole role) { return filler->pageBands(role); },
        sectionsHeight(report, SectionDef::Kind::PageHeader),
        sectionsHeight(report, SectionDef::Kind::PageFooter), sink);
    ReportFiller reportFiller(report, records, services, paginator, paginator.bodyCapacity(), nullptr, known);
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
    // Nothing is placed in this pass, so the keep capacity is 0 and the bands are dropped.
    ReportFiller(report, records, services, sink, 0, &totals, nullptr).collectTotals();
    return totals;
}

} // namespace

void layoutReport(const ReportDefinition& report,
                  const std::function<std::unique_ptr<RecordCursor>()>& openRecords,
                  const LayoutServices& services, const PageSink& sink) {
    if (!showsPageCount(report)) {
        layoutKeptPages(report, openRecords, services, sink);
        return;
    }
    // The page count is known only at the last page: the pages wait in a file until then. Handing
    // them on (writing them) takes a while too, so the run can still be cancelled meanwhile.
    PageSpool spool;
    // Holds the latest record count so each spooled page is stored with the count reached when it
    // was completed.
    qlonglong records = 0;
    LayoutServices counting = services;
    counting.progress = [&](qlonglong read) {
        records = read;
        return !services.progress || services.progress(read);
    };
    layoutKeptPages(report, openRecords, counting, [&](Page&& page) { spool.append(page, records); });
    spool.replay([&](Page&& page, qlonglong read) {
        // Replaying can take a while too, so the stored counts are reported again and a cancel
        // here stops the run.
        if (services.progress && !services.progress(read))
            raise(runtime::errors::Cancelled, QStringLiteral("the report run was cancelled"));
        sink(std::move(page));
    });
}

void layoutKeptPages(const ReportDefinition& report,
                     const std::function<std::unique_ptr<RecordCursor>()>& openRecords,
                     const LayoutServices& services, const PageSink& sink) {
    // Group headers that show their group's totals need them before its first record is placed.
    const bool totalsFirst = summarisesInGroupHeaders(report);
    GroupTotals groupTotals;
    // Each pass reads from its own cursor, so `openRecords` is called twice when totals come
    // first.
    if (totalsFirst)
        groupTotals = collectGroupTotals(report, *openRecords(), services);
    fill(report, *openRecords(), services, sink, totalsFirst ? &groupTotals : nullptr);
}

} // namespace qr::reportrt
