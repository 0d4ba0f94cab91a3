/*
 * While it lives, each given scheme's addresses go to this object's open slot; the destructor
 * unregisters the schemes.
 */
#include "RecordingOpener.h"

#include <QDesktopServices>

namespace qr::os {

RecordingOpener::RecordingOpener(const QStringList& schemes) : schemes_(schemes) {
    for (const QString& scheme : schemes_)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

RecordingOpener::~RecordingOpener() {
    for (const QString& scheme : schemes_)
        QDesktopServices::unsetUrlHandler(scheme);
}

} // namespace qr::os
