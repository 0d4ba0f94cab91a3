#pragma once

#include "api/ReportRuntime.h"
#include "reportrt/definition/ParameterPrompt.h"
#include "reportrt/formula/Formula.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qr::reportrt {

// The values of one report's parameters, shared by the report and its subreports, which read them
// by name. Values are settled once before fresh records are read: given by the program, asked for,
// or the defaults; a refresh unsettles them so that they are asked for again.
class ReportParameters {
  public:
    // Saved data's values are taken as the values of the run that saved it.
    ReportParameters(QList<ParameterDef> definitions, const std::optional<SavedData>& saved);

    const QList<ParameterDef>& definitions() const { return definitions_; }
    bool settled() const { return settled_; }
    // Counts the times the values were settled, so that what was made from them can be kept until then.
    int revision() const { return revision_; }
    void unsettle() { settled_ = false; }

    // The given values by name and value text; the others take their defaults. Throws qr::Error
    // 20553 naming the parameter.
    void give(const std::vector<std::pair<QString, QString>>& given);
    // Values the user chose, proposed as `proposal()` was.
    void settle(ParameterValues values);
    // The last values, else the defaults as they are now (those that can be taken).
    ParameterValues proposal() const;

    std::optional<FormulaParameter> forFormula(const QString& name) const;
    // Each parameter's values as data texts, for saved data.
    QList<std::pair<QString, QStringList>> savedValues() const;
    // `text` with every {?Name} replaced by the parameter's values, shown under `format`.
    QString expandText(const QString& text, const QString& format) const;

    std::vector<runtime::ParameterField> fields() const;

  private:
    ParameterValue valueOf(const ParameterDef& parameter) const;

    QList<ParameterDef> definitions_;
    ParameterValues values_;
    bool settled_ = false;
    int revision_ = 0;
};

} // namespace qr::reportrt
