#pragma once

#include <string>

namespace qr::messaging {

struct MailProfile;

// The profile's login password: the first line a command prints, or the first line of a file only its
// owner may read. Empty when the profile names neither. Throws qr::Error when it cannot be had; no
// text it throws holds the password.
std::string profilePassword(const MailProfile& profile);

} // namespace qr::messaging
