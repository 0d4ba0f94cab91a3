#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <string>
#include <vector>

namespace qr::os {

// Gets a desktop program's window platform ready before its application object exists: asks for
// Qt's Wayland plugin in a session that offers only Wayland, when the plugin is installed. Returns
// why no window can be shown, or the empty text.
std::string prepareWindowPlatform();

// Qt ends the process with abort() when its platform plugin cannot open the display it was given:
// the server is gone, an X server is resetting after its last client left, a Wayland compositor
// refuses. While this lives, such a failure instead writes one line, "<program>: cannot open a
// window on <display> (<Qt's reason>)<hint>", and ends the process with `status` at once. Qt's
// other messages meanwhile are held, and passed on when this goes.
class PlatformOpening {
  public:
    PlatformOpening(std::string program, std::string hint, int status);
    PlatformOpening(const PlatformOpening&) = delete;
    PlatformOpening& operator=(const PlatformOpening&) = delete;
    ~PlatformOpening();

  private:
    struct HeldMessage {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    [[noreturn]] void endWith(const QString& fatalMessage) const;

    std::string program_;
    std::string hint_;
    int status_;
    QtMessageHandler previous_;
    std::vector<HeldMessage> held_;
};

// The program's application object (QApplication, QGuiApplication), made under a PlatformOpening.
template <typename Application>
std::unique_ptr<Application> openApplication(int& argc, char** argv, const std::string& program,
                                             const std::string& hint, int status) {
    const PlatformOpening opening(program, hint, status);
    return std::make_unique<Application>(argc, argv);
}

} // namespace qr::os
