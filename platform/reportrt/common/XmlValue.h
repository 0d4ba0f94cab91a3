#pragma once

#include <QString>
#include <QVariant>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>
#include <optional>

namespace qr::reportrt {

// Writes a field value as the text of the current element: null as null="true", bytes (a BLOB)
// and text that XML cannot carry exactly (control characters, carriage returns, broken
// surrogates) as encoding="base64" over the bytes or the text's UTF-8, everything else as its
// plain data text.
void writeXmlValue(QXmlStreamWriter& xml, const QVariant& value);

// The bytes of a value element written by writeXmlValue (a text's in UTF-8), or none for
// null="true". Throws qr::Error 20525 through `fail` when the base64 text is broken.
std::optional<QByteArray> readXmlValueBytes(QXmlStreamReader& xml,
                                            const std::function<void(const QString&)>& fail);

// The text of a value element written by writeXmlValue, or a null string for null="true".
QString readXmlValueText(QXmlStreamReader& xml, const std::function<void(const QString&)>& fail);

} // namespace qr::reportrt
