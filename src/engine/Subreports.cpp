/*
 * Walks a report's subreport objects. forEachSubreportName scans every section's objects by index
 * and hands each subreport name to a callback, stopping when the callback returns false.
 * openEachSubreport builds on it to open each subreport and recurse into it, depth first.
 */
#include "engine/Subreports.h"

#include "api/ReportRuntime.h"

namespace qr {

bool forEachSubreportName(runtime::Report& report,
                          const std::function<bool(const std::string& name)>& visit) {
    runtime::Sections& sections = report.sections();
    // Sections and objects are indexed from 1 through count inclusive.
    for (int s = 1, sectionCount = sections.count(); s <= sectionCount; ++s) {
        runtime::ReportObjects& objects = sections.item(s).reportObjects();
        for (int o = 1, objectCount = objects.count(); o <= objectCount; ++o) {
            runtime::ReportObject& object = objects.item(o);
            // The first false from visit returns false at once, leaving later sections unscanned.
            if (object.kind() == static_cast<int>(runtime::ReportObjectKind::Subreport) &&
                !visit(object.subreportName()))
                return false;
        }
    }
    return true;
}

bool openEachSubreport(runtime::Report& report,
                       const std::function<bool(const std::string& name,
                                                const std::shared_ptr<runtime::Report>& subreport)>& visit) {
    // A subreport is opened from the report that places it, which is where the runtime looks it up.
    return forEachSubreportName(report, [&](const std::string& name) {
        const std::shared_ptr<runtime::Report> subreport = report.openSubreport(name);
        // A subreport is visited before the subreports inside it; a false from either stops the
        // enclosing walk as well, so one refusal ends every level.
        return visit(name, subreport) && openEachSubreport(*subreport, visit);
    });
}

} // namespace qr
