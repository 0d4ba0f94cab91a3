#pragma once

#include "api/Error.h"
#include "api/ReportRuntime.h"
#include "reportrt/common/RuntimeDialogs.h"
#include "viewer/ReportViewerWidget.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace qr::viewer::testing {

// Answers the runtime's dialogs as a test sets them.
class ScriptedDialogs : public reportrt::RuntimeDialogs {
  public:
    std::optional<reportrt::ExportChoice> exportChoice;

    std::optional<reportrt::ExportChoice> chooseExport() override { return exportChoice; }
    std::optional<reportrt::PrintSettings> choosePrint(const reportrt::PrintSettings&) override { return {}; }
    std::optional<reportrt::PrintSettings> choosePrinterSetup(const reportrt::PrintSettings&) override {
        return {};
    }
    std::unique_ptr<reportrt::ProgressReport> startProgress(const QString&) override { return nullptr; }
};

// A SQLite file of orders in regions, a grouped report over it with "Page N of M" in the page footer,
// and a viewer that shows it and records the errors it reports.
class ViewerTest : public ::testing::Test {
  public:
    // The details section of the report; a test may change it before openReport().
    QString details = QStringLiteral(R"(<field source="Orders.customer" x="0" width="200" height="12"/>
        <field source="Orders.amount" x="220" width="80" height="12" align="right" format="#,##0.00"/>)");
    QString tableAttributes = QStringLiteral(R"(logOnServerName="orders.db")");
    // Parameters and a selection formula, if a test wants them.
    QString selection;

    void SetUp() override;
    void makeOrders(int count);
    // Writes the report file; its path.
    QString writeReport();
    std::shared_ptr<runtime::Report> openReport();
    // Shows the report and waits until its layout has ended.
    void view(const std::shared_ptr<runtime::Report>& report);
    void waitForLayout();
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString pageCountText() const;
    QString pageNumberText() const;

    QTemporaryDir dir_;
    std::shared_ptr<ScriptedDialogs> dialogs_ = std::make_shared<ScriptedDialogs>();
    std::unique_ptr<runtime::Application> application_;
    std::unique_ptr<ReportViewerWidget> viewer_;
    std::vector<Error> errors_;
};

} // namespace qr::viewer::testing
