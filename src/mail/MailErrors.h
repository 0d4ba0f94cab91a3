#pragma once

// Error numbers the program's own mail classes raise, as the platform's keyed collection and file
// routines have always numbered them.
namespace qr::mail::errors {

inline constexpr long KeyNotFound = 5;
inline constexpr long FileNotFound = 53;
inline constexpr long DuplicateKey = 457;

} // namespace qr::mail::errors
