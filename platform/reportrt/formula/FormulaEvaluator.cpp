#include "reportrt/formula/Formula.h"

#include "reportrt/common/FieldText.h"
#include "reportrt/formula/FormulaError.h"
#include "reportrt/formula/FormulaFunctions.h"
#include "reportrt/formula/FormulaValues.h"

#include <QRegularExpression>

#include <cmath>

namespace qr::reportrt {

using namespace formula;

// Nulls follow SQL's three-valued logic, so that a formula selects the same records in memory as
// in the database: a comparison with null is null, and a record is selected only when true.
class FormulaEvaluator {
  public:
    QVariant evaluate(const FormulaNode& node, const std::function<QVariant(int)>& field) {
        field_ = &field;
        return value(node);
    }

  private:
    QVariant value(const FormulaNode& node) {
        switch (node.kind) {
        case FormulaNode::Kind::Literal:
            return node.literal;
        case FormulaNode::Kind::Field:
            return (*field_)(node.field);
        case FormulaNode::Kind::Not: {
            const QVariant operand = value(*node.operands[0]);
            return operand.isNull() ? QVariant() : QVariant(!toBool(operand, node.position));
        }
        case FormulaNode::Kind::Negate: {
            const QVariant operand = value(*node.operands[0]);
            return operand.isNull() ? QVariant() : QVariant(-toNumber(operand, node.position));
        }
        case FormulaNode::Kind::Binary:
            return binary(node);
        case FormulaNode::Kind::Call:
            return call(node);
        case FormulaNode::Kind::InList:
            return inList(node);
        case FormulaNode::Kind::InRange:
            return inRange(node);
        case FormulaNode::Kind::If: {
            const QVariant condition = value(*node.operands[0]);
            if (!condition.isNull() && toBool(condition, node.position))
                return value(*node.operands[1]);
            return node.operands.size() > 2 ? value(*node.operands[2]) : QVariant();
        }
        }
        return {};
    }

    QVariant binary(const FormulaNode& node) {
        const QString& op = node.name;
        if (op == QLatin1String("and") || op == QLatin1String("or"))
            return logical(node, op == QLatin1String("and"));
        const QVariant left = value(*node.operands[0]);
        const QVariant right = value(*node.operands[1]);
        if (left.isNull() || right.isNull())
            return {};
        const int at = node.position;
        if (op == QLatin1String("="))
            return *compare(left, right, at) == 0;
        if (op == QLatin1String("<>"))
            return *compare(left, right, at) != 0;
        if (op == QLatin1String("<"))
            return *compare(left, right, at) < 0;
        if (op == QLatin1String("<="))
            return *compare(left, right, at) <= 0;
        if (op == QLatin1String(">"))
            return *compare(left, right, at) > 0;
        if (op == QLatin1String(">="))
            return *compare(left, right, at) >= 0;
        if (op == QLatin1String("&"))
            return fieldText(left) + fieldText(right);
        if (op == QLatin1String("startswith"))
            return toText(left, at).startsWith(toText(right, at));
        if (op == QLatin1String("like"))
            return likePattern(toText(right, at)).match(toText(left, at)).hasMatch();
        return arithmetic(op, left, right, at);
    }

    QVariant logical(const FormulaNode& node, bool isAnd) {
        const QVariant left = value(*node.operands[0]);
        if (!left.isNull() && toBool(left, node.position) != isAnd)
            return !isAnd;
        const QVariant right = value(*node.operands[1]);
        if (!right.isNull() && toBool(right, node.position) != isAnd)
            return !isAnd;
        if (left.isNull() || right.isNull())
            return {};
        return isAnd;
    }

    static QVariant arithmetic(const QString& op, const QVariant& left, const QVariant& right, int at) {
        if (op == QLatin1String("+") && isText(left) && isText(right))
            return left.toString() + right.toString();
        if (isDateOrTime(left) && (op == QLatin1String("+") || op == QLatin1String("-"))) {
            if (op == QLatin1String("-") && isDateOrTime(right))
                return double(toDateTime(right, at).secsTo(toDateTime(left, at))) / 86400.0;
            const double days = op == QLatin1String("+") ? toNumber(right, at) : -toNumber(right, at);
            if (left.typeId() == QMetaType::QDate)
                return left.toDate().addDays(static_cast<qint64>(std::floor(days)));
            return left.toDateTime().addSecs(static_cast<qint64>(std::llround(days * 86400.0)));
        }
        const double a = toNumber(left, at);
        const double b = toNumber(right, at);
        if (op == QLatin1String("+"))
            return a + b;
        if (op == QLatin1String("-"))
            return a - b;
        if (op == QLatin1String("*"))
            return a * b;
        if (b == 0)
            raiseFormulaError(at, QStringLiteral("division by zero"));
        return a / b;
    }

    QVariant call(const FormulaNode& node) {
        const FormulaFunction& function = *findFormulaFunction(node.name);
        QList<QVariant> arguments;
        for (const auto& operand : node.operands) {
            arguments.append(value(*operand));
            if (arguments.last().isNull() && !function.takesNulls)
                return {};
        }
        return function.call(arguments, node.position);
    }

    QVariant inList(const FormulaNode& node) {
        const QVariant subject = value(*node.operands[0]);
        if (subject.isNull())
            return {};
        bool sawNull = false;
        for (std::size_t i = 1; i < node.operands.size(); ++i) {
            const std::optional<int> order = compare(subject, value(*node.operands[i]), node.position);
            if (order && *order == 0)
                return true;
            sawNull = sawNull || !order;
        }
        return sawNull ? QVariant() : QVariant(false);
    }

    QVariant inRange(const FormulaNode& node) {
        const QVariant subject = value(*node.operands[0]);
        const std::optional<int> aboveLow = compare(subject, value(*node.operands[1]), node.position);
        const std::optional<int> belowHigh = compare(subject, value(*node.operands[2]), node.position);
        if ((aboveLow && *aboveLow < 0) || (belowHigh && *belowHigh > 0))
            return false;
        if (!aboveLow || !belowHigh)
            return {};
        return true;
    }

    // "*" matches any run of characters, "?" any one; everything else stands for itself.
    const QRegularExpression& likePattern(const QString& pattern) {
        if (!likeRegex_ || pattern != likeText_) {
            QString regex;
            for (const QChar c : pattern)
                regex += c == '*'   ? QStringLiteral(".*")
                         : c == '?' ? QStringLiteral(".")
                                    : QRegularExpression::escape(QString(c));
            likeRegex_.emplace(QRegularExpression::anchoredPattern(regex),
                               QRegularExpression::DotMatchesEverythingOption);
            likeText_ = pattern;
        }
        return *likeRegex_;
    }

    const std::function<QVariant(int)>* field_ = nullptr;
    // The last pattern, compiled once rather than once per record.
    QString likeText_;
    std::optional<QRegularExpression> likeRegex_;
};

bool Formula::selects(const std::function<QVariant(int field)>& value) const {
    if (!root_)
        return true;
    const QVariant result = evaluate(value);
    return !result.isNull() && namingFormula(name_, [&] { return formula::toBool(result, root_->position); });
}

QVariant Formula::evaluate(const std::function<QVariant(int field)>& value) const {
    if (!root_)
        return {};
    if (!evaluator_)
        evaluator_ = std::make_shared<FormulaEvaluator>();
    return namingFormula(name_, [&] { return evaluator_->evaluate(*root_, value); });
}

} // namespace qr::reportrt
