#include "os/HiveFile.h"

#include "api/Error.h"
#include "os/HiveText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qr::os {

namespace {

const char* const Source = "Registry hive";

[[noreturn]] void failIo(const std::string& what, const std::string& path, int error) {
    throw Error(registry::ERROR_REGISTRY_IO_FAILED, Source,
                "cannot " + what + " " + path + ": " + std::strerror(error));
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A file descriptor closed when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// The file a save replaces: a symbolic link is followed, so the link stays and its target changes.
std::string saveTarget(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        char link[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), link, sizeof link);
        if (length < 0)
            return current;
        const std::string target(link, static_cast<std::size_t>(length));
        current = target.starts_with('/') ? target : folderOf(current) + "/" + target;
    }
    failIo("follow the links of", path, ELOOP);
}

// Whether a name is one that saveAtomically gives its temporary files ("<target>.XXXXXX").
bool isTemporaryName(std::string_view name, std::string_view target) {
    if (name.size() != target.size() + 7 || !name.starts_with(target) || name[target.size()] != '.')
        return false;
    return std::all_of(name.end() - 6, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// A save killed midway leaves its temporary file (a copy of the hive); only lock holders write them, so
// under the lock every one found is stale.
void removeStaleTemporaries(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string base = target.substr(target.rfind('/') + 1);
    std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), ::closedir);
    if (!entries)
        return;
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat info {};
        if (isTemporaryName(entry->d_name, base) && ::lstat(path.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
}

void makeFolders(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0)
        return;
    makeFolders(folderOf(folder));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        failIo("create the folder", folder, errno);
}

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw Error(registry::ERROR_ACCESS_DENIED, Source, path + " " + reason + "; it is not used");
}

[[noreturn]] void refuseOtherUsersFile(const std::string& path, const std::string& target) {
    refuse(path, target == path ? "belongs to another user"
                                : "leads to " + target + ", which belongs to another user");
}

// Reading trusts root's files too, since the machine's hive is root's; a save replaces the file
// with one of this user, so it takes only this user's own.
enum class Use { Read, Save };

bool ownerTrusted(const struct stat& info, Use use) {
    return info.st_uid == ::geteuid() || (use == Use::Read && info.st_uid == 0);
}

// `shown` is the path the caller named, `path` the file it leads to.
std::optional<std::string> readWhole(const std::string& shown, const std::string& path, Use use) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return errno == ENOENT ? std::optional<std::string>(std::string{}) : std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return std::nullopt;
    if (!ownerTrusted(info, use))
        refuseOtherUsersFile(shown, saveTarget(path));
    std::string text;
    char buffer[8192];
    while (true) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

void writeAll(int fd, std::string_view text, const std::string& path) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            failIo("write", path, errno);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Write beside the target, flush to disk, rename over it, then flush the folder so the rename
// survives a crash too.
void saveAtomically(const std::string& path, const std::string& text) {
    std::string temporary = path + ".XXXXXX";
    Descriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0)
        failIo("create a file beside", path, errno);
    try {
        if (::fchmod(file.get(), 0600) != 0)
            failIo("restrict", temporary, errno);
        writeAll(file.get(), text, temporary);
        if (::fsync(file.get()) != 0)
            failIo("flush", temporary, errno);
        if (::close(file.release()) != 0)
            failIo("close", temporary, errno);
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            failIo("replace", path, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    Descriptor folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

Hive parsed(const std::string& text, const std::string& path) {
    auto result = parseHive(text);
    if (auto* error = std::get_if<HiveSyntaxError>(&result))
        throw Error(registry::ERROR_REGISTRY_CORRUPT, Source,
                    path + ":" + std::to_string(error->line) + ": " + error->message +
                        "; the file was left as it is, mend or remove it");
    return std::get<Hive>(std::move(result));
}

bool writableEntry(const std::string& path, bool isFile) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    if (isFile && !S_ISREG(info.st_mode))
        return false;
    const int wanted = isFile ? W_OK : W_OK | X_OK;
    return (info.st_mode & S_IWUSR) != 0 && ::access(path.c_str(), wanted) == 0;
}

} // namespace

std::shared_ptr<const Hive> HiveFile::read() const {
    auto text = readWhole(path_, path_, Use::Read);
    if (!text)
        return nullptr;
    if (!lastRead_.hive || *text != lastRead_.text) {
        auto hive = std::make_shared<const Hive>(parsed(*text, path_));
        lastRead_ = {std::move(*text), std::move(hive)};
    }
    return lastRead_.hive;
}

bool HiveFile::writable() const {
    if (::access(path_.c_str(), F_OK) == 0)
        return writableEntry(path_, true);
    std::string folder = folderOf(path_);
    while (::access(folder.c_str(), F_OK) != 0 && folder != "/" && folder != ".")
        folder = folderOf(folder);
    return writableEntry(folder, false);
}

void HiveFile::update(const std::function<bool(Hive&)>& change) {
    const std::string target = saveTarget(path_);
    // Refused before its lock is made, which would land in the other user's folder.
    if (struct stat info{}; ::stat(target.c_str(), &info) == 0 && !ownerTrusted(info, Use::Save))
        refuseOtherUsersFile(path_, target);
    makeFolders(folderOf(target));
    const std::string lockPath = target + ".lock";
    Descriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    // A lock is never a link of ours; following one could create or take a file anywhere.
    if (lock.get() < 0 && errno == ELOOP)
        refuse(lockPath, "is a symbolic link");
    if (lock.get() < 0)
        failIo("create the lock file", lockPath, errno);
    struct stat lockInfo {};
    if (::fstat(lock.get(), &lockInfo) != 0 || !ownerTrusted(lockInfo, Use::Save))
        refuseOtherUsersFile(lockPath, lockPath);
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR)
            failIo("lock", lockPath, errno);
    removeStaleTemporaries(target);

    const auto text = readWhole(path_, target, Use::Save);
    if (!text)
        failIo("read", path_, errno);
    Hive hive = parsed(*text, path_);
    if (change(hive))
        saveAtomically(target, formatHive(hive));
}

} // namespace qr::os
