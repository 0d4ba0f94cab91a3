#include "reportrt/formula/FormulaError.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

namespace qr::reportrt {

void raiseFormulaError(int position, const QString& what) {
    throw Error(runtime::errors::FormulaError, RuntimeSource,
                QStringLiteral("selection formula, position %1: %2").arg(position).arg(what).toStdString());
}

} // namespace qr::reportrt
