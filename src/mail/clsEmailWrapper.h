#pragma once

#include "api/Error.h"
#include "api/MailSession.h"
#include "mail/cclsFileName.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qr {

// Sends messages with file attachments through one mail session, and fetches attachments of stored
// messages. Plain settings are stored and returned unchanged.
class clsEmailWrapper {
  public:
    explicit clsEmailWrapper(messaging::SessionFactory openSession);
    ~clsEmailWrapper();

    // Stored only: kept for callers, read by no operation.
    bool ZipData = false;
    std::string ZipFileName;
    bool KillFiles = false;
    bool WritetoHistory = false;
    std::string HistoryLocation;
    std::string HistoryPrefix;

    std::string WriteToFile;
    bool SupportMultipleFiles = false;
    std::string ProfileName;
    std::string MsgSendToEmailAddress;
    std::string MsgSendToName;
    std::string MsgSubject;
    std::string MsgBodyText;
    // The left part of the next messages' Message-ID; fresh ones when empty.
    std::string MsgIdLeft;

    // Reads the file named by the path (spaces trimmed) and keeps its content: leading empty lines
    // dropped, lines joined by CR LF. Throws qr::Error when the file cannot be read.
    void HTMLEmailFile(std::string_view path);
    const std::string& HTMLEmailFile() const { return htmlEmailFile_; }

    // Exactly "SMTP" stores the address prefix "SMTP:"; anything else stores no prefix.
    void EmailTransport(std::string_view transport);
    const std::string& EmailTransport() const { return emailTransport_; }

    // Sends one message to the current recipient with every listed attachment. A failure is shown
    // through the message routine and gives false.
    bool SendEmailMessage();
    // Why the last SendEmailMessage gave false; nothing after one that sent.
    const std::optional<Error>& LastSendFailure() const { return lastSendFailure_; }
    // Saves the first attachment of every message with the subject in the folder, moving each handled
    // message to the target folder (1: beside the folder, 2: inside it).
    void GetAttachments(const std::string& sInfoStore, const std::string& sFolder,
                        const std::string& sSubject, const std::string& sMoveToFolder,
                        std::int16_t iMoveToFolderLocation);
    void StartSession();
    void DoSendReceive();
    void EndSession();
    void AddAttachment(const std::string& sFileName);
    void ClearAttachments() { attachments_.Clear(); }

  private:
    messaging::Session& session();
    void sendMessage();
    void saveAttachment(messaging::Attachment& attachment, int& counter);

    messaging::SessionFactory openSession_;
    std::unique_ptr<messaging::Session> session_;
    std::string htmlEmailFile_;
    std::string emailTransport_;
    cclsFileName attachments_;
    std::optional<Error> lastSendFailure_;
};

} // namespace qr
