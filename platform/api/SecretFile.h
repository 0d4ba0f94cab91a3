#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qr {

// A file that holds passwords, read only when it is a regular file of this user that no one else
// may read or change.
struct SecretFile {
    enum class Problem { None, Missing, NotRegular, OpenToOthers, Unreadable };
    Problem problem = Problem::None;
    std::string content;
};

inline SecretFile readSecretFile(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return {SecretFile::Problem::Missing, {}};
    if (!S_ISREG(status.st_mode))
        return {SecretFile::Problem::NotRegular, {}};
    if (status.st_uid != geteuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {SecretFile::Problem::OpenToOthers, {}};
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        return {SecretFile::Problem::Unreadable, {}};
    return {SecretFile::Problem::None, std::move(content)};
}

// What is wrong with the file, naming it as `file` ("the password file /home/…/pw").
inline std::string secretFileProblem(SecretFile::Problem problem, const std::string& file,
                                     const std::string& path) {
    switch (problem) {
    case SecretFile::Problem::None:
        break;
    case SecretFile::Problem::Missing:
        return "cannot find " + file;
    case SecretFile::Problem::NotRegular:
        return file + " is not a regular file";
    case SecretFile::Problem::OpenToOthers:
        return file + " may be read by others; make it yours alone with \"chmod 600 " + path + "\"";
    case SecretFile::Problem::Unreadable:
        return "cannot read " + file;
    }
    return {};
}

} // namespace qr
