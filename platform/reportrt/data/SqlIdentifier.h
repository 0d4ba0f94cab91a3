#pragma once

#include <QString>

namespace qr::reportrt {

// Names from a report file are outside input: each goes into SQL only through these. A name is
// always wrapped in double quotes with any quote inside doubled, so that no name, however it is
// written ("x" AS y, [x], `x`), can end the identifier and add SQL of its own. Both throw qr::Error
// 20534 for a name holding a NUL character, which no database takes in a name.
QString quotedIdentifier(const QString& name);

// A table location, which may name its schema ("sales.orders"): each dot-separated part is quoted.
QString quotedTableLocation(const QString& location);

} // namespace qr::reportrt
