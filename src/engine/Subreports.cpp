#include "engine/Subreports.h"

#include "api/ReportRuntime.h"

namespace qr {

void forEachSubreport(runtime::Report& report, const std::function<bool(const std::string& name)>& visit) {
    runtime::Sections& sections = report.sections();
    for (int s = 1, sectionCount = sections.count(); s <= sectionCount; ++s) {
        runtime::ReportObjects& objects = sections.item(s).reportObjects();
        for (int o = 1, objectCount = objects.count(); o <= objectCount; ++o) {
            runtime::ReportObject& object = objects.item(o);
            if (object.kind() == static_cast<int>(runtime::ReportObjectKind::Subreport) &&
                !visit(object.subreportName()))
                return;
        }
    }
}

} // namespace qr
