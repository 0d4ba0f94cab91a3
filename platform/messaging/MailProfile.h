#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qr::messaging {

// How one named profile sends mail and where it keeps its messages. docs/mail-profiles.md describes
// the file these come from.
struct MailProfile {
    enum class Sending { Local, Smtp };
    enum class Security { StartTls, Tls, Plain };

    std::string name;
    Sending sending = Sending::Local;
    std::string server;
    int port = 0;
    Security security = Security::StartTls;
    std::string fromName;
    std::string fromAddress;
    std::string user;
    std::string passwordCommand;
    std::string passwordFile;
    // Certificates to trust instead of the system's, for a private authority.
    std::string caFile;
    // The Maildir++ tree of the profile's message store.
    std::string store;
};

struct ProfileFile {
    std::vector<MailProfile> profiles;
    // Set when the text holds a mistake: "line N: ..."; no profile is usable then.
    std::string error;
};

// Reads the profiles file format. `home` and `dataHome` expand "~/" and fill the default store.
ProfileFile parseMailProfiles(std::string_view text, const std::string& home, const std::string& dataHome);

// The profile of that name from the profiles file (QUILLRUN_MAIL_PROFILES, or quillrun/mail-profiles
// under the configuration folder). "local", and an empty name, give the built-in local delivery
// profile unless the file defines "local" itself. Throws qr::Error for an unknown profile or a file
// that cannot be read.
MailProfile findMailProfile(const std::string& name);

} // namespace qr::messaging
