#include "reportrt/formula/FormulaTypeCheck.h"

#include "reportrt/formula/FormulaError.h"
#include "reportrt/formula/FormulaValues.h"

namespace qr::reportrt {

namespace {

using Kind = FormulaNode::Kind;

QString kindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::Number:
        return QStringLiteral("a number");
    case ValueKind::Text:
        return QStringLiteral("text");
    case ValueKind::Date:
        return QStringLiteral("a date");
    case ValueKind::Unknown:
        break;
    }
    return QStringLiteral("a value");
}

// The evaluator compares text with dates (by ISO text), so only number against text or date fails.
bool comparable(ValueKind a, ValueKind b) {
    if (a == ValueKind::Unknown || b == ValueKind::Unknown || a == b)
        return true;
    return a != ValueKind::Number && b != ValueKind::Number;
}

bool isComparison(const QString& op) {
    for (const char* known : {"=", "<>", "<", "<=", ">", ">="})
        if (op == QLatin1String(known))
            return true;
    return false;
}

class TypeChecker {
  public:
    explicit TypeChecker(const std::function<ValueKind(int field)>& fieldKind) : fieldKind_(fieldKind) {}

    ValueKind check(const FormulaNode& node) {
        switch (node.kind) {
        case Kind::Literal:
            return literalKind(node.literal);
        case Kind::Field:
            return fieldKind_(node.field);
        case Kind::Negate:
            checkAll(node);
            return ValueKind::Number;
        case Kind::Binary:
            return binary(node);
        case Kind::InList:
        case Kind::InRange: {
            const ValueKind subject = check(*node.operands[0]);
            for (std::size_t i = 1; i < node.operands.size(); ++i)
                require(subject, check(*node.operands[i]), node.position);
            return ValueKind::Unknown;
        }
        case Kind::Not:
        case Kind::Call:
            checkAll(node);
            return ValueKind::Unknown;
        }
        return ValueKind::Unknown;
    }

  private:
    static ValueKind literalKind(const QVariant& value) {
        if (value.isNull())
            return ValueKind::Unknown;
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

    void checkAll(const FormulaNode& node) {
        for (const auto& operand : node.operands)
            check(*operand);
    }

    ValueKind binary(const FormulaNode& node) {
        const ValueKind left = check(*node.operands[0]);
        const ValueKind right = check(*node.operands[1]);
        if (isComparison(node.name)) {
            require(left, right, node.position);
            return ValueKind::Number;
        }
        if (node.name == QLatin1String("&"))
            return ValueKind::Text;
        if ((node.name == QLatin1String("*") || node.name == QLatin1String("/")) ||
            (left == ValueKind::Number && right == ValueKind::Number))
            return ValueKind::Number;
        return ValueKind::Unknown;
    }

    const std::function<ValueKind(int field)>& fieldKind_;
};

int firstPosition(const FormulaNode& node, int field) {
    if (node.kind == Kind::Field && node.field == field)
        return node.position;
    for (const auto& operand : node.operands)
        if (const int found = firstPosition(*operand, field))
            return found;
    return 0;
}

} // namespace

void checkFormulaTypes(const Formula& formula, const std::function<ValueKind(int field)>& fieldKind) {
    if (!formula.selectsAll())
        TypeChecker(fieldKind).check(*formula.root());
}

int fieldPosition(const Formula& formula, int field) {
    const int found = formula.selectsAll() ? 0 : firstPosition(*formula.root(), field);
    return found > 0 ? found : 1;
}

} // namespace qr::reportrt
