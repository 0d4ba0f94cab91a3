/*
 * Tests printing, printer setup, export and progress through fakes. FakePrintQueue keeps the
 * settings of each submitted job and checks that a PDF was sent, and FakeDialogs answers each
 * dialog with a preset choice while recording what it was proposed. The fixture builds reports
 * from one parsed definition whose saved rows are Ann and Bo, passing dialogs only when
 * interactive. A cancelled dialog or progress must raise Cancelled and output nothing, and batch
 * mode must raise NotAvailable where a dialog is needed.
 */
#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/ReportApplication.h"
#include "reportrt/ReportDocument.h"
#include "reportrt/common/TerminalProgress.h"
#include "reportrt/definition/ReportFileReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace qr::reportrt {
namespace {

class FakePrintQueue : public PrintQueue {
  public:
    // An empty defaultName simulates a system with no default printer.
    QString defaultPrinter() override {
        if (defaultName.isEmpty())
            throw Error(runtime::errors::NoDefaultPrinter, "test", "no default printer");
        return defaultName;
    }
    bool hasPrinter(const QString& name) override { return printers.contains(name); }
    // Only a file starting with "%PDF-" passes, so every print must go through a PDF; the settings
    // are kept for the tests to inspect.
    void submit(const QString& pdfPath, const QString&, const PrintSettings& settings) override {
        QFile document(pdfPath);
        ASSERT_TRUE(document.open(QIODevice::ReadOnly));
        EXPECT_TRUE(document.read(5).startsWith("%PDF-"));
        sent.push_back(settings);
    }

    QString defaultName = "Office";
    QStringList printers{"Office", "Lab"};
    std::vector<PrintSettings> sent;
};

class FakeDialogs : public RuntimeDialogs {
  public:
    std::optional<ExportChoice> chooseExport() override { return exportChoice; }
    std::optional<PrintSettings> choosePrint(const PrintSettings& proposal) override {
        proposals.push_back(proposal);
        return printChoice;
    }
    std::optional<PrintSettings> choosePrinterSetup(const PrintSettings& current) override {
        setupProposals.push_back(current);
        return printerChoice;
    }
    // Cancelling's update always returns false, which the runtime treats as a cancel. With
    // cancelProgress off no report is returned, and the other tests run that way.
    std::unique_ptr<ProgressReport> startProgress(const QString&) override {
        struct Cancelling : ProgressReport {
            bool update(qlonglong) override { return false; }
        };
        if (cancelProgress)
            return std::make_unique<Cancelling>();
        return nullptr;
    }

    // Choices left unset make the dialog count as cancelled.
    std::optional<ExportChoice> exportChoice;
    std::optional<PrintSettings> printChoice;
    std::optional<PrintSettings> printerChoice;
    std::vector<PrintSettings> proposals;
    std::vector<PrintSettings> setupProposals;
    bool cancelProgress = false;
};

class RuntimeDialogsTest : public testing::Test {
  protected:
    std::shared_ptr<runtime::Report> open(bool interactive) {
        // Static, so the text is parsed once and the same definition is shared by every report in
        // every test.
        static const auto definition =
            std::make_shared<const ReportDefinition>(readReportDefinition(R"(
            <report formatVersion="1">
              <tables><table name="T" location="t"/></tables>
              <sections>
                <section kind="details" height="14"><field source="T.name" width="100" height="12"/></section>
              </sections>
              <savedData savedAt="2026-01-01T00:00:00">
                <column name="T.name" type="text"/><row><v>Ann</v></row><row><v>Bo</v></row>
              </savedData>
            </report>)",
                                                                          "saved.rpt"));
        // Without dialogs the document runs in batch mode; the print queue is given either way.
        return std::make_shared<ReportDocument>(
            definition, *definition, dir_.path(),
            RuntimeEnvironment{.dialogs = interactive ? dialogs_ : nullptr, .printQueue = queue_});
    }

    // Returns 0 when the call does not throw, which matches no error constant and so fails the
    // check.
    long errorNumber(const std::function<void()>& call) {
        try {
            call();
        } catch (const Error& error) {
            return error.number();
        }
        return 0;
    }

    QTemporaryDir dir_;
    std::shared_ptr<FakeDialogs> dialogs_ = std::make_shared<FakeDialogs>();
    std::shared_ptr<FakePrintQueue> queue_ = std::make_shared<FakePrintQueue>();
};

TEST_F(RuntimeDialogsTest, BatchPrintGoesToTheDefaultPrinterWithoutAsking) {
    // Batch printing must use the queue's default printer and one copy.
    open(false)->printOut(false);
    ASSERT_EQ(queue_->sent.size(), 1u);
    EXPECT_EQ(queue_->sent[0].printer, "Office");
    EXPECT_EQ(queue_->sent[0].copies, 1);
    // With no default printer a batch print has nowhere to go and must fail with NoDefaultPrinter.
    queue_->defaultName.clear();
    EXPECT_EQ(errorNumber([&] { open(false)->printOut(false); }), runtime::errors::NoDefaultPrinter);
}

TEST_F(RuntimeDialogsTest, PrinterSetupIsKeptForTheNextPrintAndAVanishedPrinterIsAnError) {
    const auto report = open(true);
    dialogs_->printerChoice = PrintSettings{"Lab", 3, true, 0, 0, "Letter", true};
    report->printerSetup(0);
    // A print without its dialog uses the setup just chosen, including paper and orientation.
    report->printOut(false);
    ASSERT_EQ(queue_->sent.size(), 1u);
    EXPECT_EQ(queue_->sent[0].printer, "Lab");
    EXPECT_EQ(queue_->sent[0].copies, 3);
    EXPECT_EQ(queue_->sent[0].paper, "Letter");
    EXPECT_TRUE(queue_->sent[0].landscape);
    dialogs_->printChoice = PrintSettings{"Lab", 2, false, 1, 1};
    // With the dialog, the proposal starts from the setup, and the dialog's answer decides this
    // job's copies.
    report->printOut();
    EXPECT_EQ(dialogs_->proposals.back().printer, "Lab");
    EXPECT_EQ(dialogs_->proposals.back().paper, "Letter");
    EXPECT_EQ(queue_->sent.back().copies, 2);
    queue_->printers.removeAll("Lab");
    // Once Lab is gone the print fails instead of falling back to Office, leaving the count of
    // sent jobs at 2.
    EXPECT_EQ(errorNumber([&] { report->printOut(false); }), runtime::errors::PrinterNotFound);
    EXPECT_EQ(queue_->sent.size(), 2u) << "no silent fallback to another printer";
}

TEST_F(RuntimeDialogsTest, TheApplicationsPrinterSetupReachesEveryReportWithoutOneOfItsOwn) {
    const auto application =
        createReportApplication(RuntimeEnvironment{.dialogs = dialogs_, .printQueue = queue_});
    dialogs_->printerChoice = std::nullopt;
    // An unset choice makes the application's setup return false.
    EXPECT_FALSE(application->printerSetup(0)) << "cancelled";
    dialogs_->printerChoice = PrintSettings{"Lab", 2, true, 0, 0, "A5", false};
    EXPECT_TRUE(application->printerSetup(0));
    const QString path = dir_.filePath("plain.rpt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        R"(<report formatVersion="1"><sections><section kind="details" height="14"/></sections></report>)");
    file.close();
    const auto first = application->openReport(path.toStdString());
    const auto second = application->openReport(path.toStdString());
    // Both reports were opened after the session's setup, so each inherits Lab, 2 copies and A5.
    first->printOut(false);
    ASSERT_EQ(queue_->sent.size(), 1u);
    EXPECT_EQ(queue_->sent[0].printer, "Lab");
    EXPECT_EQ(queue_->sent[0].copies, 2);
    EXPECT_EQ(queue_->sent[0].paper, "A5");

    // A report's own setup starts from the session's and stays its own.
    dialogs_->printerChoice = PrintSettings{"Office"};
    second->printerSetup(0);
    EXPECT_EQ(dialogs_->setupProposals.back().printer, "Lab");
    second->printOut(false);
    first->printOut(false);
    // The second report now prints with its own setup, while the first keeps the session's.
    EXPECT_EQ(queue_->sent[1].printer, "Office");
    EXPECT_EQ(queue_->sent[2].printer, "Lab");
}

TEST_F(RuntimeDialogsTest, CancellingADialogRaises20545AndDoesNothing) {
    const auto report = open(true);
    // Every choice is unset, so each of these dialogs is cancelled.
    const std::function<void()> calls[] = {
        [&] { report->printerSetup(0); },
        [&] { report->printOut(); },
        [&] { report->exportReport(); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(errorNumber(call), runtime::errors::Cancelled);
    EXPECT_TRUE(queue_->sent.empty());
}

TEST_F(RuntimeDialogsTest, InteractiveExportWritesTheChosenFormatAndFile) {
    const QString file = dir_.filePath("chosen.txt");
    dialogs_->exportChoice = ExportChoice{8, file};
    open(true)->exportReport();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // simplified collapses whitespace, so only the names on the first two lines and their order
    // are compared.
    EXPECT_EQ(written.readAll().split('\n').mid(0, 2).join('|').simplified(), "Ann| Bo");
}

TEST_F(RuntimeDialogsTest, CancellingTheProgressDialogLeavesNoFileAndPrintsNothing) {
    const QString file = dir_.filePath("cancelled.pdf");
    dialogs_->exportChoice = ExportChoice{31, file};
    // A default print choice gets past the print dialog, so the cancel comes from the progress
    // report alone.
    dialogs_->printChoice = PrintSettings{};
    dialogs_->cancelProgress = true;
    const auto report = open(true);
    EXPECT_EQ(errorNumber([&] { report->exportReport(); }), runtime::errors::Cancelled);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(errorNumber([&] { report->printOut(); }), runtime::errors::Cancelled);
    EXPECT_TRUE(queue_->sent.empty());
}

TEST_F(RuntimeDialogsTest, TheBatchModeHasNoDialogs) {
    const auto report = open(false);
    // These forms of the calls need a dialog, which batch mode does not have.
    EXPECT_EQ(errorNumber([&] { report->printOut(); }), runtime::errors::NotAvailable);
    EXPECT_EQ(errorNumber([&] { report->exportReport(); }), runtime::errors::NotAvailable);
    EXPECT_EQ(errorNumber([&] { report->printerSetup(0); }), runtime::errors::NotAvailable);
}

TEST(TerminalProgress, WritesOneLineInPlaceAndOnlyToATerminal) {
    std::FILE* out = std::tmpfile();
    // A temporary file is not a terminal, so the factory returns null; the object is built
    // directly below to see what it writes.
    EXPECT_EQ(terminalProgress(out, "quillrun: Sales"), nullptr) << "a file is not a terminal";
    {
        TerminalProgress progress(out, "quillrun: Sales");
        // 999 writes nothing, while 1000 and 2000 each rewrite the line after a carriage return;
        // returning true lets the work go on.
        EXPECT_TRUE(progress.update(999));
        EXPECT_TRUE(progress.update(1000));
        EXPECT_TRUE(progress.update(2000));
    }
    std::rewind(out);
    char text[128] = {};
    text[std::fread(text, 1, sizeof text - 1, out)] = 0;
    std::fclose(out);
    // The final newline is written when progress goes out of scope.
    EXPECT_STREQ(text, "\rquillrun: Sales: 1000 records\rquillrun: Sales: 2000 records\n");
}

} // namespace
} // namespace qr::reportrt
