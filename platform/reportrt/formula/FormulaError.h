#pragma once

#include <QString>

namespace qr::reportrt {

// A fault met while reading or evaluating a formula. The formula turns it into qr::Error 20515
// naming itself ("selection formula", "formula field @Total, line 12").
struct FormulaFault {
    int position; // 1-based, in the formula's text
    QString what;
};

// Throws a FormulaFault.
[[noreturn]] void raiseFormulaError(int position, const QString& what);
// Throws qr::Error 20515 for the formula of that name.
[[noreturn]] void raiseFormulaError(const QString& formulaName, const FormulaFault& fault);

// Runs `work`, turning a fault into the error of the formula of that name.
template <typename Work> auto namingFormula(const QString& formulaName, Work&& work) {
    try {
        return work();
    } catch (const FormulaFault& fault) {
        raiseFormulaError(formulaName, fault);
    }
}

} // namespace qr::reportrt
