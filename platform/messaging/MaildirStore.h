#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qr::messaging {

// A Maildir++ tree: the top folder's messages are the inbox, each other folder is a dot-folder
// (".Sent", ".Archive.2024") with a maildirfolder marker. Messages are written to tmp and renamed into
// place, so a reader never sees half a message. Throws qr::Error when the tree cannot be read or
// written.
class MaildirStore {
  public:
    // Folder IDs: Inbox names the top folder, other IDs are the dot-folder names.
    static constexpr const char* Inbox = "INBOX";
    static constexpr const char* Outbox = ".Outbox";
    static constexpr const char* SentItems = ".Sent";

    explicit MaildirStore(std::string root);

    const std::string& root() const { return root_; }
    // Creates the folder (and the tree) when it does not exist.
    void ensureFolder(const std::string& folderId) const;
    bool hasFolder(const std::string& folderId) const;
    // Dot-folder IDs one level below the folder ("" for the top level).
    std::vector<std::string> childFolders(const std::string& parentId) const;

    // Stores the message that `write` writes to the open file, as new (unseen) or seen; returns its
    // path. Whatever `write` throws leaves nothing behind; a std::system_error becomes the store's
    // error naming the file in the store. The message is on disk when this returns unless `synced`
    // is false: then it is in place for this machine's readers, and keep() makes it durable.
    std::string add(const std::string& folderId, const std::function<void(int fd)>& write, bool seen,
                    bool synced = true) const;
    // Stores a copy of the message in the file.
    std::string addCopy(const std::string& folderId, const std::string& messagePath, bool seen) const;
    // The paths of the folder's messages, oldest first.
    std::vector<std::string> messages(const std::string& folderId) const;
    // Returns the message's new path.
    std::string move(const std::string& messagePath, const std::string& folderId, bool seen) const;

    static std::string read(const std::string& messagePath);
    // Makes a message added unsynced durable where it lies, as far as the disk lets it: the caller is
    // already failing for another reason.
    static void keep(const std::string& messagePath);

  private:
    std::string folderPath(const std::string& folderId) const;

    std::string root_;
};

// The name a folder ID shows: its last dot-separated part ("Inbox" for the top folder).
std::string folderDisplayName(const std::string& folderId);

} // namespace qr::messaging
