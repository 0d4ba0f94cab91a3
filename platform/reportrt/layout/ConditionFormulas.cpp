#include "reportrt/layout/ConditionFormulas.h"

namespace qr::reportrt {

const Formula& ConditionFormulas::formula(const QString& text, const QString& name) {
    const auto found = parsed_.find(&text);
    if (found != parsed_.end())
        return found->second;
    return parsed_.emplace(&text, Formula::parse(text, parameters_, name)).first->second;
}

} // namespace qr::reportrt
