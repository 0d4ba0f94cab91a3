#pragma once

#include <QStringList>

#include <string>

namespace qr {

// The filter list of a preset: description and pattern pairs, each followed by a NUL, ended by one
// more NUL; preset 7 is the caller's own list; any preset without a list gives the empty text.
std::string BuildFilterString(int filter, const std::string& customFilter);

// The same list as Qt's file dialogs want it: "Description (pattern pattern)".
QStringList nameFiltersOf(const std::string& filterList);

// The text up to and including its last "/" (or "\"), so a folder keeps its trailing separator;
// a text that ends with one is returned whole, one without any gives the empty text.
std::string FolderOfPath(const std::string& path);

} // namespace qr
