#pragma once

#include <QString>

namespace qr::reportrt {

// Throws qr::Error 20515 for the selection formula, naming the 1-based position.
[[noreturn]] void raiseFormulaError(int position, const QString& what);

} // namespace qr::reportrt
