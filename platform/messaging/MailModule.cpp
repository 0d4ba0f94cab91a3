// The mail session as a shared object of its own: only runs that mail load it, and with it the
// mail libraries (GMime, GLib's object system, curl).
#include "messaging/MailModule.h"
#include "messaging/MailSession.h"

extern "C" qr::messaging::Session* quillrun_create_mail_session() {
    return qr::messaging::createMailSession().release();
}
