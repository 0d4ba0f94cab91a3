#include "reportrt/layout/ComplexScripts.h"

namespace qr::reportrt {

bool needsShaping(const QString& text) {
    for (const QChar c : text) {
        // Below the combining marks every character is Latin or common to all scripts.
        if (c.unicode() < 0x0300)
            continue;
        const QChar::Script script = c.script();
        if (script != QChar::Script_Common && script != QChar::Script_Latin &&
            script != QChar::Script_Greek && script != QChar::Script_Cyrillic)
            return true;
    }
    return false;
}

} // namespace qr::reportrt
