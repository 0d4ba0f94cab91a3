#pragma once

#include "reportrt/definition/ReportDefinition.h"

#include <QString>
#include <QVariant>

namespace qr::reportrt {

struct FormulaToken {
    enum class Kind { End, Field, Parameter, Literal, Word, Symbol };

    Kind kind = Kind::End;
    int position = 0; // 1-based
    QString text;     // Word: lower case; Symbol: the symbol; Parameter: its name; otherwise as written
    QVariant value;   // Literal
    FieldRef field;   // Field

    bool isWord(const char* word) const { return kind == Kind::Word && text == QLatin1String(word); }
    bool isSymbol(const char* symbol) const { return kind == Kind::Symbol && text == QLatin1String(symbol); }
    // How an error message names the token.
    QString describe() const;
};

// Splits a formula into tokens; throws qr::Error 20515 at the first character that starts none.
QList<FormulaToken> tokenizeFormula(const QString& text);

} // namespace qr::reportrt
