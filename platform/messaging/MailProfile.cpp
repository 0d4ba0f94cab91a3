/*
 * Reads the user's mail profiles, a text of [name] headings each followed by "setting = value"
 * lines, and picks one profile by name. parseMailProfiles walks the lines and hands each setting
 * to applySetting; when a profile ends, checkProfile looks for contradictions before
 * completeDefaults fills the port, store and sender. findMailProfile finds the file, turns any
 * parse error into qr::Error 30101, and falls back to a built-in "local" profile when that one is
 * asked for and the file lacks it.
 */
#include "messaging/MailProfile.h"

#include "api/Error.h"
#include "api/MailErrors.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <arpa/inet.h>
#include <charconv>

namespace qr::messaging {

namespace {

constexpr const char* Source = "Quillrun mail profiles";
constexpr const char* LocalProfileName = "local";

// Strips spaces, tabs and carriage returns from both ends, so files with CRLF line ends read the
// same; an all-blank text gives an empty one.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

// Only a leading "~/" is expanded, keeping its slash: "~/ca.pem" with home "/home/a" gives
// "/home/a/ca.pem". A bare "~" or "~user" stays as written.
std::string expandHome(const std::string& path, const std::string& home) {
    return path.starts_with("~/") ? home + path.substr(1) : path;
}

bool isLoopback(const std::string& server) {
    in_addr address{};
    if (inet_pton(AF_INET, server.c_str(), &address) == 1)
        return (ntohl(address.s_addr) >> 24) == 127;
    return server == "localhost" || server == "::1";
}

// "Name <address>" or a bare address.
void setSender(MailProfile& profile, const std::string& value) {
    const auto open = value.rfind('<');
    if (open != std::string::npos && value.ends_with('>')) {
        profile.fromAddress = trimmed(value.substr(open + 1, value.size() - open - 2));
        std::string name = trimmed(value.substr(0, open));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        profile.fromName = name;
    } else {
        profile.fromAddress = value;
        profile.fromName.clear();
    }
}

// An empty text when the value is taken, otherwise what is wrong with it.
std::string applySetting(MailProfile& profile, const std::string& key, const std::string& value,
                         const std::string& home) {
    // A key given twice in one profile keeps its last value.
    if (key == "send") {
        if (value == "smtp")
            profile.sending = MailProfile::Sending::Smtp;
        else if (value == "local")
            profile.sending = MailProfile::Sending::Local;
        else
            return "send must be smtp or local";
    } else if (key == "server") {
        profile.server = value;
    } else if (key == "port") {
        int port = 0;
        // from_chars accepts no sign or spaces, and the end check rejects trailing text, so "25x"
        // and "+25" both fail.
        const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), port);
        if (failure != std::errc() || end != value.data() + value.size() || port < 1 || port > 65535)
            return "port must be a number from 1 to 65535";
        profile.port = port;
    } else if (key == "security") {
        if (value == "starttls")
            profile.security = MailProfile::Security::StartTls;
        else if (value == "tls")
            profile.security = MailProfile::Security::Tls;
        else if (value == "plain")
            profile.security = MailProfile::Security::Plain;
        else
            return "security must be starttls, tls or plain";
    } else if (key == "from") {
        setSender(profile, value);
    } else if (key == "user") {
        profile.user = value;
    } else if (key == "password-command") {
        profile.passwordCommand = value;
    } else if (key == "password-file") {
        profile.passwordFile = expandHome(value, home);
    } else if (key == "ca-file") {
        profile.caFile = expandHome(value, home);
    } else if (key == "store") {
        profile.store = expandHome(value, home);
    } else if (key == "password") {
        return "a password is never written here: use password-command or password-file";
    } else {
        return "unknown setting \"" + key + "\"";
    }
    return {};
}

// What is missing or contradictory in a complete profile.
std::string checkProfile(const MailProfile& profile) {
    // A local profile needs no server, sender or password, so nothing is checked.
    if (profile.sending == MailProfile::Sending::Local)
        return {};
    if (profile.server.empty())
        return "profile [" + profile.name + "] sends by smtp but names no server";
    if (profile.fromAddress.empty())
        return "profile [" + profile.name + "] sends by smtp but gives no from address";
    if (profile.security == MailProfile::Security::Plain && !isLoopback(profile.server))
        return "profile [" + profile.name + "]: security plain is only allowed for a server on this machine";
    if (!profile.passwordCommand.empty() && !profile.passwordFile.empty())
        return "profile [" + profile.name + "] gives both password-command and password-file";
    return {};
}

void completeDefaults(MailProfile& profile, const std::string& dataHome) {
    // Zero means no port was given, since applySetting accepts only 1 to 65535. Tls gets 465,
    // Plain gets 25, and any other security gets 587.
    if (profile.port == 0)
        profile.port = profile.security == MailProfile::Security::Tls     ? 465
                       : profile.security == MailProfile::Security::Plain ? 25
                                                                          : 587;
    if (profile.store.empty())
        profile.store = dataHome + "/quillrun/mail/" + profile.name;
    // Reached only for local profiles, because checkProfile has already refused an smtp profile
    // without a from address.
    if (profile.fromAddress.empty()) {
        const QByteArray user = qgetenv("USER");
        profile.fromAddress = (user.isEmpty() ? std::string("quillrun") : user.toStdString()) + "@localhost";
    }
}

std::string folderOf(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location).toStdString();
}

} // namespace

ProfileFile parseMailProfiles(std::string_view text, const std::string& home, const std::string& dataHome) {
    ProfileFile file;
    int lineNumber = 0;
    // Clearing the profiles means a failed parse returns only the error, prefixed with the 1-based
    // number of the line being read.
    auto fail = [&](const std::string& message) {
        file.profiles.clear();
        file.error = "line " + std::to_string(lineNumber) + ": " + message;
        return file;
    };
    // The check runs before the defaults are filled, so it sees only what the file itself gave for
    // the profile that just ended.
    auto finishLast = [&]() -> std::string {
        if (file.profiles.empty())
            return {};
        std::string problem = checkProfile(file.profiles.back());
        completeDefaults(file.profiles.back(), dataHome);
        return problem;
    };

    std::size_t start = 0;
    // Using <= still processes a last line with no newline. A trailing newline yields one empty
    // line, which is skipped, and empty text yields a single empty line.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // The size check rejects "[]"; a line that starts with '[' but lacks ']' is an error
            // rather than a setting.
            if (line.back() != ']' || line.size() < 3)
                return fail("a profile heading is written [name]");
            if (std::string problem = finishLast(); !problem.empty())
                return fail(problem);
            MailProfile profile;
            profile.name = trimmed(line.substr(1, line.size() - 2));
            // Names compare exactly, so "Work" and "work" are two profiles.
            if (std::any_of(file.profiles.begin(), file.profiles.end(),
                            [&](const MailProfile& p) { return p.name == profile.name; }))
                return fail("profile [" + profile.name + "] is defined twice");
            file.profiles.push_back(profile);
            continue;
        }
        // Only the first '=' splits the line, so a value may itself contain '='.
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            return fail("expected \"setting = value\" or a [profile] heading");
        if (file.profiles.empty())
            return fail("a setting before the first [profile] heading");
        const std::string key = trimmed(line.substr(0, equals));
        if (std::string problem =
                applySetting(file.profiles.back(), key, trimmed(line.substr(equals + 1)), home);
            !problem.empty())
            return fail(problem);
    }
    // The last profile has no heading after it to end it, so it is checked and completed here.
    if (std::string problem = finishLast(); !problem.empty())
        return fail(problem);
    return file;
}

MailProfile findMailProfile(const std::string& name) {
    const std::string home = QDir::homePath().toStdString();
    const std::string dataHome = folderOf(QStandardPaths::GenericDataLocation);
    // When this variable is set, the file it names must exist; otherwise a missing default file
    // just leaves the built-in local profile.
    const QByteArray moved = qgetenv("QUILLRUN_MAIL_PROFILES");
    const QString path = moved.isEmpty()
                             ? QString::fromStdString(folderOf(QStandardPaths::GenericConfigLocation)) +
                                   "/quillrun/mail-profiles"
                             : QString::fromLocal8Bit(moved);

    ProfileFile file;
    QFile input(path);
    if (input.exists()) {
        if (!input.open(QIODevice::ReadOnly))
            throw Error(errors::ProfileInvalid, Source,
                        "cannot read " + path.toStdString() + ": " + input.errorString().toStdString());
        file = parseMailProfiles(input.readAll().toStdString(), home, dataHome);
        if (!file.error.empty())
            throw Error(errors::ProfileInvalid, Source, path.toStdString() + ", " + file.error);
    } else if (!moved.isEmpty()) {
        throw Error(errors::ProfileInvalid, Source, "no profiles file " + path.toStdString());
    }

    const std::string wanted = name.empty() ? LocalProfileName : name;
    for (const MailProfile& profile : file.profiles)
        if (profile.name == wanted)
            return profile;
    // Parsing the built-in profile from text gives it the same defaults as a written one: store
    // folder, port and a USER@localhost sender. A [local] profile in the file takes precedence
    // over it.
    if (wanted == LocalProfileName)
        return parseMailProfiles("[local]\nsend = local\n", home, dataHome).profiles.front();
    throw Error(errors::ProfileInvalid, Source,
                "no mail profile \"" + wanted + "\" in " + path.toStdString() +
                    " (see docs/mail-profiles.md)");
}

} // namespace qr::messaging
