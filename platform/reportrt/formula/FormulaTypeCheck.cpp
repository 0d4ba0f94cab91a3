/*
 * Works out, bottom up, what kind of value each node of a parsed formula yields, and raises a
 * formula error where two kinds can never fit together. checkFormulaTypes runs a TypeChecker walk
 * over the formula's tree inside namingFormula with the formula's name. Column references take
 * their kind from the caller's fieldKind callback, literals from their QVariant type, and calls
 * from a fixed table of function names. Unknown lets everything through: any check with an Unknown
 * side passes, and a result that depends on the records comes back Unknown. fieldPosition
 * separately finds where a field is first read.
 */
#include "reportrt/formula/FormulaTypeCheck.h"

#include "reportrt/formula/FormulaError.h"
#include "reportrt/formula/FormulaValues.h"

#include <map>

namespace qr::reportrt {

namespace {

using Kind = FormulaNode::Kind;
using Operator = FormulaNode::Operator;

// Only for messages; Unknown falls through to the general "a value".
QString kindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::Number:
        return QStringLiteral("a number");
    case ValueKind::Text:
        return QStringLiteral("text");
    case ValueKind::Date:
        return QStringLiteral("a date");
    case ValueKind::Color:
        return QStringLiteral("a colour");
    case ValueKind::Unknown:
        break;
    }
    return QStringLiteral("a value");
}

// The evaluator compares text with dates (by ISO text), so only number against text or date fails.
bool comparable(ValueKind a, ValueKind b) {
    // Worked cases: Text with Date passes on the second line, Number with Text fails there, and
    // Color with Color fails on the first line.
    if (a == ValueKind::Unknown || b == ValueKind::Unknown || a == b)
        return a != ValueKind::Color;
    return a != ValueKind::Number && b != ValueKind::Number && a != ValueKind::Color && b != ValueKind::Color;
}

// What the functions give whatever their arguments hold; others vary.
ValueKind functionKind(const QString& name) {
    // Built once, on first use, by a lambda that is called at once; C++ makes this local static's
    // initialisation thread-safe. Lookup is an exact match, so a name not listed here, including
    // one that differs only in case, gives Unknown.
    static const std::map<QString, ValueKind> kinds = [] {
        std::map<QString, ValueKind> made;
        for (const char* text :
             {"uppercase", "ucase", "lowercase", "lcase", "trim", "trimleft", "ltrim", "trimright", "rtrim",
              "left", "right", "mid", "replace", "totext", "propercase"})
            made[QLatin1String(text)] = ValueKind::Text;
        for (const char* number :
             {"isnull", "length", "len", "instr", "tonumber", "abs", "round", "truncate", "floor", "ceiling",
              "year", "month", "day", "hour", "minute", "second", "dayofweek", "datediff"})
            made[QLatin1String(number)] = ValueKind::Number;
        for (const char* date : {"date", "datetime", "currentdate", "currentdatetime", "dateadd"})
            made[QLatin1String(date)] = ValueKind::Date;
        made[QStringLiteral("color")] = ValueKind::Color;
        return made;
    }();
    const auto found = kinds.find(name);
    return found == kinds.end() ? ValueKind::Unknown : found->second;
}

// Keeps only a reference to the caller's field callback, so it must not outlive the
// checkFormulaTypes call that creates it.
class TypeChecker {
  public:
    explicit TypeChecker(const std::function<ValueKind(int field)>& fieldKind) : fieldKind_(fieldKind) {}

    // Operands are checked before the node itself, so an error in an inner operand is raised
    // first. Each case reads operands by index without checking how many there are.
    ValueKind check(const FormulaNode& node) {
        switch (node.kind) {
        case Kind::Literal:
            return literalKind(node.literal);
        case Kind::Field:
            return fieldKind_(node.field);
        case Kind::Negate:
            requireNumber(check(*node.operands[0]), node.position);
            return ValueKind::Number;
        case Kind::Binary:
            return binary(node);
        // Each later operand, whether list item or range bound, must be comparable with the first;
        // e.g. a number subject with a text item fails at this node.
        case Kind::InList:
        case Kind::InRange: {
            const ValueKind subject = check(*node.operands[0]);
            for (std::size_t i = 1; i < node.operands.size(); ++i)
                require(subject, check(*node.operands[i]), node.position);
            return ValueKind::Unknown;
        }
        case Kind::Not:
            requireCondition(check(*node.operands[0]), node.position);
            return ValueKind::Number;
        // Arguments are checked only for their own errors; the result comes from the name table
        // alone.
        case Kind::Call:
            checkAll(node);
            return functionKind(node.name);
        // With no else branch the then kind is the result. When both branches are known but
        // differ, e.g. Number and Text, the result is Unknown, not an error.
        case Kind::If: {
            requireCondition(check(*node.operands[0]), node.position);
            const ValueKind then = check(*node.operands[1]);
            if (node.operands.size() < 3)
                return then;
            return then == check(*node.operands[2]) ? then : ValueKind::Unknown;
        }
        }
        return ValueKind::Unknown;
    }

  private:
    // Colour is tested before the numeric test, and booleans count as numbers, as conditions do
    // here. A null literal is Unknown and so passes every check.
    static ValueKind literalKind(const QVariant& value) {
        if (value.isNull())
            return ValueKind::Unknown;
        if (value.typeId() == QMetaType::QColor)
            return ValueKind::Color;
        if (formula::isNumber(value) || value.typeId() == QMetaType::Bool)
            return ValueKind::Number;
        if (formula::isText(value))
            return ValueKind::Text;
        if (formula::isDateOrTime(value))
            return ValueKind::Date;
        return ValueKind::Unknown;
    }

    static void require(ValueKind left, ValueKind right, int position) {
        if (!comparable(left, right))
            raiseFormulaError(position, QStringLiteral("cannot compare %1 with %2: the columns' types do not "
                                                       "agree")
                                            .arg(kindName(left), kindName(right)));
    }

    static void requireNumber(ValueKind kind, int position) {
        if (kind != ValueKind::Unknown && kind != ValueKind::Number)
            raiseFormulaError(position, QStringLiteral("expected a number, found %1").arg(kindName(kind)));
    }

    // Same rule as requireNumber, because conditions are typed as numbers; only the message
    // differs.
    static void requireCondition(ValueKind kind, int position) {
        if (kind != ValueKind::Unknown && kind != ValueKind::Number)
            raiseFormulaError(position, QStringLiteral("expected a condition, found %1").arg(kindName(kind)));
    }

    void checkAll(const FormulaNode& node) {
        for (const auto& operand : node.operands)
            check(*operand);
    }

    // Both sides are checked before the operator is looked at, so errors inside the left side come
    // out first. Comparisons give Number, the kind of a condition.
    ValueKind binary(const FormulaNode& node) {
        const ValueKind left = check(*node.operands[0]);
        const ValueKind right = check(*node.operands[1]);
        if (isComparison(node.op)) {
            require(left, right, node.position);
            return ValueKind::Number;
        }
        switch (node.op) {
        // Join takes sides of any kind and gives Text.
        case Operator::Join:
            return ValueKind::Text;
        case Operator::And:
        case Operator::Or:
            requireCondition(left, node.position);
            requireCondition(right, node.position);
            return ValueKind::Number;
        // Neither side is checked for these two operators.
        case Operator::StartsWith:
        case Operator::Like:
            return ValueKind::Number;
        case Operator::Times:
        case Operator::Divide:
            requireNumber(left, node.position);
            requireNumber(right, node.position);
            return ValueKind::Number;
        // Plus, Minus and any operator not listed above go through sum.
        default:
            return sum(node.op, left, right, node.position);
        }
    }

    // "+" joins texts and moves dates; "-" also gives the days between dates.
    static ValueKind sum(Operator op, ValueKind left, ValueKind right, int position) {
        // With an Unknown side nothing is refused.
        if (left == ValueKind::Unknown || right == ValueKind::Unknown)
            return left == ValueKind::Number && right == ValueKind::Number ? ValueKind::Number
                                                                           : ValueKind::Unknown;
        if (op == Operator::Plus && left == ValueKind::Text && right == ValueKind::Text)
            return ValueKind::Text;
        // A date plus or minus a number is a date. Number + Date is not matched here, falls
        // through to requireNumber and is refused for its date side.
        if (left == ValueKind::Date && right == ValueKind::Number)
            return ValueKind::Date;
        if (op == Operator::Minus && left == ValueKind::Date && right == ValueKind::Date)
            return ValueKind::Number;
        // Everything else must be numbers: Text - Text or Text + Number both fail on the left
        // side.
        requireNumber(left, position);
        requireNumber(right, position);
        return ValueKind::Number;
    }

    const std::function<ValueKind(int field)>& fieldKind_;
};

// Depth first, in operand order, so the first read in tree order wins; 0 means none was found.
int firstPosition(const FormulaNode& node, int field) {
    if (node.kind == Kind::Field && node.field == field)
        return node.position;
    for (const auto& operand : node.operands)
        if (const int found = firstPosition(*operand, field))
            return found;
    return 0;
}

} // namespace

// A formula that selects all is not walked and reports Unknown.
ValueKind checkFormulaTypes(const Formula& formula, const std::function<ValueKind(int field)>& fieldKind) {
    if (formula.selectsAll())
        return ValueKind::Unknown;
    return namingFormula(formula.name(), [&] { return TypeChecker(fieldKind).check(*formula.root()); });
}

int fieldPosition(const Formula& formula, int field) {
    const int found = formula.selectsAll() ? 0 : firstPosition(*formula.root(), field);
    // Falls back to 1 when the field is not read or the formula selects all, so callers always get
    // a 1-based position.
    return found > 0 ? found : 1;
}

} // namespace qr::reportrt
