#pragma once

#include <QString>
#include <QVariant>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace qr::reportrt {

// Writes a field value as the text of the current element: null as null="true", text that XML
// cannot carry exactly (control characters, carriage returns, broken surrogates) as
// encoding="base64" over its UTF-8 bytes, everything else as its plain data text.
void writeXmlValue(QXmlStreamWriter& xml, const QVariant& value);

// The text of a value element written by writeXmlValue, or a null string for null="true".
// Throws qr::Error 20525 through `fail` when the base64 text is broken.
QString readXmlValueText(QXmlStreamReader& xml, const std::function<void(const QString&)>& fail);

} // namespace qr::reportrt
