#pragma once

#include "reportrt/definition/RecordCursor.h"
#include "reportrt/layout/PageModel.h"
#include "reportrt/layout/ReportFiller.h"

#include <functional>
#include <memory>

namespace qr::reportrt {

// Lays a report out into pages and hands each page to the sink as soon as it is complete, so
// memory stays bounded. When a field shows the page count, the pages are laid out once and kept in
// a temporary file (see PageSpool) until the last one is known, then handed on. When a group
// header shows a summary of its group, a first pass reads the records for the totals alone, and
// `openRecords` is called twice. Throws qr::Error 20550 when the temporary file cannot be written.
void layoutReport(const ReportDefinition& report,
                  const std::function<std::unique_ptr<RecordCursor>()>& openRecords,
                  const LayoutServices& services, const PageSink& sink);

// Lays a report out for a document that keeps its pages (see PageDocument), in one pass where
// it can: page-count fields show "?" (listed in each page's `pendingPageCount`) until the
// document's finish() gives them the count.
void layoutKeptPages(const ReportDefinition& report,
                     const std::function<std::unique_ptr<RecordCursor>()>& openRecords,
                     const LayoutServices& services, const PageSink& sink);

} // namespace qr::reportrt
