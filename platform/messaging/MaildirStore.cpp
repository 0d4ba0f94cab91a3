/*
 * Implements the Maildir++ store on POSIX calls and std::filesystem, mapping folder IDs to
 * directories under the root, each holding tmp, new and cur. A new message is written into tmp
 * under a unique name and renamed into new or cur, with ":2," info flags marking seen messages.
 * Moves rename files between folders, and listing merges new and cur sorted by base name. Failures
 * become StoreFailed or NotFound errors carrying the path and the system's message.
 */
#include "messaging/MaildirStore.h"

#include "api/Error.h"
#include "api/MailErrors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qr::messaging {

namespace fs = std::filesystem;

namespace {

constexpr const char* Source = "Quillrun message store";

// The default errno is read at the call, so callers that make other calls first pass the saved
// value explicitly.
[[noreturn]] void fail(const std::string& what, const std::string& path, int error = errno) {
    throw Error(errors::StoreFailed, Source, what + " " + path + ": " + std::strerror(error));
}

void makeFolder(const fs::path& path) {
    // Folders are private to the user (0700), and an existing one is accepted, so creating can be
    // repeated.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        fail("cannot create", path.string());
}

// Unique among processes and hosts, and sorting by time of delivery.
std::string uniqueName() {
    // The counter separates names made in the same microsecond by threads of this process.
    static std::atomic<unsigned> sequence{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 1000000;
    char host[256] = "localhost";
    // Passing the size minus one leaves the array's zero-filled last byte as a terminator even if
    // the host name is cut short.
    gethostname(host, sizeof host - 1);
    std::string hostName(host);
    // '/' would split the path and ':' starts the flag info that baseName cuts at, so both become
    // '_'.
    std::replace(hostName.begin(), hostName.end(), '/', '_');
    std::replace(hostName.begin(), hostName.end(), ':', '_');
    char name[512];
    // Second 100, microsecond 42, process 7, first call and host "h" give "100.M000042P7Q1.h".
    std::snprintf(name, sizeof name, "%lld.M%06lldP%dQ%u.%s", static_cast<long long>(seconds),
                  static_cast<long long>(micros), static_cast<int>(getpid()), ++sequence, hostName.c_str());
    return name;
}

std::string baseName(const std::string& fileName) {
    return fileName.substr(0, fileName.find(':'));
}

std::string seenName(const std::string& fileName) {
    const std::string base = baseName(fileName);
    // Flags after ":2," are kept; a missing S is added and the letters sorted: "x:2,RF" gives
    // "x:2,FRS", and "x" gives "x:2,S".
    const auto info = fileName.find(":2,");
    std::string flags = info == std::string::npos ? std::string() : fileName.substr(info + 3);
    if (flags.find('S') == std::string::npos) {
        flags += 'S';
        std::sort(flags.begin(), flags.end());
    }
    return base + ":2," + flags;
}

} // namespace

MaildirStore::MaildirStore(std::string root) : root_(std::move(root)) {}

std::string MaildirStore::folderPath(const std::string& folderId) const {
    if (folderId == Inbox)
        return root_;
    // Any other ID must be a dot-name with at least one more character and no '/' or "..", so it
    // stays inside the root: "..", ".a/b" and ".a..b" are refused as NotFound.
    if (folderId.size() < 2 || folderId.front() != '.' || folderId.find('/') != std::string::npos ||
        folderId.find("..") != std::string::npos)
        throw Error(errors::NotFound, Source, "no folder with the ID \"" + folderId + "\"");
    return root_ + "/" + folderId;
}

void MaildirStore::ensureFolder(const std::string& folderId) const {
    const fs::path top(root_);
    std::error_code ignored;
    // Errors are ignored here; makeFolder below reports the root if it still cannot be made.
    fs::create_directories(top.parent_path(), ignored);
    // The top folder is created for every ID, since dot-folders live inside it.
    for (const fs::path& path : {top, top / "tmp", top / "new", top / "cur"})
        makeFolder(path);
    if (folderId == Inbox)
        return;
    const fs::path folder(folderPath(folderId));
    for (const fs::path& path : {folder, folder / "tmp", folder / "new", folder / "cur"})
        makeFolder(path);
    const std::string marker = (folder / "maildirfolder").string();
    // Without O_TRUNC or O_EXCL an existing marker is left as it is.
    const int fd = open(marker.c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        fail("cannot create", marker);
    close(fd);
}

bool MaildirStore::hasFolder(const std::string& folderId) const {
    std::error_code ignored;
    // A folder counts only with its cur directory; a malformed ID throws NotFound from folderPath
    // instead of returning false.
    return fs::is_directory(fs::path(folderPath(folderId)) / "cur", ignored);
}

std::vector<std::string> MaildirStore::childFolders(const std::string& parentId) const {
    std::vector<std::string> children;
    std::error_code error;
    // A missing or unreadable root ends the listing quietly with whatever was found.
    for (fs::directory_iterator entry(root_, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() < 2 || name.front() != '.' || name == ".." || !entry->is_directory())
            continue;
        // Children lie exactly one level deeper: under "" the prefix is "." and ".A" qualifies;
        // under ".A", ".A.B" qualifies but ".A.B.C" does not.
        const std::string prefix = parentId.empty() ? "." : parentId + ".";
        if (name.starts_with(prefix) && name.size() > prefix.size() &&
            name.find('.', prefix.size()) == std::string::npos)
            children.push_back(name);
    }
    std::sort(children.begin(), children.end());
    return children;
}

std::string MaildirStore::add(const std::string& folderId, const std::function<void(int fd)>& write,
                              bool seen, bool synced) const {
    ensureFolder(folderId);
    const std::string folder = folderPath(folderId);
    const std::string name = uniqueName();
    const std::string temporary = folder + "/tmp/" + name;
    // O_EXCL keeps a name collision from overwriting another writer's file.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("cannot create", temporary);
    try {
        write(fd);
    } catch (const std::system_error& failure) {
        close(fd);
        unlink(temporary.c_str());
        fail("cannot write", temporary, failure.code().value());
    } catch (...) {
        close(fd);
        unlink(temporary.c_str());
        throw;
    }
    // close is checked as well, since a write error may only show there.
    if ((synced && fsync(fd) != 0) || close(fd) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        fail("cannot write", temporary, error);
    }
    // Seen messages go to cur with the S flag, unseen ones to new under the bare name.
    const std::string target = folder + (seen ? "/cur/" + seenName(name) : "/new/" + name);
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        fail("cannot store", target, error);
    }
    return target;
}

std::string MaildirStore::addCopy(const std::string& folderId, const std::string& messagePath,
                                  bool seen) const {
    return add(
        folderId,
        [&](int to) {
            const int from = open(messagePath.c_str(), O_RDONLY | O_CLOEXEC);
            if (from < 0)
                fail("cannot read", messagePath);
            while (true) {
                // Copies up to 1 MiB per call from the current offsets until 0 marks the end of
                // the source; an interrupted call is retried.
                const ssize_t copied = copy_file_range(from, nullptr, to, nullptr, 1 << 20, 0);
                if (copied < 0 && errno == EINTR)
                    continue;
                if (copied <= 0) {
                    const int error = errno;
                    close(from);
                    if (copied < 0)
                        throw std::system_error(error, std::generic_category());
                    return;
                }
            }
        },
        seen);
}

std::vector<std::string> MaildirStore::messages(const std::string& folderId) const {
    std::vector<std::pair<std::string, std::string>> found; // base name, path
    const std::string folder = folderPath(folderId);
    for (const char* part : {"/new", "/cur"}) {
        std::error_code error;
        for (fs::directory_iterator entry(folder + part, error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            // Dot-files and entries that are not regular files are skipped.
            if (!name.starts_with('.') && entry->is_regular_file())
                found.emplace_back(baseName(name), entry->path().string());
        }
    }
    // Sorting by base name keeps a message's place the same whether it lies in new or cur and
    // whatever its flags.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [base, path] : found)
        paths.push_back(std::move(path));
    return paths;
}

std::string MaildirStore::move(const std::string& messagePath, const std::string& folderId, bool seen) const {
    ensureFolder(folderId);
    const std::string name = fs::path(messagePath).filename().string();
    // Without seen, a message keeps its name and its new or cur subfolder.
    const bool wasNew = fs::path(messagePath).parent_path().filename() == "new";
    std::string target;
    if (seen)
        target = folderPath(folderId) + "/cur/" + seenName(name);
    else
        target = folderPath(folderId) + (wasNew ? "/new/" : "/cur/") + name;
    // A message moved to where it already lies is not renamed.
    if (target != messagePath && rename(messagePath.c_str(), target.c_str()) != 0)
        fail("cannot move the message to", target);
    return target;
}

std::string MaildirStore::read(const std::string& messagePath) {
    std::ifstream in(messagePath, std::ios::binary);
    if (!in)
        fail("cannot read", messagePath);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MaildirStore::keep(const std::string& messagePath) {
    // The file and then its directory are synced, the directory so that the rename into it is
    // durable; failures are ignored because the caller is already throwing its own error.
    for (const std::string& path : {messagePath, fs::path(messagePath).parent_path().string()}) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
    }
}

std::string folderDisplayName(const std::string& folderId) {
    if (folderId == MaildirStore::Inbox)
        return "Inbox";
    // ".A.B" shows "B"; without a dot, rfind's npos plus one is 0 and the whole ID is shown.
    return folderId.substr(folderId.rfind('.') + 1);
}

} // namespace qr::messaging
