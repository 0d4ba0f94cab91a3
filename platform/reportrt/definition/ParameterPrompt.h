#pragma once

#include "reportrt/definition/ParameterValues.h"

#include <map>
#include <optional>

namespace qr::reportrt {

// Parameter values by parameter name, as the definitions spell it.
using ParameterValues = std::map<QString, ParameterValue>;

// Asks the user for the values of a report's parameters, one form for all of them, with
// `proposal` filled in. Returns values that fit their definitions, or nothing when the user cancels.
class ParameterPrompt {
  public:
    virtual ~ParameterPrompt() = default;
    virtual std::optional<ParameterValues> askParameters(const QList<ParameterDef>& parameters,
                                                         const ParameterValues& proposal) = 0;
};

} // namespace qr::reportrt
