#pragma once

#include "api/ReportRuntime.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A report runtime that plays a scripted report and records every call made on it, with its
// arguments, in order. Calls named in `failures` throw qr::Error with the scripted number.
namespace qr::testing {

struct TableScript {
    std::string name;
    std::string logOnServerName;
    std::string sessionUserId;
    std::string connectBufferString;
    bool connects = true;
};

struct ObjectScript {
    int kind = 1;
    std::string subreportName;
};

struct ReportScript {
    std::vector<TableScript> tables;
    std::vector<std::vector<ObjectScript>> sections;
    std::map<std::string, ReportScript> subreports;
    bool savedData = false;
};

struct Recording {
    std::vector<std::string> calls;
    // Call (as recorded, without its arguments) -> error number to throw.
    std::map<std::string, long> failures;
    // Runs inside every call, before it returns or fails: the user acting while the runtime works.
    std::function<void(const std::string& call)> during;

    // Records the call; throws when it is scripted to fail.
    void record(const std::string& call, const std::string& arguments = {});
};

// Quotes a text argument the way the recording shows it: LF as \n.
std::string quote(const std::string& text);

std::unique_ptr<runtime::Application> makeRecordingApplication(std::map<std::string, ReportScript> reports,
                                                               std::shared_ptr<Recording> recording);

} // namespace qr::testing
