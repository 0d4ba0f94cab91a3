// quillrun-workgroup: edits the users of a workgroup file (docs/security.md) on the desktop.
#include "os/WindowPlatformStart.h"
#include "workgroup/WorkgroupPrompts.h"
#include "workgroup/WorkgroupWindow.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
    // More than one argument is a usage error. The exit statuses 64 and 69 are the sysexits codes
    // for usage and unavailable service.
    if (argc > 2) {
        std::cerr << "usage: quillrun-workgroup [workgroup-file.qwg]\n";
        return 64;
    }
    const char* const hint = "; it is a desktop program (quillrun-password prints a hash without one)";
    if (const std::string problem = qr::os::prepareWindowPlatform(); !problem.empty()) {
        std::cerr << "quillrun-workgroup: " << problem << hint << '\n';
        return 69;
    }
    const auto application =
        qr::os::openApplication<QApplication>(argc, argv, "quillrun-workgroup", hint, 69);
    qr::workgroup::DialogPrompts prompts;
    qr::workgroup::WorkgroupWindow window(prompts);
    // The window is at least 480 by 320, even when its size hint is smaller.
    window.resize(window.sizeHint().expandedTo({480, 320}));
    window.show();
    // The file is opened after the window is shown, so any problem it reports appears over a
    // visible window.
    if (argc == 2)
        window.openFile(QString::fromLocal8Bit(argv[1]));
    return QApplication::exec();
}
