#pragma once

#include "reportrt/RecordSource.h"

#include <QByteArray>
#include <QIODevice>

#include <functional>

namespace qr::reportrt {

// Writes the report file `source` again with the records of this run saved in each report body:
// `body(path)` gives the records of the body the path of subreport names leads to (the main report's
// for the empty path), or nothing for a path the report does not have; the main report keeps the
// parameter values as well. Relative file names are rewritten to hold from `targetFolder`.
void writeReportWithRunData(const QByteArray& source, const QString& sourceFolder,
                            const QString& targetFolder,
                            const QList<std::pair<QString, QStringList>>& parameterValues,
                            const std::function<RecordSource*(const QStringList& path)>& body,
                            QIODevice& out);

} // namespace qr::reportrt
