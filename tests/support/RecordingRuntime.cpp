/*
 * Builds a fake report runtime from scripts. The application opens reports by path from a map of
 * ReportScript, and each report builds its tables, sections and objects from that script, with
 * subreports built on demand. Every getter, setter and action goes through Recording::record with
 * a prefix such as "report(path)." or "table(name).", so the test sees one ordered call list
 * across all objects. Because record runs the `during` hook and the scripted failures before a
 * method returns its value, a test can make any named call throw, or act while it runs. All
 * objects share one Recording through a shared_ptr.
 */
#include "support/RecordingRuntime.h"

#include "api/Error.h"

namespace qr::testing {

// The call is logged before the failure check, so a scripted failure still shows in `calls`.
// `failures` is keyed by the name alone, e.g. "report(a.rpt).discardSavedData", whatever the
// arguments.
void Recording::record(const std::string& call, const std::string& arguments) {
    calls.push_back(arguments.empty() ? call : call + "(" + arguments + ")");
    // The hook runs before the failure check, so it also runs on a call that then throws.
    if (during)
        during(call);
    if (const auto failure = failures.find(call); failure != failures.end())
        throw Error(failure->second, "Recording runtime", "scripted failure of " + call);
}

std::string quote(const std::string& text) {
    std::string quoted = "\"";
    // Only line feeds are escaped, while quotes and backslashes pass through unchanged. For
    // example, a line feed between a and b gives "a\nb" inside the added quotes.
    for (char c : text)
        quoted += c == '\n' ? std::string("\\n") : std::string(1, c);
    return quoted + "\"";
}

namespace {

using RecordingPtr = std::shared_ptr<Recording>;

// A 1-based collection like the runtime's. Both count and item are recorded under the list's name,
// and the owner fills items_ directly.
template <typename Item> class ListOf : public runtime::Collection<Item> {
  public:
    ListOf(std::string name, RecordingPtr recording)
        : name_(std::move(name)), recording_(std::move(recording)) {}
    int count() override {
        recording_->record(name_ + ".count");
        return static_cast<int>(items_.size());
    }
    Item& item(int index) override {
        recording_->record(name_ + ".item", std::to_string(index));
        // Index 1 is the first item. Index 0, or one past count, makes at() throw
        // std::out_of_range rather than a qr::Error.
        return *items_.at(static_cast<std::size_t>(index - 1));
    }
    std::vector<std::unique_ptr<Item>> items_;

  private:
    std::string name_;
    RecordingPtr recording_;
};

// A table whose properties come from its TableScript or from fixed defaults. Each read is recorded
// under "table(name)." before it returns.
class RecordingTable : public runtime::Table {
  public:
    RecordingTable(TableScript script, RecordingPtr recording)
        : script_(std::move(script)), recording_(std::move(recording)),
          prefix_("table(" + script_.name + ").") {}

    std::string descriptiveName() override { return read("descriptiveName", ""); }
    std::string dllName() override { return read("dllName", "sqlite"); }
    std::string location() override { return read("location", script_.name); }
    std::string logOnDatabaseName() override { return read("logOnDatabaseName", ""); }
    std::string logOnServerName() override { return read("logOnServerName", script_.logOnServerName); }
    std::string logOnUserId() override { return read("logOnUserId", ""); }
    std::string name() override { return read("name", script_.name); }
    std::string sessionUserId() override { return read("sessionUserId", script_.sessionUserId); }
    std::string connectBufferString() override {
        return read("connectBufferString", script_.connectBufferString);
    }
    int databaseType() override {
        recording_->record(prefix_ + "databaseType");
        return 1;
    }
    std::string subLocation() override { return read("subLocation", ""); }

    // User and password are recorded quoted and as given, so tests can check exactly what logon
    // data the code supplied.
    void setSessionInfo(const std::string& user, const std::string& password) override {
        recording_->record(prefix_ + "setSessionInfo", quote(user) + ", " + quote(password));
    }
    void setLogOnInfo(const std::string& server, const std::string& database, const std::string& user,
                      const std::string& password) override {
        recording_->record(prefix_ + "setLogOnInfo", quote(server) + ", " + quote(database) + ", " +
                                                         quote(user) + ", " + quote(password));
    }
    // Answers with the script's `connects`, which is true unless the test sets it otherwise.
    bool testConnectivity() override {
        recording_->record(prefix_ + "testConnectivity");
        return script_.connects;
    }

  private:
    // Records the property read, then returns the scripted or default value. A read scripted to
    // fail throws and returns nothing.
    std::string read(const std::string& property, const std::string& value) {
        recording_->record(prefix_ + property);
        return value;
    }

    TableScript script_;
    RecordingPtr recording_;
    std::string prefix_;
};

class RecordingObject : public runtime::ReportObject {
  public:
    RecordingObject(ObjectScript script, RecordingPtr recording)
        : script_(std::move(script)), recording_(std::move(recording)) {}
    int kind() override {
        recording_->record("object.kind");
        return script_.kind;
    }
    std::string subreportName() override {
        recording_->record("object.subreportName");
        return script_.subreportName;
    }

  private:
    ObjectScript script_;
    RecordingPtr recording_;
};

class RecordingSection : public runtime::Section {
  public:
    // Each section gets its own "objects" list, built from one inner vector of the report script's
    // `sections`.
    RecordingSection(const std::vector<ObjectScript>& objects, const RecordingPtr& recording)
        : objects_("objects", recording) {
        for (const ObjectScript& object : objects)
            objects_.items_.push_back(std::make_unique<RecordingObject>(object, recording));
    }
    runtime::ReportObjects& reportObjects() override { return objects_; }

  private:
    ListOf<runtime::ReportObject> objects_;
};

// Every export setting is recorded under "exportOptions." without the report's name, so settings
// made on a report and on a subreport look alike in `calls`.
class RecordingExportOptions : public runtime::ExportOptions {
  public:
    explicit RecordingExportOptions(RecordingPtr recording) : recording_(std::move(recording)) {}
    void setDestinationType(int type) override {
        recording_->record(name("setDestinationType"), std::to_string(type));
    }
    void setFormatType(int type) override { recording_->record(name("setFormatType"), std::to_string(type)); }
    void setDiskFileName(const std::string& file) override {
        recording_->record(name("setDiskFileName"), quote(file));
    }
    void setXlsColumnHeadings(bool on) override {
        recording_->record(name("setXlsColumnHeadings"), flag(on));
    }
    void setXmlInlineSchema(bool on) override { recording_->record(name("setXmlInlineSchema"), flag(on)); }

  private:
    static std::string name(const char* operation) { return std::string("exportOptions.") + operation; }
    static std::string flag(bool on) { return on ? "true" : "false"; }
    RecordingPtr recording_;
};

// Writes an unset optional as "-", so printOut and exportReport show which arguments were given.
// For example, unset, 2, true, unset, unset gives "-, 2, true, -, -".
std::string optionalText(const std::optional<bool>& value) {
    return value ? (*value ? "true" : "false") : "-";
}
std::string optionalText(const std::optional<int>& value) {
    return value ? std::to_string(*value) : "-";
}

// Serves as its own Database through private inheritance. database() returns *this, and tables()
// is reachable only through that interface, recorded as "database.tables".
class RecordingReport : public runtime::Report, private runtime::Database {
  public:
    RecordingReport(std::string name, ReportScript script, const RecordingPtr& recording)
        : name_(std::move(name)), script_(std::move(script)), recording_(recording),
          tables_("tables", recording), sections_("sections", recording), exportOptions_(recording) {
        for (const TableScript& table : script_.tables)
            tables_.items_.push_back(std::make_unique<RecordingTable>(table, recording));
        for (const auto& section : script_.sections)
            sections_.items_.push_back(std::make_unique<RecordingSection>(section, recording));
    }

    void setParameterPrompting(bool enabled) override {
        call("setParameterPrompting", enabled ? "true" : "false");
    }
    std::vector<runtime::ParameterField> parameterFields() override {
        call("parameterFields");
        return {};
    }
    void setParameterValues(const std::vector<std::pair<std::string, std::string>>& values) override {
        std::string given;
        for (const auto& [name, value] : values)
            given += (given.empty() ? "" : ", ") + name + '=' + quote(value);
        call("setParameterValues", given);
    }
    bool hasSavedData() override {
        call("hasSavedData");
        return script_.savedData;
    }
    void discardSavedData() override { call("discardSavedData"); }
    runtime::Database& database() override {
        call("database");
        return *this;
    }
    runtime::Sections& sections() override {
        call("sections");
        return sections_;
    }
    // Looks the subreport up by name in this script's `subreports`. An unknown name throws
    // std::out_of_range after the call is recorded. Each open makes a fresh report whose formula
    // starts empty.
    std::shared_ptr<runtime::Report> openSubreport(const std::string& name) override {
        call("openSubreport", quote(name));
        return std::make_shared<RecordingReport>(name, script_.subreports.at(name), recording_);
    }
    // Returns what the last setRecordSelectionFormula stored, or empty at first. A set scripted to
    // fail stores nothing, since the recording throws before the assignment.
    std::string recordSelectionFormula() override {
        call("recordSelectionFormula");
        return formula_;
    }
    void setRecordSelectionFormula(const std::string& formula) override {
        call("setRecordSelectionFormula", quote(formula));
        formula_ = formula;
    }
    std::string title() override { return text("title"); }
    std::string subject() override { return text("subject"); }
    std::string author() override { return text("author"); }
    std::string comments() override { return text("comments"); }
    std::string templateName() override { return text("templateName"); }
    void printerSetup(long parentWindow) override { call("printerSetup", std::to_string(parentWindow)); }
    void printOut(std::optional<bool> prompt, std::optional<int> copies, std::optional<bool> collated,
                  std::optional<int> start, std::optional<int> stop) override {
        call("printOut", optionalText(prompt) + ", " + optionalText(copies) + ", " + optionalText(collated) +
                             ", " + optionalText(start) + ", " + optionalText(stop));
    }
    // Handing out the options is not recorded; only the setters called on them are.
    runtime::ExportOptions& exportOptions() override { return exportOptions_; }
    void exportReport(std::optional<bool> prompt) override { call("exportReport", optionalText(prompt)); }

  private:
    runtime::Tables& tables() override {
        call("database.tables");
        return tables_;
    }
    // Prefixes each operation with the report's name: the opened path for a main report, the
    // subreport name for a subreport.
    void call(const std::string& operation, const std::string& arguments = {}) {
        recording_->record("report(" + name_ + ")." + operation, arguments);
    }
    // Gives recognisable text per report. For example, title() on "a.rpt" returns "title of
    // a.rpt".
    std::string text(const std::string& property) {
        call(property);
        return property + " of " + name_;
    }

    std::string name_;
    ReportScript script_;
    RecordingPtr recording_;
    ListOf<runtime::Table> tables_;
    ListOf<runtime::Section> sections_;
    RecordingExportOptions exportOptions_;
    std::string formula_;
};

class RecordingApplication : public runtime::Application {
  public:
    RecordingApplication(std::map<std::string, ReportScript> reports, RecordingPtr recording)
        : reports_(std::move(reports)), recording_(std::move(recording)) {}

    std::shared_ptr<runtime::Report> openReport(const std::string& path) override {
        recording_->record("openReport", quote(path));
        // An unknown path throws std::out_of_range from at() after the open is recorded. Each open
        // builds a new report with its own formula and export options.
        return std::make_shared<RecordingReport>(path, reports_.at(path), recording_);
    }
    // The version is always 9, and printerSetup always reports success.
    int version() override {
        recording_->record("version");
        return 9;
    }
    bool printerSetup(long parentWindow) override {
        recording_->record("printerSetup", std::to_string(parentWindow));
        return true;
    }

  private:
    std::map<std::string, ReportScript> reports_;
    RecordingPtr recording_;
};

} // namespace

// The application keeps its own copy of the scripts, while the recording stays shared with the
// caller, who reads `calls` afterwards.
std::unique_ptr<runtime::Application> makeRecordingApplication(std::map<std::string, ReportScript> reports,
                                                               std::shared_ptr<Recording> recording) {
    return std::make_unique<RecordingApplication>(std::move(reports), std::move(recording));
}

} // namespace qr::testing
