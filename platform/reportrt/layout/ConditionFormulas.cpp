/*
 * Parses each formatting formula once and keeps it by the address of its text, so the same text
 * object is not parsed twice.
 */
#include "reportrt/layout/ConditionFormulas.h"

#include "reportrt/formula/ReportFormulaCheck.h"

namespace qr::reportrt {

const Formula& ConditionFormulas::formula(const QString& text, const char* attribute, qint64 line) {
    const auto found = parsed_.find(&text);
    if (found != parsed_.end())
        return found->second;
    return parsed_.emplace(&text, Formula::parse(text, parameters_, formattingFormulaName(attribute, line)))
        .first->second;
}

} // namespace qr::reportrt
