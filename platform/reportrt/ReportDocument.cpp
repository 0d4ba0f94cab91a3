#include "reportrt/ReportDocument.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/AtomicFile.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/common/TerminalProgress.h"
#include "reportrt/data/SqlRecordCursor.h"
#include "reportrt/definition/SavedRecordCursor.h"
#include "reportrt/definition/SavedReportWriter.h"
#include "reportrt/formula/FilteredRecordCursor.h"
#include "reportrt/layout/ReportLayout.h"
#include "reportrt/writers/DelimitedExporter.h"
#include "reportrt/writers/DocxExporter.h"
#include "reportrt/writers/FixedWidthExporter.h"
#include "reportrt/writers/HtmlExporter.h"
#include "reportrt/writers/PdfExporter.h"
#include "reportrt/writers/RtfExporter.h"
#include "reportrt/writers/TextExporter.h"
#include "reportrt/writers/XlsExporter.h"
#include "reportrt/writers/XmlDataExporter.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace qr::reportrt {

namespace {

[[noreturn]] void raise(long number, const QString& description) {
    throw Error(number, RuntimeSource, description.toStdString());
}

template <typename Choice> Choice chosen(std::optional<Choice> choice) {
    if (!choice)
        raise(runtime::errors::Cancelled, QStringLiteral("cancelled by the user"));
    return *std::move(choice);
}

class SectionObject : public runtime::ReportObject {
  public:
    explicit SectionObject(const ObjectDef& object) : object_(object) {}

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
    explicit ReportSection(const SectionDef& section) {
        for (const ObjectDef& object : section.objects)
            objects_.add(std::make_unique<SectionObject>(object));
    }

    runtime::ReportObjects& reportObjects() override { return objects_; }

  private:
    OwningCollection<runtime::ReportObject> objects_;
};

template <const DelimitedFormat& format> void writeDelimitedRecords(ReportDocument& report, QIODevice& out) {
    writeDelimited(*report.openRecords(), report.recordHeadings(), format, out);
}

void writePdf(ReportDocument& report, QIODevice& out) {
    PdfExporter exporter(out, QString::fromStdString(report.title()));
    report.writePages(exporter);
}

void writeText(ReportDocument& report, QIODevice& out) {
    TextExporter exporter(out);
    report.writePages(exporter);
}

template <typename Exporter> void writeGrid(ReportDocument& report, QIODevice& out) {
    Exporter exporter(out, report.definition(), QString::fromStdString(report.title()));
    report.writePages(exporter);
}

void writeXls(ReportDocument& report, QIODevice& out) {
    XlsExporter exporter(out, report.definition(), QString::fromStdString(report.title()),
                         static_cast<ReportExportOptions&>(report.exportOptions()).xlsColumnHeadings());
    report.writePages(exporter);
}

void writeXlsDataOnly(ReportDocument& report, QIODevice& out) {
    writeXlsData(*report.openRecords(), report.recordHeadings(), QString::fromStdString(report.title()), out);
}

void writeRecordLines(ReportDocument& report, QIODevice& out) {
    QList<FixedWidthColumn> columns;
    for (const ObjectDef* field : report.recordFieldObjects())
        columns.append(fixedWidthColumn(*field));
    writeFixedWidth(*report.openRecords(), columns, out);
}

void writeXml(ReportDocument& report, QIODevice& out) {
    const auto& options = static_cast<const ReportExportOptions&>(report.exportOptions());
    writeXmlData(*report.openRecords(), report.recordHeadings(), QString::fromStdString(report.title()),
                 options.xmlInlineSchema(), out);
}

// The report file itself, with this run's data saved in it.
void writeReportFile(ReportDocument& report, QIODevice& out) {
    const auto* file = qobject_cast<const QFileDevice*>(&out);
    report.writeWithSavedData(out, file ? QFileInfo(file->fileName()).absolutePath() : QDir::currentPath());
}

struct FormatWriter {
    int formatType;
    void (*write)(ReportDocument&, QIODevice&);
};

// The export format codes this runtime writes.
constexpr FormatWriter formatWriters[] = {
    {1, writeReportFile},
    {3, writeRecordLines},
    {5, writeDelimitedRecords<CsvFormat>},
    {6, writeDelimitedRecords<TabFormat>},
    {8, writeText},
    {14, writeGrid<DocxExporter>},
    {27, writeXls},
    {30, writeXlsDataOnly},
    {31, writePdf},
    {32, writeGrid<HtmlExporter>},
    {35, writeGrid<RtfExporter>},
    {36, writeXml},
};

const FormatWriter* formatWriter(int formatType) {
    for (const FormatWriter& writer : formatWriters)
        if (writer.formatType == formatType)
            return &writer;
    return nullptr;
}

} // namespace

ReportDocument::ReportDocument(std::shared_ptr<const ReportDefinition> root,
                               const ReportDefinition& definition, QString reportFolder,
                               RuntimeEnvironment environment)
    : root_(std::move(root)), definition_(definition), reportFolder_(std::move(reportFolder)),
      environment_(std::move(environment)), selectionFormula_(definition.selectionFormula) {
    for (const TableDef& table : definition_.tables)
        tables_.add(std::make_unique<ReportTable>(table, reportFolder_));
    for (const SectionDef& section : definition_.sections)
        sections_.add(std::make_unique<ReportSection>(section));
}

std::shared_ptr<runtime::Report> ReportDocument::openSubreport(const std::string& name) {
    return subreport(QString::fromStdString(name));
}

std::shared_ptr<ReportDocument> ReportDocument::subreport(const QString& name) {
    const auto opened = subreports_.find(name);
    if (opened != subreports_.end())
        return opened->second;
    for (const SubreportDef& definition : definition_.subreports)
        if (definition.name == name) {
            auto made =
                std::make_shared<ReportDocument>(root_, definition.definition, reportFolder_, environment_);
            made->savedDataDiscarded_ = savedDataDiscarded_;
            for (const SectionDef& section : definition_.sections)
                for (const ObjectDef& object : section.objects)
                    if (object.type == ObjectDef::Type::Subreport && object.subreportName == name)
                        for (const SubreportLink& link : object.links)
                            made->linkedFields_.append(link.subreportField);
            return subreports_[name] = made;
        }
    raise(runtime::errors::ReportLoadFailed,
          QStringLiteral("the report has no subreport named \"%1\"").arg(name));
}

void ReportDocument::discardSavedData() {
    savedDataDiscarded_ = true;
    laidOut_.reset();
    for (auto& [name, opened] : subreports_)
        opened->discardSavedData();
}

void ReportDocument::setRecordSelectionFormula(const std::string& formula) {
    selectionFormula_ = QString::fromStdString(formula);
    laidOut_.reset();
}

RuntimeDialogs& ReportDocument::dialogs(const QString& purpose) {
    if (!environment_.dialogs)
        raise(runtime::errors::NotAvailable,
              QStringLiteral("the %1 needs the interactive mode").arg(purpose));
    return *environment_.dialogs;
}

void ReportDocument::printerSetup(long) {
    printer_ = chosen(dialogs(QStringLiteral("printer dialog")).choosePrinter(printer_));
}

void ReportDocument::printOut(std::optional<bool> promptUser, std::optional<int> copies,
                              std::optional<bool> collated, std::optional<int> startPage,
                              std::optional<int> stopPage) {
    PrintSettings settings{printer_, copies.value_or(1), collated.value_or(true), startPage.value_or(0),
                           stopPage.value_or(0)};
    if (!promptUser || *promptUser)
        settings = chosen(dialogs(QStringLiteral("print dialog")).choosePrint(settings));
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
    const QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("print.pdf"));
    const QString title = QString::fromStdString(this->title());
    writeFileAtomically(document, [&](QIODevice& out) {
        PdfExporter exporter(out, title);
        writePages(exporter);
    });
    queue.submit(document, title.isEmpty() ? QStringLiteral("Quillrun report") : title, settings);
}

QList<const ObjectDef*> ReportDocument::recordFieldObjects() const {
    QList<const ObjectDef*> objects;
    QList<FieldRef> seen;
    for (const SectionDef& section : definition_.sections) {
        if (section.kind != SectionDef::Kind::Details)
            continue;
        for (const ObjectDef& object : section.objects)
            if (object.type == ObjectDef::Type::DatabaseField && !seen.contains(object.field)) {
                seen.append(object.field);
                objects.append(&object);
            }
    }
    return objects;
}

QList<FieldRef> ReportDocument::recordFields() const {
    QList<FieldRef> fields;
    const auto add = [&](const FieldRef& field) {
        if (!fields.contains(field))
            fields.append(field);
    };
    for (const ObjectDef* object : recordFieldObjects())
        add(object->field);
    for (const SectionDef& section : definition_.sections)
        for (const ObjectDef& object : section.objects) {
            if (object.type == ObjectDef::Type::DatabaseField || object.type == ObjectDef::Type::Summary)
                add(object.field);
            for (const SubreportLink& link : object.links)
                add(link.mainField);
        }
    for (const GroupDef& group : definition_.groups)
        add(group.field);
    return fields;
}

QStringList ReportDocument::recordHeadings() const {
    QStringList headings;
    for (const ObjectDef* object : recordFieldObjects())
        headings.append(object->heading);
    return headings;
}

std::unique_ptr<RecordCursor> ReportDocument::openRecords(Formula filter) {
    return openRecordsWith(recordFields(), std::move(filter));
}

QList<FieldRef> ReportDocument::savedFields() const {
    QList<FieldRef> fields = recordFields();
    for (const FieldRef& field : linkedFields_)
        if (!fields.contains(field))
            fields.append(field);
    return withFormulaFields(fields, Formula::parse(selectionFormula_));
}

std::unique_ptr<RecordCursor> ReportDocument::openRecordsWith(const QList<FieldRef>& fields, Formula filter) {
    Formula formula = Formula::parse(selectionFormula_) && std::move(filter);
    if (hasSavedData()) {
        auto saved =
            std::make_unique<SavedRecordCursor>(*definition_.savedData, withFormulaFields(fields, formula));
        if (formula.selectsAll())
            return saved;
        return std::make_unique<FilteredRecordCursor>(std::move(saved), std::move(formula), fields);
    }
    if (definition_.tables.isEmpty())
        raise(runtime::errors::DatabaseError, QStringLiteral("the report has no tables"));
    auto& first = static_cast<ReportTable&>(tables_.item(1));
    std::shared_ptr<DataConnection> connection = first.sharedConnection();
    for (const TableDef& table : definition_.tables)
        if (table.dllName != definition_.tables.first().dllName ||
            table.logOnServerName != definition_.tables.first().logOnServerName)
            raise(runtime::errors::DatabaseError,
                  QStringLiteral(
                      "table %1 lies in another data source than table %2; one report reads one source")
                      .arg(table.name, definition_.tables.first().name));
    return openSqlRecords(std::move(connection), definition_, fields, std::move(formula));
}

std::unique_ptr<RecordCursor>
ReportDocument::openSubreportRecords(const ObjectDef& subreportObject,
                                     const std::function<QVariant(const FieldRef&)>& mainValue) {
    Formula linked;
    for (const SubreportLink& link : subreportObject.links)
        linked = std::move(linked) && Formula::equals(link.subreportField, mainValue(link.mainField));
    return subreport(subreportObject.subreportName)->openRecords(std::move(linked));
}

std::unique_ptr<ProgressReport> ReportDocument::startProgress() {
    const QString title = QString::fromStdString(this->title());
    if (environment_.dialogs)
        return environment_.dialogs->startProgress(title);
    return terminalProgress(stderr, QStringLiteral("quillrun: %1").arg(title.isEmpty() ? "report" : title));
}

void ReportDocument::writeWithSavedData(QIODevice& out, const QString& targetFolder) {
    if (sourceText_.isEmpty())
        raise(runtime::errors::NotAvailable,
              QStringLiteral("only a report opened from its file can be saved with data"));
    const QDateTime savedAt = QDateTime::currentDateTime();
    const auto bodyOf = [&](ReportDocument& report) {
        const auto records = report.openRecordsWith(report.savedFields(), {});
        return SavedBody{report.selectionFormula_, collectSavedData(*records, savedAt)};
    };
    writeReportWithSavedData(
        sourceText_, reportFolder_, targetFolder,
        [&](const QString& subreportName) -> std::optional<SavedBody> {
            if (subreportName.isEmpty())
                return bodyOf(*this);
            for (const SubreportDef& definition : definition_.subreports)
                if (definition.name == subreportName)
                    return bodyOf(*subreport(subreportName));
            return std::nullopt;
        },
        out);
}

LayoutServices ReportDocument::layoutServices(const PagedReport::Progress& progress) {
    LayoutServices services;
    services.progress = progress;
    services.printTime = QDateTime::currentDateTime();
    services.subreportRecords = [this](const ObjectDef& object, const auto& mainValue) {
        return openSubreportRecords(object, mainValue);
    };
    return services;
}

void ReportDocument::layOut(const std::shared_ptr<PageDocument>& document, const Progress& progress) {
    laidOut_.reset();
    layoutReport(
        definition_, [this] { return openRecords(); }, layoutServices(progress), *document);
    laidOut_ = document;
}

void ReportDocument::writePages(PageExporter& exporter) {
    if (laidOut_) {
        for (int number = 1; number <= laidOut_->pageCount(); ++number)
            exporter.addPage(laidOut_->page(number));
    } else {
        const std::shared_ptr<ProgressReport> progress = startProgress();
        layoutReport(
            definition_, [this] { return openRecords(); },
            layoutServices([progress](qlonglong records) { return !progress || progress->update(records); }),
            [&](Page&& page) { exporter.addPage(page); });
    }
    exporter.finish();
}

void ReportDocument::exportReport(std::optional<bool> promptUser) {
    if (!promptUser || *promptUser) {
        const ExportChoice choice = chosen(dialogs(QStringLiteral("export dialog")).chooseExport());
        exportOptions_.setDestinationType(1);
        exportOptions_.setFormatType(choice.formatType);
        exportOptions_.setDiskFileName(choice.fileName.toStdString());
    }
    if (exportOptions_.destinationType() != 1)
        raise(runtime::errors::NotAvailable, QStringLiteral("export destination type %1 is not available")
                                                 .arg(exportOptions_.destinationType()));
    const FormatWriter* writer = formatWriter(exportOptions_.formatType());
    if (!writer)
        raise(runtime::errors::NotAvailable, QStringLiteral("export format %1 is not available in this build")
                                                 .arg(exportOptions_.formatType()));
    writeFileAtomically(QString::fromStdString(exportOptions_.diskFileName()),
                        [&](QIODevice& out) { writer->write(*this, out); });
}

} // namespace qr::reportrt
