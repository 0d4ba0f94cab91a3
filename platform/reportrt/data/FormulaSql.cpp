/*
 * Turns a selection formula tree into an SQL condition with "?" placeholders, or gives up when any
 * part might select other records than the evaluator would. Translator walks the tree from
 * predicate and builds the text bottom-up. scalar appends each bound value to parameters in the
 * order its "?" appears, so the text and the list must come from the same walk. A nullopt anywhere
 * rises to the top and rejects the whole formula. SqlDialect decides whether text ordering and
 * dates can be handed to the database.
 */
#include "reportrt/data/FormulaSql.h"

#include "reportrt/formula/FormulaValues.h"

namespace qr::reportrt {

namespace {

using Kind = FormulaNode::Kind;

using Operator = FormulaNode::Operator;

// Only ordering comparisons are limited; equality and inequality translate for any operand types.
bool isOrdering(Operator op) {
    return isComparison(op) && op != Operator::Equal && op != Operator::NotEqual;
}

class Translator {
  public:
    Translator(const Formula& formula, const std::function<QString(const FieldRef&)>& column,
               const SqlDialect& dialect)
        : formula_(formula), column_(column), dialect_(dialect) {}

    std::optional<QString> predicate(const FormulaNode& node) {
        switch (node.kind) {
        case Kind::Not:
            return wrap(QStringLiteral("NOT "), predicate(*node.operands[0]));
        case Kind::Binary:
            if (node.op == Operator::And || node.op == Operator::Or) {
                // Left is built before right, so its parameters precede right's, as their
                // placeholders do; if either side fails the whole formula fails, so values
                // appended meanwhile are never used.
                const auto left = predicate(*node.operands[0]);
                const auto right = predicate(*node.operands[1]);
                if (!left || !right)
                    return std::nullopt;
                return '(' + *left + (node.op == Operator::And ? " AND " : " OR ") + *right + ')';
            }
            if (isComparison(node.op))
                return comparison(node);
            return std::nullopt;
        case Kind::Call:
            // isnull of a field gives "(col IS NULL)"; its argument goes through scalar, so a
            // non-field argument must be a literal.
            if (node.name == QLatin1String("isnull"))
                return wrap({}, scalar(*node.operands[0]), QStringLiteral(" IS NULL"));
            return std::nullopt;
        case Kind::InList:
            return inList(node);
        case Kind::InRange:
            return inRange(node);
        // A bare literal, field, negation or If used as the whole condition is left to the
        // evaluator.
        case Kind::Literal:
        case Kind::Field:
        case Kind::Negate:
        case Kind::If:
            return std::nullopt;
        }
        return std::nullopt;
    }

    QVariantList parameters;

  private:
    static std::optional<QString> wrap(const QString& before, const std::optional<QString>& inner,
                                       const QString& after = {}) {
        if (!inner)
            return std::nullopt;
        return '(' + before + *inner + after + ')';
    }

    // Ordering in the database matches the evaluator only for numbers and dates, and for text
    // where the database orders by character code.
    bool orderable(const FormulaNode& node) const {
        // Under SQLite every operand can be ordered; otherwise only a numeric or date literal can,
        // so a field must be compared with such a literal.
        if (dialect_.orderTextAsFormula)
            return true;
        const QVariant value = literalValue(node);
        return formula::isNumber(value) || formula::isDateOrTime(value);
    }

    static QVariant literalValue(const FormulaNode& node) {
        if (node.kind == Kind::Literal)
            return node.literal;
        if (node.kind == Kind::Negate && node.operands[0]->kind == Kind::Literal &&
            formula::isNumber(node.operands[0]->literal))
            return -node.operands[0]->literal.toDouble();
        return {};
    }

    std::optional<QString> comparison(const FormulaNode& node) {
        const FormulaNode& left = *node.operands[0];
        const FormulaNode& right = *node.operands[1];
        // Two values the formula itself fixes are checked by the evaluator, which can refuse them.
        if (left.kind != Kind::Field && right.kind != Kind::Field)
            return std::nullopt;
        // On a non-SQLite source {Name} > "M" stays untranslated, while {Amount} > 100 becomes
        // "(col > ?)" with 100 bound.
        if (isOrdering(node.op) && !orderable(left) && !orderable(right))
            return std::nullopt;
        const auto a = scalar(left);
        const auto b = scalar(right);
        if (!a || !b)
            return std::nullopt;
        return '(' + *a + ' ' + QLatin1String(operatorText(node.op)) + ' ' + *b + ')';
    }

    std::optional<QString> inList(const FormulaNode& node) {
        // The subject must be a field and each item a plain literal, so scalar cannot fail and the
        // dereferences below hold.
        if (node.operands[0]->kind != Kind::Field)
            return std::nullopt;
        const auto subject = scalar(*node.operands[0]);
        QStringList items;
        for (std::size_t i = 1; i < node.operands.size(); ++i) {
            if (node.operands[i]->kind != Kind::Literal)
                return std::nullopt;
            items.append(*scalar(*node.operands[i]));
        }
        return '(' + *subject + QStringLiteral(" IN (") + items.join(", ") + QStringLiteral("))");
    }

    std::optional<QString> inRange(const FormulaNode& node) {
        const FormulaNode& low = *node.operands[1];
        const FormulaNode& high = *node.operands[2];
        // Both bounds must be non-null, orderable literals, so BETWEEN never gets NULL; for
        // example {Date} in two dates gives "(col BETWEEN ? AND ?)".
        if (node.operands[0]->kind != Kind::Field || literalValue(low).isNull() ||
            literalValue(high).isNull() || !orderable(low) || !orderable(high))
            return std::nullopt;
        const auto subject = scalar(*node.operands[0]);
        const auto from = scalar(low);
        const auto to = scalar(high);
        return '(' + *subject + QStringLiteral(" BETWEEN ") + *from + QStringLiteral(" AND ") + *to + ')';
    }

    std::optional<QString> scalar(const FormulaNode& node) {
        if (node.kind == Kind::Field)
            return column_(formula_.fields()[node.field]);
        const QVariant value = literalValue(node);
        // A null literal is written as NULL rather than bound; a negation of a non-number, and any
        // other kind, fails.
        if (value.isNull())
            return node.kind == Kind::Literal ? std::optional<QString>(QStringLiteral("NULL")) : std::nullopt;
        // Under SQLite, dates are bound as their ISO text, so they compare as text with the stored
        // strings.
        parameters.append(dialect_.datesAsText && formula::isDateOrTime(value) ? formula::isoText(value)
                                                                               : value);
        return QStringLiteral("?");
    }

    const Formula& formula_;
    const std::function<QString(const FieldRef&)>& column_;
    const SqlDialect& dialect_;
};

} // namespace

SqlDialect sqlDialectOf(const QSqlDriver& driver) {
    const bool sqlite = driver.dbmsType() == QSqlDriver::SQLite;
    // Both flags are true only for SQLite; every other driver gets false for both.
    return {sqlite, sqlite};
}

std::optional<SqlFilter> translateToSql(const Formula& formula,
                                        const std::function<QString(const FieldRef&)>& column,
                                        const SqlDialect& dialect) {
    // A formula that selects everything gives an empty condition with no parameters, which differs
    // from nullopt, where the formula cannot be translated.
    if (formula.selectsAll())
        return SqlFilter{};
    Translator translator(formula, column, dialect);
    const std::optional<QString> condition = translator.predicate(*formula.root());
    if (!condition)
        return std::nullopt;
    return SqlFilter{*condition, translator.parameters};
}

} // namespace qr::reportrt
