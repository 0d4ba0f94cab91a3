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

struct MessageContent {
    MailAddress from;
    std::vector<MailAddress> to;
    std::string subject;
    std::string text;
    std::vector<FileContent> attachments;
};

// A MIME message with CRLF line endings, Date and Message-ID, non-ASCII headers encoded, and each
// attachment in base64 with its file name (RFC 2231 and the older name= form) and the MIME type of its
// extension.
std::string buildMimeMessage(const MessageContent& content);

struct StoredContent {
    std::string subject;
    // Every To, Cc and Bcc address.
    std::vector<std::string> recipients;
    std::vector<FileContent> attachments;
};

// Reads a stored message; throws qr::Error when it is not a message.
StoredContent parseMimeMessage(const std::string& bytes);

} // namespace qr::messaging
