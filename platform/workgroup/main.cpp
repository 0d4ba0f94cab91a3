// quillrun-workgroup: edits the users of a workgroup file (docs/security.md) on the desktop.
#include "api/DisplayCheck.h"
#include "workgroup/WorkgroupPrompts.h"
#include "workgroup/WorkgroupWindow.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: quillrun-workgroup [workgroup-file.qwg]\n";
        return 64;
    }
    if (!qr::displayAvailable([](const char* name) { return qEnvironmentVariable(name).toStdString(); })) {
        std::cerr << "quillrun-workgroup: no display; it is a desktop program (quillrun-password prints a "
                     "hash without one)\n";
        return 69;
    }
    QApplication application(argc, argv);
    qr::workgroup::DialogPrompts prompts;
    qr::workgroup::WorkgroupWindow window(prompts);
    window.resize(window.sizeHint().expandedTo({480, 320}));
    window.show();
    if (argc == 2)
        window.openFile(QString::fromLocal8Bit(argv[1]));
    return QApplication::exec();
}
