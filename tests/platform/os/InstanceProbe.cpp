// Holds the single-instance check for a title the way the window does: prints "holding" when it is
// the first, then "raise" for each later start, until it is killed. A later start ends with 0 and
// an unusable check with 2 after printing the error.
#include "api/Error.h"
#include "os/LocalSocketInstance.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    qr::os::LocalSocketInstance instance;
    try {
        if (!instance.claim(argc > 1 ? argv[1] : "Quillrun - Zudederu",
                            [] { std::cout << "raise" << std::endl; }))
            return 0;
    } catch (const qr::Error& error) {
        std::cerr << error.number() << ' ' << error.description() << std::endl;
        return 2;
    }
    std::cout << "holding" << std::endl;
    return QCoreApplication::exec();
}
