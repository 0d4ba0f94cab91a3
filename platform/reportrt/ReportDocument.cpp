/*
 * Implements the report document, the runtime's object for one report or subreport body. The
 * constructor makes or shares the parameters, then the tables, sections, record source and
 * subreports over the same definition. Parameters are settled before fresh records are read, and
 * the pages kept in laidOut_ are dropped whenever the selection formula, the parameter values or
 * the saved data change, so the next writePages lays the report out again. Printing writes a PDF
 * into a temporary folder and submits it to the print queue; exports pass through writeExport with
 * a store function, either an atomic file write or, during a burst, the burst's file batch.
 */
#include "reportrt/ReportDocument.h"

#include "api/ExportFormats.h"
#include "api/ReportErrors.h"
#include "reportrt/ReportBurst.h"
#include "reportrt/SavedDataExport.h"
#include "reportrt/common/AtomicFile.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/common/TerminalProgress.h"
#include "reportrt/definition/ReadAheadRecordCursor.h"
#include "reportrt/layout/ReportLayout.h"
#include "reportrt/pdf/PdfTextMeasure.h"
#include "reportrt/writers/PdfExporter.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstdio>

namespace qr::reportrt {

namespace {

// Turns a dialog's empty answer into a Cancelled error, so a cancel ends the whole operation
// instead of going on with defaults.
template <typename Choice> Choice chosen(std::optional<Choice> choice) {
    if (!choice)
        raise(runtime::errors::Cancelled, QStringLiteral("cancelled by the user"));
    return *std::move(choice);
}

class SectionObject : public runtime::ReportObject {
  public:
    explicit SectionObject(const ObjectDef& object) : object_(object) {}

    // Database, special and summary fields are all reported as Field; a type outside the listed
    // cases falls through to Field as well.
    int kind() override {
        using Type = ObjectDef::Type;
        using Kind = runtime::ReportObjectKind;
        switch (object_.type) {
        case Type::Text:
            return static_cast<int>(Kind::Text);
        case Type::Line:
            return static_cast<int>(Kind::Line);
        case Type::Box:
            return static_cast<int>(Kind::Box);
        case Type::Subreport:
            return static_cast<int>(Kind::Subreport);
        case Type::Picture:
            return static_cast<int>(Kind::Picture);
        case Type::DatabaseField:
        case Type::SpecialField:
        case Type::Summary:
            break;
        }
        return static_cast<int>(Kind::Field);
    }

    std::string subreportName() override { return object_.subreportName.toStdString(); }

  private:
    const ObjectDef& object_;
};

class ReportSection : public runtime::Section {
  public:
    // Each object keeps a reference into the definition, which must outlive this section.
    explicit ReportSection(const SectionDef& section) {
        for (const ObjectDef& object : section.objects)
            objects_.add(std::make_unique<SectionObject>(object));
    }

    runtime::ReportObjects& reportObjects() override { return objects_; }

  private:
    OwningCollection<runtime::ReportObject> objects_;
};

// Subreports get this document's parameters in their environment; a ReportDocument built over such
// an environment uses them instead of making its own.
RuntimeEnvironment withParameters(RuntimeEnvironment environment,
                                  std::shared_ptr<ReportParameters> parameters) {
    environment.parameters = std::move(parameters);
    return environment;
}

} // namespace

// Members are set up in their declaration order: environment_ before parameters_, and tables_
// before records_, which keeps only a reference to it, so the tables may be added in the body.
ReportDocument::ReportDocument(std::shared_ptr<const ReportDefinition> root,
                               const ReportDefinition& definition, QString reportFolder,
                               RuntimeEnvironment environment)
    : definition_(definition), reportFolder_(std::move(reportFolder)), environment_(std::move(environment)),
      parameters_(environment_.parameters
                      ? environment_.parameters
                      : std::make_shared<ReportParameters>(definition.parameters, definition.savedData)),
      records_(definition, tables_, parameters_),
      subreports_(std::move(root), definition, reportFolder_, withParameters(environment_, parameters_)) {
    for (const TableDef& table : definition_.tables)
        tables_.add(std::make_unique<ReportTable>(table, reportFolder_));
    for (const SectionDef& section : definition_.sections)
        sections_.add(std::make_unique<ReportSection>(section));
}

std::shared_ptr<runtime::Report> ReportDocument::openSubreport(const std::string& name) {
    return subreports_.open(QString::fromStdString(name));
}

// With prompting on, the parameters are unsettled so the next fresh read asks for them again
// rather than keeping values taken from the saved data.
void ReportDocument::discardSavedData() {
    if (prompting_)
        parameters_->unsettle();
    records_.discardSavedData();
    subreports_.discardSavedData();
    laidOut_.reset();
}

void ReportDocument::setRecordSelectionFormula(const std::string& formula) {
    records_.setSelectionFormula(QString::fromStdString(formula));
    laidOut_.reset();
}

const PrintSettings& ReportDocument::printerSetupInUse() const {
    return printerSetup_ ? *printerSetup_ : *environment_.printerSetup;
}

void ReportDocument::setParameterValues(const std::vector<std::pair<std::string, std::string>>& values) {
    std::vector<std::pair<QString, QString>> given;
    given.reserve(values.size());
    for (const auto& [name, text] : values)
        given.emplace_back(QString::fromStdString(name), QString::fromStdString(text));
    parameters_->give(given);
    laidOut_.reset();
}

// Nothing is done once settled or while saved data is used. The prompt is asked only when
// prompting is on, a prompt exists and the report has parameters; otherwise an empty set of values
// is given.
void ReportDocument::settleParameters() {
    if (parameters_->settled() || records_.usesSavedData())
        return;
    if (prompting_ && environment_.parameterPrompt && !parameters_->definitions().isEmpty())
        parameters_->settle(chosen(environment_.parameterPrompt->askParameters(parameters_->definitions(),
                                                                               parameters_->proposal())));
    else
        parameters_->give({});
}

void ReportDocument::printerSetup(long) {
    printerSetup_ = chosen(
        dialogsOf(environment_, QStringLiteral("printer dialog")).choosePrinterSetup(printerSetupInUse()));
}

// Unset copies keep the setup's count, unset collation becomes true and unset pages become 0. The
// dialog shows when promptUser is absent or true, and its cancel raises before anything is
// printed.
void ReportDocument::printOut(std::optional<bool> promptUser, std::optional<int> copies,
                              std::optional<bool> collated, std::optional<int> startPage,
                              std::optional<int> stopPage) {
    PrintSettings settings = printerSetupInUse();
    settings.copies = copies.value_or(settings.copies);
    settings.collated = collated.value_or(true);
    settings.firstPage = startPage.value_or(0);
    settings.lastPage = stopPage.value_or(0);
    if (!promptUser || *promptUser)
        settings = chosen(dialogsOf(environment_, QStringLiteral("print dialog")).choosePrint(settings));
    if (!environment_.printQueue)
        raise(runtime::errors::NotAvailable, QStringLiteral("printing is not available in this build"));
    PrintQueue& queue = *environment_.printQueue;
    // Never another printer than the one chosen: a printer that has gone is an error.
    if (settings.printer.isEmpty())
        settings.printer = queue.defaultPrinter();
    else if (!queue.hasPrinter(settings.printer))
        raise(runtime::errors::PrinterNotFound,
              QStringLiteral("the printer \"%1\" chosen for this report no longer exists")
                  .arg(settings.printer));
    // The temporary folder and the PDF inside it are removed when this method returns, after
    // submit.
    const QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("print.pdf"));
    const QString title = QString::fromStdString(this->title());
    writeFileAtomically(document, [&](QIODevice& out) {
        PdfExporter exporter(out, title);
        writePages(exporter);
    });
    // An untitled report is submitted under a fixed job name.
    queue.submit(document, title.isEmpty() ? QStringLiteral("Quillrun report") : title, settings);
}

std::unique_ptr<ProgressReport> ReportDocument::startProgress() {
    const QString title = QString::fromStdString(this->title());
    if (environment_.dialogs)
        return environment_.dialogs->startProgress(title);
    // Without dialogs, progress goes to standard error, labelled with the title or with "report"
    // when the title is empty.
    return terminalProgress(stderr, QStringLiteral("quillrun: %1").arg(title.isEmpty() ? "report" : title));
}

void ReportDocument::writeWithSavedData(QIODevice& out, const QString& targetFolder) {
    if (sourceText_.isEmpty())
        raise(runtime::errors::NotAvailable,
              QStringLiteral("only a report opened from its file can be saved with data"));
    // Walks a path of subreport names down from this document: an empty path gives this body's own
    // records, {"A", "B"} the records of subreport B inside subreport A, and any unknown name
    // gives null.
    const auto body = [this](const QStringList& path) -> RecordSource* {
        ReportDocument* found = this;
        for (const QString& name : path) {
            found = found->subreports_.find(name).get();
            if (!found)
                return nullptr;
        }
        return &found->records_;
    };
    writeReportWithRunData(sourceText_, reportFolder_, targetFolder, parameters_->savedValues(), body, out);
}

std::shared_ptr<ReportPictures> ReportDocument::newPictures() const {
    // Picture warnings are written to standard error rather than stopping the report.
    return std::make_shared<ReportPictures>(reportFolder_, [](const QString& warning) {
        std::fprintf(stderr, "quillrun: warning: %s\n", warning.toUtf8().constData());
    });
}

LayoutServices ReportDocument::layoutServices(const PagedReport::Progress& progress) {
    LayoutServices services;
    services.progress = progress;
    services.printTime = QDateTime::currentDateTime();
    services.subreports = &subreports_;
    // The lambdas hold the parameters by shared pointer, so they keep working for as long as the
    // layout keeps the services.
    services.showParameters = [parameters = parameters_](const QString& text, const QString& format) {
        return parameters->expandText(text, format);
    };
    services.measure = pdf::pdfTextMeasure();
    // During a burst every key's export reuses the burst's pictures instead of loading each
    // picture again.
    services.pictures = burstPictures_ ? burstPictures_ : newPictures();
    services.conditions = std::make_shared<ConditionFormulas>(
        [parameters = parameters_](const QString& name) { return parameters->forFormula(name); });
    return services;
}

void ReportDocument::prepareLayout() {
    laidOut_.reset();
    settleParameters();
}

void ReportDocument::layOutPages(const PageSink& sink, const Progress& progress) {
    // The records are read on a thread of their own while the pages are laid out. A subreport
    // reads the same connection from the layout's thread, so a report with one reads in turn.
    const bool readAhead = definition_.subreports.empty();
    layoutKeptPages(
        definition_,
        [this, readAhead]() -> std::unique_ptr<RecordCursor> {
            // Each call opens the records afresh with this body's record fields and no extra
            // filter.
            auto records = records_.open();
            if (!readAhead)
                return records;
            return std::make_unique<ReadAheadRecordCursor>(std::move(records));
        },
        layoutServices(progress), sink);
}

void ReportDocument::handConnectionsTo(QThread* thread) {
    // The collection is numbered from 1 and holds only ReportTable items, so the cast to
    // ReportTable holds.
    for (int table = 1; table <= tables_.count(); ++table)
        static_cast<ReportTable&>(tables_.item(table)).handConnectionTo(thread);
    subreports_.handConnectionsTo(thread);
}

void ReportDocument::writePages(PageExporter& exporter) {
    // Kept pages are written in order, from page 1, without reading records again.
    if (laidOut_) {
        for (int number = 1; number <= laidOut_->pageCount(); ++number)
            exporter.addPage(laidOut_->page(number));
    } else {
        settleParameters();
        const std::shared_ptr<ProgressReport> progress = startProgress();
        layoutReport(
            definition_, [this] { return records_.open(); },
            layoutServices([progress](qlonglong records) { return !progress || progress->update(records); }),
            [&](Page&& page) { exporter.addPage(page); });
    }
    exporter.finish();
}

void ReportDocument::exportReport(std::optional<bool> promptUser) {
    settleParameters();
    // The dialog's choice is kept in the export options, so a later export without prompting
    // writes the same format to the same file.
    if (!promptUser || *promptUser) {
        const ExportChoice choice =
            chosen(dialogsOf(environment_, QStringLiteral("export dialog")).chooseExport());
        exportOptions_.setDestinationType(runtime::code(runtime::ExportDestination::DiskFile));
        exportOptions_.setFormatType(choice.formatType);
        exportOptions_.setDiskFileName(choice.fileName.toStdString());
    }
    // Only a disk file destination is written; any other destination code raises with that code in
    // the message.
    if (exportOptions_.destinationType() != runtime::code(runtime::ExportDestination::DiskFile))
        raise(runtime::errors::NotAvailable, QStringLiteral("export destination type %1 is not available")
                                                 .arg(exportOptions_.destinationType()));
    writeExport([](const QString& path, const std::function<void(QIODevice&)>& write) {
        writeFileAtomically(path, write);
    });
}

void ReportDocument::writeExport(
    const std::function<void(const QString&, const std::function<void(QIODevice&)>&)>& store) {
    // The writer is picked by the options' format; it gets the pages through writePages and the
    // saved-data copy through writeWithSavedData.
    const ExportWriter write = exportWriter(exportOptions_.formatType());
    const ExportInput input{
        definition_,
        records_,
        QString::fromStdString(title()),
        exportOptions_,
        [this](PageExporter& exporter) { writePages(exporter); },
        [this](QIODevice& out, const QString& folder) { writeWithSavedData(out, folder); }};
    store(QString::fromStdString(exportOptions_.diskFileName()), [&](QIODevice& out) { write(input, out); });
}

// Returns the lookup's problem text for the field, or the error's description when the name has no
// usable Table.column form.
std::string ReportDocument::burstFieldProblem(const std::string& field) {
    try {
        return records_.lookUp(burstField(field)).problem.toStdString();
    } catch (const Error& error) {
        return error.description();
    }
}

void ReportDocument::burst(const runtime::BurstRequest& request,
                           const std::function<void(runtime::BurstDocument&)>& deliver) {
    settleParameters();
    // Dropping the kept pages makes each key's export lay out again from the rows its key document
    // serves.
    laidOut_.reset();
    burstPictures_ = newPictures();
    // The guard clears the shared pictures when the burst ends, by a return or an exception.
    const auto endOfBurst = qScopeGuard([this] { burstPictures_.reset(); });
    burstReport(
        records_, request,
        [this](const std::string& fileName) {
            // Each key's file name replaces the disk file name in the export options, and the file
            // is held in the batch until commitFiles or discardFiles.
            exportOptions_.setDiskFileName(fileName);
            writeExport([this](const QString& path, const std::function<void(QIODevice&)>& write) {
                burstFiles_.write(path, write);
            });
        },
        deliver);
}

} // namespace qr::reportrt
