#pragma once

#include <string>

class QWidget;

namespace qr {

// Lets the user pick a folder; gives its path without a trailing "/" (except "/" itself), or the
// empty text when the user cancelled.
std::string BrowseForFolder(QWidget* owner, const std::string& title);

} // namespace qr
