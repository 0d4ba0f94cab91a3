#pragma once

namespace qr {

// Thrown where the program must end at once, after telling the user why. Nothing catches it on the
// way: start-up alone turns it into the process's exit status and ends the process, so no window
// handler and no save runs after the throw. A Qt slot that can meet it catches it and hands it to
// start-up, since exceptions must not cross Qt's event loop.
struct ProgramEnd {
    enum class Cause {
        // The settings key can be neither opened nor created.
        SettingsUnusable,
    };
    Cause cause;
};

} // namespace qr
