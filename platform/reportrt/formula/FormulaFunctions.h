#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace qr::reportrt {

// A function a selection formula may call. Unless it takes nulls, a null argument gives null.
struct FormulaFunction {
    int minArguments;
    int maxArguments;
    bool takesNulls;
    QVariant (*call)(const QList<QVariant>& arguments, int position);
};

// The function of that lower-case name, or null.
const FormulaFunction* findFormulaFunction(const QString& name);

} // namespace qr::reportrt
