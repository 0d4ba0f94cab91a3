#include "messaging/PasswordSource.h"

#include "api/Error.h"
#include "api/MailErrors.h"
#include "messaging/MailProfile.h"

#include <QProcess>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qr::messaging {

namespace {

constexpr const char* Source = "Quillrun mail password";
constexpr int CommandTimeoutMs = 60000;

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
    command.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    command.start("/bin/sh", {"-c", QString::fromStdString(profile.passwordCommand)});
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
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        refuse(profile, "cannot find the password file " + path);
    if (status.st_uid != geteuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        refuse(profile, "the password file " + path +
                            " may be read by others; make it yours alone with "
                            "\"chmod 600 " +
                            path + "\"");
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        refuse(profile, "cannot read the password file " + path);
    return firstLine(content);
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
