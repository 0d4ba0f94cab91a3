/*
 * Builds a plain-text description of a report for someone composing a command line. A Describer
 * walks the report's summary, selection formula, parameters, tables and each distinct subreport,
 * recursing with a growing indent and writing into a string buffer. The logon line for each table
 * comes from a table that maps logon requirements to the -dc keyword and its switches. A logon
 * probe that throws does not stop the walk: the first such error is kept, and describeReport
 * rethrows it after writing the whole text to the caller's stream.
 */
#include "engine/ReportDescription.h"

#include "api/ConnectionSecrets.h"
#include "api/Error.h"
#include "api/LogonRequirement.h"
#include "api/ReportRuntime.h"
#include "engine/SecurityType.h"
#include "engine/Subreports.h"
#include "util/Text.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace qr {

namespace {

using runtime::LogonRequirement;

// Pairs a logon requirement with the security type whose keyword follows -dc and the switches that
// carry its credentials.
struct LogonAdvice {
    LogonRequirement requirement;
    SecurityType securityType;
    std::string_view switches;
};

// Holds one entry for each requirement that needs credentials; logonLine answers None before it
// searches here.
constexpr LogonAdvice logonAdvice[] = {
    {LogonRequirement::DatabasePassword, security::AccessDatabasePassword, "-pw DATABASE-PASSWORD"},
    {LogonRequirement::Workgroup, security::AccessWorkgroup, "-u USER -pw PASSWORD"},
    {LogonRequirement::DatabasePasswordAndWorkgroup, security::AccessDatabaseAndWorkgroup,
     "-u USER -pw PASSWORD -dpw DATABASE-PASSWORD"},
    {LogonRequirement::ServerLogin, security::OdbcConnection, "-u USER -pw PASSWORD"},
};

// Worked example: Workgroup finds AccessWorkgroup, whose keyword is ACCESSWORKGROUPSECURITY, and
// gives "-dc ACCESSWORKGROUPSECURITY -u USER -pw PASSWORD".
std::string logonLine(LogonRequirement requirement) {
    if (requirement == LogonRequirement::None)
        return "none (the source opens as the report stores it)";
    const auto* advice = std::find_if(std::begin(logonAdvice), std::end(logonAdvice),
                                      [&](const LogonAdvice& a) { return a.requirement == requirement; });
    std::string line =
        "-dc " + std::string(securityTypeKeyword(advice->securityType)) + ' ' + std::string(advice->switches);
    // A server login can also be met by the operating system's identity, so its line adds -dc
    // NTTRUSTED as the alternative.
    if (requirement == LogonRequirement::ServerLogin)
        line += ", or -dc " + std::string(securityTypeKeyword(security::IntegratedSecurity)) +
                " where the server trusts the operating-system user";
    return line;
}

class Describer {
  public:
    explicit Describer(std::ostream& out) : out_(out) {}

    // Calls itself for each subreport, and the indent grows by two spaces at each level.
    void report(runtime::Report& report, const std::string& indent) {
        field(indent, "Title", report.title());
        field(indent, "Subject", report.subject());
        field(indent, "Author", report.author());
        field(indent, "Comments", report.comments());
        field(indent, "Template", report.templateName());
        out_ << indent
             << "Saved data: " << (report.hasSavedData() ? "yes (a batch run reads fresh records)" : "no")
             << '\n';
        formula(indent, report.recordSelectionFormula());
        for (const runtime::ParameterField& parameter : report.parameterFields())
            this->parameter(indent, parameter);

        runtime::Tables& tables = report.database().tables();
        out_ << indent << "Tables:" << (tables.count() == 0 ? " none" : "") << '\n';
        for (int i = 1, count = tables.count(); i <= count; ++i)
            table(tables.item(i), indent + "  ");

        // forEachSubreportName visits a subreport that is placed twice two times, so the names are
        // first collected without duplicates and each is then described once; the callback always
        // returns true, so every name is seen.
        std::vector<std::string> names;
        forEachSubreportName(report, [&](const std::string& name) {
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
            return true;
        });
        for (const std::string& name : names) {
            out_ << indent << "Subreport: " << printableText(name) << '\n';
            // Each subreport is opened from the report that places it and described by this same
            // Describer, so a failure in a nested table lands in the same failure_.
            this->report(*report.openSubreport(name), indent + "  ");
        }
    }

    // The first source that could not be reached, to end the description as a run would end.
    const std::optional<Error>& failure() const { return failure_; }

  private:
    // Empty values are skipped, so a property that is not set leaves no line.
    void field(const std::string& indent, std::string_view label, const std::string& value) {
        if (!value.empty())
            out_ << indent << label << ": " << printableText(value) << '\n';
    }

    void formula(const std::string& indent, const std::string& text) {
        // A formula that trimSpaces empties counts as none; otherwise each of its lines is
        // printed, indented, under the heading.
        if (trimSpaces(text).empty()) {
            out_ << indent << "Selection formula: none\n";
            return;
        }
        out_ << indent << "Selection formula:\n";
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            out_ << indent << "  " << printableText(line) << '\n';
    }

    // The separator depends on whether the line so far is empty, so leading empty texts add
    // nothing: {"", "b"} gives "b".
    static std::string joined(const std::vector<std::string>& texts) {
        std::string line;
        for (const std::string& text : texts)
            line += (line.empty() ? "" : ", ") + text;
        return line;
    }

    // Worked example: a required parameter of type "number" with shape "range", minimum 1 and
    // maximum 9 reads "number range from 1 up to 9, required".
    void parameter(const std::string& indent, const runtime::ParameterField& parameter) {
        std::string kind = parameter.type;
        // Any shape other than "single" and "range" is described as several values.
        if (parameter.shape != "single")
            kind += parameter.shape == "range" ? " range" : ", several values";
        if (!parameter.minimum.empty())
            kind += " from " + parameter.minimum;
        if (!parameter.maximum.empty())
            kind += " up to " + parameter.maximum;
        if (parameter.required)
            kind += ", required";
        out_ << indent << "Parameter: " << printableText(parameter.name) << " (" << kind << ")\n";
        const std::string inner = indent + "  ";
        field(inner, "Prompt", parameter.prompt);
        std::string defaults = joined(parameter.defaults);
        // The today defaults are shown only when their joined text differs from that of the plain
        // defaults.
        if (const std::string today = joined(parameter.defaultsToday); today != defaults)
            defaults += " (today: " + today + ")";
        field(inner, "Default", defaults);
        std::vector<std::string> allowed;
        // allowedLabels is read at the same index as allowedValues, so it must hold at least as
        // many entries.
        for (std::size_t i = 0; i < parameter.allowedValues.size(); ++i)
            allowed.push_back(parameter.allowedValues[i] + (parameter.allowedLabels[i].empty()
                                                                ? ""
                                                                : " (" + parameter.allowedLabels[i] + ")"));
        field(inner, "Allowed", joined(allowed));
        field(inner, "Saved values", joined(parameter.values));
        // The batch hint shows FROM..TO for a range and VALUE otherwise; a parameter of several
        // values takes one -p per value.
        const std::string value = parameter.shape == "range" ? "FROM..TO" : "VALUE";
        out_ << inner << "Batch: -p " << printableText(parameter.name) << '=' << value
             << (parameter.shape == "several" ? " (once per value)" : "") << '\n';
    }

    void table(runtime::Table& table, const std::string& indent) {
        out_ << indent << printableText(table.name()) << '\n';
        const std::string inner = indent + "  ";
        field(inner, "Location", table.location());
        field(inner, "Sublocation", table.subLocation());
        field(inner, "Data access", table.dllName());
        field(inner, "Description", table.descriptiveName());
        // std::to_string never gives an empty text, so the database type line is always written,
        // even when it is 0.
        field(inner, "Database type", std::to_string(table.databaseType()));
        // The server name and the connection string pass through maskConnectionSecrets before they
        // are printed, so the secrets it masks are not written out.
        field(inner, "Server", maskConnectionSecrets(table.logOnServerName()));
        field(inner, "Database", table.logOnDatabaseName());
        field(inner, "User", table.logOnUserId());
        field(inner, "Session user", table.sessionUserId());
        field(inner, "Connection", maskConnectionSecrets(table.connectBufferString()));
        out_ << inner << "Logon: " << logon(table) << '\n';
    }

    std::string logon(runtime::Table& table) {
        // Only tables that implement the probe can report their requirement; any other table shows
        // "unknown".
        auto* probe = dynamic_cast<runtime::LogonRequirementProbe*>(&table);
        if (!probe)
            return "unknown";
        try {
            return logonLine(probe->logOnRequirement());
        } catch (const Error& error) {
            // Only the first error is kept, so the one rethrown at the end belongs to the first
            // source that could not be reached.
            if (!failure_)
                failure_ = error;
            return "unknown: the source cannot be reached (the error follows)";
        }
    }

    std::ostream& out_;
    std::optional<Error> failure_;
};

} // namespace

// Opens the report before anything is written, so a report that cannot be opened leaves out
// untouched. The text is built in a buffer and copied to out only after the whole walk, so an
// exception from elsewhere in the walk also writes nothing; a kept logon failure is thrown only
// after the full text is out.
void describeReport(runtime::Application& application, const std::string& path, std::ostream& out) {
    const std::shared_ptr<runtime::Report> report = application.openReport(path);
    std::ostringstream text;
    text << "Report: " << printableText(path) << '\n';
    Describer describer(text);
    describer.report(*report, "  ");
    out << text.str();
    if (describer.failure())
        throw *describer.failure();
}

} // namespace qr
