#pragma once

#include "reportrt/formula/Formula.h"

#include <map>

namespace qr::reportrt {

// The formula fields of one report body, each parsed once and inlined, so that it reads database
// fields alone. Throws qr::Error 20515 naming the field and its line for a formula that cannot be
// read or whose types can never agree (checkFormulaTypes), and 20525 naming the report for formula
// fields that use each other in a circle.
class FormulaFields {
  public:
    FormulaFields(const QList<FormulaFieldDef>& definitions, const FormulaParameters& parameters,
                  const QString& reportName);

    // The formula of that field; null when the body has none.
    const Formula* find(const QString& name) const;
    FormulaFieldLookup lookup() const {
        return [this](const QString& name) { return find(name); };
    }
    // The database fields that `fields` need: those among them, then those their formula fields read.
    QList<FieldRef> databaseFields(const QList<FieldRef>& fields) const;

  private:
    std::map<QString, Formula> formulas_;
};

// How messages name a formula field.
QString formulaFieldName(const FormulaFieldDef& definition);

} // namespace qr::reportrt
