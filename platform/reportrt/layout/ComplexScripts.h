#pragma once

#include <QString>

namespace qr::reportrt {

// Whether text needs shaping to be drawn right: any script but Latin, Greek and Cyrillic, and
// combining marks. Shaping the rest only adds ligatures, which readers then cannot find or copy
// as the letters ("fi" comes out as one sign).
bool needsShaping(const QString& text);

} // namespace qr::reportrt
