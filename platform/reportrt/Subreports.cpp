/*
 * Opens a report body's subreports on demand as ReportDocuments, caching each by name so later
 * lookups share the same document. It also gives a subreport object the records linked to one main
 * record. Opened documents inherit a discard of saved data made earlier, and they tell their
 * record sources which fields the body's links use.
 */
#include "reportrt/Subreports.h"

#include "api/ReportErrors.h"
#include "reportrt/ReportDocument.h"
#include "reportrt/common/RuntimeSource.h"

namespace qr::reportrt {

Subreports::Subreports(std::shared_ptr<const ReportDefinition> root, const ReportDefinition& body,
                       QString reportFolder, RuntimeEnvironment environment)
    : root_(std::move(root)), body_(body), reportFolder_(std::move(reportFolder)),
      environment_(std::move(environment)) {}

std::shared_ptr<ReportDocument> Subreports::open(const QString& name) {
    if (auto found = find(name))
        return found;
    raise(runtime::errors::ReportLoadFailed,
          QStringLiteral("the report has no subreport named \"%1\"").arg(name));
}

std::shared_ptr<ReportDocument> Subreports::find(const QString& name) {
    const auto found = opened_.find(name);
    if (found != opened_.end())
        return found->second;
    for (const SubreportDef& definition : body_.subreports)
        if (definition.name == name) {
            auto made =
                std::make_shared<ReportDocument>(root_, definition.definition, reportFolder_, environment_);
            // Keeps a discard made before this subreport was opened.
            if (savedDataDiscarded_)
                made->discardSavedData();
            // Every subreport object in the body that shows this subreport adds its linked fields,
            // so the subreport's record source knows each field a link compares.
            for (const SectionDef& section : body_.sections)
                for (const ObjectDef& object : section.objects)
                    if (object.type == ObjectDef::Type::Subreport && object.subreportName == name)
                        for (const SubreportLink& link : object.links)
                            made->records().addLinkedField(link.subreportField);
            return opened_[name] = made;
        }
    return nullptr;
}

void Subreports::discardSavedData() {
    savedDataDiscarded_ = true;
    for (auto& [name, opened] : opened_)
        opened->discardSavedData();
}

void Subreports::handConnectionsTo(QThread* thread) {
    for (auto& [name, opened] : opened_)
        opened->handConnectionsTo(thread);
}

std::unique_ptr<RecordCursor>
Subreports::linkedRecords(const ObjectDef& subreportObject,
                          const std::function<QVariant(const FieldRef&)>& mainValue) {
    // The links are joined with &&. For example, links a→x and b→y give x = a's value && y = b's
    // value for the current main record.
    Formula linked;
    for (const SubreportLink& link : subreportObject.links)
        linked = std::move(linked) && Formula::equals(link.subreportField, mainValue(link.mainField));
    return open(subreportObject.subreportName)->records().open(std::move(linked));
}

SubreportSource& Subreports::inside(const ObjectDef& subreportObject) {
    return open(subreportObject.subreportName)->subreports();
}

} // namespace qr::reportrt
