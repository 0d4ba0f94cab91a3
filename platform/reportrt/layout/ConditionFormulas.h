#pragma once

#include "reportrt/formula/Formula.h"

#include <map>

namespace qr::reportrt {

// The formatting formulas of the reports being laid out, each parsed once per run however many
// subreports and records use it.
class ConditionFormulas {
  public:
    explicit ConditionFormulas(FormulaParameters parameters) : parameters_(std::move(parameters)) {}

    // The formula written as `text`, a text of a report definition that stays where it is for the run.
    const Formula& formula(const QString& text, const QString& name);

  private:
    FormulaParameters parameters_;
    std::map<const QString*, Formula> parsed_;
};

} // namespace qr::reportrt
