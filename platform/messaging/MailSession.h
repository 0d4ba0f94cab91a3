#pragma once

#include "api/MailSession.h"

namespace qr::messaging {

// A session on the named profiles: messages go out over SMTP or by local delivery into the profile's
// Maildir store, and a sent message is kept in its sent items.
std::unique_ptr<Session> createMailSession();

} // namespace qr::messaging
