/*
 * Builds the runtime's application object, which opens report files into documents, reports the
 * runtime version and lets the user change the shared printer setup. openReport reads the file's
 * text, parses it into a definition, checks its formulas and only then builds a ReportDocument,
 * with the file's folder as the base for its relative paths. Every document gets a copy of the
 * application's environment. The dialog-taking factory fills an environment with a CUPS print
 * queue and hands it to the environment-taking one.
 */
#include "reportrt/ReportApplication.h"

#include "reportrt/ReportDocument.h"
#include "reportrt/definition/ReportFileReader.h"
#include "reportrt/formula/ReportFormulaCheck.h"

#include <QFileInfo>

namespace qr::reportrt {

namespace {

constexpr int RuntimeVersion = 1;

class ReportApplication : public runtime::Application {
  public:
    explicit ReportApplication(RuntimeEnvironment environment) : environment_(std::move(environment)) {}

    std::shared_ptr<runtime::Report> openReport(const std::string& path) override {
        const QString file = QString::fromStdString(path);
        QByteArray text = readReportFileText(file);
        auto definition = std::make_shared<const ReportDefinition>(readReportDefinition(text, file));
        checkReportFormulas(*definition, file);
        // The same definition is passed as the root that keeps it alive and as the body this
        // document shows; the text is kept because writing the report again with saved data
        // refuses a document without it.
        auto document = std::make_shared<ReportDocument>(definition, *definition,
                                                         QFileInfo(file).absolutePath(), environment_);
        document->keepSourceText(std::move(text));
        return document;
    }

    int version() override { return RuntimeVersion; }

    // The window handle is ignored. A cancelled dialog leaves the setup as it was and returns
    // false; a choice is written through the environment's pointer, so documents holding copies of
    // this environment that have no setup of their own see it.
    bool printerSetup(long) override {
        const std::optional<PrintSettings> choice = dialogsOf(environment_, QStringLiteral("printer dialog"))
                                                        .choosePrinterSetup(*environment_.printerSetup);
        if (choice)
            *environment_.printerSetup = *choice;
        return choice.has_value();
    }

  private:
    RuntimeEnvironment environment_;
};

} // namespace

std::unique_ptr<runtime::Application>
createReportApplication(std::shared_ptr<RuntimeDialogs> dialogs,
                        std::shared_ptr<ParameterPrompt> parameterPrompt) {
    RuntimeEnvironment environment;
    environment.dialogs = std::move(dialogs);
    environment.parameterPrompt = std::move(parameterPrompt);
    // One queue is wrapped in a shared pointer, so every document's copy of the environment
    // submits to the same queue.
    environment.printQueue = std::shared_ptr<PrintQueue>(createCupsPrintQueue());
    return createReportApplication(std::move(environment));
}

std::unique_ptr<runtime::Application> createReportApplication(RuntimeEnvironment environment) {
    return std::make_unique<ReportApplication>(std::move(environment));
}

} // namespace qr::reportrt
