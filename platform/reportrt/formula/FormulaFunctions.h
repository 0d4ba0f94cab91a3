#pragma once

#include <QString>
#include <QVariant>

#include <span>

namespace qr::reportrt {

// A function a selection formula may call. Unless it takes nulls, a null argument gives null.
struct FormulaFunction {
    int minArguments;
    int maxArguments;
    bool takesNulls;
    QVariant (*call)(std::span<const QVariant> arguments, int position);
    // The same arguments always give the same value (not so for today's date).
    bool pure = true;
};

// The function of that lower-case name, or null.
const FormulaFunction* findFormulaFunction(const QString& name);

} // namespace qr::reportrt
