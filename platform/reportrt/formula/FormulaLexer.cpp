/*
 * Turns selection-formula text into a list of tokens that always ends with an End token. A Lexer
 * walks the text with one cursor and skips whitespace before each token. It picks a reader by the
 * token's first character: braces for fields and parameters, quotes for strings, "#" for dates and
 * times, digits for numbers, letters or "_" for words, and otherwise a fixed set of symbols.
 * Positions are 1-based character offsets, and each lexical error is raised where the offending
 * token starts.
 */
#include "reportrt/formula/FormulaLexer.h"

#include "reportrt/formula/FormulaError.h"

#include <QDateTime>
#include <QRegularExpression>

namespace qr::reportrt {

namespace {

class Lexer {
  public:
    explicit Lexer(const QString& text) : text_(text) {}

    QList<FormulaToken> run() {
        QList<FormulaToken> tokens;
        for (skipSpace(); at_ < text_.size(); skipSpace())
            tokens.append(next());
        // The End token sits one past the last character, so a message about a missing operand can
        // point there; for the text "a =" (length 3) it gets position 4.
        tokens.append({FormulaToken::Kind::End, static_cast<int>(at_) + 1, {}, {}, {}});
        return tokens;
    }

  private:
    void skipSpace() {
        while (at_ < text_.size() && text_[at_].isSpace())
            ++at_;
    }

    FormulaToken next() {
        FormulaToken token;
        token.position = static_cast<int>(at_) + 1;
        const QChar c = text_[at_];
        if (c == '{')
            return field(token);
        if (c == '\'' || c == '"')
            return literal(token, quoted(c));
        if (c == '#')
            return literal(token, dateTime());
        // A dot starts a number only when a digit follows, so ".5" reads as 0.5, while a lone "."
        // matches no symbol below and is rejected.
        if (c.isDigit() || (c == '.' && at_ + 1 < text_.size() && text_[at_ + 1].isDigit()))
            return literal(token, number());
        if (c.isLetter() || c == '_') {
            const qsizetype start = at_;
            while (at_ < text_.size() && (text_[at_].isLetterOrNumber() || text_[at_] == '_'))
                ++at_;
            token.kind = FormulaToken::Kind::Word;
            // Words are lower-cased so keywords and function names match however they were
            // written; "AND" and "and" give the same token.
            token.text = text_.mid(start, at_ - start).toLower();
            return token;
        }
        // Two-character symbols are tried first so that "<=" or "<>" is not split into two
        // one-character symbols.
        for (const char* symbol :
             {"<>", "<=", ">=", "=", "<", ">", "+", "-", "*", "/", "&", "(", ")", "[", "]", ","})
            if (QStringView(text_).mid(at_).startsWith(QLatin1String(symbol))) {
                at_ += qsizetype(qstrlen(symbol));
                token.kind = FormulaToken::Kind::Symbol;
                token.text = QLatin1String(symbol);
                return token;
            }
        raiseFormulaError(token.position, QStringLiteral("unexpected character \"%1\"").arg(c));
    }

    FormulaToken field(FormulaToken& token) {
        // The field ends at the first "}" after the brace, so no "}" can appear inside a field
        // name.
        const qsizetype close = text_.indexOf('}', at_);
        if (close < 0)
            raiseFormulaError(token.position, QStringLiteral("the field has no closing \"}\""));
        const QString inner = text_.mid(at_ + 1, close - at_ - 1).trimmed();
        at_ = close + 1;
        if (inner.startsWith('?')) {
            token.kind = FormulaToken::Kind::Parameter;
            // The name is trimmed, so "{? Region }" names Region.
            token.text = inner.mid(1).trimmed();
            if (token.text.isEmpty())
                raiseFormulaError(token.position, QStringLiteral("expected a parameter written {?Name}"));
            return token;
        }
        if (inner.startsWith('@')) {
            static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            if (!name.match(inner.mid(1)).hasMatch())
                raiseFormulaError(
                    token.position,
                    QStringLiteral("expected a formula field written {@Name}, found {%1}").arg(inner));
            token.kind = FormulaToken::Kind::Field;
            token.text = inner;
            token.field = FieldRef::formulaField(inner.mid(1));
            return token;
        }
        // Splits at the first dot: "{Orders.Total}" gives Orders and Total, and "{a.b.c}" gives a
        // and b.c; no dot, or a dot at either end, is rejected.
        const qsizetype dot = inner.indexOf('.');
        if (dot <= 0 || dot == inner.size() - 1)
            raiseFormulaError(
                token.position,
                QStringLiteral("expected a field written {Table.Field}, found {%1}").arg(inner));
        token.kind = FormulaToken::Kind::Field;
        token.text = inner;
        token.field = {inner.left(dot), inner.mid(dot + 1)};
        return token;
    }

    static FormulaToken literal(FormulaToken& token, QVariant value) {
        token.kind = FormulaToken::Kind::Literal;
        token.value = std::move(value);
        return token;
    }

    // Quotes inside a string are written twice.
    QString quoted(QChar quote) {
        const int position = static_cast<int>(at_) + 1;
        QString value;
        // A quote of the other kind is an ordinary character, so 'say "hi"' needs no doubling,
        // while 'it''s' gives it's. An unclosed string is reported at its opening quote.
        for (++at_; at_ < text_.size(); ++at_) {
            if (text_[at_] != quote) {
                value.append(text_[at_]);
                continue;
            }
            if (at_ + 1 < text_.size() && text_[at_ + 1] == quote) {
                value.append(quote);
                ++at_;
                continue;
            }
            ++at_;
            return value;
        }
        raiseFormulaError(position, QStringLiteral("the string has no closing %1").arg(quote));
    }

    QVariant dateTime() {
        const int position = static_cast<int>(at_) + 1;
        const qsizetype close = text_.indexOf('#', at_ + 1);
        if (close < 0)
            raiseFormulaError(position, QStringLiteral("the date has no closing \"#\""));
        const QString inner = text_.mid(at_ + 1, close - at_ - 1).trimmed();
        at_ = close + 1;
        // Qt reads the date at the start of a longer text too, which would drop a time.
        const QDate date = QDate::fromString(inner, Qt::ISODate);
        // Only an exact yyyy-mm-dd of 10 characters becomes a date value.
        if (date.isValid() && inner.size() == 10)
            return date;
        QString isoDateTime = inner;
        // A space between date and time is turned into the ISO "T"; the length check then needs at
        // least hours and minutes, so yyyy-mm-dd hh:mm (16 characters) is the shortest date-time
        // accepted.
        isoDateTime.replace(' ', 'T');
        const QDateTime moment = QDateTime::fromString(isoDateTime, Qt::ISODate);
        if (moment.isValid() && inner.size() >= 16)
            return moment;
        raiseFormulaError(
            position,
            QStringLiteral("expected a date #yyyy-mm-dd# or #yyyy-mm-dd hh:mm:ss#, found #%1#").arg(inner));
    }

    QVariant number() {
        const qsizetype start = at_;
        while (at_ < text_.size() && text_[at_].isDigit())
            ++at_;
        // No sign or exponent is read: "12." gives 12, and in "1e5" only 1 is the number, with
        // "e5" lexed next as a word. Every number becomes a double.
        if (at_ < text_.size() && text_[at_] == '.')
            for (++at_; at_ < text_.size() && text_[at_].isDigit();)
                ++at_;
        return text_.mid(start, at_ - start).toDouble();
    }

    // Refers to the caller's string, so a Lexer must not outlive the text it reads;
    // tokenizeFormula uses it only within the call.
    const QString& text_;
    qsizetype at_ = 0;
};

} // namespace

// Words and symbols are quoted as written, so an unexpected keyword appears as "then" in "expected
// ..., found ..." messages.
QString FormulaToken::describe() const {
    switch (kind) {
    case Kind::End:
        return QStringLiteral("the end of the formula");
    case Kind::Field:
        return QStringLiteral("field {%1}").arg(text);
    case Kind::Parameter:
        return QStringLiteral("parameter {?%1}").arg(text);
    case Kind::Literal:
        return QStringLiteral("a value");
    case Kind::Word:
    case Kind::Symbol:
        break;
    }
    return '"' + text + '"';
}

QList<FormulaToken> tokenizeFormula(const QString& text) {
    return Lexer(text).run();
}

} // namespace qr::reportrt
