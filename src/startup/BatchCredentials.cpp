/*
 * Fills blank batch passwords first from environment variables, then from a per-user credentials
 * file. For each of the two passwords, the table names its switch value, the flag saying whether
 * the connection type uses it, its variable and its file key. The file is read only when some
 * needed password is still blank after the variables. Its content is passed to forgetSecret once
 * the values are taken.
 */
#include "startup/BatchCredentials.h"

#include "api/SecretFile.h"
#include "api/SecretMemory.h"
#include "engine/TableLogon.h"
#include "startup/CommandLine.h"

#include <array>
#include <vector>

namespace qr {

namespace {

struct PasswordSource {
    std::string SwitchValues::*value;
    bool PasswordsUsed::*used;
    const char* variable;
    std::string_view fileKey;
};

const std::array<PasswordSource, 2> passwordSources = {{
    {&SwitchValues::Password, &PasswordsUsed::password, "QUILLRUN_PASSWORD", "password"},
    {&SwitchValues::DatabasePassword, &PasswordsUsed::databasePassword, "QUILLRUN_DATABASE_PASSWORD",
     "database-password"},
}};

// The file's "key=value" lines; blank lines and lines starting with "#" are skipped. Editors that
// write a byte order mark put it before the first key.
std::string valueInFile(std::string_view content, std::string_view key) {
    // The mark is dropped only at the very start of the content.
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string_view line(content.data() + start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // The key must be followed directly by "=", so "password" never matches a
        // "database-password=" line, and "password =x" is not taken. The first matching line wins,
        // and a missing key gives the empty text.
        if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == '=')
            return std::string(line.substr(key.size() + 1));
        start = end + 1;
    }
    return {};
}

} // namespace

std::string credentialsFilePath(const EnvironmentReader& environment) {
    // Only an absolute XDG_CONFIG_HOME is used; otherwise the path goes under HOME, and without
    // HOME it starts at "/.config".
    if (const auto config = environment("XDG_CONFIG_HOME"); config && config->starts_with('/'))
        return *config + "/quillrun/credentials";
    return environment("HOME").value_or("") + "/.config/quillrun/credentials";
}

std::string fillBlankPasswords(SwitchValues& values, const EnvironmentReader& environment) {
    const PasswordsUsed used = batchPasswordsUsed(securityTypeFromKeyword(values.DatabaseConnectionType));
    std::vector<const PasswordSource*> fromFile;
    for (const PasswordSource& source : passwordSources) {
        // A password the connection type does not use, or one already given on the command line,
        // is left alone.
        if (!(used.*source.used) || !(values.*source.value).empty())
            continue;
        // A variable set to the empty text on purpose is a value, and the file is not asked.
        if (const auto given = environment(source.variable))
            values.*source.value = *given;
        else
            fromFile.push_back(&source);
    }
    if (fromFile.empty())
        return {};

    const std::string path = credentialsFilePath(environment);
    SecretFile file = readSecretFile(path);
    // A missing file is not a problem: the passwords stay blank and no message is returned.
    if (file.problem == SecretFile::Problem::Missing)
        return {};
    // Any other problem returns its message text, and nothing is filled from the file.
    if (file.problem != SecretFile::Problem::None)
        return secretFileProblem(file, "the credentials file " + path, path);
    for (const PasswordSource* source : fromFile)
        values.*source->value = valueInFile(file.content, source->fileKey);
    forgetSecret(file.content);
    return {};
}

} // namespace qr
