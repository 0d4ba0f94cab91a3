#include "messaging/MimeMessage.h"

#include <gtest/gtest.h>

namespace qr::messaging {
namespace {

TEST(MimeMessage, BuildsAnEncodedCrlfMessageThatReadsBack) {
    MessageContent content;
    content.from = {"Zoë Robot", "robot@example.org"};
    content.to = {{"", "ann@example.org"}};
    content.subject = "Umsätze Q1";
    content.text = "line one\nline two";
    const std::string bytes("a,b\r\n\0\xff", 7);
    content.attachments = {{"Übersicht 2026.csv", bytes}, {"plain.pdf", "%PDF"}};

    const std::string message = buildMimeMessage(content);
    EXPECT_EQ(message.find("\n"), message.find("\r\n") + 1);
    for (std::size_t at = message.find('\n'); at != std::string::npos; at = message.find('\n', at + 1))
        ASSERT_EQ(message[at - 1], '\r') << "bare line feed at " << at;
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
    EXPECT_EQ(stored.attachments[0].bytes, bytes);
    EXPECT_EQ(stored.attachments[1].name, "plain.pdf");
}

} // namespace
} // namespace qr::messaging
