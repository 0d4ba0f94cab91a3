#pragma once

#include "reportrt/definition/ReportDefinition.h"

#include <QByteArray>
#include <QString>

namespace qr::reportrt {

// Reads a report definition from the text of a report file. Throws qr::Error 20525 naming the
// file, the line and what is wrong.
ReportDefinition readReportDefinition(const QByteArray& text, const QString& fileName);

// Reads the report file at path (same errors, also for a missing or unreadable file).
ReportDefinition readReportFile(const QString& path);
// The text of the report file at path; throws qr::Error 20525 when it cannot be read.
QByteArray readReportFileText(const QString& path);

} // namespace qr::reportrt
