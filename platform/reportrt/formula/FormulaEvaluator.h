#pragma once

#include "reportrt/formula/Formula.h"

#include <QRegularExpression>

#include <optional>

namespace qr::reportrt {

// Nulls follow SQL's three-valued logic, so that a formula selects the same records in memory as
// in the database: a comparison with null is null, and a record is selected only when true.
class FormulaEvaluator {
  public:
    QVariant evaluate(const FormulaNode& node, const std::function<QVariant(int)>& field);

  private:
    QVariant value(const FormulaNode& node);
    QVariant binary(const FormulaNode& node);
    bool join(const FormulaNode& node, QString& into);
    QVariant logical(const FormulaNode& node, bool isAnd);
    QVariant call(const FormulaNode& node);
    QVariant inList(const FormulaNode& node);
    QVariant inRange(const FormulaNode& node);
    const QRegularExpression& likePattern(const QString& pattern);

    const std::function<QVariant(int)>* field_ = nullptr;
    // The last pattern, compiled once rather than once per record.
    QString likeText_;
    std::optional<QRegularExpression> likeRegex_;
};

} // namespace qr::reportrt
