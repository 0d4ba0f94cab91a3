#pragma once

#include "api/BurstExport.h"
#include "reportrt/RecordSource.h"

#include <functional>

namespace qr::reportrt {

// The field a burst names, "Table.column"; qr::Error 20534 when it has no dot.
FieldRef burstField(const std::string& name);

// Reads the selected records once, sorted by the request's key, and hands each key of the share to
// `deliver`; the document's exportTo has `records` serve that key's records alone while
// `exportTo` writes the file. Memory holds one key's records at a time.
void burstReport(RecordSource& records, const runtime::BurstRequest& request,
                 const std::function<void(const std::string& fileName)>& exportTo,
                 const std::function<void(runtime::BurstDocument&)>& deliver);

} // namespace qr::reportrt
