#include "startup/Main.h"
#include "reportrt/ReportApplication.h"

#include <QGuiApplication>

#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    const std::vector<std::string> tokens(argv + 1, argv + argc);
    int qtArgc = 1;
    std::unique_ptr<QGuiApplication> batchApplication;
    qr::StartupContext context{std::cout, std::cerr, [&] {
                                   // The batch mode shows no window, so it needs no display: Qt's
                                   // offscreen platform serves unless the caller chose a platform.
                                   if (!batchApplication) {
                                       if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                                           qputenv("QT_QPA_PLATFORM", "offscreen");
                                       batchApplication = std::make_unique<QGuiApplication>(qtArgc, argv);
                                   }
                                   return qr::reportrt::createReportApplication();
                               }};
    return qr::Main(tokens, context);
}
