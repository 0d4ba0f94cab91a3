/*
 * Hands out the runtime's dialogs, raising NotAvailable with the purpose named when the
 * environment has none.
 */
#include "reportrt/RuntimeEnvironment.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

namespace qr::reportrt {

RuntimeDialogs& dialogsOf(const RuntimeEnvironment& environment, const QString& purpose) {
    if (!environment.dialogs)
        raise(runtime::errors::NotAvailable,
              QStringLiteral("the %1 needs the interactive mode").arg(purpose));
    return *environment.dialogs;
}

} // namespace qr::reportrt
