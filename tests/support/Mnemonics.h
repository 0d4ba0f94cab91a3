#pragma once

#include <map>
#include <string>

class QWidget;

namespace qr::testing {

// The mnemonic letters (Alt+letter), upper case and sorted, of a window's controls and menu bar under
// the key "window", and of each of its menus under the menu's object name. A letter that appears
// twice is a mnemonic two entries share.
std::map<std::string, std::string> mnemonics(const QWidget& window);

} // namespace qr::testing
