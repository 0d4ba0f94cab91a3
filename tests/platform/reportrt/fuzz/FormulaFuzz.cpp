// libFuzzer target: any text as a selection formula. It must parse or be refused with 20515 and a
// position; a parsed formula must evaluate against a record (or be refused the same way) and its SQL
// translation, when there is one, must bind exactly one value per placeholder.
#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/data/FormulaSql.h"
#include "reportrt/formula/Formula.h"

#include <QDate>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

QVariant fieldValue(int field) {
    switch (field % 5) {
    case 0:
        return qlonglong(12);
    case 1:
        return QStringLiteral("Graz");
    case 2:
        return QDate(2024, 3, 15);
    case 3:
        return 2.5;
    default:
        return {};
    }
}

// Parameters of every kind, by the first letter of their name; "x..." names none.
std::optional<qr::reportrt::FormulaParameter> parameter(const QString& name) {
    using Shape = qr::reportrt::ParameterDef::Shape;
    switch (name.isEmpty() ? u'x' : name.front().toLower().unicode()) {
    case u'r':
        return qr::reportrt::FormulaParameter{Shape::Range, {QDate(2024, 1, 1), QDate(2024, 12, 31)}};
    case u's':
        return qr::reportrt::FormulaParameter{Shape::Several, {QStringLiteral("a'b"), 2.5}};
    case u'e':
        return qr::reportrt::FormulaParameter{Shape::Several, {}};
    case u'x':
        return std::nullopt;
    default:
        return qr::reportrt::FormulaParameter{Shape::Single, {QStringLiteral("100% \"x\" OR 1=1")}};
    }
}

void requireFormulaError(const qr::Error& error) {
    if (error.number() != qr::runtime::errors::FormulaError ||
        error.description().find("position ") == std::string::npos)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const qr::reportrt::Formula formula = qr::reportrt::Formula::parse(text, parameter);
        const auto filter = qr::reportrt::translateToSql(
            formula, [](const qr::reportrt::FieldRef& field) { return field.qualifiedName(); }, {true, true});
        if (filter && filter->condition.count('?') < filter->parameters.size())
            std::abort();
        formula.selects(fieldValue);
    } catch (const qr::Error& error) {
        requireFormulaError(error);
    }
    return 0;
}
