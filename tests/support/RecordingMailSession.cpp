/*
 * Fakes a mail session for tests. The factory lambda records "open session" and hands out a
 * session that logs logon, logoff and deliverNow into the shared MailRecording. The session's
 * outbox creates messages that collect recipients, subject, text, message id and attachments
 * locally. Only send() copies the message into `sent`. Every object holds the same shared
 * recording, so the test reads all calls and messages from one place once the code under test is
 * done.
 */
#include "support/RecordingMailSession.h"

#include "api/Error.h"
#include "api/MailErrors.h"

namespace qr::testing {

namespace {

class RecordingMessage : public messaging::Message {
  public:
    explicit RecordingMessage(std::shared_ptr<MailRecording> recording) : recording_(std::move(recording)) {}

    void addRecipient(const std::string& displayName, const std::string& address) override {
        message_.recipients.emplace_back(displayName, address);
    }
    void setSubject(const std::string& subject) override { message_.subject = subject; }
    void setText(const std::string& text) override { message_.text = text; }
    void setMessageIdLeft(const std::string& left) override { message_.messageIdLeft = left; }
    void addAttachment(const std::string& name, const std::string& sourcePath) override {
        message_.attachments.emplace_back(name, sourcePath);
    }
    // Checks every recipient before recording anything, so a message with any refused address
    // never reaches `sent`. The error names the first refused address in recipient order.
    void send() override {
        for (const auto& recipient : message_.recipients)
            if (recording_->refusedAddresses.contains(recipient.second))
                throw Error(messaging::errors::RecipientRefused, "test server",
                            "550 no such user: " + recipient.second);
        recording_->sent.push_back(message_);
    }

    std::string subject() override { return message_.subject; }
    // Reading back gives no attachments and an empty id, and moveTo does nothing: these messages
    // only serve for sending.
    std::vector<std::unique_ptr<messaging::Attachment>> attachments() override { return {}; }
    void moveTo(const std::string&) override {}
    std::string id() override { return {}; }

  private:
    std::shared_ptr<MailRecording> recording_;
    SentMessage message_;
};

class RecordingOutbox : public messaging::Folder {
  public:
    explicit RecordingOutbox(std::shared_ptr<MailRecording> recording) : recording_(std::move(recording)) {}
    std::string id() override { return "outbox"; }
    std::string name() override { return "Outbox"; }
    std::vector<std::unique_ptr<messaging::Folder>> folders() override { return {}; }
    std::vector<std::unique_ptr<messaging::Message>> messages() override { return {}; }
    std::unique_ptr<messaging::Message> addMessage() override {
        return std::make_unique<RecordingMessage>(recording_);
    }

  private:
    std::shared_ptr<MailRecording> recording_;
};

class RecordingSession : public messaging::Session {
  public:
    explicit RecordingSession(std::shared_ptr<MailRecording> recording) : recording_(std::move(recording)) {}

    void logon(const std::string& profileName) override {
        recording_->calls.push_back("logon(" + profileName + ")");
    }
    void logoff() override { recording_->calls.push_back("logoff"); }
    std::unique_ptr<messaging::Folder> outbox() override {
        return std::make_unique<RecordingOutbox>(recording_);
    }
    void deliverNow() override { recording_->calls.push_back("deliverNow"); }
    std::unique_ptr<messaging::Folder> infoStoreRoot(const std::string& name) override {
        // Every store lookup fails as not found, so code that reads stored mail meets the same
        // error as for an absent store.
        throw Error(messaging::errors::NotFound, "RecordingSession", "no message store " + name);
    }

  private:
    std::shared_ptr<MailRecording> recording_;
};

} // namespace

messaging::SessionFactory makeRecordingMailSession(std::shared_ptr<MailRecording> recording) {
    // Each call of the factory opens a new session, so `calls` gets one "open session" entry per
    // session the code opens.
    return [recording] {
        recording->calls.push_back("open session");
        return std::make_unique<RecordingSession>(recording);
    };
}

} // namespace qr::testing
