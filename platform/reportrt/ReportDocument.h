#pragma once

#include "api/ReportRuntime.h"
#include "reportrt/PagedReport.h"
#include "reportrt/RuntimeEnvironment.h"
#include "reportrt/common/OwningCollection.h"
#include "reportrt/data/ReportTable.h"
#include "reportrt/definition/RecordCursor.h"
#include "reportrt/definition/ReportDefinition.h"
#include "reportrt/formula/Formula.h"
#include "reportrt/layout/ReportFiller.h"
#include "reportrt/writers/PageExporter.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace qr::reportrt {

class ReportExportOptions : public runtime::ExportOptions {
  public:
    void setDestinationType(int destinationType) override { destinationType_ = destinationType; }
    void setFormatType(int formatType) override { formatType_ = formatType; }
    void setDiskFileName(const std::string& fileName) override { diskFileName_ = fileName; }
    void setXlsColumnHeadings(bool on) override { xlsColumnHeadings_ = on; }
    void setXmlInlineSchema(bool on) override { xmlInlineSchema_ = on; }

    int destinationType() const { return destinationType_; }
    int formatType() const { return formatType_; }
    const std::string& diskFileName() const { return diskFileName_; }
    bool xlsColumnHeadings() const { return xlsColumnHeadings_; }
    bool xmlInlineSchema() const { return xmlInlineSchema_; }

  private:
    int destinationType_ = 0;
    int formatType_ = 0;
    std::string diskFileName_;
    bool xlsColumnHeadings_ = false;
    bool xmlInlineSchema_ = false;
};

// A report opened from its file: its definition, the logon of its tables and its export settings.
class ReportDocument : public runtime::Report, public PagedReport, private runtime::Database {
  public:
    // `root` keeps the whole file's definition alive for subreports; `definition` lies inside it.
    ReportDocument(std::shared_ptr<const ReportDefinition> root, const ReportDefinition& definition,
                   QString reportFolder, RuntimeEnvironment environment = {});

    void setParameterPrompting(bool enabled) override { prompting_ = enabled; }
    bool hasSavedData() override { return definition_.savedData.has_value() && !savedDataDiscarded_; }
    // Discards the saved data of the subreports as well.
    void discardSavedData() override;

    runtime::Database& database() override { return *this; }
    runtime::Sections& sections() override { return sections_; }
    std::shared_ptr<runtime::Report> openSubreport(const std::string& name) override;

    std::string recordSelectionFormula() override { return selectionFormula_.toStdString(); }
    void setRecordSelectionFormula(const std::string& formula) override;

    std::string title() override { return definition_.summary.title.toStdString(); }
    std::string subject() override { return definition_.summary.subject.toStdString(); }
    std::string author() override { return definition_.summary.author.toStdString(); }
    std::string comments() override { return definition_.summary.comments.toStdString(); }
    std::string templateName() override { return definition_.summary.templateName.toStdString(); }

    void printerSetup(long parentWindow) override;
    void printOut(std::optional<bool> promptUser, std::optional<int> copies, std::optional<bool> collated,
                  std::optional<int> startPage, std::optional<int> stopPage) override;

    runtime::ExportOptions& exportOptions() override { return exportOptions_; }
    void exportReport(std::optional<bool> promptUser) override;

    // The fields a record of this report carries: first the columns of the details, in order,
    // then every other field the sections, groups, summaries and links use.
    QList<FieldRef> recordFields() const;
    // The headings of the details columns.
    QStringList recordHeadings() const;
    // The database field objects of the details sections, one per field.
    QList<const ObjectDef*> recordFieldObjects() const;
    // The records of this run the selection formula and `filter` select: the saved ones while they
    // are kept, else fresh from the database.
    std::unique_ptr<RecordCursor> openRecords(Formula filter = {});
    // The records of the subreport an object shows that belong to one record of this report: its
    // links give each subreport field the value `mainValue` gives the linked field of this report.
    std::unique_ptr<RecordCursor>
    openSubreportRecords(const ObjectDef& subreportObject,
                         const std::function<QVariant(const FieldRef&)>& mainValue);
    // The subreport of that name, the same object each time so that its logon is kept.
    std::shared_ptr<ReportDocument> subreport(const QString& name);
    void layOut(const std::shared_ptr<PageDocument>& document, const Progress& progress) override;
    void discardLayout() override { laidOut_.reset(); }
    // Hands the pages to the exporter, then finishes it: the kept pages where the report has been
    // laid out, else laid out now as they are written.
    void writePages(PageExporter& exporter);
    const ReportDefinition& definition() const { return definition_; }

    // The report file this document was read from, for writing it again with saved data.
    void keepSourceText(QByteArray text) { sourceText_ = std::move(text); }
    // Writes the report file with the records of this run saved in it, the subreports' as well.
    // Relative file names are rewritten to hold from `targetFolder`.
    void writeWithSavedData(QIODevice& out, const QString& targetFolder);

  private:
    runtime::Tables& tables() override { return tables_; }
    // The runtime's dialogs; raises 20551 in the batch mode, which has none.
    RuntimeDialogs& dialogs(const QString& purpose);
    std::unique_ptr<ProgressReport> startProgress();
    LayoutServices layoutServices(const PagedReport::Progress& progress);
    std::unique_ptr<RecordCursor> openRecordsWith(const QList<FieldRef>& fields, Formula filter);
    // What saved data must hold for this report to be shown from it: its record fields, the
    // fields its selection formula reads and the fields the main report links to.
    QList<FieldRef> savedFields() const;

    std::shared_ptr<const ReportDefinition> root_;
    const ReportDefinition& definition_;
    QString reportFolder_;
    RuntimeEnvironment environment_;
    // The printer chosen in printer setup, for this report's next print; empty for the default.
    QString printer_;
    OwningCollection<runtime::Table, ReportTable> tables_;
    OwningCollection<runtime::Section> sections_;
    std::map<QString, std::shared_ptr<ReportDocument>> subreports_;
    ReportExportOptions exportOptions_;
    QString selectionFormula_;
    QList<FieldRef> linkedFields_;
    QByteArray sourceText_;
    std::shared_ptr<const PageDocument> laidOut_;
    bool prompting_ = true;
    bool savedDataDiscarded_ = false;
};

} // namespace qr::reportrt
