#pragma once

#include "reportrt/definition/RecordCursor.h"
#include "reportrt/definition/ReportDefinition.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringList>

#include <functional>
#include <optional>

namespace qr::reportrt {

// Every record of the cursor, kept as saved data; each column's type is found from its values.
SavedData collectSavedData(RecordCursor& records, const QDateTime& savedAt);

struct SavedBody {
    QString selectionFormula;
    SavedData data;
};

// Writes the report file `source` again with each report body's selection formula and saved data
// replaced by what `bodyContent` gives for it (a body is named by the path of subreport names that
// leads to it from the main report, which is the empty path; nothing keeps the body as it is). Everything
// else is copied as it stands, except that a copy in another folder than `sourceFolder` names SQLite files by
// their absolute paths.
void writeReportWithSavedData(
    const QByteArray& source, const QString& sourceFolder, const QString& targetFolder,
    const std::function<std::optional<SavedBody>(const QStringList& path)>& bodyContent, QIODevice& out);

} // namespace qr::reportrt
