/*
 * Computes a parsed formula's value for one record by walking its FormulaNode tree recursively,
 * with value dispatching on each node's kind to the helpers below. Field reads go through the
 * callback that evaluate stores in field_ for the length of the walk. A null operand makes most
 * results null, while And, Or, In, If and functions that take nulls decide from the values that
 * are known. Formula::selects and Formula::evaluate at the end create one evaluator per formula on
 * first use and turn any fault into the formula's named error.
 */
#include "reportrt/formula/FormulaEvaluator.h"

#include "reportrt/common/FieldText.h"
#include "reportrt/formula/FormulaError.h"
#include "reportrt/formula/FormulaFunctions.h"
#include "reportrt/formula/FormulaValues.h"

#include <QVarLengthArray>

#include <cmath>

namespace qr::reportrt {

using namespace formula;
using Operator = FormulaNode::Operator;

namespace {

// Picks the meaning from the operand types in this order: two texts joined by Plus concatenate; a
// date or date-time on the left of Plus or Minus does date arithmetic in days; anything else is
// numeric. Only Plus, Minus, Times and Divide reach here.
QVariant arithmetic(Operator op, const QVariant& left, const QVariant& right, int at) {
    if (op == Operator::Plus && isText(left) && isText(right))
        return left.toString() + right.toString();
    if (isDateOrTime(left) && (op == Operator::Plus || op == Operator::Minus)) {
        if (op == Operator::Minus && isDateOrTime(right))
            return double(toDateTime(right, at).secsTo(toDateTime(left, at))) / 86400.0;
        const double days = op == Operator::Plus ? toNumber(right, at) : -toNumber(right, at);
        // A plain date moves by whole days, rounded down: +1.5 moves one day forward, while -1.5
        // floors to -2 and moves two days back.
        if (left.typeId() == QMetaType::QDate)
            return left.toDate().addDays(static_cast<qint64>(std::floor(days)));
        // A date-time keeps the fraction, rounded to the nearest second: 0.25 days adds 21600
        // seconds.
        return left.toDateTime().addSecs(static_cast<qint64>(std::llround(days * 86400.0)));
    }
    // Every other case, including a date on the right of a number, converts both sides through
    // toNumber.
    const double a = toNumber(left, at);
    const double b = toNumber(right, at);
    switch (op) {
    case Operator::Plus:
        return a + b;
    case Operator::Minus:
        return a - b;
    case Operator::Times:
        return a * b;
    default:
        break;
    }
    // Only Divide gets here; a zero divisor faults at the operator's position instead of producing
    // infinity or NaN.
    if (b == 0)
        raiseFormulaError(at, QStringLiteral("division by zero"));
    return a / b;
}

} // namespace

// field_ keeps the address of the caller's callback, so it is valid only for the length of this
// call; every Field node is read through it.
QVariant FormulaEvaluator::evaluate(const FormulaNode& node, const std::function<QVariant(int)>& field) {
    field_ = &field;
    return value(node);
}

// Recurses into operands by kind. Not and Negate pass a null operand through as null rather than
// converting it.
QVariant FormulaEvaluator::value(const FormulaNode& node) {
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
        // A null condition counts as not true, so If takes the otherwise branch; with no otherwise
        // branch the result is null.
        const QVariant condition = value(*node.operands[0]);
        if (!condition.isNull() && toBool(condition, node.position))
            return value(*node.operands[1]);
        return node.operands.size() > 2 ? value(*node.operands[2]) : QVariant();
    }
    }
    // Reached only for a kind outside the enum's listed values.
    return {};
}

QVariant FormulaEvaluator::binary(const FormulaNode& node) {
    // And, Or and Join come first because they handle nulls and the evaluation of their operands
    // themselves; every other operator evaluates both sides before looking at either.
    if (node.op == Operator::And || node.op == Operator::Or)
        return logical(node, node.op == Operator::And);
    if (node.op == Operator::Join) {
        QString joined;
        return join(node, joined) ? QVariant(joined) : QVariant();
    }
    const QVariant left = value(*node.operands[0]);
    const QVariant right = value(*node.operands[1]);
    // A null on either side makes the result null, so x = null is null rather than false, and a
    // record tested that way is not selected.
    if (left.isNull() || right.isNull())
        return {};
    const int at = node.position;
    switch (node.op) {
    // Each comparison acts on the sign that order gives for the left side against the right.
    case Operator::Equal:
        return order(left, right, at) == 0;
    case Operator::NotEqual:
        return order(left, right, at) != 0;
    case Operator::Less:
        return order(left, right, at) < 0;
    case Operator::LessOrEqual:
        return order(left, right, at) <= 0;
    case Operator::Greater:
        return order(left, right, at) > 0;
    case Operator::GreaterOrEqual:
        return order(left, right, at) >= 0;
    case Operator::StartsWith:
        return toText(left, at).startsWith(toText(right, at));
    case Operator::Like:
        // The pattern is the right side and the text tested is the left: "abc" like "a*" is true.
        return likePattern(toText(right, at)).match(toText(left, at)).hasMatch();
    default:
        // Plus, Minus, Times and Divide remain.
        return arithmetic(node.op, left, right, at);
    }
}

// "a & b & c" grows one text rather than making a new one per "&". A null part makes the whole
// null; every part is evaluated all the same, as each "&" evaluates both its sides.
bool FormulaEvaluator::join(const FormulaNode& node, QString& into) {
    // whole turns false at the first null part; later parts are still evaluated but not appended,
    // and the caller drops the partly built text when false comes back.
    bool whole = true;
    for (const auto& operand : node.operands) {
        if (operand->kind == FormulaNode::Kind::Binary && operand->op == Operator::Join) {
            // The nested join is called before whole is tested, so its parts are evaluated even
            // after a null; with the operands of && the other way round they would be skipped.
            whole = join(*operand, into) && whole;
            continue;
        }
        const QVariant part = value(*operand);
        whole = whole && !part.isNull();
        if (!whole)
            continue;
        // A text part is appended in place without converting it; other values are appended as the
        // text fieldText gives them.
        if (part.typeId() == QMetaType::QString)
            into += *static_cast<const QString*>(part.constData());
        else
            into += fieldText(part);
    }
    return whole;
}

// A decisive side (false for And, true for Or) settles the result even when the other side is
// null: null and false is false, null or true is true, while null and true is null.
QVariant FormulaEvaluator::logical(const FormulaNode& node, bool isAnd) {
    const QVariant left = value(*node.operands[0]);
    // A decisive left side returns at once, and the right side is never evaluated.
    if (!left.isNull() && toBool(left, node.position) != isAnd)
        return !isAnd;
    const QVariant right = value(*node.operands[1]);
    if (!right.isNull() && toBool(right, node.position) != isAnd)
        return !isAnd;
    if (left.isNull() || right.isNull())
        return {};
    return isAnd;
}

// Arguments are evaluated left to right into a small stack array; for a function that does not
// take nulls, the first null argument ends the call with null and the arguments after it are not
// evaluated.
QVariant FormulaEvaluator::call(const FormulaNode& node) {
    QVarLengthArray<QVariant, 8> arguments;
    for (const auto& operand : node.operands) {
        arguments.append(value(*operand));
        if (arguments.last().isNull() && !node.function->takesNulls)
            return {};
    }
    // The function receives the call's position so that its own faults point at the call.
    return node.function->call(arguments, node.position);
}

// A null subject gives null. A match anywhere gives true even when other items are null; otherwise
// an item that compare cannot order makes the result null rather than false: 3 in [1, null] is
// null, 3 in [1, 3, null] is true, 3 in [1, 2] is false.
QVariant FormulaEvaluator::inList(const FormulaNode& node) {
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

// All three sides are evaluated. A known bound that the subject falls outside gives false even
// when the other bound is unknown: with bounds null and 3, the subject 5 gives false but 2 gives
// null, since its place against the low bound is unknown.
QVariant FormulaEvaluator::inRange(const FormulaNode& node) {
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
const QRegularExpression& FormulaEvaluator::likePattern(const QString& pattern) {
    // Only the last pattern is kept, so a formula with one Like, or several sharing a pattern,
    // compiles once; two different patterns alternating recompile for every record.
    if (!likeRegex_ || pattern != likeText_) {
        QString regex;
        for (const QChar c : pattern)
            regex += c == '*'   ? QStringLiteral(".*")
                     : c == '?' ? QStringLiteral(".")
                                : QRegularExpression::escape(QString(c));
        // Anchoring makes the whole text have to match, and DotMatchesEverythingOption lets * and
        // ? cover line breaks: "a?c*" becomes "a.c.*" inside the anchors.
        likeRegex_.emplace(QRegularExpression::anchoredPattern(regex),
                           QRegularExpression::DotMatchesEverythingOption);
        likeText_ = pattern;
    }
    return *likeRegex_;
}

// An empty formula selects every record and a null result selects none; toBool runs inside
// namingFormula so that its fault carries the formula's name and the root's position.
bool Formula::selects(const std::function<QVariant(int field)>& value) const {
    if (!root_)
        return true;
    const QVariant result = evaluate(value);
    return !result.isNull() && namingFormula(name_, [&] { return formula::toBool(result, root_->position); });
}

// The evaluator is made on first use and kept in the mutable member, so the compiled Like pattern
// carries over from one record to the next even through a const Formula.
QVariant Formula::evaluate(const std::function<QVariant(int field)>& value) const {
    if (!root_)
        return {};
    if (!evaluator_)
        evaluator_ = std::make_shared<FormulaEvaluator>();
    return namingFormula(name_, [&] { return evaluator_->evaluate(*root_, value); });
}

} // namespace qr::reportrt
