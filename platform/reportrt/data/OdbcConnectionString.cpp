#include "reportrt/data/OdbcConnectionString.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/common/SecretText.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstring>

namespace qr::reportrt {

namespace {

// ODBC's rule: a value in braces may hold anything, with "}" written twice. Values that need no
// braces go without.
QString attribute(const char* name, const QString& value) {
    static const QRegularExpression plain(QStringLiteral("^[^;{}=\\s]([^;{}=]*[^;{}=\\s])?$"));
    if (plain.match(value).hasMatch())
        return QLatin1String(name) + '=' + value;
    // Built in one buffer, so that no copy of a password is left behind in freed memory.
    QString braced;
    braced.reserve(static_cast<qsizetype>(std::strlen(name)) + 3 + 2 * value.size());
    braced.append(QLatin1String(name)).append(QLatin1String("={"));
    for (const QChar c : value) {
        braced.append(c);
        if (c == '}')
            braced.append(c);
    }
    return braced.append('}');
}

// The PostgreSQL driver takes a user name exactly as written, braces included, and ends it at the
// first ";": a name with ";" cannot reach the server at all, and one starting with "{" is read as a
// braced value. Every other name goes unbraced, "=", braces and outer spaces included.
QString userAttribute(const QString& user) {
    if (user.contains(';') || user.startsWith('{'))
        raise(runtime::errors::LogOnRefused,
              QStringLiteral(
                  "the ODBC user name \"%1\" cannot be passed to the data source: a user name may not "
                  "hold \";\" or start with \"{\"")
                  .arg(user));
    return QStringLiteral("UID=") + user;
}

// unixODBC looks a data source name up as written, braces and all; ODBC forbids these characters in one.
QString dataSourceName(const QString& name) {
    for (const QChar c : QStringLiteral("[]{}(),;?*=!@\\"))
        if (name.contains(c))
            raise(runtime::errors::SourceUnreachable,
                  QStringLiteral("\"%1\" is not a valid ODBC data source name").arg(name));
    return QStringLiteral("DSN=") + name;
}

bool mentions(const QString& text, const char* word) {
    return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

} // namespace

QString odbcConnectionString(const QString& source, const QString& database,
                             const OdbcCredentials& credentials) {
    // A source holding "=" is a connection string of its own, as the report or the logon gives it.
    QStringList parts{source.contains('=') ? source : dataSourceName(source)};
    QString passwordAttribute;
    if (!database.isEmpty())
        parts.append(attribute("Database", database));
    if (credentials.user != QLatin1String(IntegratedSecurityUser)) {
        if (!credentials.user.isEmpty())
            parts.append(userAttribute(credentials.user));
        if (!credentials.password.isEmpty()) {
            passwordAttribute = attribute("PWD", credentials.password);
            parts.append(passwordAttribute);
        }
    }
    // Stream large results: the SQLite driver reads a whole result first unless StepAPI is on, the
    // PostgreSQL driver unless it fetches through a cursor. NoCreat keeps the SQLite driver from
    // creating a mistyped database file. Each driver ignores the other's settings.
    parts.append(QStringLiteral("StepAPI=1;NoCreat=1;UseDeclareFetch=1;Fetch=10000"));
    QString text = parts.join(';');
    overwriteSecret(passwordAttribute);
    // Qt's driver reads a text with ".dsn" as a file data source and puts "DSN=" before a text
    // without "DRIVER=" or "SERVER=": keep within what it passes on unchanged.
    if (mentions(text, ".dsn"))
        raise(
            runtime::errors::LogOnRefused,
            QStringLiteral("the ODBC layer cannot pass a data source, user or password containing \".dsn\""));
    if (!mentions(text, "driver=") && !mentions(text, "server=") && text.startsWith(QLatin1String("DSN=")))
        text.remove(0, 4);
    return text;
}

} // namespace qr::reportrt
