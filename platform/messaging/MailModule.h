#pragma once

#include "api/MailSession.h"

namespace qr::messaging {

// The mail component's file, beside the program, and the function in it that creates a session.
inline constexpr const char* MailModuleFile = "quillrun-mail.so";
inline constexpr const char* MailModuleEntry = "quillrun_create_mail_session";

// Creates a session of the mail component, loading it on first use. Throws qr::Error 30103 when the
// component cannot be loaded.
std::unique_ptr<Session> createLoadedMailSession();

} // namespace qr::messaging

extern "C" qr::messaging::Session* quillrun_create_mail_session();
