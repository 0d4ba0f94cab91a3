#pragma once

#include "api/BurstExport.h"
#include "api/ReportRuntime.h"
#include "reportrt/ExportTable.h"
#include "reportrt/PagedReport.h"
#include "reportrt/RecordSource.h"
#include "reportrt/RuntimeEnvironment.h"
#include "reportrt/Subreports.h"
#include "reportrt/common/AtomicFile.h"
#include "reportrt/layout/ReportFiller.h"
#include "reportrt/writers/PageExporter.h"

#include <memory>

namespace qr::reportrt {

// A report opened from its file, as the program drives it: the facade over its tables' logon,
// its records, its subreports, its layout, and its print and export.
class ReportDocument : public runtime::Report,
                       public PagedReport,
                       public runtime::BurstableReport,
                       private runtime::Database {
  public:
    // `root` keeps the whole file's definition alive for subreports; `definition` lies inside it.
    ReportDocument(std::shared_ptr<const ReportDefinition> root, const ReportDefinition& definition,
                   QString reportFolder, RuntimeEnvironment environment = {});

    void setParameterPrompting(bool enabled) override { prompting_ = enabled; }
    std::vector<runtime::ParameterField> parameterFields() override { return parameters_->fields(); }
    void setParameterValues(const std::vector<std::pair<std::string, std::string>>& values) override;
    bool hasSavedData() override { return records_.usesSavedData(); }
    // Discards the saved data of the subreports as well.
    void discardSavedData() override;

    runtime::Database& database() override { return *this; }
    runtime::Sections& sections() override { return sections_; }
    std::shared_ptr<runtime::Report> openSubreport(const std::string& name) override;

    std::string recordSelectionFormula() override { return records_.selectionFormula().toStdString(); }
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

    void prepareLayout() override;
    void layOutPages(const PageSink& sink, const Progress& progress) override;
    void keepPages(std::shared_ptr<const PageDocument> document) override { laidOut_ = std::move(document); }
    void handConnectionsTo(QThread* thread) override;

    std::string burstFieldProblem(const std::string& field) override;
    void burst(const runtime::BurstRequest& request,
               const std::function<void(runtime::BurstDocument&)>& deliver) override;
    void commitFiles() override { burstFiles_.commit(); }
    void discardFiles() override { burstFiles_.discard(); }

    const ReportDefinition& definition() const { return definition_; }
    RecordSource& records() { return records_; }
    Subreports& subreports() { return subreports_; }
    // Hands the pages to the exporter, then finishes it: the kept pages where the report has been
    // laid out, else laid out now as they are written.
    void writePages(PageExporter& exporter);

    // The report file this document was read from, for writing it again with saved data.
    void keepSourceText(QByteArray text) { sourceText_ = std::move(text); }

  private:
    runtime::Tables& tables() override { return tables_; }
    // The printer setup the next print starts from: the report's own, else the application's.
    const PrintSettings& printerSetupInUse() const;
    // Before fresh records are read: the values given, asked for when prompting, else the defaults.
    void settleParameters();
    std::unique_ptr<ProgressReport> startProgress();
    LayoutServices layoutServices(const PagedReport::Progress& progress);
    std::shared_ptr<ReportPictures> newPictures() const;
    void writeWithSavedData(QIODevice& out, const QString& targetFolder);
    // Writes the export the options name through `store` (a file's name and what goes in it).
    void
    writeExport(const std::function<void(const QString&, const std::function<void(QIODevice&)>&)>& store);

    const ReportDefinition& definition_;
    QString reportFolder_;
    RuntimeEnvironment environment_;
    // The report's own printer setup, chosen for this report alone.
    std::optional<PrintSettings> printerSetup_;
    std::shared_ptr<ReportParameters> parameters_;
    ReportTables tables_;
    OwningCollection<runtime::Section> sections_;
    RecordSource records_;
    Subreports subreports_;
    ReportExportOptions exportOptions_;
    QByteArray sourceText_;
    std::shared_ptr<const PageDocument> laidOut_;
    // A burst's documents not yet committed.
    FileBatch burstFiles_;
    // While a burst runs, its documents share one reading of each picture file.
    std::shared_ptr<ReportPictures> burstPictures_;
    bool prompting_ = true;
};

} // namespace qr::reportrt
