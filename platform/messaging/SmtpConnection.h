#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qr::messaging {

struct MailProfile;

// One connection to the profile's SMTP server, kept open between messages. TLS is always verified:
// STARTTLS is required unless the profile says plain, which it may only for a server on this machine.
// Failures are thrown as qr::Error; no text holds the password.
class SmtpConnection {
  public:
    SmtpConnection(const MailProfile& profile, std::string password);
    ~SmtpConnection();
    SmtpConnection(const SmtpConnection&) = delete;
    SmtpConnection& operator=(const SmtpConnection&) = delete;

    // Connects and logs in without sending anything.
    void verifyLogin();
    // Sends the message in the file, read in pieces as it goes out.
    void submit(const std::string& sender, const std::vector<std::string>& recipients,
                const std::string& messagePath);

  private:
    struct Handle;
    void perform();

    std::unique_ptr<Handle> handle_;
    std::string serverName_;
};

} // namespace qr::messaging
