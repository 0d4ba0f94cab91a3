/*
 * Gets a profile's login password from a command or from a file, and the command is used when both
 * are set. Either source yields only its first line. Each failure goes through refuse as
 * LogonFailed and names the profile.
 */
#include "messaging/PasswordSource.h"

#include "api/Error.h"
#include "api/MailErrors.h"
#include "api/SecretFile.h"
#include "messaging/MailProfile.h"

#include <QProcess>

namespace qr::messaging {

namespace {

constexpr const char* Source = "Quillrun mail password";
constexpr int CommandTimeoutMs = 60000;

// Cuts at the first newline and drops one trailing carriage return, so "pw\r\nnext" gives "pw";
// text with no newline is kept whole.
std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r'))
        line.pop_back();
    return line;
}

[[noreturn]] void refuse(const MailProfile& profile, const std::string& why) {
    throw Error(errors::LogonFailed, Source, "no password for profile \"" + profile.name + "\": " + why);
}

std::string passwordFromCommand(const MailProfile& profile) {
    QProcess command;
    // Standard error goes to this process's own stream, so only standard output is read as the
    // password.
    command.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    command.start("/bin/sh", {"-c", QString::fromStdString(profile.passwordCommand)});
    // A command that fails to start or runs past the 60-second timeout is killed and waited for,
    // so no child is left running.
    if (!command.waitForStarted() || !command.waitForFinished(CommandTimeoutMs)) {
        command.kill();
        command.waitForFinished();
        refuse(profile, "the password command did not run to its end");
    }
    if (command.exitStatus() != QProcess::NormalExit || command.exitCode() != 0)
        refuse(profile, "the password command failed with status " + std::to_string(command.exitCode()));
    return firstLine(command.readAllStandardOutput().toStdString());
}

std::string passwordFromFile(const MailProfile& profile) {
    const std::string& path = profile.passwordFile;
    const SecretFile file = readSecretFile(path);
    if (file.problem != SecretFile::Problem::None)
        refuse(profile, secretFileProblem(file, "the password file " + path, path));
    return firstLine(file.content);
}

} // namespace

std::string profilePassword(const MailProfile& profile) {
    if (!profile.passwordCommand.empty())
        return passwordFromCommand(profile);
    if (!profile.passwordFile.empty())
        return passwordFromFile(profile);
    return {};
}

} // namespace qr::messaging
