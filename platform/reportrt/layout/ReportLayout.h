#pragma once

#include "reportrt/definition/RecordCursor.h"
#include "reportrt/layout/PageModel.h"
#include "reportrt/layout/ReportFiller.h"

#include <functional>
#include <memory>

namespace qr::reportrt {

// Lays a report out into pages and hands each page to the sink as soon as it is complete, so a
// reader can show page 1 while the rest is laid out and memory stays bounded. When a field shows
// the page count, a first pass lays the report out to count its pages (and collect the group
// totals); when only a group header shows a summary of its group, a first pass reads the records
// for the totals alone. Either way `openRecords` is called twice.
void layoutReport(const ReportDefinition& report,
                  const std::function<std::unique_ptr<RecordCursor>()>& openRecords,
                  const LayoutServices& services, const PageSink& sink);

// Lays a report out for a document that keeps its pages (see PageDocument), in one pass where
// it can: page-count fields show "?" until the document's finish() gives them the count.
void layoutKeptPages(const ReportDefinition& report,
                     const std::function<std::unique_ptr<RecordCursor>()>& openRecords,
                     const LayoutServices& services, const PageSink& sink);

} // namespace qr::reportrt
