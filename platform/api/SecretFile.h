#pragma once

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qr {

// A file that holds passwords, read only when it is a regular file of this user that no one else
// may read or change.
struct SecretFile {
    enum class Problem { None, Missing, BrokenLink, NotRegular, OpenToOthers, Unreadable };
    Problem problem = Problem::None;
    std::string content;
    // The system's reason for BrokenLink and Unreadable.
    int error = 0;
};

inline SecretFile readSecretFile(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        const int error = errno;
        // Only a name that is not there at all is a missing file: a link that leads nowhere (or
        // round in a loop) is a mistake to name, and so is a folder that may not be searched.
        struct stat link {};
        if (lstat(path.c_str(), &link) != 0 && error == ENOENT)
            return {SecretFile::Problem::Missing, {}};
        if (S_ISLNK(link.st_mode) && (error == ENOENT || error == ELOOP))
            return {SecretFile::Problem::BrokenLink, {}, error};
        return {SecretFile::Problem::Unreadable, {}, error};
    }
    if (!S_ISREG(status.st_mode))
        return {SecretFile::Problem::NotRegular, {}};
    if (status.st_uid != geteuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {SecretFile::Problem::OpenToOthers, {}};
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        return {SecretFile::Problem::Unreadable, {}, errno};
    return {SecretFile::Problem::None, std::move(content)};
}

// What is wrong with the file, naming it as `file` ("the password file /home/…/pw").
inline std::string secretFileProblem(const SecretFile& read, const std::string& file,
                                     const std::string& path) {
    const std::string reason = read.error ? std::string(": ") + std::strerror(read.error) : std::string();
    switch (read.problem) {
    case SecretFile::Problem::None:
        break;
    case SecretFile::Problem::Missing:
        return "cannot find " + file;
    case SecretFile::Problem::BrokenLink:
        return "cannot read " + file + ", a symbolic link that leads to no file" + reason;
    case SecretFile::Problem::NotRegular:
        return file + " is not a regular file";
    case SecretFile::Problem::OpenToOthers:
        return file + " may be read by others; make it yours alone with \"chmod 600 " + path + "\"";
    case SecretFile::Problem::Unreadable:
        return "cannot read " + file + reason;
    }
    return {};
}

} // namespace qr
