#pragma once

#include "reportrt/formula/Formula.h"

#include <functional>

namespace qr::reportrt {

// What a column holds, as far as its declared type tells.
enum class ValueKind { Unknown, Number, Text, Date };

// Refuses, with qr::Error 20515 at the operator, a comparison whose two sides can never be compared
// (a number with text or with a date) whatever the records hold, so that a formula fails the same
// way whether the database or the evaluator filters. Sides of unknown kind pass.
void checkFormulaTypes(const Formula& formula, const std::function<ValueKind(int field)>& fieldKind);

// The 1-based position in the formula text where the field is first read; 1 when it is not read.
int fieldPosition(const Formula& formula, int field);

} // namespace qr::reportrt
