/*
 * Keeps one report's parameter values: loaded from saved data, given by name and text, or settled
 * from user choices, with defaults computed at the current time for whatever was not given.
 * Settling replaces every value at once and bumps the revision. `proposal` offers the last values
 * or the defaults for a prompt. Formulas, text expansion, saved data and the runtime's parameter
 * fields all read values through `valueOf`, which yields an empty value for a parameter not yet
 * valued.
 */
#include "reportrt/ReportParameters.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

namespace qr::reportrt {

namespace {

std::vector<std::string> stdTexts(const QStringList& texts) {
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts)
        result.push_back(text.toStdString());
    return result;
}

// Single, and any value outside the three enumerators, falls through to "single".
std::string shapeName(ParameterDef::Shape shape) {
    switch (shape) {
    case ParameterDef::Shape::Single:
        break;
    case ParameterDef::Shape::Range:
        return "range";
    case ParameterDef::Shape::Several:
        return "several";
    }
    return "single";
}

} // namespace

// Saved values whose names match no definition are dropped, and the rest are kept under the
// definition's own name. settled() stays false, so these values serve only as the proposal until
// settled.
ReportParameters::ReportParameters(QList<ParameterDef> definitions, const std::optional<SavedData>& saved)
    : definitions_(std::move(definitions)) {
    if (!saved)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& [name, texts] : saved->parameterValues)
        if (const ParameterDef* parameter = findParameter(definitions_, name))
            values_[parameter->name] = parameterValue(*parameter, texts, now);
}

// Several texts given for one name are gathered in order, as a range or several-value parameter
// needs. An unknown name fails at once, listing the known names or "it has none". Every parameter
// not given takes its default, not its earlier value, and a required one that ends up empty is
// refused before anything is settled.
void ReportParameters::give(const std::vector<std::pair<QString, QString>>& given) {
    std::map<QString, QStringList> texts;
    for (const auto& [name, text] : given) {
        const ParameterDef* parameter = findParameter(definitions_, name);
        if (!parameter) {
            QStringList names;
            for (const ParameterDef& known : definitions_)
                names.append(known.name);
            raise(runtime::errors::BadParameterValue,
                  QStringLiteral("the report has no parameter \"%1\" (%2)")
                      .arg(name, names.isEmpty()
                                     ? QStringLiteral("it has none")
                                     : QStringLiteral("it has ") + names.join(QStringLiteral(", "))));
        }
        texts[parameter->name].append(text);
    }
    const QDateTime now = QDateTime::currentDateTime();
    ParameterValues values;
    for (const ParameterDef& parameter : definitions_) {
        const auto found = texts.find(parameter.name);
        ParameterValue value = found != texts.end() ? parameterValue(parameter, found->second, now)
                                                    : defaultValue(parameter, now);
        if (value.isEmpty() && parameter.required)
            refuseMissingValue(parameter);
        values[parameter.name] = std::move(value);
    }
    settle(std::move(values));
}

// Replaces all values, so a parameter missing from `values` has none afterwards.
void ReportParameters::settle(ParameterValues values) {
    values_ = std::move(values);
    settled_ = true;
    ++revision_;
}

ParameterValues ReportParameters::proposal() const {
    ParameterValues proposed;
    const QDateTime now = QDateTime::currentDateTime();
    for (const ParameterDef& parameter : definitions_) {
        if (const auto found = values_.find(parameter.name); found != values_.end())
            proposed[parameter.name] = found->second;
        else
            proposed[parameter.name] = defaultValue(parameter, now);
    }
    return proposed;
}

ParameterValue ReportParameters::valueOf(const ParameterDef& parameter) const {
    const auto found = values_.find(parameter.name);
    return found != values_.end() ? found->second : ParameterValue{};
}

// An unknown name gives nothing, so a formula can tell an unknown parameter from an empty one.
std::optional<FormulaParameter> ReportParameters::forFormula(const QString& name) const {
    const ParameterDef* parameter = findParameter(definitions_, name);
    if (!parameter)
        return std::nullopt;
    return FormulaParameter{parameter->shape, valueOf(*parameter)};
}

QList<std::pair<QString, QStringList>> ReportParameters::savedValues() const {
    QList<std::pair<QString, QStringList>> saved;
    for (const ParameterDef& parameter : definitions_)
        saved.append({parameter.name, parameterTexts(parameter, valueOf(parameter))});
    return saved;
}

// References to unknown parameters stay as written, because `done` is not moved past them and the
// next copy takes them along. For example, "A {?X} B {?Nope}" with X known gives "A ", then X's
// shown values, then " B {?Nope}" from the tail.
QString ReportParameters::expandText(const QString& text, const QString& format) const {
    if (!text.contains(QLatin1String("{?")))
        return text;
    QString expanded;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : parameterReference().globalMatch(text)) {
        const ParameterDef* parameter = findParameter(definitions_, match.captured(1));
        if (!parameter)
            continue;
        expanded += text.mid(done, match.capturedStart() - done);
        expanded += parameterDisplayText(*parameter, valueOf(*parameter), format);
        done = match.capturedEnd();
    }
    return expanded + text.mid(done);
}

// Each field carries both the raw default texts and those defaults as worked out now, plus the
// current values as data texts and as shown with no format.
std::vector<runtime::ParameterField> ReportParameters::fields() const {
    std::vector<runtime::ParameterField> fields;
    const QDateTime now = QDateTime::currentDateTime();
    for (const ParameterDef& parameter : definitions_) {
        runtime::ParameterField field;
        field.name = parameter.name.toStdString();
        field.prompt = parameter.prompt.toStdString();
        field.type = parameterTypeName(parameter.type).toStdString();
        field.shape = shapeName(parameter.shape);
        field.required = parameter.required;
        field.defaults = stdTexts(parameter.defaults);
        field.defaultsToday = stdTexts(parameterTexts(parameter, defaultValue(parameter, now)));
        for (const AllowedValue& allowed : parameter.allowed) {
            field.allowedValues.push_back(allowed.value.toStdString());
            field.allowedLabels.push_back(allowed.label.toStdString());
        }
        field.minimum = parameter.minimum.toStdString();
        field.maximum = parameter.maximum.toStdString();
        const ParameterValue value = valueOf(parameter);
        field.values = stdTexts(parameterTexts(parameter, value));
        field.shownValues = parameterDisplayText(parameter, value, {}).toStdString();
        fields.push_back(std::move(field));
    }
    return fields;
}

} // namespace qr::reportrt
