#include "startup/BatchCredentials.h"

#include "api/SecretFile.h"
#include "startup/CommandLine.h"

#include <array>

namespace qr {

namespace {

struct PasswordSource {
    std::string SwitchValues::*value;
    const char* variable;
    std::string_view fileKey;
};

const std::array<PasswordSource, 2> passwordSources = {{
    {&SwitchValues::Password, "QUILLRUN_PASSWORD", "password"},
    {&SwitchValues::DatabasePassword, "QUILLRUN_DATABASE_PASSWORD", "database-password"},
}};

// The file's "key=value" lines; blank lines and lines starting with "#" are skipped.
std::string valueInFile(const std::string& content, std::string_view key) {
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string_view line(content.data() + start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == '=')
            return std::string(line.substr(key.size() + 1));
        start = end + 1;
    }
    return {};
}

} // namespace

std::string credentialsFilePath(const EnvironmentReader& environment) {
    if (const auto config = environment("XDG_CONFIG_HOME"); config && config->starts_with('/'))
        return *config + "/quillrun/credentials";
    return environment("HOME").value_or("") + "/.config/quillrun/credentials";
}

std::string fillBlankPasswords(SwitchValues& values, const EnvironmentReader& environment) {
    bool fromFile = false;
    for (const PasswordSource& source : passwordSources) {
        if (!(values.*source.value).empty())
            continue;
        if (const auto given = environment(source.variable))
            values.*source.value = *given;
        else
            fromFile = true;
    }
    if (!fromFile)
        return {};

    const std::string path = credentialsFilePath(environment);
    const SecretFile file = readSecretFile(path);
    if (file.problem == SecretFile::Problem::Missing)
        return {};
    if (file.problem != SecretFile::Problem::None)
        return secretFileProblem(file.problem, "the credentials file " + path, path);
    for (const PasswordSource& source : passwordSources)
        if ((values.*source.value).empty())
            values.*source.value = valueInFile(file.content, source.fileKey);
    return {};
}

} // namespace qr
