/*
 * Readies Qt's window platform and turns a failed display opening into one line and an exit
 * status. prepareWindowPlatform runs before any application object and may set QT_QPA_PLATFORM to
 * wayland. A PlatformOpening then lives across the application's construction. Its static message
 * handler reaches it through a file-level pointer, holds Qt's messages, and on a fatal one writes
 * the reason and exits.
 */
#include "os/WindowPlatformStart.h"

#include "api/DisplayCheck.h"

#include <QDir>
#include <QLibraryInfo>

#include <cstdlib>
#include <unistd.h>

namespace qr::os {

namespace {

// The live PlatformOpening, for a plain-function message handler that can carry no object of its
// own; set by the constructor, cleared by the destructor.
PlatformOpening* opening = nullptr;

std::string environment(const char* name) {
    return qEnvironmentVariable(name).toStdString();
}

bool waylandPluginInstalled() {
    // The QT_PLUGIN_PATH folders come first, split on colons with empty entries dropped, then Qt's
    // own plugin folder; any libqwayland-*.so in a platforms subfolder counts.
    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(':', Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : folders)
        if (!QDir(folder + QStringLiteral("/platforms"))
                 .entryList({"libqwayland-*.so"}, QDir::Files)
                 .isEmpty())
            return true;
    return false;
}

// The display the platform plugin was to open, in the user's words.
std::string displayInUse() {
    const std::string platform = environment("QT_QPA_PLATFORM");
    const bool wayland = platform.find("wayland") != std::string::npos;
    // An unset QT_QPA_PLATFORM counts as X11. A value naming both, such as "wayland;xcb", is
    // reported as X11, and one naming neither, such as "offscreen", by its own name.
    const bool x11 = platform.empty() || platform.find("xcb") != std::string::npos;
    if (wayland && !x11)
        return "the Wayland display \"" + environment("WAYLAND_DISPLAY") + "\"";
    if (x11)
        return "the X display \"" + environment("DISPLAY") + "\"";
    return "Qt's platform \"" + platform + "\"";
}

} // namespace

std::string prepareWindowPlatform() {
    switch (windowPlatform(environment, waylandPluginInstalled())) {
    case WindowPlatform::Unavailable:
        return "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)";
    case WindowPlatform::WaylandPluginMissing:
        return "no display to open a window on: WAYLAND_DISPLAY is set, but Qt's Wayland plugin (package "
               "qt6-wayland) is not installed and DISPLAY is unset";
    case WindowPlatform::Wayland:
        qputenv("QT_QPA_PLATFORM", "wayland");
        break;
    case WindowPlatform::QtChoice:
        break;
    }
    return {};
}

PlatformOpening::PlatformOpening(std::string program, std::string hint, int status)
    : program_(std::move(program)), hint_(std::move(hint)), status_(status) {
    opening = this;
    previous_ = qInstallMessageHandler(handle);
}

PlatformOpening::~PlatformOpening() {
    qInstallMessageHandler(previous_);
    opening = nullptr;
    // Replayed only after the previous handler is back, in the order they came; the context
    // carries the category alone.
    for (const HeldMessage& message : held_)
        previous_(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
                  message.text);
}

void PlatformOpening::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // endWith never returns, so a fatal message is never held.
    if (type == QtFatalMsg)
        opening->endWith(message);
    opening->held_.push_back({type, QByteArray(context.category), message});
}

void PlatformOpening::endWith(const QString& fatalMessage) const {
    // The platform plugin's own warning names the cause; Qt's closing words only say that it failed.
    QString reason = fatalMessage;
    for (const HeldMessage& message : held_)
        if (message.category.startsWith("qt.qpa")) {
            reason = message.text;
            break;
        }
    const std::string line = program_ + ": cannot open a window on " + displayInUse() + " (" +
                             reason.section('\n', 0, 0).trimmed().toStdString() + ")" + hint_ + "\n";
    // Qt aborts when this returns; nothing of the program has run yet, so ending here loses nothing.
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.data(), line.size());
    std::_Exit(status_);
}

} // namespace qr::os
