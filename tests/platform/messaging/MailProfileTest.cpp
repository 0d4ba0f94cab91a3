/*
 * Tests parseMailProfiles, which turns profile file text into a ProfileFile. The result holds
 * either the parsed profiles or, on any mistake, one error with its line number and no profiles at
 * all. The home folder and data folder are passed in, so "~" expansion and the default store are
 * fixed values here.
 */
#include "messaging/MailProfile.h"

#include <gtest/gtest.h>

namespace qr::messaging {
namespace {

ProfileFile parse(std::string_view text) {
    return parseMailProfiles(text, "/home/ann", "/home/ann/.local/share");
}

// Comments, blank lines, spaces around a value and a trailing "\r" are all ignored. A quoted
// display name is split from the address in angle brackets. With no security given, smtp means
// StartTls on 587, plain means 25 and tls means 465. The store defaults to the data folder plus
// "quillrun/mail/" plus the profile name. A profile with no settings sends locally.
TEST(MailProfiles, ReadsSettingsAndFillsDefaults) {
    const ProfileFile file =
        parse("# reports\n"
              "[office]\n"
              "  send = smtp  \r\n"
              "server = mail.example.org\n"
              "from = \"Report Robot\" <robot@example.org>\n"
              "user = robot\n"
              "password-file = ~/.config/quillrun/office.pw\n"
              "\n"
              "[relay]\n"
              "send = smtp\n"
              "server = 127.0.0.1\n"
              "security = plain\n"
              "from = relay@example.org\n"
              "store = /srv/mail\n"
              "[implicit]\n"
              "send = smtp\nserver = smtp.example.org\nsecurity = tls\nfrom = a@example.org\n"
              "[archive]\n");
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.profiles.size(), 4u);
    const MailProfile& office = file.profiles[0];
    EXPECT_EQ(office.sending, MailProfile::Sending::Smtp);
    EXPECT_EQ(office.security, MailProfile::Security::StartTls);
    EXPECT_EQ(office.port, 587);
    EXPECT_EQ(office.fromName, "Report Robot");
    EXPECT_EQ(office.fromAddress, "robot@example.org");
    EXPECT_EQ(office.passwordFile, "/home/ann/.config/quillrun/office.pw");
    EXPECT_EQ(office.store, "/home/ann/.local/share/quillrun/mail/office");
    EXPECT_EQ(file.profiles[1].port, 25);
    EXPECT_EQ(file.profiles[1].store, "/srv/mail");
    EXPECT_EQ(file.profiles[2].port, 465);
    EXPECT_EQ(file.profiles[3].sending, MailProfile::Sending::Local);
}

TEST(MailProfiles, AMistakeRefusesTheWholeFileWithItsLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"send = smtp\n", "line 1: a setting before the first [profile] heading"},
        {"[a]\nport = 70000\n", "line 2: port must be a number from 1 to 65535"},
        {"[a]\nport = 25x\n", "line 2: port must be a number from 1 to 65535"},
        {"[a]\nsecurity = none\n", "line 2: security must be starttls, tls or plain"},
        {"[a]\npassword = s3cret\n",
         "line 2: a password is never written here: use password-command or password-file"},
        {"[a]\nsever = x\n", "line 2: unknown setting \"sever\""},
        {"[a]\njust text\n", "line 2: expected \"setting = value\" or a [profile] heading"},
        {"[a]\n[a]\n", "line 2: profile [a] is defined twice"},
        {"[a\n", "line 1: a profile heading is written [name]"},
        {"[a]\nsend = smtp\nfrom = a@example.org\n[b]\n",
         "line 4: profile [a] sends by smtp but names no server"},
        {"[a]\nsend = smtp\nserver = x.example.org\n",
         "line 4: profile [a] sends by smtp but gives no from address"},
        {"[a]\nsend = smtp\nserver = mail.example.org\nfrom = a@example.org\nsecurity = plain\n",
         "line 6: profile [a]: security plain is only allowed for a server on this machine"},
        {"[a]\nsend = smtp\nserver = 127.0.0.1.example.org\nfrom = a@example.org\nsecurity = plain\n",
         "line 6: profile [a]: security plain is only allowed for a server on this machine"},
    };
    for (const auto& [text, error] : cases) {
        const ProfileFile file = parse(text);
        EXPECT_EQ(file.error, error) << text;
        // One mistake drops every profile, even those that were complete.
        EXPECT_TRUE(file.profiles.empty()) << text;
    }
}

} // namespace
} // namespace qr::messaging
