/*
 * Tests writeMimeMessage, which writes the message for a MessageContent to a file descriptor, and
 * parseMimeMessage, which reads subject, recipients and attachments back. Attachments are given as
 * open descriptors holding their bytes. The test checks that every line ends in CRLF and that
 * non-ASCII subject and file names are encoded rather than written raw. It also checks each
 * attachment's content type and that binary bytes survive the round trip.
 */
#include "messaging/MimeMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace qr::messaging {
namespace {

// An anonymous file, positioned at its start.
int fileHolding(const std::string& bytes) {
    // The FILE is closed, so the descriptor is dup'ed first to keep the file open; it is rewound
    // so a reader starts at byte 0.
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    const int fd = ::dup(fileno(file));
    std::fclose(file);
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// Rewinds first, so the descriptor just written can be read from its start.
std::string contentOf(int fd) {
    std::string text;
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

TEST(MimeMessage, BuildsAnEncodedCrlfMessageThatReadsBack) {
    MessageContent content;
    content.from = {"Zoë Robot", "robot@example.org"};
    // An empty display name, so the To header carries the bare address.
    content.to = {{"", "ann@example.org"}};
    content.subject = "Umsätze Q1";
    content.text = "line one\nline two";
    // The length 7 keeps the embedded NUL, which a plain C string would cut off.
    const std::string bytes("a,b\r\n\0\xff", 7);
    const int csv = fileHolding(bytes), pdf = fileHolding("%PDF");
    content.attachments = {{"Übersicht 2026.csv", csv}, {"plain.pdf", pdf}};

    const int out = fileHolding("");
    writeMimeMessage(content, out);
    const std::string message = contentOf(out);
    for (int fd : {csv, pdf, out})
        ::close(fd);
    // The first line feed sits just after the first carriage return.
    EXPECT_EQ(message.find("\n"), message.find("\r\n") + 1);
    for (std::size_t at = message.find('\n'); at != std::string::npos; at = message.find('\n', at + 1))
        ASSERT_EQ(message[at - 1], '\r') << "bare line feed at " << at;
    // The Message-Id ends with the sender's domain. The subject is an encoded word, and the
    // non-ASCII file name uses the "filename*=" form plus an encoded name parameter. Content types
    // follow the .csv and .pdf extensions.
    for (const char* header :
         {"Date: ", "\r\nMessage-Id: <", "@example.org>\r\n", "\r\nTo: ann@example.org\r\n", "Subject: =?",
          "filename*=", "; name=\"=?", "Content-Type: text/csv", "Content-Type: application/pdf"})
        EXPECT_NE(message.find(header), std::string::npos) << header;
    EXPECT_EQ(message.find("Umsätze"), std::string::npos) << "raw non-ASCII in a header";

    const StoredContent stored = parseMimeMessage(message);
    EXPECT_EQ(stored.subject, "Umsätze Q1");
    EXPECT_EQ(stored.recipients, std::vector<std::string>{"ann@example.org"});
    ASSERT_EQ(stored.attachments.size(), 2u);
    EXPECT_EQ(stored.attachments[0].name, "Übersicht 2026.csv");
    // The CSV bytes with their NUL and 0xff come back unchanged.
    EXPECT_EQ(stored.attachments[0].bytes, bytes);
    EXPECT_EQ(stored.attachments[1].name, "plain.pdf");
}

} // namespace
} // namespace qr::messaging
