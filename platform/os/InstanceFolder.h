#pragma once

#include <QString>

namespace qr::os {

// The per-user folder that holds the single-instance sockets: "$XDG_RUNTIME_DIR/quillrun", or
// "quillrun/instance-<host>" in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache) when no
// runtime folder is set. Created mode 0700; an existing one is used only when it is a real folder
// owned by this user (its mode is then tightened to 0700). Throws qr::Error INSTANCE_FOLDER_REFUSED
// otherwise.
QString instanceFolder();

// Whether a socket of this user lies at `path`. Throws qr::Error INSTANCE_FOLDER_REFUSED when
// something else lies there (another user's socket, a link, a file).
bool ownSocketExists(const QString& path);

} // namespace qr::os
