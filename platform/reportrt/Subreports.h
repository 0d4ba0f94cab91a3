#pragma once

#include "reportrt/RuntimeEnvironment.h"
#include "reportrt/definition/RecordCursor.h"
#include "reportrt/definition/ReportDefinition.h"
#include "reportrt/layout/ReportFiller.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

class QThread;

namespace qr::reportrt {

class ReportDocument;

// The subreports of one report body, each opened once so that its logon is kept, and the records
// a subreport object shows for one record of that body.
class Subreports : public SubreportSource {
  public:
    Subreports(std::shared_ptr<const ReportDefinition> root, const ReportDefinition& body,
               QString reportFolder, RuntimeEnvironment environment);

    // The subreport of that name; nothing when the body has none.
    std::shared_ptr<ReportDocument> find(const QString& name);
    // The same; throws qr::Error 20525 when the body has none.
    std::shared_ptr<ReportDocument> open(const QString& name);
    // Discards the saved data of every subreport, opened now or later.
    void discardSavedData();
    // Hands the connections of every subreport opened to `thread`.
    void handConnectionsTo(QThread* thread);
    // The records of the subreport an object shows that belong to one record of the body: its
    // links give each subreport field the value `mainValue` gives the linked field of the body.
    std::unique_ptr<RecordCursor>
    linkedRecords(const ObjectDef& subreportObject,
                  const std::function<QVariant(const FieldRef&)>& mainValue) override;
    // The subreports of the subreport that object shows.
    SubreportSource& inside(const ObjectDef& subreportObject) override;

  private:
    std::shared_ptr<const ReportDefinition> root_;
    const ReportDefinition& body_;
    QString reportFolder_;
    RuntimeEnvironment environment_;
    std::map<QString, std::shared_ptr<ReportDocument>> opened_;
    bool savedDataDiscarded_ = false;
};

} // namespace qr::reportrt
