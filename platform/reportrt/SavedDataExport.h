#pragma once

#include "reportrt/RecordSource.h"

#include <QByteArray>
#include <QIODevice>

#include <functional>

namespace qr::reportrt {

// Writes the report file `source` again with the records of this run saved in it: the main
// report's from `main`, each subreport's from `subreport(name)`, which gives nothing for a name
// the report does not have. Relative file names are rewritten to hold from `targetFolder`.
void writeReportWithRunData(const QByteArray& source, const QString& sourceFolder,
                            const QString& targetFolder, RecordSource& main,
                            const std::function<RecordSource*(const QString&)>& subreport, QIODevice& out);

} // namespace qr::reportrt
