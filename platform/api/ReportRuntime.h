#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The report runtime as the program drives it. Every call is synchronous; failures are thrown as
// qr::Error with the runtime's error numbers (ReportErrors.h).
namespace qr::runtime {

// Items are numbered from 1, as the runtime counts them.
template <typename Item> class Collection {
  public:
    virtual ~Collection() = default;
    virtual int count() = 0;
    virtual Item& item(int index) = 0;
};

// One database table of a report with the connection values stored for it.
class Table {
  public:
    virtual ~Table() = default;

    virtual std::string descriptiveName() = 0;
    virtual std::string dllName() = 0;
    virtual std::string location() = 0;
    virtual std::string logOnDatabaseName() = 0;
    virtual std::string logOnServerName() = 0;
    virtual std::string logOnUserId() = 0;
    virtual std::string name() = 0;
    virtual std::string sessionUserId() = 0;
    virtual std::string connectBufferString() = 0;
    virtual int databaseType() = 0;
    virtual std::string subLocation() = 0;

    // Logs a file-database table on. The password is the user's password, an LF, then the
    // database password; either part may be missing.
    virtual void setSessionInfo(const std::string& user, const std::string& password) = 0;
    // Logs a server table on.
    virtual void setLogOnInfo(const std::string& server, const std::string& database, const std::string& user,
                              const std::string& password) = 0;
    // False when the source refuses the logon; never throws for that.
    virtual bool testConnectivity() = 0;
};

using Tables = Collection<Table>;

class Database {
  public:
    virtual ~Database() = default;
    virtual Tables& tables() = 0;
};

enum class ReportObjectKind { Field = 1, Text = 2, Line = 3, Box = 4, Subreport = 5, Picture = 6 };

class ReportObject {
  public:
    virtual ~ReportObject() = default;
    virtual int kind() = 0;
    // Only meaningful for a subreport object.
    virtual std::string subreportName() = 0;
};

using ReportObjects = Collection<ReportObject>;

class Section {
  public:
    virtual ~Section() = default;
    virtual ReportObjects& reportObjects() = 0;
};

using Sections = Collection<Section>;

// How export writes its file when the caller asks nothing of the user.
class ExportOptions {
  public:
    virtual ~ExportOptions() = default;
    virtual void setDestinationType(int destinationType) = 0;
    virtual void setFormatType(int formatType) = 0;
    virtual void setDiskFileName(const std::string& fileName) = 0;
    // Puts the report's column headings on the spreadsheet.
    virtual void setXlsColumnHeadings(bool on) = 0;
    // Adds an inline schema to the XML document.
    virtual void setXmlInlineSchema(bool on) = 0;
};

// A value a report asks for before it reads its records. Values are written as a batch run gives
// them: ISO dates, numbers with a point, "from..to" for a range.
struct ParameterField {
    std::string name;
    std::string prompt;
    std::string type;  // text, number, currency, boolean, date, dateTime
    std::string shape; // single, range, several
    bool required = false;
    std::vector<std::string> defaults;      // as the report writes them, relative dates included
    std::vector<std::string> defaultsToday; // the same, as a run now would take them
    std::vector<std::string> allowedValues; // empty: any value of the type
    std::vector<std::string> allowedLabels; // one per allowed value; empty where it has none
    std::string minimum, maximum;           // empty: no limit
    std::vector<std::string> values;        // the values the last run used, or the saved data's
    std::string shownValues;                // those values as the report shows them
};

class Report {
  public:
    virtual ~Report() = default;

    // On, the runtime asks for the parameters' values in its own dialog before it reads fresh
    // records; off, values come from setParameterValues and the defaults.
    virtual void setParameterPrompting(bool enabled) = 0;
    virtual std::vector<ParameterField> parameterFields() = 0;
    // Each pair names a parameter and gives one value text; a parameter of several values takes a
    // pair per value. Parameters not named take their defaults. Throws qr::Error 20553 naming the
    // parameter for an unknown name, a value that does not fit, or a required value left missing.
    virtual void setParameterValues(const std::vector<std::pair<std::string, std::string>>& values) = 0;
    virtual bool hasSavedData() = 0;
    virtual void discardSavedData() = 0;

    virtual Database& database() = 0;
    virtual Sections& sections() = 0;
    virtual std::shared_ptr<Report> openSubreport(const std::string& name) = 0;

    virtual std::string recordSelectionFormula() = 0;
    virtual void setRecordSelectionFormula(const std::string& formula) = 0;

    virtual std::string title() = 0;
    virtual std::string subject() = 0;
    virtual std::string author() = 0;
    virtual std::string comments() = 0;
    virtual std::string templateName() = 0;

    // Lets the user choose the printer for this report's next print.
    virtual void printerSetup(long parentWindow) = 0;
    // Without arguments the runtime asks the user first; promptUser false prints at once.
    virtual void printOut(std::optional<bool> promptUser = {}, std::optional<int> copies = {},
                          std::optional<bool> collated = {}, std::optional<int> startPage = {},
                          std::optional<int> stopPage = {}) = 0;

    virtual ExportOptions& exportOptions() = 0;
    // Without an argument the runtime asks the user for format and file; false uses exportOptions().
    virtual void exportReport(std::optional<bool> promptUser = {}) = 0;
};

class Application {
  public:
    virtual ~Application() = default;
    virtual std::shared_ptr<Report> openReport(const std::string& path) = 0;
    virtual int version() = 0;
    // Lets the user choose the printer, paper, orientation and copies for this session: every
    // report opened here prints with them unless it has a printer setup of its own. False when
    // the user cancels or there is no printer to choose.
    virtual bool printerSetup(long parentWindow) = 0;
};

} // namespace qr::runtime
