// libFuzzer target: any bytes as a picture, from a file or a database field. The check must either
// refuse them with a reason or give a picture every writer can measure and draw; a crash, a hang
// or an exception is a fault.
#include "reportrt/layout/PictureData.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

// SVG text needs Qt's font database, which a run has from its application object.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString problem;
    const auto picture = qr::reportrt::checkedPicture(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), problem);
    if (!picture) {
        if (problem.isEmpty())
            std::abort();
        return 0;
    }
    if (qr::reportrt::pictureSize(*picture).isEmpty() ||
        qr::reportrt::pictureImage(*picture, QSize(64, 64)).isNull())
        std::abort();
    return 0;
}
