#include "engine/Subreports.h"

#include "api/ReportRuntime.h"

namespace qr {

std::vector<std::string> subreportNames(runtime::Report& report) {
    std::vector<std::string> names;
    runtime::Sections& sections = report.sections();
    for (int s = 1, sectionCount = sections.count(); s <= sectionCount; ++s) {
        runtime::ReportObjects& objects = sections.item(s).reportObjects();
        for (int o = 1, objectCount = objects.count(); o <= objectCount; ++o) {
            runtime::ReportObject& object = objects.item(o);
            if (object.kind() == static_cast<int>(runtime::ReportObjectKind::Subreport))
                names.push_back(object.subreportName());
        }
    }
    return names;
}

} // namespace qr
