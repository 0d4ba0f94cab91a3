#pragma once

#include "api/MailSession.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// A mail session that keeps the messages sent through it in memory and records the session calls.
// Addresses in `refusedAddresses` are refused when their message is sent.
namespace qr::testing {

struct SentMessage {
    std::vector<std::pair<std::string, std::string>> recipients; // display name, address
    std::string subject;
    std::string messageIdLeft;
    std::string text;
    std::vector<std::pair<std::string, std::string>> attachments; // name, source path
};

struct MailRecording {
    std::vector<std::string> calls;
    std::vector<SentMessage> sent;
    std::set<std::string> refusedAddresses;
};

messaging::SessionFactory makeRecordingMailSession(std::shared_ptr<MailRecording> recording);

} // namespace qr::testing
