/*
 * Holds the built-in functions formulas can call, in a table keyed by lower-case name and built
 * once on first use; findFormulaFunction looks a name up in it. Each entry pairs two numbers and
 * flags with a callable taking the evaluated arguments and the call's position; the third field is
 * the takesNulls flag the evaluator reads, true only for isnull and coalesce. Helpers convert
 * arguments through toText, toNumber and toDateTime and raise faults at the call's position, which
 * the formula then names.
 */
#include "reportrt/formula/FormulaFunctions.h"

#include "reportrt/common/FieldText.h"
#include "reportrt/common/ValueFormat.h"
#include "reportrt/formula/FormulaError.h"
#include "reportrt/formula/FormulaValues.h"

#include <QColor>
#include <QDateTime>

#include <cmath>
#include <map>

namespace qr::reportrt {

namespace {

using Args = std::span<const QVariant>;
using namespace formula;

QString text(Args a, int i, int position) {
    return toText(a[i], position);
}

// Counts and positions inside text are whole numbers; fractions are cut.
qsizetype count(Args a, int i, int position) {
    const double value = toNumber(a[i], position);
    if (!std::isfinite(value) || std::abs(value) > 1e9)
        raiseFormulaError(position, QStringLiteral("%1 is out of range").arg(value));
    return static_cast<qsizetype>(value);
}

// The optional second argument gives decimal places through a power of ten: Floor(7.89, 1) is
// floor(78.9) / 10 = 7.8, and negative places round to tens, hundreds and so on.
double roundTo(double value, Args a, int position, double (*rounding)(double)) {
    const double scale = a.size() > 1 ? std::pow(10.0, static_cast<double>(count(a, 1, position))) : 1.0;
    return rounding(value * scale) / scale;
}

// One argument converts a date or date-time to its date; three build one from year, month and day;
// two fault. A month of 13 or a day of 32 makes an invalid QDate and faults.
QVariant dateFrom(Args a, int position) {
    if (a.size() == 1)
        return toDateTime(a[0], position).date();
    if (a.size() != 3)
        raiseFormulaError(position, QStringLiteral("Date takes a date-time, or year, month, day"));
    const QDate date(static_cast<int>(count(a, 0, position)), static_cast<int>(count(a, 1, position)),
                     static_cast<int>(count(a, 2, position)));
    if (!date.isValid())
        raiseFormulaError(position, QStringLiteral("no such date"));
    return date;
}

// The six-argument form reuses dateFrom for its first three, so its date faults are the same; an
// hour of 24 or a minute of 60 is no time of day.
QVariant dateTimeFrom(Args a, int position) {
    if (a.size() == 1)
        return toDateTime(a[0], position);
    if (a.size() != 6)
        raiseFormulaError(
            position,
            QStringLiteral("DateTime takes a date-time, or year, month, day, hour, minute, second"));
    const QDate date = dateFrom(a.first(3), position).toDate();
    const QTime time(static_cast<int>(count(a, 3, position)), static_cast<int>(count(a, 4, position)),
                     static_cast<int>(count(a, 5, position)));
    if (!time.isValid())
        raiseFormulaError(position, QStringLiteral("no such time of day"));
    return QDateTime(date, time);
}

// Qt maps case through its Unicode tables; plain ASCII, the usual text, is mapped here directly.
QString withCase(const QString& s, bool upper) {
    const char16_t first = upper ? u'a' : u'A';
    QString changed(s.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(changed.data());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x80)
            return upper ? s.toUpper() : s.toLower();
        out[i] = c >= first && c <= first + 25 ? char16_t(c ^ 0x20) : c;
    }
    return changed;
}

// Trims only leading white space, as QChar::isSpace defines it; trimmedAtEnd below does the same
// at the end only.
QString trimmedAtStart(const QString& s) {
    qsizetype start = 0;
    while (start < s.size() && s[start].isSpace())
        ++start;
    return s.mid(start);
}

QString trimmedAtEnd(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && s[end - 1].isSpace())
        --end;
    return s.left(end);
}

// The start counts from 1 and faults below it, and a negative length gives empty text:
// Mid("hello", 2, 3) is "ell", and a start past the end gives empty text, as QString::mid does.
QString mid(Args a, int position) {
    const QString s = text(a, 0, position);
    const qsizetype start = count(a, 1, position);
    if (start < 1)
        raiseFormulaError(position, QStringLiteral("Mid counts characters from 1"));
    return a.size() > 2 ? s.mid(start - 1, std::max<qsizetype>(0, count(a, 2, position))) : s.mid(start - 1);
}

QVariant toNumberFromText(Args a, int position) {
    if (isNumber(a[0]))
        return a[0].toDouble();
    bool ok = false;
    const double value = text(a, 0, position).trimmed().toDouble(&ok);
    if (!ok)
        raiseFormulaError(position, QStringLiteral("\"%1\" is not a number").arg(a[0].toString()));
    return value;
}

// Lowercases everything, then capitalizes a letter that follows anything not a letter or digit:
// "o'NEIL jr" gives "O'Neil Jr", while "3RD" gives "3rd" since a digit ends the word start.
QString properCase(const QString& s) {
    QString result = s.toLower();
    bool wordStart = true;
    for (QChar& c : result) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        wordStart = !c.isLetterOrNumber();
    }
    return result;
}

// Units of DateDiff and DateAdd: "yyyy" years, "q" quarters, "m" months, "ww" weeks, "d" days,
// "h" hours, "n" minutes, "s" seconds.
qint64 secondsPerUnit(const QString& unit) {
    if (unit == QLatin1String("ww"))
        return 7 * 86400;
    if (unit == QLatin1String("d"))
        return 86400;
    if (unit == QLatin1String("h"))
        return 3600;
    if (unit == QLatin1String("n"))
        return 60;
    if (unit == QLatin1String("s"))
        return 1;
    return 0;
}

int monthsPerUnit(const QString& unit) {
    if (unit == QLatin1String("yyyy"))
        return 12;
    if (unit == QLatin1String("q"))
        return 3;
    if (unit == QLatin1String("m"))
        return 1;
    return 0;
}

// Lower-cased first, so "YYYY" and "D" are accepted; a unit is valid when either table knows it.
QString dateUnit(Args a, int position) {
    const QString unit = text(a, 0, position).toLower();
    if (!monthsPerUnit(unit) && !secondsPerUnit(unit))
        raiseFormulaError(position,
                          QStringLiteral("\"%1\" is not a date unit (yyyy, q, m, ww, d, h, n, s)").arg(unit));
    return unit;
}

// Whole units from the first date to the second: calendar boundaries crossed for years, quarters
// and months, whole weeks, days... between the two moments otherwise; negative when going back.
QVariant dateDiff(Args a, int position) {
    const QString unit = dateUnit(a, position);
    const QDateTime from = toDateTime(a[1], position);
    const QDateTime to = toDateTime(a[2], position);
    if (const int months = monthsPerUnit(unit)) {
        const auto index = [&](const QDate& d) { return (d.year() * 12 + d.month() - 1) / months; };
        return double(index(to.date()) - index(from.date()));
    }
    if (unit == QLatin1String("d"))
        return double(from.date().daysTo(to.date()));
    return double(from.secsTo(to) / secondsPerUnit(unit));
}

QVariant dateAdd(Args a, int position) {
    const QString unit = dateUnit(a, position);
    // The count is cut to a whole number, so DateAdd("d", 1.9, x) adds one day; month-based units
    // move by calendar months and the rest add seconds.
    const qsizetype n = count(a, 1, position);
    const QDateTime moment = toDateTime(a[2], position);
    const QDateTime moved = monthsPerUnit(unit) ? moment.addMonths(static_cast<int>(n * monthsPerUnit(unit)))
                                                : moment.addSecs(n * secondsPerUnit(unit));
    // A date stays a date when moved by whole days or more.
    const bool isDate =
        a[2].typeId() == QMetaType::QDate || (isText(a[2]) && a[2].toString().trimmed().size() == 10);
    // Hours, minutes and seconds turn a date into a date-time; d, ww and the month-based units
    // keep it a date.
    if (isDate && (monthsPerUnit(unit) || secondsPerUnit(unit) % 86400 == 0))
        return moved.date();
    return moved;
}

// Color(r, g, b) with each part 0 to 255, or Color(text) with a name ("red") or "#rrggbb".
QVariant color(Args a, int position) {
    if (a.size() == 1) {
        const QColor named = QColor::fromString(text(a, 0, position));
        if (!named.isValid())
            raiseFormulaError(position, QStringLiteral("\"%1\" is not a colour").arg(a[0].toString()));
        return named;
    }
    // Two arguments fault; with three, each part is cut to a whole number before the range check,
    // so 255.9 passes as 255 and 256 faults.
    if (a.size() != 3)
        raiseFormulaError(position, QStringLiteral("Color takes red, green and blue, or a colour's name"));
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i] = static_cast<int>(count(a, i, position));
        if (parts[i] < 0 || parts[i] > 255)
            raiseFormulaError(position, QStringLiteral("a colour's parts run from 0 to 255"));
    }
    return QColor(parts[0], parts[1], parts[2]);
}

// A function-local static is built once, on the first lookup. Aliases copy the same entry, so
// ucase behaves exactly as uppercase. Instr gives a 1-based position and 0 when absent (indexOf's
// -1 plus one); Replace replaces every occurrence, as QString::replace does.
const std::map<QString, FormulaFunction>& functions() {
    static const std::map<QString, FormulaFunction> table = [] {
        const FormulaFunction upper{1, 1, false,
                                    [](Args a, int p) -> QVariant { return withCase(text(a, 0, p), true); }};
        const FormulaFunction lower{1, 1, false,
                                    [](Args a, int p) -> QVariant { return withCase(text(a, 0, p), false); }};
        const FormulaFunction trimLeft{
            1, 1, false, [](Args a, int p) -> QVariant { return trimmedAtStart(text(a, 0, p)); }};
        const FormulaFunction trimRight{
            1, 1, false, [](Args a, int p) -> QVariant { return trimmedAtEnd(text(a, 0, p)); }};
        const FormulaFunction length{1, 1, false,
                                     [](Args a, int p) -> QVariant { return double(text(a, 0, p).size()); }};
        return std::map<QString, FormulaFunction>{
            {"isnull", {1, 1, true, [](Args a, int) -> QVariant { return a[0].isNull(); }}},
            {"uppercase", upper},
            {"ucase", upper},
            {"lowercase", lower},
            {"lcase", lower},
            {"trim", {1, 1, false, [](Args a, int p) -> QVariant { return text(a, 0, p).trimmed(); }}},
            {"trimleft", trimLeft},
            {"ltrim", trimLeft},
            {"trimright", trimRight},
            {"rtrim", trimRight},
            {"length", length},
            {"len", length},
            {"left",
             {2, 2, false,
              [](Args a, int p) -> QVariant {
                  // A negative count is clamped to 0 and gives empty text; a count past the end
                  // gives the whole text.
                  return text(a, 0, p).left(std::max<qsizetype>(0, count(a, 1, p)));
              }}},
            {"right",
             {2, 2, false,
              [](Args a, int p) -> QVariant {
                  // Right mirrors Left from the end of the text, with the same clamping.
                  return text(a, 0, p).right(std::max<qsizetype>(0, count(a, 1, p)));
              }}},
            {"mid", {2, 3, false, [](Args a, int p) -> QVariant { return mid(a, p); }}},
            {"instr",
             {2, 2, false,
              [](Args a, int p) -> QVariant { return double(text(a, 0, p).indexOf(text(a, 1, p)) + 1); }}},
            {"replace",
             {3, 3, false,
              [](Args a, int p) -> QVariant { return text(a, 0, p).replace(text(a, 1, p), text(a, 2, p)); }}},
            {"totext",
             {1, 2, false,
              [](Args a, int p) -> QVariant {
                  // With a format the text comes from formatValue; without one, from fieldText,
                  // which join also uses for values that are not text.
                  return a.size() > 1 ? formatValue(a[0], text(a, 1, p)) : fieldText(a[0]);
              }}},
            {"propercase",
             {1, 1, false, [](Args a, int p) -> QVariant { return properCase(text(a, 0, p)); }}},
            {"coalesce",
             {2, 100, true,
              [](Args a, int) -> QVariant {
                  // Coalesce takes nulls, so they arrive here; the first non-null argument wins,
                  // and all null gives null.
                  for (const QVariant& value : a)
                      if (!value.isNull())
                          return value;
                  return {};
              }}},
            {"floor",
             {1, 2, false,
              [](Args a, int p) -> QVariant { return roundTo(toNumber(a[0], p), a, p, std::floor); }}},
            {"ceiling",
             {1, 2, false,
              [](Args a, int p) -> QVariant { return roundTo(toNumber(a[0], p), a, p, std::ceil); }}},
            {"dayofweek",
             {1, 1, false,
              [](Args a, int p) -> QVariant { return double(toDateTime(a[0], p).date().dayOfWeek()); }}},
            {"datediff", {3, 3, false, [](Args a, int p) -> QVariant { return dateDiff(a, p); }}},
            {"dateadd", {3, 3, false, [](Args a, int p) -> QVariant { return dateAdd(a, p); }}},
            {"color", {1, 3, false, [](Args a, int p) -> QVariant { return color(a, p); }}},
            {"tonumber", {1, 1, false, [](Args a, int p) -> QVariant { return toNumberFromText(a, p); }}},
            {"abs", {1, 1, false, [](Args a, int p) -> QVariant { return std::abs(toNumber(a[0], p)); }}},
            {"round",
             {1, 2, false,
              [](Args a, int p) -> QVariant { return roundTo(toNumber(a[0], p), a, p, std::round); }}},
            {"truncate",
             {1, 2, false,
              [](Args a, int p) -> QVariant { return roundTo(toNumber(a[0], p), a, p, std::trunc); }}},
            {"year",
             {1, 1, false,
              [](Args a, int p) -> QVariant { return double(toDateTime(a[0], p).date().year()); }}},
            {"month",
             {1, 1, false,
              [](Args a, int p) -> QVariant { return double(toDateTime(a[0], p).date().month()); }}},
            {"day",
             {1, 1, false,
              [](Args a, int p) -> QVariant { return double(toDateTime(a[0], p).date().day()); }}},
            {"hour",
             {1, 1, false,
              [](Args a, int p) -> QVariant { return double(toDateTime(a[0], p).time().hour()); }}},
            {"minute",
             {1, 1, false,
              [](Args a, int p) -> QVariant { return double(toDateTime(a[0], p).time().minute()); }}},
            {"second",
             {1, 1, false,
              [](Args a, int p) -> QVariant { return double(toDateTime(a[0], p).time().second()); }}},
            {"date", {1, 3, false, [](Args a, int p) -> QVariant { return dateFrom(a, p); }}},
            {"datetime", {1, 6, false, [](Args a, int p) -> QVariant { return dateTimeFrom(a, p); }}},
            {"currentdate", {0, 0, false, [](Args, int) -> QVariant { return QDate::currentDate(); }, false}},
            {"currentdatetime",
             {0, 0, false, [](Args, int) -> QVariant { return QDateTime::currentDateTime(); }, false}},
        };
    }();
    return table;
}

} // namespace

// Names are matched exactly against the lower-case keys, so a caller passes them lower-cased; an
// unknown name gives null.
const FormulaFunction* findFormulaFunction(const QString& name) {
    const auto found = functions().find(name);
    return found == functions().end() ? nullptr : &found->second;
}

} // namespace qr::reportrt
