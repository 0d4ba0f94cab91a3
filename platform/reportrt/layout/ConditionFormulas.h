#pragma once

#include "reportrt/formula/Formula.h"

#include <map>

namespace qr::reportrt {

// The formatting formulas of the reports being laid out, each parsed once per run however many
// subreports and records use it.
class ConditionFormulas {
  public:
    explicit ConditionFormulas(FormulaParameters parameters) : parameters_(std::move(parameters)) {}

    // The formula written as `text`, a text of a report definition that stays where it is for the
    // run, given as the attribute of that name on that line.
    const Formula& formula(const QString& text, const char* attribute, qint64 line);

  private:
    FormulaParameters parameters_;
    std::map<const QString*, Formula> parsed_;
};

} // namespace qr::reportrt
