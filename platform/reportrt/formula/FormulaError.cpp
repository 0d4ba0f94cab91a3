/*
 * Formula faults are reported in two steps: the code that meets one throws a bare FormulaFault
 * carrying a position, and the second overload rethrows it as qr::Error with text such as
 * "selection formula, position 7: division by zero".
 */
#include "reportrt/formula/FormulaError.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

namespace qr::reportrt {

void raiseFormulaError(int position, const QString& what) {
    throw FormulaFault{position, what};
}

void raiseFormulaError(const QString& formulaName, const FormulaFault& fault) {
    throw Error(runtime::errors::FormulaError, RuntimeSource,
                QStringLiteral("%1, position %2: %3")
                    .arg(formulaName)
                    .arg(fault.position)
                    .arg(fault.what)
                    .toStdString());
}

} // namespace qr::reportrt
