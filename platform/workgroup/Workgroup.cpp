/*
 * Reads a workgroup file line by line into a list of user lines and kept comment or blank lines.
 * It refuses any line the runtime could not read as a user. It writes the list back in the same
 * order, so edits change only the lines they touch. Names are checked by the same rules both when
 * read and when added. Passwords are stored only as hashes from reportrt::hashPassword.
 */
#include "workgroup/Workgroup.h"

#include "reportrt/data/PasswordHash.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace qr::workgroup {

namespace {

// Every hash the runtime's check accepts is an Argon2 string in libsodium's form.
bool isPasswordHash(const QString& text) {
    // Whitespace is refused because fromText trims each line and a hash holding spaces could not
    // come back unchanged.
    return text.startsWith(QStringLiteral("$argon2")) &&
           !text.contains(QRegularExpression(QStringLiteral("\\s")));
}

// Why the runtime could not find this user by name, or empty when it could.
QString nameProblem(const QString& user) {
    // Each rule matches how fromText splits a line: the first ":" ends the name, a leading "#"
    // makes a comment, and the line is trimmed, so spaces at the ends of a name would be lost.
    if (user.isEmpty())
        return QStringLiteral("the user name is empty");
    if (user.contains(':'))
        return QStringLiteral("a user name cannot hold \":\"");
    if (user.startsWith('#'))
        return QStringLiteral("a user name cannot start with \"#\"");
    if (user != user.trimmed())
        return QStringLiteral("a user name cannot start or end with a space");
    if (std::any_of(user.begin(), user.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("a user name cannot hold control characters");
    return {};
}

// A template so the same search returns a const or non-const iterator, depending on the vector it
// is given.
template <typename Lines> auto findUser(Lines& lines, const QString& user) {
    return std::find_if(lines.begin(), lines.end(), [&](const auto& line) { return line.user == user; });
}

} // namespace

CorruptWorkgroup::CorruptWorkgroup(int line, const QString& problem)
    : std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(problem).toStdString()), line_(line) {}

Workgroup Workgroup::fromText(const QByteArray& text) {
    Workgroup workgroup;
    QList<QByteArray> rawLines = text.split('\n');
    // A final newline leaves an empty last piece; dropping it keeps "a:h\n" as one line, which
    // toText writes back the same way.
    if (rawLines.last().isEmpty())
        rawLines.removeLast();
    int number = 0;
    for (QByteArray raw : rawLines) {
        ++number;
        // Lines ending in CR are read, but toText writes LF only, so a saved file has LF endings.
        if (raw.endsWith('\r'))
            raw.chop(1);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder(raw);
        if (decoder.hasError())
            throw CorruptWorkgroup(number, QStringLiteral("the line is not UTF-8 text"));
        const QString content = line.trimmed();
        // Comment and blank lines keep their original text, not the trimmed content, so
        // indentation survives the round trip.
        if (content.isEmpty() || content.startsWith('#')) {
            workgroup.lines_.push_back({{}, line});
            continue;
        }
        const qsizetype colon = content.indexOf(':');
        if (colon < 0)
            throw CorruptWorkgroup(number, QStringLiteral("\"name:hash\" expected, there is no \":\""));
        // Splits at the first colon only: "bob:$argon2id$x:y" gives user "bob" and a hash holding
        // the later colon.
        const QString user = content.left(colon);
        const QString hash = content.mid(colon + 1);
        if (const QString problem = nameProblem(user); !problem.isEmpty())
            throw CorruptWorkgroup(number, problem);
        if (findUser(workgroup.lines_, user) != workgroup.lines_.end())
            throw CorruptWorkgroup(number, QStringLiteral("user \"%1\" is listed a second time").arg(user));
        if (!isPasswordHash(hash))
            throw CorruptWorkgroup(number,
                                   QStringLiteral("the password of \"%1\" is not a password hash").arg(user));
        workgroup.lines_.push_back({user, hash});
    }
    return workgroup;
}

QByteArray Workgroup::toText() const {
    QByteArray text;
    for (const Line& line : lines_)
        text += (line.user.isEmpty() ? line.text : line.user + ':' + line.text).toUtf8() + '\n';
    return text;
}

QStringList Workgroup::users() const {
    QStringList names;
    for (const Line& line : lines_)
        if (!line.user.isEmpty())
            names << line.user;
    return names;
}

void Workgroup::addUser(const QString& user, const QString& password) {
    if (const QString problem = nameProblem(user); !problem.isEmpty())
        throw RefusedChange(problem.toStdString());
    if (findUser(lines_, user) != lines_.end())
        throw RefusedChange(
            QStringLiteral("user \"%1\" is already in the workgroup").arg(user).toStdString());
    // A new user goes at the end, after any comments.
    lines_.push_back({user, reportrt::hashPassword(password)});
}

void Workgroup::setPassword(const QString& user, const QString& password) {
    // The hash is replaced in place, so the user keeps their position in the file.
    existing(user)->text = reportrt::hashPassword(password);
}

void Workgroup::removeUser(const QString& user) {
    lines_.erase(existing(user));
}

std::vector<Workgroup::Line>::iterator Workgroup::existing(const QString& user) {
    const auto line = findUser(lines_, user);
    if (line == lines_.end())
        throw RefusedChange(QStringLiteral("user \"%1\" is not in the workgroup").arg(user).toStdString());
    return line;
}

} // namespace qr::workgroup
