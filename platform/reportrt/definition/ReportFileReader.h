#pragma once

#include "reportrt/definition/ReportDefinition.h"

#include <QByteArray>
#include <QString>

namespace qr::reportrt {

// A report file is read whole, so its size is capped (saved data included).
inline constexpr qint64 MaxReportFileBytes = qint64(64) * 1024 * 1024;
// How deep subreports may nest inside subreports.
inline constexpr int MaxSubreportDepth = 16;

// Reads a report definition from the text of a report file. Throws qr::Error 20525 naming the
// file, the line and what is wrong, an attribute the element does not take included.
ReportDefinition readReportDefinition(const QByteArray& text, const QString& fileName);

// Reads the report file at path (same errors, also for a missing or unreadable file).
ReportDefinition readReportFile(const QString& path);
// The text of the report file at path; throws qr::Error 20525 when it cannot be read or is larger
// than MaxReportFileBytes.
QByteArray readReportFileText(const QString& path);

} // namespace qr::reportrt
