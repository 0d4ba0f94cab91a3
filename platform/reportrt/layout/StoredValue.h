#pragma once

#include "reportrt/layout/ByteStream.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace qr::reportrt {

// How an element's typed value is kept: the kinds a report mostly shows take a few bytes of the
// page's value stream, or none at all; anything else is kept whole in the document's table of
// other values.
enum class ValueTag : std::uint8_t {
    None, // no value
    Null, // a null value of a type: the type's id
    False,
    True,
    Int,        // int32
    LongLong,   // int64
    Double,     // double
    SameAsText, // a string equal to the element's text
    String,     // length and UTF-16
    Date,       // Julian day
    DateTime,   // milliseconds since the epoch and whether it is local time or UTC
    Other,      // index into the other values
};
inline constexpr int ValueTagBits = 4;
static_assert(static_cast<int>(ValueTag::Other) < (1 << ValueTagBits));

// Appends what `value` needs beyond its tag to `out` and returns the tag.
ValueTag storeValue(const QVariant& value, const QString& text, std::string& out,
                    std::vector<QVariant>& others);
QVariant readValue(ValueTag tag, ByteReader& in, const QString& text, const std::vector<QVariant>& others);

} // namespace qr::reportrt
