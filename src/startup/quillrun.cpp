#include "api/SecretMemory.h"
#include "messaging/MailModule.h"
#include "reportrt/ReportApplication.h"
#include "startup/DesktopMode.h"
#include "startup/Main.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace {

// A scheduler reads standard error as the run's outcome: in release builds Qt's own notes (such as
// a missing XDG_RUNTIME_DIR) stay out of it, and only its critical messages get through.
void keepQtNotesOutOfBatchOutput(QtMsgType type, const QMessageLogContext&, const QString& message) {
#ifdef NDEBUG
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
#else
    (void)type;
#endif
    std::cerr << "quillrun: qt: " << message.toStdString() << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> tokens(argv + 1, argv + argc);
    int qtArgc = 1;
    std::unique_ptr<QGuiApplication> batchApplication;
    qr::StartupContext context{std::cout, std::cerr,
                               [&] {
                                   // The batch mode shows no window, so it needs no display: Qt's
                                   // offscreen platform serves unless the caller chose a platform.
                                   if (!batchApplication) {
                                       qInstallMessageHandler(keepQtNotesOutOfBatchOutput);
                                       if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                                           qputenv("QT_QPA_PLATFORM", "offscreen");
                                       batchApplication = std::make_unique<QGuiApplication>(qtArgc, argv);
                                   }
                                   return qr::reportrt::createReportApplication();
                               },
                               qr::messaging::createLoadedMailSession,
                               [&] { return qr::showSwitchHelpWindow(argc, argv); },
                               [&] { return qr::runMainWindow(argc, argv); },
                               [](const std::string& name) -> std::optional<std::string> {
                                   const char* value = std::getenv(name.c_str());
                                   return value ? std::optional<std::string>(value) : std::nullopt;
                               },
                               // The words stay readable in /proc/PID/cmdline unless overwritten.
                               [argv, &tokens](std::size_t tokenIndex) {
                                   char* word = argv[tokenIndex + 1];
                                   explicit_bzero(word, std::strlen(word));
                                   qr::forgetSecret(tokens[tokenIndex]);
                               },
                               qr::markProcessNotDumpable};
    return qr::Main(tokens, context);
}
