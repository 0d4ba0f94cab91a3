#pragma once

#include <cstring>
#include <string>
#include <sys/prctl.h>

namespace qr {

// Overwrites a password's bytes before its memory goes back to the allocator, so that they linger
// neither in the process's memory nor in a core image of it.
inline void forgetSecret(std::string& secret) {
    explicit_bzero(secret.data(), secret.capacity());
    secret.clear();
}

// Passwords also sit in copies no one can clear (the database driver's own), so a process that holds
// one writes no core image and other processes of the same user may not read its memory (ptrace,
// /proc/PID/mem). docs/security.md says how to get a core for debugging all the same.
inline void markProcessNotDumpable() {
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace qr
