#pragma once

#include "reportrt/definition/ReportDefinition.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qr::reportrt {

struct FormulaFunction;

// One node of a parsed formula. Values are QVariants: null, Bool, numbers, QString, QDate or
// QDateTime, as the database hands them over, and QColor from Color(). Operators and functions are
// resolved as the formula is read, so that evaluating it per record never looks a name up.
struct FormulaNode {
    enum class Kind { Literal, Field, Not, Negate, Binary, Call, InList, InRange, If };
    // The comparisons stay together, Equal to GreaterOrEqual: isComparison reads them as a range.
    enum class Operator {
        And,
        Or,
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Join,
        StartsWith,
        Like,
        Plus,
        Minus,
        Times,
        Divide
    };

    Kind kind = Kind::Literal;
    int position = 0;                          // 1-based character position in the formula text
    Operator op = Operator::And;               // Binary
    QString name;                              // Call: the function, lower case
    const FormulaFunction* function = nullptr; // Call
    QVariant literal;
    int field = -1; // Field: index into Formula::fields()
    int height = 1;
    // Not, Negate: the operand; Binary: left, right; Call: the arguments;
    // InList: the subject, then the items; InRange: the subject, low, high;
    // If: the condition, the value when true, and the value otherwise when there is one.
    std::vector<std::unique_ptr<FormulaNode>> operands;
};

// How a binary operator is written, in lower case: "and", "=", "&", "like", ...
const char* operatorText(FormulaNode::Operator op);
// True for =, <>, <, <=, > and >=.
bool isComparison(FormulaNode::Operator op);

class FormulaEvaluator;

// A parameter as a formula reads it ({?Name}): its values, shaped as its definition says.
struct FormulaParameter {
    ParameterDef::Shape shape = ParameterDef::Shape::Single;
    QVariantList values;
};
// The parameter of that name; nothing when the report has none.
using FormulaParameters = std::function<std::optional<FormulaParameter>(const QString& name)>;

class Formula;
// The formula of a formula field of that name, or null when the report has none.
using FormulaFieldLookup = std::function<const Formula*(const QString& name)>;

// A formula, parsed: a record selection formula, a formula field or a formatting condition.
// Throws qr::Error 20515 naming the formula, the position and what was expected when the text is
// not a formula, or when evaluation meets a value it cannot use.
class Formula {
  public:
    // An empty or blank text selects every record. A parameter becomes its values, so that it
    // is filtered and bound exactly as the same values written out would be. `name` names the
    // formula in messages.
    static Formula parse(const QString& text, const FormulaParameters& parameters = {},
                         const QString& name = QStringLiteral("selection formula"));
    // A formula that selects the records whose field equals the value (a null value selects none).
    static Formula equals(const FieldRef& field, const QVariant& value);

    // Both must hold.
    Formula operator&&(Formula other) &&;
    // The formula with each formula field it reads replaced by that field's own formula, so that
    // it reads database fields alone and translates into SQL as if written out.
    Formula inlined(const FormulaFieldLookup& formulaOf) &&;

    bool selectsAll() const { return !root_; }
    const FormulaNode* root() const { return root_.get(); }
    // The fields the formula reads, each once.
    const QList<FieldRef>& fields() const { return fields_; }

    const QString& name() const { return name_; }

    // True when the record whose values of fields() `value` gives is selected.
    bool selects(const std::function<QVariant(int field)>& value) const;
    // The formula's value for that record; null for an empty formula.
    QVariant evaluate(const std::function<QVariant(int field)>& value) const;

  private:
    friend class FormulaParser;
    std::unique_ptr<FormulaNode> root_;
    QList<FieldRef> fields_;
    QString name_ = QStringLiteral("selection formula");
    mutable std::shared_ptr<FormulaEvaluator> evaluator_;
};

} // namespace qr::reportrt
