#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The mail session as the program drives it: a logon to a named profile, an outgoing folder to
// create messages in, and the profile's message store of folders and messages. Every call is
// synchronous; failures are thrown as qr::Error with the numbers of MailErrors.h.
namespace qr::messaging {

class Attachment {
  public:
    virtual ~Attachment() = default;
    virtual std::string name() = 0;
    // Writes the content to the path. Without replaceExisting an existing file is left alone and the
    // result is false.
    virtual bool writeTo(const std::string& path, bool replaceExisting) = 0;
};

class Message {
  public:
    virtual ~Message() = default;

    // Building a new message. An address written "SMTP:address" is an SMTP address; a bare one is
    // used as it is.
    virtual void addRecipient(const std::string& displayName, const std::string& address) = 0;
    virtual void setSubject(const std::string& subject) = 0;
    virtual void setText(const std::string& text) = 0;
    // The left part of the Message-ID, the sender's domain being the right; a fresh one when empty.
    virtual void setMessageIdLeft(const std::string& left) = 0;
    // The content is read from the file at sourcePath when the message is sent.
    virtual void addAttachment(const std::string& name, const std::string& sourcePath) = 0;
    // Submits the message; once accepted it is kept in the sent items.
    virtual void send() = 0;

    // A stored message.
    virtual std::string subject() = 0;
    virtual std::vector<std::unique_ptr<Attachment>> attachments() = 0;
    virtual void moveTo(const std::string& folderId) = 0;
    // Stays the same while the message stays in its folder.
    virtual std::string id() = 0;
};

class Folder {
  public:
    virtual ~Folder() = default;
    virtual std::string id() = 0;
    virtual std::string name() = 0;
    virtual std::vector<std::unique_ptr<Folder>> folders() = 0;
    // The folder's messages, oldest first.
    virtual std::vector<std::unique_ptr<Message>> messages() = 0;
    virtual std::unique_ptr<Message> addMessage() = 0;
};

class Session {
  public:
    virtual ~Session() = default;
    // Fails for an unknown profile or a refused login.
    virtual void logon(const std::string& profileName) = 0;
    virtual void logoff() = 0;
    virtual std::unique_ptr<Folder> outbox() = 0;
    // Submits whatever waits in the outgoing folder.
    virtual void deliverNow() = 0;
    // The root folder of the message store of that name.
    virtual std::unique_ptr<Folder> infoStoreRoot(const std::string& infoStoreName) = 0;
};

// Creates a session; the program asks for one per mail delivery.
using SessionFactory = std::function<std::unique_ptr<Session>()>;

} // namespace qr::messaging
