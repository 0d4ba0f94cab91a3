/*
 * Implements a mail session over one named profile. Logon reads the profile, prepares the Maildir
 * store's outbox and sent folders and, for SMTP profiles, opens and checks a connection. The
 * resulting SessionState is shared by pointer among the session and every folder and message it
 * hands out, so after logoff their sends and moves throw. A new message collects recipients,
 * subject, text and attachment paths, then send writes it as MIME into the outbox and submits it;
 * only an accepted message moves on to the sent items. deliverNow retries whatever still waits in
 * the outbox.
 */
#include "messaging/MailSession.h"

#include "api/Error.h"
#include "api/MailErrors.h"
#include "messaging/MailProfile.h"
#include "messaging/MaildirStore.h"
#include "messaging/MimeMessage.h"
#include "messaging/PasswordSource.h"
#include "messaging/SmtpConnection.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace qr::messaging {

namespace {

constexpr const char* Source = "Quillrun mail session";

// Header values pass through here; any string holding CR or LF is refused with InvalidMessage
// instead of being written.
void refuseLineBreaks(const std::string& text, const std::string& what) {
    if (text.find_first_of("\r\n") != std::string::npos)
        throw Error(errors::InvalidMessage, Source,
                    "the " + what + " holds a line break, which mail headers cannot");
}

// "SMTP:" marks an SMTP address; a bare address is used as it is.
std::string smtpAddress(std::string address) {
    // Compares the first five characters case-insensitively: each character of the text is
    // upper-cased and matched against the uppercase marker.
    auto marked = [](const std::string& text) {
        return text.size() >= 5 && std::equal(text.begin(), text.begin() + 5, "SMTP:", [](char a, char b) {
                   return std::toupper(static_cast<unsigned char>(a)) == b;
               });
    };
    // Strips the marker as often as it repeats, so "smtp:SMTP:x" becomes "x"; text shorter than
    // five characters comes back unchanged.
    while (marked(address))
        address.erase(0, 5);
    return address;
}

std::string fileName(const std::string& path) {
    // With no '/', find_last_of gives npos and npos + 1 wraps to 0, so the whole path is the name:
    // "a/b.txt" gives "b.txt", and "b.txt" stays "b.txt".
    return path.substr(path.find_last_of('/') + 1);
}

// An attachment's file, open for reading while the message is written.
class OpenAttachment {
  public:
    // Only a regular file is accepted: a directory or device is closed again and reported as
    // unreadable, as is a path that cannot be opened or stat'ed.
    explicit OpenAttachment(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat status {};
        if (fd_ < 0 || fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
            if (fd_ >= 0)
                ::close(fd_);
            throw Error(errors::AttachmentUnreadable, Source, "cannot read the attachment " + path);
        }
    }
    // With copying deleted, one object owns the descriptor and closes it once.
    OpenAttachment(const OpenAttachment&) = delete;
    OpenAttachment& operator=(const OpenAttachment&) = delete;
    ~OpenAttachment() { ::close(fd_); }
    int fd() const { return fd_; }

  private:
    int fd_;
};

// What a session shares with the folders and messages it hands out.
struct SessionState {
    MailProfile profile;
    // Placeholder with an empty root; logon replaces it with the profile's store before the state
    // is shared.
    MaildirStore store{""};
    // Set only for SMTP profiles; logoff resets it.
    std::unique_ptr<SmtpConnection> smtp;
    // Checked before sending or moving; logoff clears it while folders and messages may still hold
    // this state.
    bool loggedOn = false;

    void requireLogon() const {
        if (!loggedOn)
            throw Error(errors::NotLoggedOn, Source, "the mail session is not logged on");
    }

    // Sends the message waiting at the path in the outbox; once accepted it moves to the sent items.
    // Recipients not given are read from the message.
    void submit(const std::string& outboxPath,
                const std::optional<std::vector<std::string>>& recipients = {}) {
        // Local profiles deliver by copying the outbox file into the inbox as unseen. The move to
        // the sent items runs only after submission returns, so a thrown refusal leaves the
        // message in the outbox.
        if (profile.sending == MailProfile::Sending::Smtp)
            smtp->submit(profile.fromAddress, recipients ? *recipients : messageRecipients(outboxPath),
                         outboxPath);
        else
            store.addCopy(MaildirStore::Inbox, outboxPath, false);
        store.move(outboxPath, MaildirStore::SentItems, true);
    }
};

class StoredAttachment : public Attachment {
  public:
    explicit StoredAttachment(FileContent file) : file_(std::move(file)) {}
    std::string name() override { return file_.name; }
    bool writeTo(const std::string& path, bool replaceExisting) override;

  private:
    FileContent file_;
};

bool StoredAttachment::writeTo(const std::string& path, bool replaceExisting) {
    // The bytes go to a temporary file beside the target and are renamed into place, so the target
    // never holds a partial attachment; a failed write or flush removes the temporary and throws.
    const std::string temporary = path + ".quillrun-part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(file_.bytes.data(), static_cast<std::streamsize>(file_.bytes.size()));
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            throw Error(errors::StoreFailed, Source, "cannot write the attachment to " + path);
        }
    }
    // RENAME_NOREPLACE makes the rename fail with EEXIST instead of overwriting when replacing is
    // not wanted.
    const int renamed = renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(),
                                  replaceExisting ? 0 : RENAME_NOREPLACE);
    // errno is saved at once because std::remove below may change it.
    const int error = errno;
    if (renamed == 0)
        return true;
    std::remove(temporary.c_str());
    // An existing target with replaceExisting false is reported as false, not as an error; the
    // temporary is already removed.
    if (error == EEXIST)
        return false;
    throw Error(errors::StoreFailed, Source,
                "cannot write the attachment to " + path + ": " + std::strerror(error));
}

// A message either stored at path_ or, with an empty path, being composed; content_ and
// attachmentPaths_ feed only send, while subject, attachments and id read the stored file.
class StoreMessage : public Message {
  public:
    StoreMessage(std::shared_ptr<SessionState> state, std::string path)
        : state_(std::move(state)), path_(std::move(path)) {}

    void addRecipient(const std::string& displayName, const std::string& address) override {
        refuseLineBreaks(displayName, "recipient's name");
        refuseLineBreaks(address, "recipient's address");
        // The address and, for the comparison, the name both lose any SMTP: marker; a name
        // "SMTP:x" with address "x" is kept with an empty name.
        const std::string bare = smtpAddress(address);
        if (bare.empty())
            throw Error(errors::InvalidMessage, Source, "the recipient has no address");
        // A name that only repeats the address would show it twice.
        content_.to.push_back({smtpAddress(displayName) == bare ? std::string() : displayName, bare});
    }
    void setSubject(const std::string& subject) override {
        refuseLineBreaks(subject, "subject");
        content_.subject = subject;
    }
    void setText(const std::string& text) override { content_.text = text; }
    void setMessageIdLeft(const std::string& left) override { content_.messageIdLeft = left; }
    void addAttachment(const std::string& name, const std::string& sourcePath) override {
        // Only the path is kept here; the file is opened during send, and an empty name falls back
        // to the file's own name.
        attachmentPaths_.emplace_back(name.empty() ? fileName(sourcePath) : name, sourcePath);
    }
    void send() override;

    std::string subject() override { return stored().subject; }
    std::vector<std::unique_ptr<Attachment>> attachments() override {
        std::vector<std::unique_ptr<Attachment>> found;
        // Each call parses the stored file afresh and hands its contents over by move, so nothing
        // is cached between calls.
        for (FileContent& file : stored().attachments)
            found.push_back(std::make_unique<StoredAttachment>(std::move(file)));
        return found;
    }
    void moveTo(const std::string& folderId) override {
        state_->requireLogon();
        if (folderId.empty())
            throw Error(errors::NotFound, Source, "no folder to move the message to");
        if (!state_->store.hasFolder(folderId))
            throw Error(errors::NotFound, Source, "no folder with the ID \"" + folderId + "\"");
        // path_ follows the file because a move renames it; passing seen as false keeps its new or
        // cur place and its flags.
        path_ = state_->store.move(path_, folderId, false);
    }
    std::string id() override {
        const std::string name = fileName(path_);
        // The Maildir base name before ':', which stays the same when flags change:
        // "123.M1P2Q3.h:2,S" gives "123.M1P2Q3.h".
        return name.substr(0, name.find(':'));
    }

  private:
    StoredContent stored() { return parseMimeMessage(MaildirStore::read(path_)); }

    std::shared_ptr<SessionState> state_;
    std::string path_;
    MessageContent content_;
    std::vector<std::pair<std::string, std::string>> attachmentPaths_;
};

void StoreMessage::send() {
    state_->requireLogon();
    if (content_.to.empty())
        throw Error(errors::InvalidMessage, Source, "the message has no recipient");
    // The sender comes from the profiles file or, for the built-in profile, from $USER.
    refuseLineBreaks(state_->profile.fromName, "sender's name");
    refuseLineBreaks(state_->profile.fromAddress, "sender's address");
    content_.from = {state_->profile.fromName, state_->profile.fromAddress};
    // Every attachment is opened before anything is written, so an unreadable one throws with
    // nothing stored; the descriptors stay open in this vector until send returns, after the MIME
    // writer has read them.
    std::vector<std::unique_ptr<OpenAttachment>> open;
    // Cleared so that a second send does not list the attachments twice.
    content_.attachments.clear();
    for (const auto& [name, sourcePath] : attachmentPaths_) {
        open.push_back(std::make_unique<OpenAttachment>(sourcePath));
        content_.attachments.push_back({name, open.back()->fd()});
    }
    // Kept in the outbox until accepted, so a refused message is not lost. Only a message that stays
    // there needs the disk's wait: an accepted one moves on to the sent items at once.
    path_ = state_->store.add(
        MaildirStore::Outbox, [this](int fd) { writeMimeMessage(content_, fd); }, true, false);
    // Recipients come from content_ instead of being parsed back from the written file.
    std::vector<std::string> recipients;
    for (const MailAddress& to : content_.to)
        recipients.push_back(to.address);
    try {
        state_->submit(path_, recipients);
    } catch (...) {
        // The outbox copy was stored without fsync, so on failure it is made durable before the
        // error goes on, keeping the refused message across a crash.
        MaildirStore::keep(path_);
        throw;
    }
}

class StoreFolder : public Folder {
  public:
    StoreFolder(std::shared_ptr<SessionState> state, std::string id)
        : state_(std::move(state)), id_(std::move(id)) {}

    std::string id() override { return id_; }
    // The root shows the profile name; other folders show their last dot-separated part.
    std::string name() override { return id_.empty() ? state_->profile.name : folderDisplayName(id_); }
    std::vector<std::unique_ptr<Folder>> folders() override {
        std::vector<std::unique_ptr<Folder>> children;
        // The inbox is the Maildir top folder, whose dot-folders are listed under the root
        // instead, so it reports no children.
        if (id_ == MaildirStore::Inbox)
            return children;
        // The root lists the inbox first, then the top-level dot-folders sorted by name.
        if (id_.empty())
            children.push_back(std::make_unique<StoreFolder>(state_, MaildirStore::Inbox));
        for (std::string& child : state_->store.childFolders(id_))
            children.push_back(std::make_unique<StoreFolder>(state_, std::move(child)));
        return children;
    }
    std::vector<std::unique_ptr<Message>> messages() override {
        std::vector<std::unique_ptr<Message>> found;
        // The root holds no messages of its own; the top folder's messages are reached through the
        // inbox.
        if (id_.empty())
            return found;
        for (std::string& path : state_->store.messages(id_))
            found.push_back(std::make_unique<StoreMessage>(state_, std::move(path)));
        return found;
    }
    std::unique_ptr<Message> addMessage() override {
        // A new message has no path until send stores it; the folder it is added to plays no part,
        // because send always writes to the outbox.
        return std::make_unique<StoreMessage>(state_, std::string());
    }

  private:
    std::shared_ptr<SessionState> state_;
    // Empty for the store's root, which holds folders only.
    std::string id_;
};

class ProfileSession : public Session {
  public:
    void logon(const std::string& profileName) override {
        // The state is built on the side and stored only after every step succeeds, so a failed
        // logon (unknown profile, store error, refused SMTP login) leaves any earlier state
        // untouched.
        auto state = std::make_shared<SessionState>();
        state->profile = findMailProfile(profileName);
        state->store = MaildirStore(state->profile.store);
        // The outbox and the sent items must exist before send and submit rename files into them.
        state->store.ensureFolder(MaildirStore::Outbox);
        state->store.ensureFolder(MaildirStore::SentItems);
        if (state->profile.sending == MailProfile::Sending::Smtp) {
            state->smtp = std::make_unique<SmtpConnection>(state->profile, profilePassword(state->profile));
            state->smtp->verifyLogin();
        }
        state->loggedOn = true;
        state_ = std::move(state);
    }
    void logoff() override {
        if (state_) {
            // The shared state is kept because folders and messages still point to it; clearing
            // loggedOn makes their sends and moves throw NotLoggedOn.
            state_->smtp.reset();
            state_->loggedOn = false;
        }
    }
    std::unique_ptr<Folder> outbox() override {
        return std::make_unique<StoreFolder>(loggedOnState(), MaildirStore::Outbox);
    }
    void deliverNow() override;
    std::unique_ptr<Folder> infoStoreRoot(const std::string& infoStoreName) override {
        auto state = loggedOnState();
        // Only the profile's own store exists in this session.
        if (infoStoreName != state->profile.name)
            throw Error(errors::NotFound, Source,
                        "no message store \"" + infoStoreName + "\" (the session's store is \"" +
                            state->profile.name + "\")");
        return std::make_unique<StoreFolder>(state, std::string());
    }

  private:
    // A session never logged on (no state) and one logged off (state with loggedOn false) both
    // throw NotLoggedOn.
    std::shared_ptr<SessionState> loggedOnState() {
        if (!state_)
            throw Error(errors::NotLoggedOn, Source, "the mail session is not logged on");
        state_->requireLogon();
        return state_;
    }

    std::shared_ptr<SessionState> state_;
};

void ProfileSession::deliverNow() {
    auto state = loggedOnState();
    std::optional<Error> firstFailure;
    int failures = 0;
    // Every outbox message is tried even after a failure, and with no recipients given, submit
    // reads them from each message. Only Error is caught, so any other exception stops the loop at
    // once.
    for (const std::string& path : state->store.messages(MaildirStore::Outbox)) {
        try {
            state->submit(path);
        } catch (const Error& error) {
            if (!firstFailure)
                firstFailure = error;
            ++failures;
        }
    }
    // One error sums up the run: the first failure's number and source with the count, so two
    // refusals out of three give "2 message(s) stay in the outbox; the first: ...".
    if (firstFailure)
        throw Error(firstFailure->number(), firstFailure->source(),
                    std::to_string(failures) +
                        " message(s) stay in the outbox; the first: " + firstFailure->description());
}

} // namespace

std::unique_ptr<Session> createMailSession() {
    // The session starts logged off; logon must come before outbox, deliverNow or infoStoreRoot.
    return std::make_unique<ProfileSession>();
}

} // namespace qr::messaging
