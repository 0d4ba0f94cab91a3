#pragma once

#include <string>
#include <vector>

namespace qr::messaging {

struct MailAddress {
    std::string name;
    std::string address;
};

struct FileContent {
    std::string name;
    std::string bytes;
};

// A file to attach: the name it is shown with, and the open file it is read from.
struct AttachmentFile {
    std::string name;
    int fd = -1;
};

struct MessageContent {
    MailAddress from;
    std::vector<MailAddress> to;
    std::string subject;
    std::string text;
    std::vector<AttachmentFile> attachments;
    // Empty for a fresh one.
    std::string messageIdLeft;
};

// Writes a MIME message to the file descriptor: CRLF line endings, Date and Message-ID, non-ASCII
// headers encoded, and each attachment in base64 with its file name (RFC 2231 and the older name=
// form) and the MIME type of its extension. Attachments are read in pieces as they are encoded, so
// no file is held in memory whole. Throws std::system_error when the message cannot be written.
void writeMimeMessage(const MessageContent& content, int fd);

struct StoredContent {
    std::string subject;
    // Every To, Cc and Bcc address.
    std::vector<std::string> recipients;
    std::vector<FileContent> attachments;
};

// Reads a stored message; throws qr::Error when it is not a message.
StoredContent parseMimeMessage(const std::string& bytes);

// Every To, Cc and Bcc address of the message in the file, read without loading its parts.
std::vector<std::string> messageRecipients(const std::string& path);

} // namespace qr::messaging
