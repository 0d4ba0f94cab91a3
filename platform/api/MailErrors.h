#pragma once

// Error numbers the mail session raises. docs/mail-profiles.md explains each.
namespace qr::messaging::errors {

// The profiles file cannot be read or holds a mistake, or the profile is unknown.
inline constexpr long ProfileInvalid = 30101;
// The server refused the login, or the password could not be obtained.
inline constexpr long LogonFailed = 30102;
// No session is open, or no mail session is available at all.
inline constexpr long NotLoggedOn = 30103;
// The server cannot be reached, its certificate is not trusted, or it refused the message.
inline constexpr long SubmitFailed = 30104;
// A recipient was refused by the server.
inline constexpr long RecipientRefused = 30105;
// A subject, name or address holds a line break, or an address is missing.
inline constexpr long InvalidMessage = 30106;
// An attachment's file cannot be read.
inline constexpr long AttachmentUnreadable = 30107;
// The message store cannot be read or written.
inline constexpr long StoreFailed = 30108;
// No message store, folder or message of that name or ID.
inline constexpr long NotFound = 30109;

} // namespace qr::messaging::errors
