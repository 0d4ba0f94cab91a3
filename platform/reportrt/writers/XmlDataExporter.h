#pragma once

#include "reportrt/definition/RecordCursor.h"

#include <QIODevice>
#include <QStringList>

namespace qr::reportrt {

// Writes the first headings.size() columns of each record as XML (docs/report-format.md, "XML
// export"); with `inlineSchema` the document starts with the XML Schema that describes it.
void writeXmlData(RecordCursor& records, const QStringList& headings, const QString& title, bool inlineSchema,
                  QIODevice& out);

} // namespace qr::reportrt
