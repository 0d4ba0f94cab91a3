#pragma once

#include "reportrt/formula/Formula.h"

#include <functional>

namespace qr::reportrt {

// What a column or a formula holds, as far as its declared type tells (booleans count as numbers).
enum class ValueKind { Unknown, Number, Text, Date, Color };

// Refuses, with qr::Error 20515 at the operator, what can never work whatever the records hold:
// a comparison of a number with text or with a date, arithmetic on text or colours, a condition
// that is text, so that a formula fails the same way whether the database or the evaluator
// filters. Sides of unknown kind pass. Returns the kind of the formula's value.
ValueKind checkFormulaTypes(const Formula& formula, const std::function<ValueKind(int field)>& fieldKind);

// The 1-based position in the formula text where the field is first read; 1 when it is not read.
int fieldPosition(const Formula& formula, int field);

} // namespace qr::reportrt
